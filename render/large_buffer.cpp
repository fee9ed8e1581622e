/*
 * Small requests go to calloc, while those of 2 MiB or more get aligned memory, advised for huge
 * pages and cleared here.
 */
#include "render/large_buffer.h"

#include <cstdlib>
#include <cstring>
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {
constexpr size_t HUGE_PAGE = size_t(2) << 20;
}

void *Obtain_Zeroed_Buffer(size_t count, size_t size) {
  if (count == 0) count = 1;
  if (size != 0 && count > SIZE_MAX / size) return nullptr;
  const size_t bytes = count * size;
  if (bytes < HUGE_PAGE) return std::calloc(count, size);

  // Whole huge pages: 3 MiB becomes 4 MiB, though only the requested bytes are zeroed.
  const size_t rounded = (bytes + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
  void *buffer = nullptr;
  if (posix_memalign(&buffer, HUGE_PAGE, rounded) != 0) return nullptr;
#if defined(MADV_HUGEPAGE)
  madvise(buffer, rounded, MADV_HUGEPAGE);  // advice only: failure is harmless
#endif
  std::memset(buffer, 0, bytes);
  return buffer;
}
