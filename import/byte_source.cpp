/*
 * Hands out byte ranges of a file image, by pointer from memory or by pread from a descriptor.
 * Both sources check the range first and answer nullptr outside it. A large file read is split
 * into parts that go through the const overload, which touches no shared state.
 */
#include "import/byte_source.h"

#include <unistd.h>

#include <cerrno>
#include <new>
#include <vector>

#include "hqm_cores.h"
#include "hqm_memory.h"

namespace {

// Below this a read is one pread: threads would cost more than they save.
constexpr size_t PARALLEL_READ_BYTES = size_t(4) << 20;

}  // namespace

const unsigned char *MemorySource::Bytes(size_t offset, size_t length) {
  return Bytes(offset, length, nullptr);
}

const unsigned char *MemorySource::Bytes(size_t offset, size_t length, unsigned char *) const {
  // Written without offset + length, which could wrap. With size 100 and offset 90, a length of 20
  // fails because 20 > 10.
  if (offset > size_ || length > size_ - offset) return nullptr;
  return data_ + offset;
}

const unsigned char *FileSource::Bytes(size_t offset, size_t length) {
  if (offset > size_ || length > size_ - offset) return nullptr;
  if (capacity_ < length) {
    buffer_.reset(static_cast<unsigned char *>(HQMAllocatePages(length)));
    if (!buffer_) throw std::bad_alloc();
    capacity_ = length;
  }
  if (length < PARALLEL_READ_BYTES) return Bytes(offset, length, buffer_.get());
  // The copy out of the page cache and the mapping of the fresh buffer's
  // pages, a part on every core.
  const size_t parts = static_cast<size_t>(HQMCoreThreads(length));
  std::vector<const unsigned char *> read(parts);
  HQMRunOnEveryCore(parts, [&](int, size_t k) {
    // The last part takes the remainder: 10 bytes in 3 parts are 3, 3 and 4.
    const size_t first = length / parts * k,
                 last = k + 1 == parts ? length : length / parts * (k + 1);
    HQMPreparePages(buffer_.get() + first, last - first);
    read[k] = Bytes(offset + first, last - first, buffer_.get() + first);
  });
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
    // Zero means the file ended early, which fails the read instead of looping forever.
    if (n <= 0) return nullptr;
    got += static_cast<size_t>(n);
  }
  return buffer;
}
