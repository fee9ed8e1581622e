// import_bench: how fast the readers of images, arrays and tables turn a file
// into a dataset.
//
//   import_bench FILE [RUNS]
//
// Reads FILE RUNS times (default 5) through the reader its first bytes (or
// its .csv/.tsv name) choose and prints one line
//   median_s=<seconds> bytes=<file size> points=<records> axes=<axes> mb_per_s=<throughput>
// where the time is the median over the runs of Import_Read_File (releasing
// the dataset is not timed). bench/run parses it.

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "bench_util.h"
#include "hqm.h"
#include "import/import.h"

int main(int argc, char **argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: import_bench FILE [RUNS]\n");
    return 2;
  }
  const char *path = argv[1];
  const int runs = argc == 3 ? Parse_Runs(argv[2]) : 5;
  if (runs < 1) {
    std::fprintf(stderr, "import_bench: RUNS must be at least 1\n");
    return 2;
  }
  struct stat st;
  if (stat(path, &st) != 0) {
    std::perror(path);
    return 1;
  }
  const ImportOptions options;
  const ImportKind kind = Import_Detect(path, options);
  if (kind == IMPORT_HQM) {
    std::fprintf(stderr, "import_bench: %s is not an image, array or table\n", path);
    return 1;
  }

  int points = 0, axes = 0;
  std::vector<double> seconds;
  for (int r = 0; r < runs; ++r) {
    EVD evd;
    ImportReport report;
    const auto start = std::chrono::steady_clock::now();
    const int ok = Import_Read_File(path, kind, options, &evd, &report);
    const double elapsed = Seconds_Since(start);
    if (!ok) {
      std::fprintf(stderr, "import_bench: %s: %s\n", path, report.error.c_str());
      return 1;
    }
    points = evd.num_of_points;
    axes = evd.num_of_dimensions;
    HQMFree(&evd);
    seconds.push_back(elapsed);
  }
  const double median = Median(seconds);
  const long long bytes = static_cast<long long>(st.st_size);
  std::printf("median_s=%.6f bytes=%lld points=%d axes=%d mb_per_s=%.1f\n", median, bytes, points,
              axes, median > 0 ? bytes / 1e6 / median : 0.0);
  return 0;
}
