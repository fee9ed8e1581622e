// NumPy .npy arrays: the magic, a version, the header length and a header
// that is a Python dict literal of exactly three keys ('descr',
// 'fortran_order', 'shape'), then the raw values. The header is parsed by
// hand and strictly: anything it does not expect is refused.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "import/columns.h"
#include "import/image_rows.h"
#include "import/samples.h"

namespace {

// numpy writes headers of a few hundred bytes; a longer one is not an array
// header anyone wrote on purpose.
constexpr size_t MAX_HEADER = 65536;

// The result of the parse: element type, storage order and the sizes as written, rows first, then
// columns and perhaps channels. The sizes are not negative, because Shape accepts digits without a
// sign.
struct Header {
  SampleType dtype;
  bool fortran = false;
  std::vector<long long> shape;
};

// A cursor over the header text: p_ moves forward to end_. The text is neither copied nor owned,
// so it must outlive the parser. Take and Word move the cursor just when they match; String and
// Shape may stop part-way when they fail, after which Parse gives up. An object therefore serves
// one Parse call.
class HeaderParser {
 public:
  HeaderParser(const char *text, size_t length) : p_(text), end_(text + length) {}

  // Reads key and value pairs in whatever order they come, as in {'descr': '<f8', 'fortran_order':
  // False, 'shape': (3, 4), }. On failure the error is set and the header may be half filled, so
  // the caller must not use it.
  bool Parse(Header *header, std::string *error) {
    bool have_descr = false, have_order = false, have_shape = false;
    Skip_Space();
    if (!Take('{')) return Fail(error, "the header is not a dict literal");
    for (;;) {
      Skip_Space();
      // Tested here as well as after a value, so that a comma before the closing brace is
      // accepted, as numpy writes it.
      if (Take('}')) break;
      std::string key;
      if (!String(&key)) return Fail(error, "a key of the header is not a quoted string");
      Skip_Space();
      if (!Take(':')) return Fail(error, "a ':' is missing after '" + key + "' in the header");
      Skip_Space();
      // The flags are part of the conditions so that a repeated key falls to the last branch and
      // is refused instead of overwriting the first value.
      if (key == "descr" && !have_descr) {
        have_descr = true;
        // Fields are written as a list, not a string; this test gives them a clearer refusal than
        // the one for a missing quote.
        if (Peek() == '[') return Fail(error, "structured dtypes (records of fields) are refused");
        std::string descr;
        if (!String(&descr)) return Fail(error, "'descr' is not a quoted string");
        if (!Parse_Descr(descr, &header->dtype, error)) return false;
      } else if (key == "fortran_order" && !have_order) {
        have_order = true;
        if (Word("True"))
          header->fortran = true;
        else if (Word("False"))
          header->fortran = false;
        else
          return Fail(error, "'fortran_order' is neither True nor False");
      } else if (key == "shape" && !have_shape) {
        have_shape = true;
        if (!Shape(&header->shape)) return Fail(error, "'shape' is not a tuple of sizes");
      } else {
        return Fail(error, "the header has an unexpected or repeated key '" + key + "'");
      }
      Skip_Space();
      if (Take(',')) continue;
      Skip_Space();
      if (Take('}')) break;
      return Fail(error, "the header's dict is malformed");
    }
    Skip_Space();
    // The spaces and newline that numpy pads a header with have just been skipped, so whatever is
    // left is real text.
    if (p_ != end_) return Fail(error, "the header has text after its dict");
    if (!have_descr || !have_order || !have_shape)
      return Fail(error, "the header lacks one of 'descr', 'fortran_order' and 'shape'");
    return true;
  }

