// Where a reader takes its bytes from: memory already holding the whole file,
// or an open file read a block at a time. A reader asks for the bytes it
// needs next; a large array then streams through one small buffer instead
// of first being copied or mapped whole (a mapped file that another program
// shortens kills its reader with SIGBUS).
#ifndef REDUDUV_IMPORT_BYTE_SOURCE_H
#define REDUDUV_IMPORT_BYTE_SOURCE_H

#include <cstddef>
#include <cstdlib>
#include <memory>

// The reason a read gives when its source ends before the bytes it needs (a
// file that shrank while it was read).
constexpr const char *SOURCE_ENDED = "the file ended while it was read";

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // The size the source had when it was opened.
  virtual size_t Size() const = 0;
  // Bytes [offset, offset + length), valid until the next call; nullptr when
  // the source ends before them (a file that shrank while it was read).
  virtual const unsigned char *Bytes(size_t offset, size_t length) = 0;
  // The same bytes from any thread: in the source's own memory, or copied
  // into buffer (room for length bytes), which must then outlive their use.
  virtual const unsigned char *Bytes(size_t offset, size_t length, unsigned char *buffer) const = 0;
};

class MemorySource : public ByteSource {
 public:
  MemorySource(const unsigned char *data, size_t size) : data_(data), size_(size) {}
  size_t Size() const override { return size_; }
  const unsigned char *Bytes(size_t offset, size_t length) override;
  const unsigned char *Bytes(size_t offset, size_t length, unsigned char *) const override;

 private:
  const unsigned char *data_;
  size_t size_;
};

// Reads with pread: the descriptor's file position is left alone. A large
// read (a whole table or image) goes into an array of hqm_memory.h, a part
// on every core.
class FileSource : public ByteSource {
 public:
  FileSource(int fd, size_t size) : fd_(fd), size_(size) {}
  size_t Size() const override { return size_; }
  const unsigned char *Bytes(size_t offset, size_t length) override;
  const unsigned char *Bytes(size_t offset, size_t length, unsigned char *buffer) const override;

 private:
  struct Free {
    void operator()(unsigned char *p) const { std::free(p); }
  };
  int fd_;
  size_t size_;
  // Not zeroed first: pread fills what is asked for.
  std::unique_ptr<unsigned char, Free> buffer_;
  size_t capacity_ = 0;
};

#endif
