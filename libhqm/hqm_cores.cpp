#include "hqm_cores.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <vector>

namespace {

std::atomic<int> failing_starts{0};

// Takes one of the failures HQMFailThreadStarts asked for.
bool StartMustFail() {
  int left = failing_starts.load(std::memory_order_relaxed);
  while (left > 0)
    if (failing_starts.compare_exchange_weak(left, left - 1, std::memory_order_relaxed))
      return true;
  return false;
}

// The cores, counted once: every job of the program then agrees on them.
size_t Cores() {
  static const size_t cores = [] {
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware == 0 ? size_t(1) : static_cast<size_t>(hardware);
  }();
  return cores;
}

}  // namespace

int HQMCoreThreads(size_t tasks) {
  size_t threads = std::min<size_t>(Cores(), HQM_MAX_CORE_THREADS);
  threads = std::min(threads, tasks);
  return static_cast<int>(std::max<size_t>(threads, 1));
}

bool HQMStartThread(std::thread *out, std::function<void()> work) {
  if (StartMustFail()) return false;
  try {
    *out = std::thread(std::move(work));
    return true;
  } catch (const std::exception &) {
    // std::system_error when the system has no thread to give, bad_alloc
    // when there is no memory for one.
    return false;
  }
}

void HQMFailThreadStarts(int count) { failing_starts.store(count > 0 ? count : 0); }

void HQMRunOnEveryCore(size_t count, const std::function<void(int thread, size_t task)> &task) {
  if (count == 0) return;
  std::atomic<size_t> next{0};
  const auto work = [&](int thread) {
    for (size_t k; (k = next.fetch_add(1, std::memory_order_relaxed)) < count;) task(thread, k);
  };
  const int threads = HQMCoreThreads(count);
  std::vector<std::thread> helpers;
  try {
    helpers.reserve(static_cast<size_t>(threads - 1));
  } catch (const std::exception &) {
    // No room to keep helpers: the calling thread does it all.
  }
  for (int t = 1; t < threads && helpers.size() < helpers.capacity(); ++t) {
    std::thread helper;
    if (!HQMStartThread(&helper, [&work, t] { work(t); })) break;
    helpers.push_back(std::move(helper));
  }
  work(0);
  for (std::thread &helper : helpers) helper.join();
}
