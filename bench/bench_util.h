// Small helpers shared by the benchmark programs.
#ifndef REDUDUV_BENCH_BENCH_UTIL_H
#define REDUDUV_BENCH_BENCH_UTIL_H

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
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

// Seconds since this process started (the kernel's record of its start, in
// clock ticks of 10 ms): what a user waits from the command to a picture.
inline double Seconds_Since_Process_Start() {
  std::FILE *stat = std::fopen("/proc/self/stat", "r");
  if (!stat) return 0.0;
  char text[1024] = {};
  const size_t got = std::fread(text, 1, sizeof text - 1, stat);
  std::fclose(stat);
  text[got] = '\0';
  // Field 22 is the start time; the name (field 2) may hold blanks, so the
  // fields are counted after its closing parenthesis.
  const char *p = std::strrchr(text, ')');
  if (!p) return 0.0;
  unsigned long long start = 0;
  for (int field = 2; field < 22 && *p; p++)
    if (*p == ' ') field++;
  start = std::strtoull(p, nullptr, 10);
  timespec now;
  clock_gettime(CLOCK_BOOTTIME, &now);
  return now.tv_sec + now.tv_nsec * 1e-9 - double(start) / sysconf(_SC_CLK_TCK);
}

// A repetition count from the command line: a positive number, else 0.
inline int Parse_Runs(const char *word) {
  char *end = nullptr;
  const long runs = std::strtol(word, &end, 10);
  if (end == word || *end != '\0' || runs < 1 || runs > 100000) return 0;
  return static_cast<int>(runs);
}

#endif