 private:
  static bool Fail(std::string *error, const std::string &why) {
    *error = why;
    return false;
  }
  // A NUL stands for the end of the text. Read_Npy refuses headers that contain one, so the two
  // cannot be confused.
  char Peek() const { return p_ < end_ ? *p_ : '\0'; }
  bool Take(char c) {
    if (p_ < end_ && *p_ == c) {
      p_++;
      return true;
    }
    return false;
  }
  void Skip_Space() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) p_++;
  }
  bool Word(const char *word) {
    const size_t length = std::strlen(word);
    // The remaining length is compared first so that memcmp stays inside the text. A longer word
    // such as Truex matches too, but its x then fails the comma-or-brace test in Parse.
    if (static_cast<size_t>(end_ - p_) < length || std::memcmp(p_, word, length) != 0) return false;
    p_ += length;
    return true;
  }
  // A Python string in single or double quotes, without escapes.
  bool String(std::string *out) {
    const char quote = Peek();
    if (quote != '\'' && quote != '"') return false;
    p_++;
    const char *start = p_;
    while (p_ < end_ && *p_ != quote) {
      // With backslashes refused, the bytes between the quotes are the value itself and need no
      // decoding.
      if (*p_ == '\\' || *p_ == '\n') return false;
      p_++;
    }
    if (p_ == end_) return false;
    out->assign(start, p_);
    p_++;
    return true;
  }
  // "(" sizes separated by commas, a trailing comma allowed, ")".
  bool Shape(std::vector<long long> *shape) {
    // An empty tuple gives no sizes, and both (5,) and (5) give one; Read_Npy refuses these later
    // by their number of dimensions.
    if (!Take('(')) return false;
    for (;;) {
      Skip_Space();
      if (Take(')')) return true;
      if (Peek() < '0' || Peek() > '9') return false;
      long long value = 0;
      while (Peek() >= '0' && Peek() <= '9') {
        // Tested before the multiplication: 2^58 times ten plus nine is about 2.9e18, below the
        // 9.2e18 that a long long holds, so the next line cannot overflow.
        if (value > (1LL << 58)) return false;  // no real size is this long
        value = value * 10 + (*p_++ - '0');
      }
      if (Peek() == 'L') p_++;  // written by Python 2
      shape->push_back(value);
      if (shape->size() > 32) return false;
      Skip_Space();
      if (Take(',')) continue;
      Skip_Space();
      if (Take(')')) return true;
      return false;
    }
  }
  // Splits a dtype string into byte order, kind and size: '>i2' gives kind 'i', size 2 and swap
  // true, '<f8' gives kind 'f', size 8 and swap false.
  static bool Parse_Descr(const std::string &descr, SampleType *dtype, std::string *error) {
    size_t i = 0;
    char order = '|';
    // strchr also finds the NUL that ends its list, so a NUL here would pass for a byte order; the
    // check of the header text in Read_Npy rules that out.
    if (!descr.empty() && std::strchr("<>|=", descr[0])) order = descr[i++];
    if (i >= descr.size()) return Fail(error, "the dtype '" + descr + "' is empty");
    const char kind = descr[i++];
    const std::string digits = descr.substr(i);
    switch (kind) {
      case 'O':
        return Fail(error, "object arrays (pickled Python objects) are refused");
      case 'U':
      case 'S':
      case 'a':
        return Fail(error, "string arrays are refused");
      case 'V':
        return Fail(error, "structured dtypes (records of fields) are refused");
      case 'c':
        return Fail(error, "complex values are refused");
      case 'M':
      case 'm':
        return Fail(error, "date and time values are refused");
      case '?':
        // With digits after it, '?' leaves the switch and is refused below, where no clause of the
        // size test admits this kind.
        if (!digits.empty()) break;
        // Stored just as 'b1' would be, so both spellings of a boolean reach the column code as
        // one type.
        dtype->kind = 'b';
        dtype->size = 1;
        return true;
      case 'b':
      case 'i':
      case 'u':
      case 'f':
        break;
      default:
        return Fail(error, "the dtype '" + descr + "' is not a numeric dtype");
    }
    int size = 0;
    // The digits are compared as text, so '16', '08' or none at all leave the size at 0 and the
    // dtype is refused.
    if (digits == "1")
      size = 1;
    else if (digits == "2")
      size = 2;
    else if (digits == "4")
      size = 4;
    else if (digits == "8")
      size = 8;
    const bool valid = (kind == 'b' && size == 1) || ((kind == 'i' || kind == 'u') && size > 0) ||
                       (kind == 'f' && size >= 2);
    if (!valid) return Fail(error, "the dtype '" + descr + "' is not a numeric dtype");
    // A missing order counts as '|', so 'i4' is refused while 'u1' passes: a single byte has no
    // order to give.
    if (size > 1 && order == '|')
      return Fail(error, "the dtype '" + descr + "' gives no byte order");
    dtype->kind = kind;
    dtype->size = size;
    dtype->swap = order == '>';  // this machine is little-endian
    return true;
  }

  const char *p_;
  const char *end_;
};

