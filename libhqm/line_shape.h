// The shape of a line of plain values, and lines of that shape read without
// looking for where their values start and end.
//
// Files are mostly written by programs, a record a line in one format: line
// after line has its values at the same places, with the same numbers of
// digits, only the digits differing. Once a line's shape is known, the next
// line is checked against it in a few vector steps, and its values are
// taken from the places the shape gives. Where the values lie then depends
// on the line's start alone, not on the bytes before them: the processor
// works on several lines at once. Any line of another shape is left to the
// caller, which reads it value by value and may learn its shape.
//
// A shape holds digits, points and '-' signs, which the caller's tokenizer
// must take as token characters, and blanks, which it must take as
// separators; the line ends in a line feed, which must end its tokens.
#ifndef REDUDUV_LIBHQM_LINE_SHAPE_H
#define REDUDUV_LIBHQM_LINE_SHAPE_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "hqm.h"
#include "hqm_numbers.h"

namespace hqm_lines {

using hqm_internal::RealOfDigits;

// A value's axis as the record readers need it: the conversion and the box.
struct ValueAxis {
  bool real;
  float real_min, real_max;
  int32_t integer_min, integer_max;
};

inline bool IsDigitByte(unsigned char c) { return static_cast<unsigned char>(c - '0') < 10; }

#if defined(__SSE2__)
constexpr bool kShapedLines = true;
#else
constexpr bool kShapedLines = false;  // lines are compared with vector steps
#endif

// A line, line feed included, fits the 64 bytes looked at, 32 at a time; a
// value's digits are read eight bytes at a time, so 72 bytes from the
// line's start must be readable.
enum : size_t { SHAPED_HALF_BYTES = 32, SHAPED_LINE_BYTES = 64, SHAPED_READ_BYTES = 72 };

// Where one value of a shape lies and how its digits make the number.
struct ShapedValue {
  uint8_t digits_at;  // the first digit, or the point before it
  uint8_t shift;      // bits the digits move up to end at the word's top
  uint8_t decimals;
  bool negative;
  uint64_t keep;  // the bytes before the point, kept where they are
  uint64_t move;  // the bytes after it, each moved one down
};

struct LineShape {
  // The line's bytes, each digit as '0'; line_mask has a bit for each byte
  // of the line and its line feed.
  alignas(16) unsigned char pattern[SHAPED_LINE_BYTES];
  uint64_t line_mask;
  uint8_t length;  // the bytes before the line feed; 0: no shape
  ShapedValue values[8];
};

// The lowest `count` bytes of a word, at most all eight.
inline uint64_t LowBytes(size_t count) {
  return count >= 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * count)) - 1;
}

// Learns the shape of the line [line, line + length), which ends in a line
// feed at line[length] and holds `dims` values that the caller read as
// plain values of `axes`. False, leaving `shape` without one, when the line
// cannot have a shape: too long, a value of more than eight bytes after its
// sign, a point in an Integer value, or any byte but digits, points, leading
// '-' signs and blanks (`is_blank`).
template <class IsBlank>
bool LearnLineShape(const unsigned char *line, size_t length, const ValueAxis *axes, size_t dims,
                    IsBlank is_blank, LineShape *shape) {
  shape->length = 0;
  if (length + 1 > SHAPED_LINE_BYTES || dims > 8) return false;
  size_t d = 0;
  for (size_t at = 0; at < length;) {
    if (is_blank(line[at])) {
      shape->pattern[at] = line[at];
      ++at;
      continue;
    }
    if (d == dims) return false;
    ShapedValue &value = shape->values[d];
    value.negative = line[at] == '-';
    if (value.negative) shape->pattern[at++] = '-';
    const size_t digits_at = at;
    size_t digits = 0, point = SIZE_MAX;
    for (; at < length && !is_blank(line[at]); ++at) {
      if (IsDigitByte(line[at])) {
        shape->pattern[at] = '0';
        ++digits;
      } else if (line[at] == '.' && point == SIZE_MAX && axes[d].real) {
        shape->pattern[at] = '.';
        point = at - digits_at;
      } else {
        return false;
      }
    }
    // Eight bytes are read at once. A Real of eight digits has no point,
    // and its digits as a float round as a read of the text does.
    if (digits == 0 || at - digits_at > 8) return false;
    const size_t bytes = at - digits_at;
    const size_t kept = point == SIZE_MAX ? bytes : point;
    value.digits_at = static_cast<uint8_t>(digits_at);
    value.shift = static_cast<uint8_t>(8 * (8 - digits));
    value.decimals = static_cast<uint8_t>(digits - kept);
    value.keep = LowBytes(kept);
    value.move = LowBytes(digits) & ~value.keep;
    ++d;
  }
  if (d != dims) return false;
  shape->pattern[length] = '\n';
  for (size_t at = length + 1; at < SHAPED_LINE_BYTES; ++at) shape->pattern[at] = 0;
  shape->line_mask = length + 1 == 64 ? ~uint64_t(0) : (uint64_t(2) << length) - 1;
  shape->length = static_cast<uint8_t>(length);
  return true;
}

