#include "import/decimal.h"

#include <cstdint>

namespace {

constexpr int MAX_DIGITS = 19;  // their integer fits 64 bits
constexpr int MAX_POWER = 22;   // 10^22 is the largest power of ten a double holds exactly
constexpr uint64_t MAX_EXACT = uint64_t(1) << 53;

constexpr double POWERS_OF_TEN[MAX_POWER + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool Is_Digit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// Digits at *p into *mantissa, counted into *digits, up to MAX_DIGITS of
// them in all: *p is left on a digit when there are more.
void Take_Digits(const char **p, const char *end, uint64_t *mantissa, int *digits) {
  const char *q = *p;
  for (; q < end && Is_Digit(*q) && *digits < MAX_DIGITS; q++, ++*digits)
    *mantissa = *mantissa * 10 + static_cast<uint64_t>(*q - '0');
  *p = q;
}

}  // namespace

const char *Parse_Short_Decimal(const char *p, const char *end, double *value) {
  const bool negative = p < end && *p == '-';
  if (negative) p++;
  uint64_t mantissa = 0;
  int digits = 0;
  const char *integer_start = p;
  Take_Digits(&p, end, &mantissa, &digits);
  if (p == integer_start) return nullptr;
  int power = 0;
  if (p < end && *p == '.') {
    const char *fraction_start = ++p;
    Take_Digits(&p, end, &mantissa, &digits);
    if (p == fraction_start) return nullptr;
    power = -static_cast<int>(p - fraction_start);
  }
  if (p < end && Is_Digit(*p)) return nullptr;  // more digits than MAX_DIGITS
  if (p < end && (*p == 'e' || *p == 'E')) {
    p++;
    const bool negative_exponent = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+')) p++;
    const char *exponent_start = p;
    int exponent = 0;
    for (; p < end && Is_Digit(*p) && p - exponent_start < 4; p++)
      exponent = exponent * 10 + (*p - '0');
    if (p == exponent_start || (p < end && Is_Digit(*p))) return nullptr;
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
