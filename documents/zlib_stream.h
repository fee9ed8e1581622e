// A zlib stream (the PDF's FlateDecode) written to a file as its bytes are
// given. Deflate is most of the time of a PDF of a million points, so the
// bytes are compressed in pieces of fixed size on helper threads, each piece
// primed with the 32 KB before it (as pigz does): the output depends on the
// bytes alone, never on the number of threads or on their timing.
#ifndef REDUDUV_DOCUMENTS_ZLIB_STREAM_H
#define REDUDUV_DOCUMENTS_ZLIB_STREAM_H

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ZlibStream {
 public:
  // helpers: threads that deflate pieces while the caller gives more bytes;
  // 0 deflates each piece on the calling thread.
  ZlibStream(FILE *stream, unsigned helpers);
  ZlibStream(const ZlibStream &) = delete;
  ZlibStream &operator=(const ZlibStream &) = delete;
  ~ZlibStream();

  void Write(const char *bytes, size_t length);
  // Ends the stream; nothing may be written after it.
  void Finish();
  // Bytes written to the file so far.
  long compressed() const { return compressed_; }
  bool ok() const { return ok_; }

  static constexpr size_t kPiece = size_t(1) << 20;

  struct Piece;  // a piece's bytes, what they deflate to, and the deflater

 private:
  void Submit(bool last);
  void Write_Oldest();
  void Help();
  void Put(const unsigned char *bytes, size_t length);

  FILE *stream_;
  // Used in turn: the one being filled, then those deflating or deflated
  // and not yet written, oldest first.
  std::vector<std::unique_ptr<Piece>> pieces_;
  size_t filling_ = 0, oldest_ = 0, pending_ = 0;
  std::string window_;  // the dictionary of the next piece
  std::vector<std::thread> helpers_;
  std::mutex mutex_;
  std::condition_variable queued_, deflated_;
  std::deque<Piece *> queue_;
  bool stopping_ = false;
  uint32_t adler_ = 1;
  long compressed_ = 0;
  bool ok_ = true;
  bool finished_ = false;
};

// Helpers for PDF content streams.
unsigned Zlib_Helpers();

#endif
