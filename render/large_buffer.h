// Zero-filled buffers for per-point arrays of millions of elements.
#ifndef REDUDUV_RENDER_LARGE_BUFFER_H
#define REDUDUV_RENDER_LARGE_BUFFER_H

#include <cstddef>
#include <cstdint>

// At least one element, so a null result always means failure. Release with
// std::free. Large buffers are backed by huge pages where the system offers
// them: touching a million points then costs a few page faults instead of
// thousands, which dominates a batch run on virtual machines.
void *Obtain_Zeroed_Buffer(size_t count, size_t size);

#endif
