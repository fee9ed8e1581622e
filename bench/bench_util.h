// Small helpers shared by the benchmark programs.
#ifndef REDUDUV_BENCH_BENCH_UTIL_H
#define REDUDUV_BENCH_BENCH_UTIL_H

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

// Median of the samples (the mean of the middle two for an even count): one
// slow run, a page-cache miss or a scheduler hiccup, does not move it.
inline double Median(std::vector<double> samples) {
  if (samples.empty()) return 0.0;
  std::sort(samples.begin(), samples.end());
  const size_t n = samples.size();
  return n % 2 ? samples[n / 2] : 0.5 * (samples[n / 2 - 1] + samples[n / 2]);
}

inline double Seconds_Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A repetition count from the command line: a positive number, else 0.
inline int Parse_Runs(const char *word) {
  char *end = nullptr;
  const long runs = std::strtol(word, &end, 10);
  if (end == word || *end != '\0' || runs < 1 || runs > 100000) return 0;
  return static_cast<int>(runs);
}

#endif