// The values of an array of points (H rows of W values) into columns c0 ...
bool Fill_Points(ByteSource *source, size_t data_start, const Header &header, size_t H, size_t W,
                 ColumnSet *set, ImportReport *report) {
  const size_t size = static_cast<size_t>(header.dtype.size);
  if (header.fortran) {
    // Each column is one run of H values: read a block of it at a time.
    for (size_t c = 0; c < W; c++)
      for (size_t r0 = 0; r0 < H; r0 += BLOCK_SAMPLES) {
        const size_t n = std::min(BLOCK_SAMPLES, H - r0);
        // Column c begins c * H values into the data: with 1000 rows of 8-byte values, column 2
        // starts 16000 bytes after data_start.
        const unsigned char *bytes = source->Bytes(data_start + (c * H + r0) * size, n * size);
        // The assignment binds tighter than the comma, so this stores the error and then returns
        // false.
        if (!bytes) return report->error = SOURCE_ENDED, false;
        Fill_Column(set, static_cast<int>(c), r0, header.dtype, bytes, {0, n, 1, 1, 0, 1});
        set->Widen_Range(static_cast<int>(c), r0, n);
      }
    return true;
  }
  // A block of whole rows at a time, every column picked out of it while it
  // is in the cache: the file is read once, in order.
  const size_t block_rows = BLOCK_SAMPLES / W + 1;
  // The added 1 keeps the step above zero even when one row is wider than BLOCK_SAMPLES. The
  // division needs W to be at least 1, which Read_Npy checks before it calls.
  for (size_t r0 = 0; r0 < H; r0 += block_rows) {
    const size_t n = std::min(block_rows, H - r0);
    const unsigned char *bytes = source->Bytes(data_start + r0 * W * size, n * W * size);
    if (!bytes) return report->error = SOURCE_ENDED, false;
    for (size_t c = 0; c < W; c++) {
      // Value (r, c) lies at r * W + c, so in the block column c starts at value c and continues
      // every W values. With W = 3, column 1 takes values 1, 4, 7.
      Fill_Column(set, static_cast<int>(c), r0, header.dtype, bytes, {c, n, 1, W, 0, 1});
      set->Widen_Range(static_cast<int>(c), r0, n);
    }
  }
  return true;
}

