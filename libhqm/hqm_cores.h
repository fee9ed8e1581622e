// Work spread over the machine's cores, for every part of the program that
// runs threads, under one cap on their number. A thread that cannot start
// never ends the program: the threads there are, the calling one at least,
// do its work.
#ifndef HQM_CORES_H
#define HQM_CORES_H

#include <cstddef>
#include <functional>
#include <thread>

// The most threads any one job runs on, the calling thread included.
enum { HQM_MAX_CORE_THREADS = 16 };

// Threads for `tasks` independent tasks: one a core, at most
// HQM_MAX_CORE_THREADS, at most `tasks`, at least 1.
int HQMCoreThreads(size_t tasks);

// Runs task(thread, 0) .. task(thread, count - 1), each once, on at most
// HQMCoreThreads(count) threads numbered from 0 (the calling thread) up:
// each thread takes the next task left until none is. Returns when all are
// done; no thread outlives the call. Tasks must not throw.
void HQMRunOnEveryCore(size_t count, const std::function<void(int thread, size_t task)> &task);

// Starts a thread running `work` into *out. False, with *out untouched,
// when no thread can start (the system has none to give): the caller then
// does the work itself.
bool HQMStartThread(std::thread *out, std::function<void()> work);

// For tests: the next `count` thread starts fail as when the system has no
// thread to give.
void HQMFailThreadStarts(int count);

#endif
