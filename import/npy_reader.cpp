// NumPy .npy arrays: the magic, a version, the header length and a header
// that is a Python dict literal of exactly three keys ('descr',
// 'fortran_order', 'shape'), then the raw values. The header is parsed by
// hand and strictly: anything it does not expect is refused.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "import/columns.h"

namespace {

// numpy writes headers of a few hundred bytes; a longer one is not an array
// header anyone wrote on purpose.
constexpr size_t MAX_HEADER = 65536;

struct Dtype {
  char kind = 0;  // 'b' bool, 'i' signed, 'u' unsigned, 'f' floating point
  int size = 0;   // bytes per value
  bool swap = false;
};

struct Header {
  Dtype dtype;
  bool fortran = false;
  std::vector<long long> shape;
};

class HeaderParser {
 public:
  HeaderParser(const char *text, size_t length) : p_(text), end_(text + length) {}

  bool Parse(Header *header, std::string *error) {
    bool have_descr = false, have_order = false, have_shape = false;
    Skip_Space();
    if (!Take('{')) return Fail(error, "the header is not a dict literal");
    for (;;) {
      Skip_Space();
      if (Take('}')) break;
      std::string key;
      if (!String(&key)) return Fail(error, "a key of the header is not a quoted string");
      Skip_Space();
      if (!Take(':')) return Fail(error, "a ':' is missing after '" + key + "' in the header");
      Skip_Space();
      if (key == "descr" && !have_descr) {
        have_descr = true;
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
    if (!Take('(')) return false;
    for (;;) {
      Skip_Space();
      if (Take(')')) return true;
      if (Peek() < '0' || Peek() > '9') return false;
      long long value = 0;
      while (Peek() >= '0' && Peek() <= '9') {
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
  static bool Parse_Descr(const std::string &descr, Dtype *dtype, std::string *error) {
    size_t i = 0;
    char order = '|';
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
        if (!digits.empty()) break;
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

float Half_To_Float(uint16_t h) {
  const int sign = h >> 15, exponent = (h >> 10) & 31, mantissa = h & 1023;
  float value;
  if (exponent == 0)
    value = std::ldexp(static_cast<float>(mantissa), -24);
  else if (exponent == 31)
    value = mantissa ? NAN : INFINITY;
  else
    value = std::ldexp(static_cast<float>(mantissa + 1024), exponent - 25);
  return sign ? -value : value;
}

template <typename T>
T Load(const unsigned char *p, bool swap) {
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, p, sizeof(T));
  if (swap)
    for (size_t i = 0; i < sizeof(T) / 2; i++) std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
  T value;
  std::memcpy(&value, bytes, sizeof(T));
  return value;
}

// The element of index (first + r * row_step + c * col_step) for every r, c in
// row-major order, converted to Out.
template <typename T, typename Out, typename Convert>
void Gather(const unsigned char *data, bool swap, size_t first, size_t rows, size_t cols,
            size_t row_step, size_t col_step, Out *out, Convert convert) {
  size_t p = 0;
  for (size_t r = 0; r < rows; r++) {
    const unsigned char *row = data + (first + r * row_step) * sizeof(T);
    if (col_step == 1 && !swap) {
      for (size_t c = 0; c < cols; c++) {
        T value;
        std::memcpy(&value, row + c * sizeof(T), sizeof(T));
        out[p++] = convert(value);
      }
    } else {
      for (size_t c = 0; c < cols; c++)
        out[p++] = convert(Load<T>(row + c * col_step * sizeof(T), swap));
    }
  }
}

ColumnKind Kind_Of(const Dtype &d) {
  if (d.kind == 'f') return d.size == 8 ? COLUMN_WIDE : COLUMN_FLOAT;
  if (d.kind == 'b' || d.size <= 2 || (d.kind == 'i' && d.size == 4)) return COLUMN_INT32;
  return COLUMN_WIDE;
}

void Fill_Column(ColumnSet *set, int column, const Dtype &d, const unsigned char *data,
                 size_t first, size_t rows, size_t cols, size_t row_step, size_t col_step) {
  auto same = [](auto v) { return v; };
  auto to_double = [](auto v) { return static_cast<double>(v); };
  auto to_int = [](auto v) { return static_cast<int32_t>(v); };
  const bool s = d.swap;
  if (d.kind == 'f') {
    if (d.size == 2)
      Gather<uint16_t>(data, s, first, rows, cols, row_step, col_step, set->Floats(column),
                       Half_To_Float);
    else if (d.size == 4)
      Gather<float>(data, s, first, rows, cols, row_step, col_step, set->Floats(column), same);
    else
      Gather<double>(data, s, first, rows, cols, row_step, col_step, set->Wide(column), same);
    return;
  }
  if (d.kind == 'b') {
    Gather<uint8_t>(data, s, first, rows, cols, row_step, col_step, set->Ints(column),
                    [](uint8_t v) { return static_cast<int32_t>(v != 0); });
    return;
  }
  int32_t *ints = set->Ints(column);
  double *wide = Kind_Of(d) == COLUMN_WIDE ? set->Wide(column) : nullptr;
  const bool u = d.kind == 'u';
  switch (d.size) {
    case 1:
      if (u)
        Gather<uint8_t>(data, s, first, rows, cols, row_step, col_step, ints, to_int);
      else
        Gather<int8_t>(data, s, first, rows, cols, row_step, col_step, ints, to_int);
      break;
    case 2:
      if (u)
        Gather<uint16_t>(data, s, first, rows, cols, row_step, col_step, ints, to_int);
      else
        Gather<int16_t>(data, s, first, rows, cols, row_step, col_step, ints, to_int);
      break;
    case 4:
      if (u)
        Gather<uint32_t>(data, s, first, rows, cols, row_step, col_step, wide, to_double);
      else
        Gather<int32_t>(data, s, first, rows, cols, row_step, col_step, ints, same);
      break;
    default:
      if (u)
        Gather<uint64_t>(data, s, first, rows, cols, row_step, col_step, wide, to_double);
      else
        Gather<int64_t>(data, s, first, rows, cols, row_step, col_step, wide, to_double);
      break;
  }
}

}  // namespace

bool Read_Npy(const unsigned char *data, size_t size, const ImportOptions &options, EVD *evd,
              ImportReport *report) {
  if (size < 10 || std::memcmp(data, "\x93NUMPY", 6) != 0) {
    report->error = "the file is too short for a NumPy header";
    return false;
  }
  const int major = data[6], minor = data[7];
  if (major < 1 || major > 3 || minor != 0) {
    report->error = "NumPy format version " + std::to_string(major) + "." + std::to_string(minor) +
                    " is not one of 1.0, 2.0 and 3.0";
    return false;
  }
  size_t header_start = 10, header_length = data[8] | (data[9] << 8);
  if (major >= 2) {
    if (size < 12) {
      report->error = "the file is too short for a NumPy header";
      return false;
    }
    header_start = 12;
    header_length = data[8] | (data[9] << 8) | (static_cast<size_t>(data[10]) << 16) |
                    (static_cast<size_t>(data[11]) << 24);
  }
  if (header_length > MAX_HEADER) {
    report->error = "its header claims " + std::to_string(header_length) +
                    " bytes; a NumPy header holds at most " + std::to_string(MAX_HEADER);
    return false;
  }
  if (header_length > size - header_start) {
    report->error = "the file ends inside its header";
    return false;
  }
  const char *header_text = reinterpret_cast<const char *>(data + header_start);
  for (size_t i = 0; i < header_length; i++)
    if (header_text[i] == '\0' || static_cast<unsigned char>(header_text[i]) >= 0x80) {
      report->error = "the header holds bytes that are not plain text";
      return false;
    }
  Header header;
  if (!HeaderParser(header_text, header_length).Parse(&header, &report->error)) return false;

  const std::vector<long long> &shape = header.shape;
  if (shape.size() != 2 && shape.size() != 3) {
    report->error = "a " + std::to_string(shape.size()) +
                    "-D array: reduduv opens 2-D arrays (points or images) and 3-D ones (images)";
    return false;
  }
  unsigned long long elements = 1;
  for (long long n : shape)
    if (__builtin_mul_overflow(elements, static_cast<unsigned long long>(n), &elements)) {
      report->error = "the shape's size overflows";
      return false;
    }
  unsigned long long bytes = 0;
  const size_t data_start = header_start + header_length;
  if (__builtin_mul_overflow(elements, static_cast<unsigned long long>(header.dtype.size),
                             &bytes) ||
      bytes > size - data_start) {
    report->error = "its shape needs " +
                    (bytes ? std::to_string(bytes) + " bytes" : std::string("more bytes")) +
                    " of data; the file holds " + std::to_string(size - data_start);
    return false;
  }
  const unsigned char *values = data + data_start;
  const size_t H = static_cast<size_t>(shape[0]), W = static_cast<size_t>(shape[1]);
  const size_t C = shape.size() == 3 ? static_cast<size_t>(shape[2]) : 1;
  const ColumnKind kind = Kind_Of(header.dtype);
  bool as_points = false;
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
    for (size_t c = 0; c < W; c++) {
      // Element (r, c): C order r * W + c, Fortran order r + c * H.
      if (header.fortran)
        Fill_Column(&set, static_cast<int>(c), header.dtype, values, c * H, H, 1, 1, 0);
      else
        Fill_Column(&set, static_cast<int>(c), header.dtype, values, c, H, 1, W, 0);
    }
    set.Finish(evd, report);
    return true;
  }

  if (C == 0 || C > static_cast<size_t>(IMPORT_MAX_AXES - 2)) {
    report->error = "as an image, an array needs 1 to " + std::to_string(IMPORT_MAX_AXES - 2) +
                    " channels, not " + std::to_string(C);
    return false;
  }
  const long long pixels =
      Checked_Pixel_Count(static_cast<long long>(W), static_cast<long long>(H), report);
  if (pixels < 0) return false;
  if (!set.Allocate(Image_Columns(static_cast<int>(C), kind, shape.size() == 3), pixels, report))
    return false;
  Fill_Pixel_Positions(&set, static_cast<long long>(W), static_cast<long long>(H));
  for (size_t ch = 0; ch < C; ch++) {
    // Element (r, c, ch): C order (r * W + c) * C + ch, Fortran r + c * H + ch * H * W.
    if (header.fortran)
      Fill_Column(&set, static_cast<int>(2 + ch), header.dtype, values, ch * H * W, H, W, 1, H);
    else
      Fill_Column(&set, static_cast<int>(2 + ch), header.dtype, values, ch, H, W, W * C, C);
  }
  set.Finish(evd, report);
  report->is_image = true;
  return true;
}
