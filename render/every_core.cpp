/*
 * Shares numbered tasks among threads through one atomic counter, so a thread that finishes early
 * simply takes more of them.
 */
#include "render/every_core.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

int Every_Core_Threads(int count) {
  const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  return std::max(1, std::min(cores, count));
}

void Run_On_Every_Core(int count, const std::function<void(int thread, int task)> &task) {
  std::atomic<int> next{0};
  const auto work = [&](int thread) {
    // Each fetch_add yields a different number, so no task runs twice; relaxed order is enough
    // because join() makes the helpers' results visible to the caller.
    for (int k; (k = next.fetch_add(1, std::memory_order_relaxed)) < count;) task(thread, k);
  };
  std::vector<std::thread> helpers;
  for (int t = 1; t < Every_Core_Threads(count); t++) {
    try {
      helpers.emplace_back(work, t);
    } catch (const std::system_error &) {
      break;  // the threads there are take the rest
    }
  }
  work(0);
  for (std::thread &helper : helpers) helper.join();
}
