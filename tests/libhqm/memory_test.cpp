// Large arrays: on whole pages (huge ones for large arrays), and mapping a
// range's pages for writing never changes what the range already holds.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "hqm_memory.h"

namespace {

TEST(Memory, ArraysStartOnAPage) {
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const size_t huge = HQM_HUGE_PAGE_BYTES;
  for (size_t bytes : {size_t(0), size_t(1), size_t(4095), huge - 1, huge, size_t(3) << 20}) {
    void *array = HQMAllocatePages(bytes);
    ASSERT_NE(array, nullptr) << bytes;
    const uintptr_t start = reinterpret_cast<uintptr_t>(array);
    EXPECT_EQ(start % page, 0u) << bytes;
    if (bytes >= huge) {
      EXPECT_EQ(start % huge, 0u) << bytes;
    }
    memset(array, 1, bytes);  // all of it is there to be written
    free(array);
  }
}

TEST(Memory, PreparingPagesKeepsWhatTheyHold) {
  const size_t bytes = size_t(8) << 20;
  unsigned char *array = static_cast<unsigned char *>(HQMAllocatePages(bytes));
  ASSERT_NE(array, nullptr);
  // A written middle; the ranges prepared around it share its first and
  // last pages.
  const size_t first = 12345, count = 3000000;
  for (size_t i = 0; i < count; ++i) array[first + i] = static_cast<unsigned char>(i * 7 + 1);
  HQMPreparePages(array, first + 10);
  HQMPreparePages(array + first + count - 10, bytes - (first + count - 10));
  HQMPreparePages(array + first, count);
  HQMPreparePages(array, 0);
  for (size_t i = 0; i < count; ++i)
    ASSERT_EQ(array[first + i], static_cast<unsigned char>(i * 7 + 1)) << i;
  memset(array, 0, first);  // the prepared pages are writable
  memset(array + first + count, 0, bytes - first - count);
  free(array);
}

}  // namespace
