/*
 * Hands out uninitialised arrays aligned to a page, or to a huge page from HQM_HUGE_PAGE_BYTES up,
 * and maps a range's pages ahead of its first writes.
 */
#include "hqm_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

size_t PageSize() {
  static const size_t page = [] {
    const long size = sysconf(_SC_PAGESIZE);
    return size > 0 ? static_cast<size_t>(size) : size_t(4096);
  }();
  return page;
}

}  // namespace

void *HQMAllocatePages(size_t bytes) {
  void *array = nullptr;
  if (bytes < HQM_HUGE_PAGE_BYTES) {
    // Zero bytes are asked for as one, since posix_memalign may give null for a size of 0, which
    // would look like a failure.
    if (posix_memalign(&array, PageSize(), bytes > 0 ? bytes : 1) != 0) return nullptr;
    return array;
  }
  // Whole huge pages: the last one is not shared with anything else.
  const size_t rounded =
      (bytes + HQM_HUGE_PAGE_BYTES - 1) / HQM_HUGE_PAGE_BYTES * HQM_HUGE_PAGE_BYTES;
  if (posix_memalign(&array, HQM_HUGE_PAGE_BYTES, rounded) != 0) return nullptr;
#if defined(MADV_HUGEPAGE)
  madvise(array, rounded, MADV_HUGEPAGE);  // advice only: failure is harmless
#endif
  return array;
}

void HQMPreparePages(void *begin, size_t bytes) {
#if defined(MADV_POPULATE_WRITE)
  if (bytes == 0) return;
  const uintptr_t page = PageSize();
  // madvise needs a page-aligned start, so the range grows outwards: with 4096-byte pages, 100
  // bytes at address 5000 become 4096 up to 8192.
  const uintptr_t first = reinterpret_cast<uintptr_t>(begin) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(begin) + bytes + page - 1) & ~(page - 1);
  madvise(reinterpret_cast<void *>(first), end - first, MADV_POPULATE_WRITE);
#else
  (void)begin;
  (void)bytes;
#endif
}