// Eight decimal digits, the first in the lowest byte, each as its value
// and the unused leading ones zero, as one number: pairs, then fours, then
// the eight, each step one multiplication.
inline uint32_t EightDigits(uint64_t v) {
  v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFull;
  v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFull;
  return static_cast<uint32_t>((v * 10000 + (v >> 32)) & 0xFFFFFFFFull);
}

// Takes the line at p when it has `shape`: its values, each within its
// axis's box, stored at values[d * stride]. False, storing nothing, for a
// line of another shape or a value outside its box. The SHAPED_READ_BYTES
// from p must be readable.
template <size_t DIMS>
inline bool TakeShapedLine(const LineShape &shape, const unsigned char *p, const ValueAxis *axes,
                           size_t any_dims, Coordinate *values, size_t stride) {
  const size_t dims = DIMS == 0 ? any_dims : DIMS;
#if defined(__SSE2__)
  const __m128i zero = _mm_set1_epi8('0');
  // Each digit as '0', every other byte as it is, against the pattern: a
  // bit for each of the 16 bytes from `at`.
  auto matches = [&](size_t at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + at));
    const __m128i digit = _mm_cmplt_epi8(
        _mm_xor_si128(_mm_sub_epi8(bytes, zero), _mm_set1_epi8(-128)), _mm_set1_epi8(-128 + 10));
    const __m128i as_pattern =
        _mm_or_si128(_mm_and_si128(digit, zero), _mm_andnot_si128(digit, bytes));
    const __m128i expected = _mm_load_si128(reinterpret_cast<const __m128i *>(shape.pattern + at));
    return static_cast<uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(as_pattern, expected))) << at;
  };
  uint64_t same = matches(0) | matches(16);
  if (shape.length >= SHAPED_HALF_BYTES) same |= matches(32) | matches(48);
  if ((same & shape.line_mask) != shape.line_mask) return false;
#else
  return false;
#endif
  Coordinate record[8];
  for (size_t d = 0; d < dims; d++) {
    const ShapedValue &shaped = shape.values[d];
    uint64_t word;
    memcpy(&word, p + shaped.digits_at, sizeof word);
    word = ((word & shaped.keep) | ((word >> 8) & shaped.move)) & 0x0F0F0F0F0F0F0F0Full;
    const uint32_t magnitude = EightDigits(word << shaped.shift);
    const ValueAxis &axis = axes[d];
    if (axis.real) {
      const float real = RealOfDigits(magnitude, shaped.decimals);
      record[d].real = shaped.negative ? -real : real;
      if (record[d].real < axis.real_min || record[d].real > axis.real_max) return false;
    } else {
      record[d].integer =
          shaped.negative ? -static_cast<int32_t>(magnitude) : static_cast<int32_t>(magnitude);
      if (record[d].integer < axis.integer_min || record[d].integer > axis.integer_max)
        return false;
    }
  }
  for (size_t d = 0; d < dims; d++) values[d * stride] = record[d];
  return true;
}

// The shape the next line is tried against, and how often lines are tried.
// After each miss in a row twice as many lines are read value by value
// before the next try, up to a thousand, so that a file whose lines keep
// changing their shape costs one try in a thousand lines.
class ShapeGuess {
 public:
  explicit ShapeGuess(bool allowed) : skip_(allowed && kShapedLines ? 0 : SIZE_MAX) {
    shape_.length = 0;
  }
  const LineShape &Shape() const { return shape_; }
  // Whether to try the line at hand against the shape.
  bool TryNow() {
    if (skip_ == 0) return shape_.length > 0;
    if (skip_ != SIZE_MAX) --skip_;
    return false;
  }
  // Whether to learn the shape of the line at hand.
  bool WantsShape() const { return skip_ == 0 && shape_.length == 0; }
  LineShape *Learning() { return &shape_; }
  void Hit() { misses_ = 0; }
  // The line had another shape, or its shape could not be learned.
  void Miss() {
    shape_.length = 0;
    if (misses_ < 10) ++misses_;
    skip_ = (size_t(1) << misses_) - 1;
  }

 private:
  LineShape shape_;
  size_t skip_;
  unsigned misses_ = 0;
};

}  // namespace hqm_lines

#endif