// The values of an image (H rows of W pixels of C channels) into the columns
// after x and y, and their positions into x and y.
bool Fill_Image(ByteSource *source, size_t data_start, const Header &header, size_t H, size_t W,
                size_t C, ColumnSet *set, ImportReport *report) {
  const size_t size = static_cast<size_t>(header.dtype.size);
  if (header.fortran) {
    Fill_Pixel_Positions(set, static_cast<long long>(W), static_cast<long long>(H));
    // Value (r, c, ch) at r + c * H + ch * H * W: each image column of each
    // channel is one run. Short columns are read several at a time, long
    // ones a block at a time; either is spread over the rows.
    for (size_t ch = 0; ch < C; ch++) {
      // The channels lie one after another as whole planes: for 4 x 5 pixels, channel 2 starts at
      // value 40.
      const size_t plane = ch * H * W;
      if (H <= BLOCK_SAMPLES) {
        // H is no more than BLOCK_SAMPLES here, so at least one whole image column fits in a
        // block.
        const size_t columns = BLOCK_SAMPLES / H;
        for (size_t c0 = 0; c0 < W; c0 += columns) {
          const size_t m = std::min(columns, W - c0);
          const unsigned char *bytes =
              source->Bytes(data_start + (plane + c0 * H) * size, m * H * size);
          if (!bytes) return report->error = SOURCE_ENDED, false;
          // Channel ch goes to column 2 + ch because x and y come first. Pixels are stored row by
          // row, so an image column is spread W apart: with W = 4, image column 1 fills entries 1,
          // 5, 9.
          Fill_Column(set, static_cast<int>(2 + ch), c0, header.dtype, bytes, {0, H, m, 1, H, W});
        }
        continue;
      }
      for (size_t c = 0; c < W; c++)
        for (size_t r0 = 0; r0 < H; r0 += BLOCK_SAMPLES) {
          const size_t n = std::min(BLOCK_SAMPLES, H - r0);
          const unsigned char *bytes =
              source->Bytes(data_start + (plane + c * H + r0) * size, n * size);
          if (!bytes) return report->error = SOURCE_ENDED, false;
          // The block resumes at pixel r0 * W + c: with W = 4, c = 1 and r0 = 1000, at entry 4001.
          Fill_Column(set, static_cast<int>(2 + ch), r0 * W + c, header.dtype, bytes,
                      {0, n, 1, 1, 0, W});
        }
    }
    return true;
  }
  // Value (r, c, ch) at (r * W + c) * C + ch: the rows of an image.
  return Fill_Image_Rows(*source, {{data_start, 0, H}}, {W, H, C, C, header.dtype}, set, report);
}

}  // namespace

