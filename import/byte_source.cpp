#include "import/byte_source.h"

#include <unistd.h>

#include <cerrno>
#include <new>

const unsigned char *MemorySource::Bytes(size_t offset, size_t length) {
  if (offset > size_ || length > size_ - offset) return nullptr;
  return data_ + offset;
}

const unsigned char *FileSource::Bytes(size_t offset, size_t length) {
  if (offset > size_ || length > size_ - offset) return nullptr;
  if (capacity_ < length) {
    buffer_.reset(static_cast<unsigned char *>(std::malloc(length ? length : 1)));
    if (!buffer_) throw std::bad_alloc();
    capacity_ = length;
  }
  size_t got = 0;
  while (got < length) {
    const ssize_t n =
        pread(fd_, buffer_.get() + got, length - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return nullptr;
    got += static_cast<size_t>(n);
  }
  return buffer_.get();
}
