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

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // The size the source had when it was opened.
  virtual size_t Size() const = 0;
  // Bytes [offset, offset + length), valid until the next call; nullptr when
  // the source ends before them (a file that shrank while it was read).
  virtual const unsigned char *Bytes(size_t offset, size_t length) = 0;
};

class MemorySource : public ByteSource {
 public:
  MemorySource(const unsigned char *data, size_t size) : data_(data), size_(size) {}
  size_t Size() const override { return size_; }
  const unsigned char *Bytes(size_t offset, size_t length) override;

 private:
  const unsigned char *data_;
  size_t size_;
};

// Reads with pread: the descriptor's file position is left alone.
class FileSource : public ByteSource {
 public:
  FileSource(int fd, size_t size) : fd_(fd), size_(size) {}
  size_t Size() const override { return size_; }
  const unsigned char *Bytes(size_t offset, size_t length) override;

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
