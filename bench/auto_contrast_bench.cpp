// auto_contrast_bench: how long automatic contrast limits take.
//
//   auto_contrast_bench COUNT RUNS
//
// Makes a column of COUNT values as the dataset holds a file's real values
// (floats: a smooth picture with noise, a few NaN and far outliers, as
// intensity images have) and times Auto_Contrast_Limits over it, RUNS
// times, reading the column a block at a time as the viewer does. Prints
// one line
//   median_s=<seconds> values=<COUNT> low=<limit> high=<limit> runs=<RUNS>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "bench_util.h"
#include "render/auto_contrast.h"

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: auto_contrast_bench COUNT RUNS\n");
    return 2;
  }
  const long count = std::strtol(argv[1], nullptr, 10);
  const int runs = Parse_Runs(argv[2]);
  if (count < 1 || runs < 1) {
    std::fprintf(stderr, "auto_contrast_bench: COUNT and RUNS must be positive numbers\n");
    return 2;
  }
  std::vector<float> column(static_cast<size_t>(count));
  std::mt19937_64 random(1);
  std::normal_distribution<double> noise(0.0, 0.05);
  const long side = std::lround(std::sqrt(double(count))) + 1;
  for (long k = 0; k < count; k++) {
    const double x = double(k % side), y = double(k / side);
    const double r = std::hypot(x - side / 2.0, y - side / 3.0) / side;
    float z =
        static_cast<float>(0.5 + 0.4 * std::cos(12.0 * r) * std::exp(-2.0 * r) + noise(random));
    if (k % 100003 == 7) z = NAN;
    if (k % 250007 == 11) z = 1e6;
    column[size_t(k)] = z;
  }
  std::vector<double> seconds;
  double low = 0.0, high = 0.0;
  for (int r = 0; r < runs; r++) {
    const auto start = std::chrono::steady_clock::now();
    const ReadValues read = [&column](size_t first, size_t n, double *out) {
      for (size_t j = 0; j < n; j++) out[j] = column[first + j];
    };
    // The declared range of such a file: the values' own, as a reader gives.
    Auto_Contrast_Limits(read, column.size(), -1.0, 2.0, &low, &high);
    seconds.push_back(Seconds_Since(start));
  }
  std::printf("median_s=%.6f values=%ld low=%.6g high=%.6g runs=%d\n", Median(seconds), count, low,
              high, runs);
  return 0;
}
