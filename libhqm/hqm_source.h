// Where the HQM reader takes its bytes from: an open regular file, a stream
// read as it comes (a pipe, a terminal), bytes in memory, or bytes a caller
// has already taken from a stream followed by the rest of it. Each read
// (HQMRead, HQMReadSource) has a reader of its own, so reads of different
// sources may run in different threads at once.
#ifndef HQM_SOURCE_H
#define HQM_SOURCE_H

#include <cstddef>
#include <cstdio>

#include "hqm.h"

class HQMSeekableSource;

// A source the reader takes pieces from: a piece is what fgets gives for a
// buffer of 256 bytes, the unit the reader numbers lines by.
class HQMSource {
 public:
  virtual ~HQMSource() = default;
  // The next piece into `line`, as fgets gives it for a buffer of `size`
  // bytes: up to and including the next line feed, at most size - 1 bytes,
  // then a terminating zero. Returns line, or null when no byte is left.
  virtual char *ReadPiece(char *line, int size) = 0;
  // This source as one whose bytes lie at offsets it can go back to (a
  // regular file, memory): the reader then reads ahead in large blocks,
  // gives back what it did not use, and parses the records of a large one
  // on every core. Null for a stream, which the reader takes one piece at a
  // time, so that nothing after the dataset is taken from it.
  virtual HQMSeekableSource *Seekable() { return nullptr; }
};

class HQMSeekableSource : public HQMSource {
 public:
  HQMSeekableSource *Seekable() override { return this; }
  // The offset of the source's end.
  virtual long long Size() const = 0;
  // The read position.
  virtual long long Offset() const = 0;
  // Moves the read position to `offset`; false when it cannot.
  virtual bool Seek(long long offset) = 0;
  // Up to `size` bytes from the read position, which moves past them; fewer
  // only at the end.
  virtual size_t Read(void *buffer, size_t size) = 0;
  // Exactly `length` bytes from `offset`, the read position left where it
  // is; false when the source ends before them. Called by several threads
  // at once.
  virtual bool ReadAt(long long offset, void *buffer, size_t length) const = 0;
};

// Whether fp is an open regular file.
bool HQMIsRegularFile(FILE *fp);

// A stream read as it comes, a piece at a time (fgets), from its current
// position. The stream is locked for this thread while the source lives.
class HQMStreamSource : public HQMSource {
 public:
  explicit HQMStreamSource(FILE *fp);
  ~HQMStreamSource() override;
  HQMStreamSource(const HQMStreamSource &) = delete;
  HQMStreamSource &operator=(const HQMStreamSource &) = delete;
  char *ReadPiece(char *line, int size) override;

 private:
  FILE *fp_;
};

// An open regular file (HQMIsRegularFile), from its current position. The
// stream is locked for this thread while the source lives; ReadAt reads
// its descriptor, which other threads may do at the same time.
class HQMFileSource : public HQMSeekableSource {
 public:
  explicit HQMFileSource(FILE *fp);
  ~HQMFileSource() override;
  HQMFileSource(const HQMFileSource &) = delete;
  HQMFileSource &operator=(const HQMFileSource &) = delete;
  char *ReadPiece(char *line, int size) override;
  long long Size() const override;
  long long Offset() const override;
  bool Seek(long long offset) override;
  size_t Read(void *buffer, size_t size) override;
  bool ReadAt(long long offset, void *buffer, size_t length) const override;

 private:
  FILE *fp_;
};

// Bytes in memory, which must outlive the source; read from the start.
class HQMMemorySource : public HQMSeekableSource {
 public:
  HQMMemorySource(const void *data, size_t size);
  char *ReadPiece(char *line, int size) override;
  long long Size() const override;
  long long Offset() const override;
  bool Seek(long long offset) override;
  size_t Read(void *buffer, size_t size) override;
  bool ReadAt(long long offset, void *buffer, size_t length) const override;

 private:
  const unsigned char *data_;
  size_t size_;
  size_t offset_ = 0;
};

// The first bytes of a stream that a caller has already taken (to recognise
// the stream's format by them), then the rest of the stream: reads as the
// whole stream would. The prefix must outlive the source; `rest` may be
// null (nothing follows the prefix).
class HQMPrefixedSource : public HQMSource {
 public:
  HQMPrefixedSource(const void *prefix, size_t size, HQMSource *rest);
  char *ReadPiece(char *line, int size) override;

 private:
  const unsigned char *prefix_;
  size_t size_;
  size_t used_ = 0;
  HQMSource *rest_;
};

// HQMRead from a source (null: an empty one), with HQMRead's checks,
// messages and result. A seekable source is left right after the piece
// holding "End Data"; a stream has had nothing taken beyond that piece.
int HQMReadSource(HQMSource *source, EVD *evd);

#endif
