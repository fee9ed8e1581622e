#include "render/every_core.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

void Run_On_Every_Core(int count, const std::function<void(int)> &task) {
  std::atomic<int> next{0};
  const auto work = [&] {
    for (int k; (k = next.fetch_add(1, std::memory_order_relaxed)) < count;) task(k);
  };
  const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  std::vector<std::thread> helpers;
  for (int t = 1; t < std::min(cores, count); t++) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error &) {
      break;  // the threads there are take the rest
    }
  }
  work();
  for (std::thread &helper : helpers) helper.join();
}
