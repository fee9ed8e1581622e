#include "documents/zlib_stream.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "hqm_cores.h"

namespace {
constexpr size_t kWindow = 32768;     // what deflate may refer back to
constexpr int kLevel = Z_BEST_SPEED;  // documents of millions of elements
}  // namespace

// Buffers and deflater are made once and used for piece after piece: fresh
// ones per piece cost as much as the deflating itself.
struct ZlibStream::Piece {
  Piece() {
    input.reserve(kPiece);
    dictionary.reserve(kWindow);
    std::memset(&z, 0, sizeof z);
    ready = deflateInit2(&z, kLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    capacity = ready ? deflateBound(&z, kPiece) + 64 : 0;
    output.reset(new unsigned char[capacity]);
  }
  ~Piece() {
    if (ready) deflateEnd(&z);
  }
  // Raw deflate primed with the dictionary; every piece but the last ends
  // with a sync flush, so that the next one starts on a byte boundary.
  void Deflate() {
    adler = static_cast<uint32_t>(adler32_z(
        adler32_z(0, nullptr, 0), reinterpret_cast<const Bytef *>(input.data()), input.size()));
    deflated = 0;
    ok = ready && deflateReset(&z) == Z_OK;
    if (ok && !dictionary.empty())
      ok = deflateSetDictionary(&z, reinterpret_cast<const Bytef *>(dictionary.data()),
                                static_cast<uInt>(dictionary.size())) == Z_OK;
    if (!ok) return;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.data()));
    z.avail_in = static_cast<uInt>(input.size());
    z.next_out = output.get();
    z.avail_out = static_cast<uInt>(capacity);
    const int result = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    ok = (last ? result == Z_STREAM_END : result == Z_OK) && z.avail_in == 0;
    deflated = capacity - z.avail_out;
  }

  std::string input, dictionary;  // the dictionary: the 32 KB before input
  bool last = false;
  z_stream z;
  bool ready = false;
  std::unique_ptr<unsigned char[]> output;
  size_t capacity = 0, deflated = 0;
  uint32_t adler = 0;
  bool ok = false;
  bool done = false;  // deflated, not yet written
};

// Every core deflating, as the caller formats far faster than deflate runs;
// at most four, each holding some 2.3 MB of buffers.
unsigned Zlib_Helpers() { return static_cast<unsigned>(HQMCoreThreads(4)); }

ZlibStream::ZlibStream(FILE *stream, unsigned helpers) : stream_(stream) {
  for (unsigned k = 0; k < helpers + 1; k++) pieces_.emplace_back(new Piece);
  // Fewer threads, or none: the caller deflates what they cannot.
  for (unsigned k = 0; k < helpers; k++) {
    std::thread helper;
    if (!HQMStartThread(&helper, [this] { Help(); })) break;
    helpers_.push_back(std::move(helper));
  }
}

ZlibStream::~ZlibStream() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  queued_.notify_all();
  for (std::thread &helper : helpers_) helper.join();
}

void ZlibStream::Write(const char *bytes, size_t length) {
  while (length > 0) {
    std::string &input = pieces_[filling_]->input;
    const size_t take = std::min(length, kPiece - input.size());
    input.append(bytes, take);
    bytes += take;
    length -= take;
    if (input.size() == kPiece) Submit(false);
  }
}

void ZlibStream::Finish() {
  if (finished_) return;
  finished_ = true;
  Submit(true);
  while (pending_ > 0) Write_Oldest();
  const unsigned char trailer[4] = {
      static_cast<unsigned char>(adler_ >> 24), static_cast<unsigned char>(adler_ >> 16),
      static_cast<unsigned char>(adler_ >> 8), static_cast<unsigned char>(adler_)};
  Put(trailer, sizeof trailer);
}

void ZlibStream::Submit(bool last) {
  Piece &piece = *pieces_[filling_];
  piece.last = last;
  pending_++;
  if (helpers_.empty()) {
    piece.Deflate();
    piece.done = true;
  } else {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queue_.push_back(&piece);
    }
    queued_.notify_one();
  }
  if (last) return;

  // The last 32 KB of what came before the next piece, taken before the
  // piece may be written out and used again.
  const std::string &input = piece.input;
  if (input.size() >= kWindow) {
    window_.assign(input, input.size() - kWindow, kWindow);
  } else {
    window_ = piece.dictionary + input;
    if (window_.size() > kWindow) window_.erase(0, window_.size() - kWindow);
  }
  filling_ = (filling_ + 1) % pieces_.size();
  while (pending_ == pieces_.size()) Write_Oldest();
  Piece &next = *pieces_[filling_];
  next.input.clear();
  next.dictionary.swap(window_);
}

void ZlibStream::Write_Oldest() {
  Piece &piece = *pieces_[oldest_];
  {
    std::unique_lock<std::mutex> lock(mutex_);
    deflated_.wait(lock, [&] { return piece.done; });
    piece.done = false;
  }
  if (compressed_ == 0) {
    // The zlib header of a stream deflated at the fastest level.
    const unsigned char header[2] = {0x78, 0x01};
    Put(header, sizeof header);
  }
  ok_ = ok_ && piece.ok;
  adler_ = static_cast<uint32_t>(
      adler32_combine(adler_, piece.adler, static_cast<z_off_t>(piece.input.size())));
  Put(piece.output.get(), piece.deflated);
  oldest_ = (oldest_ + 1) % pieces_.size();
  pending_--;
}

void ZlibStream::Help() {
  for (;;) {
    Piece *piece;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      queued_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;
      piece = queue_.front();
      queue_.pop_front();
    }
    piece->Deflate();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      piece->done = true;
    }
    deflated_.notify_all();
  }
}

void ZlibStream::Put(const unsigned char *bytes, size_t length) {
  std::fwrite(bytes, 1, length, stream_);
  compressed_ += static_cast<long>(length);
}
