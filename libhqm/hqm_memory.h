// Large arrays (a dataset's columns, a file read whole): one page policy for
// the whole program. An array of HQM_HUGE_PAGE_BYTES or more lies on huge
// pages where the system offers them; whoever fills a range of an array
// first has the system map its pages in one call, on the core that then
// writes them. Both halves count on the virtual machines this runs on:
// filling a large array on small pages took the processor several times as
// long as on huge pages (a page-table walk every 4 KB, dear under a virtual
// machine), and huge pages faulted in one at a time cost the kernel more
// than mapped a range at a time.
#ifndef HQM_MEMORY_H
#define HQM_MEMORY_H

#include <cstddef>

enum : size_t { HQM_HUGE_PAGE_BYTES = size_t(2) << 20 };

// An array of `bytes` bytes (at least one), not initialised, released with
// free(); null when the memory is not there. It starts on a page, on a huge
// page when it is large.
void *HQMAllocatePages(size_t bytes);

// Has the system map the pages holding [begin, begin + bytes) of a fresh
// array for writing, in one call instead of a fault per page. Only a hint:
// where the system cannot, the first writes fault as usual. Pages at either
// end may be shared with a neighbouring range another thread fills; mapping
// a mapped page again changes nothing.
void HQMPreparePages(void *begin, size_t bytes);

#endif
