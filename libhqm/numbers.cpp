#include "hqm_numbers.h"

#include <charconv>
#include <cmath>
#include <system_error>

using hqm_internal::IsDecimalDigit;

namespace {

// Saturating accumulation of an exponent's digits; far beyond any float.
int ExponentDigits(const char *p, const char *end) {
  int value = 0;
  for (; p < end && IsDecimalDigit(*p); ++p)
    value = value < 100000 ? value * 10 + (*p - '0') : value;
  return value;
}

}  // namespace

float HQMLeadingReal(const char *begin, const char *end) {
  using hqm_internal::kExactPowersOfTen;
  const char *p = begin;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = (*p++ == '-');
  const char *mantissa = p;
  // The number is significand * 10^scale while the digits fit the
  // significand; magnitude is the decimal exponent of the first non-zero
  // digit, which tells overflow from underflow when the value fits no float.
  uint64_t significand = 0;
  bool significand_complete = true;
  int scale = 0;
  int magnitude = 0;
  int digits = 0;
  auto take_digit = [&](char c) {
    ++digits;
    if (significand == 0 && c == '0') return;
    if (significand < 100000000000000000u)
      significand = significand * 10 + static_cast<unsigned>(c - '0');
    else
      significand_complete = false;
  };
  for (; p < end && IsDecimalDigit(*p); ++p) {
    if (significand != 0) ++magnitude;
    take_digit(*p);
    if (!significand_complete) ++scale;
  }
  if (p < end && *p == '.') {
    ++p;
    for (; p < end && IsDecimalDigit(*p); ++p) {
      if (significand == 0) --magnitude;
      take_digit(*p);
      if (significand_complete) --scale;
    }
  }
  if (digits == 0) return 0.0f;
  if (p < end && (*p == 'e' || *p == 'E')) {
    const char *q = p + 1;
    bool negative_exponent = false;
    if (q < end && (*q == '+' || *q == '-')) negative_exponent = (*q++ == '-');
    if (q < end && IsDecimalDigit(*q)) {
      const int exponent = negative_exponent ? -ExponentDigits(q, end) : ExponentDigits(q, end);
      magnitude += exponent;
      scale += exponent;
      while (q < end && IsDecimalDigit(*q)) ++q;
      p = q;
    }
  }
  float value;
  if (significand == 0) {
    value = 0.0f;
  } else if (significand_complete && significand <= (1u << 24) && scale >= -10 && scale <= 10) {
    // Both operands are exact floats, so one correctly rounded operation
    // gives the correctly rounded result, as strtof would.
    const float exact = static_cast<float>(significand);
    value = scale < 0 ? exact / kExactPowersOfTen[-scale] : exact * kExactPowersOfTen[scale];
  } else {
    value = 0.0f;
    const std::from_chars_result result =
        std::from_chars(mantissa, p, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) value = magnitude >= 0 ? HUGE_VALF : 0.0f;
  }
  return negative ? -value : value;
}

namespace {

constexpr int MAX_DIGITS = 19;  // their integer fits 64 bits
constexpr int MAX_POWER = 22;   // 10^22 is the largest power of ten a double holds exactly
constexpr uint64_t MAX_EXACT = uint64_t(1) << 53;

constexpr double POWERS_OF_TEN[MAX_POWER + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Digits at *p into *mantissa, counted into *digits, up to MAX_DIGITS of
// them in all: *p is left on a digit when there are more.
void TakeDigits(const char **p, const char *end, uint64_t *mantissa, int *digits) {
  const char *q = *p;
  for (; q < end && IsDecimalDigit(*q) && *digits < MAX_DIGITS; q++, ++*digits)
    *mantissa = *mantissa * 10 + static_cast<uint64_t>(*q - '0');
  *p = q;
}

}  // namespace

const char *HQMShortDecimal(const char *p, const char *end, double *value) {
  const bool negative = p < end && *p == '-';
  if (negative) p++;
  uint64_t mantissa = 0;
  int digits = 0;
  const char *integer_start = p;
  TakeDigits(&p, end, &mantissa, &digits);
  if (p == integer_start) return nullptr;
  int power = 0;
  if (p < end && *p == '.') {
    const char *fraction_start = ++p;
    TakeDigits(&p, end, &mantissa, &digits);
    if (p == fraction_start) return nullptr;
    power = -static_cast<int>(p - fraction_start);
  }
  if (p < end && IsDecimalDigit(*p)) return nullptr;  // more digits than MAX_DIGITS
  if (p < end && (*p == 'e' || *p == 'E')) {
    p++;
    const bool negative_exponent = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+')) p++;
    const char *exponent_start = p;
    int exponent = 0;
    for (; p < end && IsDecimalDigit(*p) && p - exponent_start < 4; p++)
      exponent = exponent * 10 + (*p - '0');
    if (p == exponent_start || (p < end && IsDecimalDigit(*p))) return nullptr;
    power += negative_exponent ? -exponent : exponent;
  }
  double magnitude = 0.0;
  if (mantissa != 0) {
    if (mantissa > MAX_EXACT || power < -MAX_POWER || power > MAX_POWER) return nullptr;
    const double m = static_cast<double>(mantissa);
    magnitude = power >= 0 ? m * POWERS_OF_TEN[power] : m / POWERS_OF_TEN[-power];
  }
  *value = negative ? -magnitude : magnitude;
  return p;
}
