// Work spread over the machine's cores for the loops over millions of
// points.
#ifndef REDUDUV_RENDER_EVERY_CORE_H
#define REDUDUV_RENDER_EVERY_CORE_H

#include <functional>

// How many threads Run_On_Every_Core runs count tasks on: one a core, and
// no more than tasks.
int Every_Core_Threads(int count);

// Runs task(thread, 0) .. task(thread, count - 1), each once, on
// Every_Core_Threads(count) threads at most (the calling thread, number 0,
// being one of them), thread numbers going from 0 up: each thread takes the
// next task left until none is. Returns when all are done; no thread
// outlives the call. Without threads to spare, the calling thread runs them
// all.
void Run_On_Every_Core(int count, const std::function<void(int thread, int task)> &task);

#endif