// Checks go from cheap to costly: fixed bytes, header text, shape, then the bytes the shape needs
// against those in the file. Columns are allocated after all of these, and evd is handed over by
// Finish once the values are filled in.
bool Read_Npy(ByteSource *source, const ImportOptions &options, EVD *evd, ImportReport *report) {
  const size_t size = source->Size();
  // Twelve bytes cover the longer prefix of versions 2 and 3; version 1 needs ten, the least size
  // accepted here.
  const unsigned char *data = source->Bytes(0, std::min<size_t>(size, 12));
  if (!data || size < 10 || std::memcmp(data, "\x93NUMPY", 6) != 0) {
    report->error = "the file is too short for a NumPy header";
    return false;
  }
  const int major = data[6], minor = data[7];
  if (major < 1 || major > 3 || minor != 0) {
    report->error = "NumPy format version " + std::to_string(major) + "." + std::to_string(minor) +
                    " is not one of 1.0, 2.0 and 3.0";
    return false;
  }
  // The length is little-endian: bytes 0x76 0x00 give 118, so in version 1 the data starts at 10 +
  // 118 = 128.
  size_t header_start = 10, header_length = data[8] | (data[9] << 8);
  if (major >= 2) {
    // A file of 10 or 11 bytes passed the first test but lacks part of the four-byte length.
    if (size < 12) {
      report->error = "the file is too short for a NumPy header";
      return false;
    }
    header_start = 12;
    // The upper bytes are widened before the shift, since a byte of 0x80 or more shifted by 24
    // would not fit in an int.
    header_length = data[8] | (data[9] << 8) | (static_cast<size_t>(data[10]) << 16) |
                    (static_cast<size_t>(data[11]) << 24);
  }
  if (header_length > MAX_HEADER) {
    report->error = "its header claims " + std::to_string(header_length) +
                    " bytes; a NumPy header holds at most " + std::to_string(MAX_HEADER);
    return false;
  }
  // A null is taken as the file ending inside its header. The subtraction size - data_start
  // further down relies on the header lying within the file, or it would wrap.
  const unsigned char *header_bytes = source->Bytes(header_start, header_length);
  if (!header_bytes) {
    report->error = "the file ends inside its header";
    return false;
  }
  // The parser points into this copy, so the string must live until Parse returns.
  const std::string header_text(reinterpret_cast<const char *>(header_bytes), header_length);
  // This holds for version 3 too, although its headers may be UTF-8.
  for (char ch : header_text)
    if (ch == '\0' || static_cast<unsigned char>(ch) >= 0x80) {
      report->error = "the header holds bytes that are not plain text";
      return false;
    }
  Header header;
  if (!HeaderParser(header_text.data(), header_length).Parse(&header, &report->error)) return false;
  const std::vector<long long> &shape = header.shape;
  if (shape.size() != 2 && shape.size() != 3) {
    report->error = "a " + std::to_string(shape.size()) +
                    "-D array: reduduv opens 2-D arrays (points or images) and 3-D ones (images)";
    return false;
  }
  // A size of 0 makes the product 0 and passes here; the tests on columns, channels and pixels
  // come later.
  unsigned long long elements = 1;
  for (long long n : shape)
    if (__builtin_mul_overflow(elements, static_cast<unsigned long long>(n), &elements)) {
      report->error = "the shape's size overflows";
      return false;
    }
  unsigned long long bytes = 0;
  const size_t data_start = header_start + header_length;
  // The product is compared only if it did not overflow. A 3 x 4 array of 8-byte values needs 96
  // bytes; more bytes after the data are accepted. This also bounds the offsets that the fill
  // functions compute.
  if (__builtin_mul_overflow(elements, static_cast<unsigned long long>(header.dtype.size),
                             &bytes) ||
      bytes > size - data_start) {
    report->error = "its shape needs " +
                    (bytes ? std::to_string(bytes) + " bytes" : std::string("more bytes")) +
                    " of data; the file holds " + std::to_string(size - data_start);
    return false;
  }
  const size_t H = static_cast<size_t>(shape[0]), W = static_cast<size_t>(shape[1]);
  const size_t C = shape.size() == 3 ? static_cast<size_t>(shape[2]) : 1;
  const ColumnKind kind = Column_Kind_Of(header.dtype);
  bool as_points = false;
  // By shape, an array is points when it has 1 to 16 columns and at least 64 rows for each: 1000 x
  // 3 is points (192 needed), 100 x 3 an image. The limit on W is tested first, which keeps 64 * W
  // small.
  if (shape.size() == 2) {
    if (options.npy == NPY_AS_POINTS)
      as_points = true;
    else if (options.npy == NPY_BY_SHAPE)
      as_points = W >= 1 && W <= 16 && H >= 64 * W;
  } else if (options.npy == NPY_AS_POINTS) {
    report->error = "a 3-D array is read as an image only (--as-points takes 2-D arrays)";
    return false;
  }

  ColumnSet set;
  if (as_points) {
    std::vector<ColumnSpec> columns;
    if (W == 0 || W > static_cast<size_t>(IMPORT_MAX_AXES)) {
      report->error = "as points, an array needs 1 to " + std::to_string(IMPORT_MAX_AXES) +
                      " columns, not " + std::to_string(W);
      return false;
    }
    for (size_t c = 0; c < W; c++) columns.push_back({"c" + std::to_string(c), "Scalar", kind});
    if (!set.Allocate(columns, static_cast<long long>(H), report)) return false;
    if (!Fill_Points(source, data_start, header, H, W, &set, report)) return false;
    set.Finish(evd, report);
    return true;
  }

  // Two of the axes go to x and y, which leaves the rest for channels.
  if (C == 0 || C > static_cast<size_t>(IMPORT_MAX_AXES - 2)) {
    report->error = "as an image, an array needs 1 to " + std::to_string(IMPORT_MAX_AXES - 2) +
                    " channels, not " + std::to_string(C);
    return false;
  }
  const long long pixels = Checked_Pixel_Count(static_cast<long long>(W), static_cast<long long>(H),
                                               options.max_pixels, report);
  if (pixels < 0) return false;
  if (!set.Allocate(Image_Columns(static_cast<int>(C), kind, shape.size() == 3), pixels, report))
    return false;
  if (!Fill_Image(source, data_start, header, H, W, C, &set, report)) return false;
  set.Finish(evd, report);
  report->is_image = true;
  return true;
}
