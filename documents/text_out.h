// Text made by hand into a buffer that goes to its stream in large blocks:
// the document writers other than EPS write an element per point of large
// datasets, and a library call per number would dominate their time.
#ifndef REDUDUV_DOCUMENTS_TEXT_OUT_H
#define REDUDUV_DOCUMENTS_TEXT_OUT_H

#include <cstddef>
#include <cstdio>
#include <cstring>

class TextOut {
 public:
  // Writes to stream, or hands each full block to sink when one is given.
  explicit TextOut(FILE *stream) : stream_(stream) {}
  TextOut(const TextOut &) = delete;
  TextOut &operator=(const TextOut &) = delete;
  ~TextOut() { Flush(); }

  void Text(const char *text, size_t length) {
    if (length > kRoom) {
      Flush();
      Hand_Over(text, length);
      return;
    }
    Make_Room(length);
    std::memcpy(end_, text, length);
    end_ += length;
  }
  void Text(const char *text) { Text(text, std::strlen(text)); }
  void Char(char c) {
    Make_Room(1);
    *end_++ = c;
  }
  void Int(long v) {
    Make_Room(24);
    char digits[24];
    int n = 0;
    unsigned long u = v < 0 ? 0ul - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
    do {
      digits[n++] = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u);
    if (v < 0) *end_++ = '-';
    while (n) *end_++ = digits[--n];
  }
  // v with `decimals` (0 to 6) digits after the point, trailing zeros
  // kept, rounded half away from zero. Values beyond 1e12 go through printf.
  void Fixed(double v, int decimals) {
    static const long kScales[7] = {1, 10, 100, 1000, 10000, 100000, 1000000};
    if (!(v > -1e12 && v < 1e12) || decimals < 0 || decimals > 6) {
      char text[400];
      const int n = std::snprintf(text, sizeof text, "%.*f", decimals, v);
      if (n > 0) Text(text, static_cast<size_t>(n) < sizeof text ? n : sizeof text - 1);
      return;
    }
    const long scale = kScales[decimals];
    const double scaled = (v < 0 ? -v : v) * scale + 0.5;
    const long whole = static_cast<long>(scaled);
    if (v < 0 && whole != 0) Char('-');
    Int(whole / scale);
    if (decimals == 0) return;
    Make_Room(8);
    *end_++ = '.';
    long fraction = whole % scale;
    for (int k = decimals - 1; k >= 0; k--) {
      end_[k] = static_cast<char>('0' + fraction % 10);
      fraction /= 10;
    }
    end_ += decimals;
  }
  void Flush() {
    if (end_ > bytes_) Hand_Over(bytes_, static_cast<size_t>(end_ - bytes_));
    end_ = bytes_;
  }

  // Where blocks go instead of the stream when set (the PDF's compressor).
  void (*sink)(void *context, const char *bytes, size_t length) = nullptr;
  void *sink_context = nullptr;

 private:
  static constexpr size_t kSize = size_t(1) << 16;
  static constexpr size_t kRoom = kSize / 2;
  void Make_Room(size_t length) {
    if (static_cast<size_t>(bytes_ + kSize - end_) < length) Flush();
  }
  void Hand_Over(const char *bytes, size_t length) {
    if (sink)
      sink(sink_context, bytes, length);
    else
      std::fwrite(bytes, 1, length, stream_);
  }
  FILE *stream_;
  char bytes_[kSize];
  char *end_ = bytes_;
};

#endif
