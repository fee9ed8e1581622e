// Large arrays (a dataset's columns, a file read whole): one page policy for
// the whole program. They lie on whole small pages, never advised onto huge
// ones: where a virtual machine's host takes back the guest's free 2 MB
// blocks at once, every huge page of a large array is a block the host
// supplies and clears afresh, and 1.2 GB of them cost 2 to 3 s of processor
// time against under half a second in small pages. Whoever fills a range of
// an array first has the system map its pages in one call (a third cheaper
// than a fault per page), on the core that then writes them.
#ifndef HQM_MEMORY_H
#define HQM_MEMORY_H

#include <cstddef>

// An array of `bytes` bytes (at least one) starting on a page, not
// initialised, released with free(); null when the memory is not there.
void *HQMAllocatePages(size_t bytes);

// Has the system map the pages holding [begin, begin + bytes) of a fresh
// array for writing, in one call instead of a fault per page. Only a hint:
// where the system cannot, the first writes fault as usual. Pages at either
// end may be shared with a neighbouring range another thread fills; mapping
// a mapped page again changes nothing.
void HQMPreparePages(void *begin, size_t bytes);

#endif
