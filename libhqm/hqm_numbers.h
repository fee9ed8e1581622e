// Numbers in text, as the HQM reader and the table reader take them. Both
// keep their own rounding: the HQM reader rounds a value's text straight to
// a float (as strtof rounds), the table reader reads a double and narrows it
// where the column needs, and a double-rounded value may differ from a
// directly rounded one in the last bit.
//
// Integers are read by std::from_chars. Reals keep a hand-written path for
// the common short forms, which reads them in half the time std::from_chars
// takes (every other form goes to std::from_chars); so do the record parsers
// beside them (chunk_parse.cpp, line_shape.h) and the table reader's short
// decimals, each of which reads its files a fifth faster or more than with
// std::from_chars alone.
#ifndef HQM_NUMBERS_H
#define HQM_NUMBERS_H

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <system_error>

namespace hqm_internal {
// Powers of ten that a float holds exactly.
constexpr float kExactPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                       1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
// A real from its decimal digits as a whole number and how many of them
// follow the point: correctly rounded, as strtof rounds, for a whole number
// of at most 2^24 and at most ten decimals, or any whole number without
// decimals. Both operands are exact floats, so one correctly rounded
// division gives the correctly rounded result.
inline float RealOfDigits(uint64_t digits, size_t decimals) {
  return static_cast<float>(digits) / kExactPowersOfTen[decimals];
}

inline bool IsDecimalDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }
}  // namespace hqm_internal

// The value of the leading decimal integer of [begin, end) (optional sign,
// digits), saturated to the 32-bit range; 0 when there is no leading
// number. Inlined into the record loops, where it runs once per value.
inline __attribute__((always_inline)) int32_t HQMLeadingInteger(const char *begin,
                                                                const char *end) {
  const char *p = begin;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = (*p++ == '-');
  uint32_t magnitude = 0;
  const std::from_chars_result read = std::from_chars(p, end, magnitude);
  if (read.ptr == p) return 0;
  if (read.ec == std::errc::result_out_of_range) return negative ? INT32_MIN : INT32_MAX;
  if (negative) return magnitude >= 2147483648u ? INT32_MIN : -static_cast<int32_t>(magnitude);
  return magnitude > INT32_MAX ? INT32_MAX : static_cast<int32_t>(magnitude);
}

// The value of the leading decimal floating-point number of [begin, end)
// (optional sign, digits with an optional fraction, optional exponent),
// rounded to float as strtof rounds; 0 when there is no leading number.
// Only decimal text is a number here: "inf", "nan" and hexadecimal give 0.
float HQMLeadingReal(const char *begin, const char *end);

// Short decimal numbers read fast and exactly. A number of at most 19
// digits whose digits make an integer of at most 2^53 and whose power of
// ten lies within 10^-22 .. 10^22 is one product or quotient of two doubles
// that are both exact: IEEE arithmetic rounds it correctly, to the very
// double std::from_chars gives for the text.
//
// Reads "[-]digits[.digits][(e|E)[+|-]digits]" at p (before end) into
// *value and returns the end of the number; null for every number outside
// the exact form (more digits, a larger power, "1." or ".5", inf, nan, ...)
// and for text that is no number: the caller reads those with
// std::from_chars. The text after the number is the caller's to judge.
const char *HQMShortDecimal(const char *p, const char *end, double *value);

#endif
