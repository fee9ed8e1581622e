#include "import/byte_source.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <thread>
#include <vector>

namespace {

constexpr size_t HUGE_PAGE = size_t(2) << 20;
// Below this a read is one pread: threads would cost more than they save.
constexpr size_t PARALLEL_READ_BYTES = size_t(4) << 20;

unsigned char *Obtain_Buffer(size_t length) {
  if (length < HUGE_PAGE) return static_cast<unsigned char *>(std::malloc(length ? length : 1));
  const size_t rounded = (length + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
  void *buffer = nullptr;
  if (posix_memalign(&buffer, HUGE_PAGE, rounded) != 0) return nullptr;
#if defined(MADV_HUGEPAGE)
  madvise(buffer, rounded, MADV_HUGEPAGE);  // advice only: failure is harmless
#endif
  return static_cast<unsigned char *>(buffer);
}

}  // namespace

const unsigned char *MemorySource::Bytes(size_t offset, size_t length) {
  return Bytes(offset, length, nullptr);
}

const unsigned char *MemorySource::Bytes(size_t offset, size_t length, unsigned char *) const {
  if (offset > size_ || length > size_ - offset) return nullptr;
  return data_ + offset;
}

const unsigned char *FileSource::Bytes(size_t offset, size_t length) {
  if (offset > size_ || length > size_ - offset) return nullptr;
  if (capacity_ < length) {
    buffer_.reset(Obtain_Buffer(length));
    if (!buffer_) throw std::bad_alloc();
    capacity_ = length;
  }
  if (length < PARALLEL_READ_BYTES) return Bytes(offset, length, buffer_.get());
  // The copy out of the page cache and the page faults of the fresh buffer,
  // a part on every core.
  const size_t parts = std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()), 8);
  std::vector<const unsigned char *> read(parts);
  auto read_part = [&](size_t k) {
    const size_t first = length / parts * k,
                 last = k + 1 == parts ? length : length / parts * (k + 1);
    read[k] = Bytes(offset + first, last - first, buffer_.get() + first);
  };
  std::vector<std::thread> threads;
  for (size_t k = 1; k < parts; k++) threads.emplace_back(read_part, k);
  read_part(0);
  for (std::thread &thread : threads) thread.join();
  for (const unsigned char *part : read)
    if (!part) return nullptr;
  return buffer_.get();
}

const unsigned char *FileSource::Bytes(size_t offset, size_t length, unsigned char *buffer) const {
  if (offset > size_ || length > size_ - offset) return nullptr;
  size_t got = 0;
  while (got < length) {
    const ssize_t n = pread(fd_, buffer + got, length - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return nullptr;
    got += static_cast<size_t>(n);
  }
  return buffer;
}
