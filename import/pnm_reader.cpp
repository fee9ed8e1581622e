// PGM and PPM images (P2, P3 plain; P5, P6 raw): width, height and the
// largest value in a text header, then the samples, one or two bytes each
// (big-endian) in the raw forms.
#include <cstring>
#include <string>

#include "import/columns.h"

namespace {

// A cursor over the caller's bytes, which it does not own. Its ends are public because Read_Pnm
// goes on from p_ to read the raw samples, and Number reads the plain ones.
class PnmHeader {
 public:
  PnmHeader(const unsigned char *data, size_t size) : p_(data), end_(data + size) {}

  // Blank space and '#' comments (to the end of their line).
  void Skip_Space() {
    while (p_ < end_) {
      // The newline that ends a comment is left for the next turn of the loop, which skips it as
      // blank space.
      if (*p_ == '#') {
        while (p_ < end_ && *p_ != '\n') p_++;
      } else if (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r' || *p_ == '\v' ||
                 *p_ == '\f') {
        p_++;
      } else {
        return;
      }
    }
  }
  // On failure the value is not written, but the cursor may have moved into a number that is too
  // large. A number ends at the first non-digit, so 12abc gives 12 and leaves abc for the next
  // call.
  bool Number(long long *value) {
    Skip_Space();
    if (p_ == end_ || *p_ < '0' || *p_ > '9') return false;
    long long v = 0;
    while (p_ < end_ && *p_ >= '0' && *p_ <= '9') {
      v = v * 10 + (*p_++ - '0');
      // Tested after every digit, so v is at most 2^40 before it is multiplied and cannot
      // overflow.
      if (v > (1LL << 40)) return false;
    }
    *value = v;
    return true;
  }
  const unsigned char *p_;
  const unsigned char *end_;
};

// The header's next number; when it is missing, too large or no number, a
// refusal that names it and quotes what stands in its place.
bool Header_Number(PnmHeader *h, const char *name, long long *value, ImportReport *report) {
  // Skipped here first so that start marks the token itself; Number may move on before it fails.
  h->Skip_Space();
  const unsigned char *start = h->p_;
  if (h->Number(value)) return true;
  if (start == h->end_) {
    report->error = std::string("the header is incomplete: it ends before the ") + name;
    return false;
  }
  // The quote stops after 20 characters or at the first blank, control or non-ASCII byte, which
  // keeps the message short and printable.
  const unsigned char *end = start;
  while (end < h->end_ && end - start < 20 && *end > ' ' && *end < 0x7f) end++;
  const std::string shown(reinterpret_cast<const char *>(start), end - start);
  // Nothing to quote means the token starts with an unprintable byte. If it starts with a digit,
  // Number can have failed only at its limit, hence "too large".
  if (shown.empty())
    report->error = std::string("the header's ") + name + " is not a number";
  else
    report->error = std::string("the header's ") + name + " is '" + shown + "', " +
                    (*start >= '0' && *start <= '9' ? "too large" : "not a number");
  return false;
}

}  // namespace

bool Read_Pnm(const unsigned char *data, size_t size, const ImportOptions &options, EVD *evd,
              ImportReport *report) {
  if (size < 3 || data[0] != 'P') {
    report->error = "not a PGM/PPM file";
    return false;
  }
  const char form = static_cast<char>(data[1]);
  if (form == '1' || form == '4') {
    report->error = std::string("it is a PBM bitmap (P") + form +
                    "); reduduv reads PGM and PPM images (P2, P3, P5, P6)";
    return false;
  }
  if (form != '2' && form != '3' && form != '5' && form != '6') {
    report->error = std::string("it is a Netpbm file of form P") + form +
                    "; reduduv reads PGM and PPM images (P2, P3, P5, P6)";
    return false;
  }
  const bool raw = form == '5' || form == '6';
  const int channels = (form == '3' || form == '6') ? 3 : 1;
  PnmHeader h(data + 2, size - 2);
  long long width, height, maxval;
  if (!Header_Number(&h, "width", &width, report) ||
      !Header_Number(&h, "height", &height, report) ||
      !Header_Number(&h, "largest value", &maxval, report))
    return false;
  if (maxval < 1 || maxval > 65535) {
    report->error = "the largest value " + std::to_string(maxval) + " is not within 1..65535";
    return false;
  }
  const long long pixels = Checked_Pixel_Count(width, height, options.max_pixels, report);
  if (pixels < 0) return false;
  const long long samples = pixels * channels;
  // A largest value of 255 still takes one byte, 256 takes two.
  const int bytes_per_sample = maxval > 255 ? 2 : 1;
  if (raw) {
    // Exactly one blank after the largest value, then the samples.
    if (h.p_ == h.end_) {
      report->error = "the file ends before its samples";
      return false;
    }
    // One byte is passed, not a run of blanks: the first sample may itself have the value of a
    // space or a '#', which Skip_Space would swallow.
    h.p_++;
    // The raw branch of the loop below reads without bounds tests and depends on this one. A 640 x
    // 480 P6 image with one-byte samples needs 921600 bytes.
    if (static_cast<unsigned long long>(h.end_ - h.p_) <
        static_cast<unsigned long long>(samples) * bytes_per_sample) {
      report->error = "the file is truncated: " + std::to_string(samples * bytes_per_sample) +
                      " bytes of samples expected, " + std::to_string(h.end_ - h.p_) + " there";
      return false;
    }
  } else if (static_cast<unsigned long long>(h.end_ - h.p_) <
             static_cast<unsigned long long>(samples) * 2 - 1) {
    // Plain samples take at least a digit each and a blank between neighbours: 4 samples need 7
    // bytes. This is a lower bound, so the loop can still run out of numbers.
    report->error = "the file is truncated: too short for " + std::to_string(samples) + " samples";
    return false;
  }
  ColumnSet set;
  if (!set.Allocate(Image_Columns(channels, COLUMN_INT32), pixels, report)) return false;
  Fill_Pixel_Positions(&set, width, height);
  int32_t *out[3] = {set.Ints(2), channels == 3 ? set.Ints(3) : nullptr,
                     channels == 3 ? set.Ints(4) : nullptr};
  for (long long p = 0; p < pixels; p++) {
    for (int c = 0; c < channels; c++) {
      long long v;
      if (raw) {
        v = h.p_[0];
        // The high byte comes first: 0x01 0x2C gives 300.
        if (bytes_per_sample == 2) v = (v << 8) | h.p_[1];
        h.p_ += bytes_per_sample;
      } else if (!h.Number(&v)) {
        // Samples are counted from 1 across channels: in a colour image, p = 2 and c = 1 is sample
        // 8.
        report->error = "the file is truncated or holds a non-number at sample " +
                        std::to_string(p * channels + c + 1);
        return false;
      }
      // Raw samples can exceed the limit too, as a byte of 101 does when the largest value is 100.
      // Past this test a sample is at most 65535 and fits the int32_t column.
      if (v > maxval) {
        report->error = "sample " + std::to_string(p * channels + c + 1) + " is " +
                        std::to_string(v) + ", above the largest value " + std::to_string(maxval);
        return false;
      }
      out[c][p] = static_cast<int32_t>(v);
    }
  }
  set.Finish(evd, report);
  return true;
}
