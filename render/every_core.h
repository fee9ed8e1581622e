// Work spread over the machine's cores for the loops over millions of
// points.
#ifndef REDUDUV_RENDER_EVERY_CORE_H
#define REDUDUV_RENDER_EVERY_CORE_H

#include <functional>

// Runs task(0) .. task(count - 1), each once, on as many threads as the
// machine has cores (the calling thread being one of them): each thread
// takes the next task left until none is. Returns when all are done; no
// thread outlives the call. Without threads to spare, the calling thread
// runs them all.
void Run_On_Every_Core(int count, const std::function<void(int)> &task);

#endif
