// The sources a dataset is read from.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "hqm_source.h"

namespace {

// The unlocked call relies on the stream lock that the constructors of HQMStreamSource and
// HQMFileSource take and their destructors release. Call it only while such a lock is held.
char *GetPiece(char *line, int size, FILE *fp) {
#if defined(__GLIBC__)
  return fgets_unlocked(line, size, fp);
#else
  return fgets(line, size, fp);
#endif
}

// Copies bytes up to and including the first line feed, at most size - 1
// and at most `available`, into line as a C string, as fgets does. Returns
// how many were copied; *ended tells whether a line feed ended them.
size_t CopyPiece(const unsigned char *from, size_t available, char *line, int size, bool *ended) {
  // size must be at least 1, or the cast would turn a negative number into a huge one. One byte is
  // kept back for the terminator.
  const size_t room = std::min(static_cast<size_t>(size - 1), available);
  const void *line_feed = memchr(from, '\n', room);
  // From "ab\ncd" with size 10, room is 5 and the piece is "ab\n", length 3. With size 3, room is
  // 2 and the piece is "ab", with no line feed.
  const size_t length =
      line_feed != nullptr ? static_cast<const unsigned char *>(line_feed) - from + 1 : room;
  memcpy(line, from, length);
  line[length] = '\0';
  *ended = line_feed != nullptr;
  return length;
}

}  // namespace

// HQMRead chooses between the seekable file source and the plain stream source by this answer. A
// stream without a descriptor counts as not regular.
bool HQMIsRegularFile(FILE *fp) {
  if (fp == nullptr) return false;
  const int fd = fileno(fp);
  struct stat st;
  return fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// ---------------------------------------------------------------------------
// A stream
// ---------------------------------------------------------------------------

HQMStreamSource::HQMStreamSource(FILE *fp) : fp_(fp) { flockfile(fp_); }

HQMStreamSource::~HQMStreamSource() { funlockfile(fp_); }

char *HQMStreamSource::ReadPiece(char *line, int size) { return GetPiece(line, size, fp_); }

// ---------------------------------------------------------------------------
// A regular file
// ---------------------------------------------------------------------------

HQMFileSource::HQMFileSource(FILE *fp) : fp_(fp) { flockfile(fp_); }

// Only the lock is given back; the stream stays open and belongs to the caller.
HQMFileSource::~HQMFileSource() { funlockfile(fp_); }

char *HQMFileSource::ReadPiece(char *line, int size) { return GetPiece(line, size, fp_); }

// A failed fstat gives -1, which SourceHoldsValues and Progress::Start both treat as a size they
// cannot use.
long long HQMFileSource::Size() const {
  struct stat st;
  if (fstat(fileno(fp_), &st) != 0) return -1;
  return static_cast<long long>(st.st_size);
}

long long HQMFileSource::Offset() const { return static_cast<long long>(ftello(fp_)); }

bool HQMFileSource::Seek(long long offset) {
  return fseeko(fp_, static_cast<off_t>(offset), SEEK_SET) == 0;
}

size_t HQMFileSource::Read(void *buffer, size_t size) {
#if defined(__GLIBC__)
  return fread_unlocked(buffer, 1, size, fp_);
#else
  return fread(buffer, 1, size, fp_);
#endif
}

// pread takes its own offset and leaves the file position alone, so these reads do not disturb
// ReadPiece or Read on the same stream.
bool HQMFileSource::ReadAt(long long offset, void *buffer, size_t length) const {
  const int fd = fileno(fp_);
  unsigned char *to = static_cast<unsigned char *>(buffer);
  // pread may deliver less than asked: if 100 bytes are wanted and 60 arrive, the next round asks
  // for 40 at offset + 60.
  while (length > 0) {
    const ssize_t got = pread(fd, to, length, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    // Zero means the file ended before length bytes were read. The buffer may then be partly
    // filled.
    if (got <= 0) return false;
    to += got;
    length -= static_cast<size_t>(got);
    offset += got;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Memory
// ---------------------------------------------------------------------------

HQMMemorySource::HQMMemorySource(const void *data, size_t size)
    : data_(static_cast<const unsigned char *>(data)), size_(size) {}

char *HQMMemorySource::ReadPiece(char *line, int size) {
  // A size of 1 has room only for the terminator, so the piece would be empty and offset_ would
  // never advance.
  if (offset_ >= size_ || size < 2) return nullptr;
  bool ended;
  offset_ += CopyPiece(data_ + offset_, size_ - offset_, line, size, &ended);
  return line;
}

long long HQMMemorySource::Size() const { return static_cast<long long>(size_); }

long long HQMMemorySource::Offset() const { return static_cast<long long>(offset_); }

bool HQMMemorySource::Seek(long long offset) {
  // Seeking to exactly size_ is allowed and makes the next ReadPiece return null. Keeping offset_
  // at or below size_ stops size_ - offset_ from wrapping in Read and ReadPiece.
  if (offset < 0 || static_cast<unsigned long long>(offset) > size_) return false;
  offset_ = static_cast<size_t>(offset);
  return true;
}

size_t HQMMemorySource::Read(void *buffer, size_t size) {
  const size_t length = std::min(size, size_ - offset_);
  memcpy(buffer, data_ + offset_, length);
  offset_ += length;
  return length;
}

bool HQMMemorySource::ReadAt(long long offset, void *buffer, size_t length) const {
  // Comparing length with what remains after offset avoids a sum that could overflow. A range that
  // runs past the end copies nothing.
  if (offset < 0 || static_cast<unsigned long long>(offset) > size_ ||
      length > size_ - static_cast<size_t>(offset))
    return false;
  memcpy(buffer, data_ + offset, length);
  return true;
}

// ---------------------------------------------------------------------------
// A prefix, then the rest of a stream
// ---------------------------------------------------------------------------

HQMPrefixedSource::HQMPrefixedSource(const void *prefix, size_t size, HQMSource *rest)
    : prefix_(static_cast<const unsigned char *>(prefix)), size_(size), rest_(rest) {}

// A piece that begins in the prefix and ends in the rest is one piece, as
// it is in the whole stream.
char *HQMPrefixedSource::ReadPiece(char *line, int size) {
  if (used_ == size_) return rest_ != nullptr ? rest_->ReadPiece(line, size) : nullptr;
  if (size < 2) return nullptr;
  bool line_fed;
  const size_t length = CopyPiece(prefix_ + used_, size_ - used_, line, size, &line_fed);
  used_ += length;
  // A piece is complete at a line feed or when line is full. With the prefix "He", the rest
  // "ader\n" and size 80, length is 2, so the rest writes at line + 2 with size 78 and the piece
  // is "Header\n".
  const bool piece_ended = line_fed || length == static_cast<size_t>(size - 1);
  // At least two bytes of line are free here. The result is not needed: if the rest is already at
  // its end, line still holds the terminated tail of the prefix.
  if (!piece_ended && rest_ != nullptr)
    rest_->ReadPiece(line + length, size - static_cast<int>(length));
  return line;
}
