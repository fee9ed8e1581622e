// read_bench: how fast HQMRead turns an HQM file into a dataset.
//
//   read_bench FILE [RUNS]
//
// Reads FILE once untimed, then RUNS times (default 5), and prints one line
//   median_s=<seconds> bytes=<file size> points=<records> axes=<axes> mb_per_s=<throughput>
// where the time is the median over the runs of opening the file and reading
// it with HQMRead (releasing the dataset is not timed). bench/run parses it.
// The untimed read leaves the memory of a dataset as a read before found it:
// on a virtual machine, memory the host has taken back while it lay free
// costs up to five times as much at its first touch (1.7 s against 0.33 s
// for 1.2 GB here), which would measure the host, not the reader.
//
// RUNS of 0 times the first read of a fresh process instead: one read, with
// no untimed read before it, as a user's first open of a file goes. Time
// the whole process from its start (/usr/bin/time, hyperfine) to compare
// how large arrays are placed in memory.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench_util.h"
#include "hqm.h"

int main(int argc, char **argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: read_bench FILE [RUNS]\n");
    return 2;
  }
  const char *path = argv[1];
  const bool first_read_only = argc == 3 && std::strcmp(argv[2], "0") == 0;
  const int runs = first_read_only ? 1 : argc == 3 ? Parse_Runs(argv[2]) : 5;
  if (runs < 1) {
    std::fprintf(stderr, "read_bench: RUNS must be a number of runs, or 0\n");
    return 2;
  }

  long bytes = 0;
  int points = 0, axes = 0;
  std::vector<double> seconds;
  for (int r = first_read_only ? 0 : -1; r < runs; ++r) {
    EVD evd;
    HQMInit(&evd);
    const auto start = std::chrono::steady_clock::now();
    FILE *fp = std::fopen(path, "r");
    if (!fp) {
      std::perror(path);
      return 1;
    }
    const int ok = HQMRead(fp, &evd);
    const double elapsed = Seconds_Since(start);
    std::fseek(fp, 0, SEEK_END);
    bytes = std::ftell(fp);
    std::fclose(fp);
    if (!ok) {
      std::fprintf(stderr, "read_bench: HQMRead failed on %s\n", path);
      return 1;
    }
    points = evd.num_of_points;
    axes = evd.num_of_dimensions;
    HQMFree(&evd);
    if (r >= 0) seconds.push_back(elapsed);
  }
  const double median = Median(seconds);
  std::printf("median_s=%.6f bytes=%ld points=%d axes=%d mb_per_s=%.1f\n", median, bytes, points,
              axes, median > 0 ? bytes / 1e6 / median : 0.0);
  return 0;
}
