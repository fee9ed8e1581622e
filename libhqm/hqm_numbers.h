// Numbers in text, as the HQM reader and the table reader take them. Both
// keep their own rounding: the HQM reader rounds a value's text straight to
// a float (as strtof rounds), the table reader reads a double and narrows it
// where the column needs, and a double-rounded value may differ from a
// directly rounded one in the last bit.
#ifndef HQM_NUMBERS_H
#define HQM_NUMBERS_H

#include <cstddef>
#include <cstdint>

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

// The magnitude of a number of more than 19 digits, which may be mostly
// leading zeros; anything beyond 32 bits comes back as the largest value.
uint64_t LongIntegerMagnitude(const char *p, const char *end);
inline bool IsDecimalDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }
}  // namespace hqm_internal

// The value of the leading decimal integer of [begin, end) (optional sign,
// digits), saturated to the 32-bit range; 0 when there is no leading
// number. Inlined into the record loops, where it runs once per value.
inline __attribute__((always_inline)) int32_t HQMLeadingInteger(const char *begin,
                                                                const char *end) {
  using hqm_internal::IsDecimalDigit;
  const char *p = begin;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = (*p++ == '-');
  // Up to 19 digits fit a 64-bit value without any check.
  const char *digits_end = p + 19 < end ? p + 19 : end;
  uint64_t value = 0;
  for (; p < digits_end && IsDecimalDigit(*p); ++p)
    value = value * 10 + static_cast<unsigned>(*p - '0');
  if (p < end && IsDecimalDigit(*p)) value = hqm_internal::LongIntegerMagnitude(begin, end);
  if (negative) return value >= 2147483648u ? INT32_MIN : -static_cast<int32_t>(value);
  return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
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
