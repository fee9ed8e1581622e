/*
 * Converts raw stored numbers into the typed values of a dataset column. Fill_Column picks the
 * stored type and a conversion from the sample's kind and size; Gather then walks the plan's rows
 * and columns, copying each value out of the bytes and writing the converted result.
 * Column_Kind_Of chooses the column kind, and Fill_Column picks its output array by the same
 * rules, so the column must be of that kind.
 */
#include "import/samples.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

float Half_To_Float(uint16_t h) {
  // Bits 0x3C00 give exponent 15 and mantissa 0, so 1024 * 2^(15 - 25) = 1.
  const int sign = h >> 15, exponent = (h >> 10) & 31, mantissa = h & 1023;
  float value;
  // Zero and subnormals have no implicit leading 1024.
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
  // Copied bytewise because p may not be aligned for T.
  std::memcpy(bytes, p, sizeof(T));
  if (swap)
    for (size_t i = 0; i < sizeof(T) / 2; i++) std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
  T value;
  std::memcpy(&value, bytes, sizeof(T));
  return value;
}

template <typename T, typename Out, typename Convert>
void Gather(const unsigned char *data, bool swap, const GatherPlan &g, Out *out, Convert convert) {
  for (size_t r = 0; r < g.rows; r++) {
    // Plan steps count samples, not bytes, hence the scaling by sizeof(T).
    const unsigned char *row = data + (g.first + r * g.row_step) * sizeof(T);
    Out *row_out = out + r * g.out_row_step;
    // Adjacent samples in native order need neither a stride nor a swap test per value.
    if (g.col_step == 1 && !swap) {
      for (size_t c = 0; c < g.cols; c++) {
        T value;
        std::memcpy(&value, row + c * sizeof(T), sizeof(T));
        row_out[c] = convert(value);
      }
    } else {
      for (size_t c = 0; c < g.cols; c++)
        row_out[c] = convert(Load<T>(row + c * g.col_step * sizeof(T), swap));
    }
  }
}

}  // namespace

ColumnKind Column_Kind_Of(const SampleType &d) {
  if (d.kind == 'f') return d.size == 8 ? COLUMN_DOUBLE : COLUMN_FLOAT;
  // Unsigned 16-bit values reach 65535 and fit; unsigned 32-bit ones may exceed INT32_MAX and go
  // wide.
  if (d.kind == 'b' || d.size <= 2 || (d.kind == 'i' && d.size == 4)) return COLUMN_INT32;
  return COLUMN_WIDE;
}

void Fill_Column(ColumnSet *set, int column, size_t out_first, const SampleType &d,
                 const unsigned char *data, const GatherPlan &g) {
  auto same = [](auto v) { return v; };
  auto to_double = [](auto v) { return static_cast<double>(v); };
  auto to_int = [](auto v) { return static_cast<int32_t>(v); };
  const bool s = d.swap;
  if (d.kind == 'f') {
    // Loaded as integer bits, so any byte swap precedes the decoding.
    if (d.size == 2)
      Gather<uint16_t>(data, s, g, set->Floats(column) + out_first, Half_To_Float);
    else if (d.size == 4)
      Gather<float>(data, s, g, set->Floats(column) + out_first, same);
    else
      Gather<double>(data, s, g, set->Wide(column) + out_first, same);
    return;
  }
  if (d.kind == 'b') {
    // Any nonzero byte becomes 1.
    Gather<uint8_t>(data, s, g, set->Ints(column) + out_first,
                    [](uint8_t v) { return static_cast<int32_t>(v != 0); });
    return;
  }
  int32_t *ints = set->Ints(column) + out_first;
  double *wide = Column_Kind_Of(d) == COLUMN_WIDE ? set->Wide(column) + out_first : nullptr;
  const bool u = d.kind == 'u';
  switch (d.size) {
    case 1:
      if (u)
        Gather<uint8_t>(data, s, g, ints, to_int);
      else
        Gather<int8_t>(data, s, g, ints, to_int);
      break;
    case 2:
      if (u)
        Gather<uint16_t>(data, s, g, ints, to_int);
      else
        Gather<int16_t>(data, s, g, ints, to_int);
      break;
    case 4:
      if (u)
        Gather<uint32_t>(data, s, g, wide, to_double);
      else
        Gather<int32_t>(data, s, g, ints, same);
      break;
    // Eight-byte integers: magnitudes above 2^53 may round in a double.
    default:
      if (u)
        Gather<uint64_t>(data, s, g, wide, to_double);
      else
        Gather<int64_t>(data, s, g, wide, to_double);
      break;
  }
}
