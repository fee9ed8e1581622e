// Work on every core: every task runs once, on the threads the helper
// promises, and a thread that cannot start costs nothing but speed -- its
// work is done by the threads there are, the reader's included.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "hqm_cores.h"
#include "hqm_test_support.h"

namespace {

// Every thread start fails while this lives.
struct NoThreads {
  NoThreads() { HQMFailThreadStarts(1 << 30); }
  ~NoThreads() { HQMFailThreadStarts(0); }
};

TEST(Cores, ThreadsForTasks) {
  const int cores = HQMCoreThreads(HQM_MAX_CORE_THREADS);
  EXPECT_GE(cores, 1);
  EXPECT_LE(cores, HQM_MAX_CORE_THREADS);
  EXPECT_EQ(HQMCoreThreads(0), 1);
  EXPECT_EQ(HQMCoreThreads(1), 1);
  EXPECT_EQ(HQMCoreThreads(SIZE_MAX), cores);
  EXPECT_EQ(HQMCoreThreads(2), std::min(cores, 2));
}

// Runs `count` tasks; checks each ran once, on a thread the helper allows.
// Returns the thread numbers seen.
std::set<int> RunCounting(size_t count) {
  std::vector<std::atomic<int>> runs(count);
  std::mutex lock;
  std::set<int> threads;
  HQMRunOnEveryCore(count, [&](int thread, size_t task) {
    runs[task].fetch_add(1);
    std::lock_guard<std::mutex> hold(lock);
    threads.insert(thread);
  });
  for (size_t k = 0; k < count; ++k) EXPECT_EQ(runs[k].load(), 1) << "task " << k;
  for (int thread : threads) {
    EXPECT_GE(thread, 0);
    EXPECT_LT(thread, HQMCoreThreads(count));
  }
  return threads;
}

TEST(Cores, EveryTaskRunsOnce) {
  for (size_t count : {0, 1, 2, 3, 17, 1000}) {
    SCOPED_TRACE(std::to_string(count) + " tasks");
    const std::set<int> threads = RunCounting(count);
    EXPECT_EQ(threads.empty(), count == 0);
  }
}

TEST(Cores, ThreadsThatCannotStartLeaveTheWorkToTheCaller) {
  NoThreads none;
  EXPECT_EQ(RunCounting(100), std::set<int>{0});
  std::thread thread;
  bool ran = false;
  EXPECT_FALSE(HQMStartThread(&thread, [&ran] { ran = true; }));
  EXPECT_FALSE(thread.joinable());
  EXPECT_FALSE(ran);
}

TEST(Cores, OnlySomeThreadsStarting) {
  // The second helper of each run fails to start: the others share its work.
  for (int failing : {1, 2, 5}) {
    HQMFailThreadStarts(failing);
    RunCounting(64);
    HQMFailThreadStarts(0);
  }
}

TEST(Cores, AThreadThatStartsRunsItsWork) {
  std::thread thread;
  std::atomic<bool> ran{false};
  ASSERT_TRUE(HQMStartThread(&thread, [&ran] { ran = true; }));
  thread.join();
  EXPECT_TRUE(ran.load());
}

// A large file whose records go to every core reads the same when no
// thread can start: the reading thread parses every chunk.
TEST(Cores, AReadWithoutThreadsReadsTheSame) {
  std::string text =
      "HQM 1.0 Layout Dimensions = 2\n"
      "Axis: x Position Integer [0 99999] [0 99999]\n"
      "Axis: v Intensity Real [-1 1] [-1 1]\n"
      "End Dimensions End Layout Data (90000 Records)\n";
  for (int r = 0; r < 90000; ++r) {
    char line[64];
    snprintf(line, sizeof line, "%d %.4f\n", r, (r % 2000) / 1000.0 - 1.0);
    text += line;
  }
  text += "End Data\n";
  ASSERT_GT(text.size(), size_t(1) << 20);
  FILE *file = FileStream(text);
  ASSERT_NE(file, nullptr);
  ScopedEVD with_threads, without;
  ASSERT_EQ(ReadCapturing(file, with_threads.get()).result, 1);
  rewind(file);
  {
    NoThreads none;
    const ReadOutcome out = ReadCapturing(file, without.get());
    EXPECT_EQ(out.result, 1) << out.message;
  }
  fclose(file);
  EXPECT_TRUE(SameRecord(with_threads.evd, without.evd));
}

}  // namespace
