// Eight doubles in one vector, for the per-point loops of the renderers.
//
// The loops are written once with the compiler's vector extensions and, on
// x86-64 with GCC, compiled three times (target_clones): for processors with
// AVX-512 (one 512-bit operation), with AVX2 (two 256-bit operations) and
// for the baseline processor (four SSE2 operations); the loader picks the
// clone once. Every lane operation is the IEEE operation of the scalar code,
// so all clones give the scalar results. None may fuse a multiplication with
// an addition: the build forbids contraction.
//
// A double operand of a vector operation stands for that value in every
// lane.
#ifndef REDUDUV_RENDER_LANES_H
#define REDUDUV_RENDER_LANES_H

#include <cstdint>
#include <cstring>

#include "base/vector.h"

constexpr int LANES = 8;
typedef double Lanes __attribute__((vector_size(LANES * sizeof(double))));
typedef int64_t Lane_Bits __attribute__((vector_size(LANES * sizeof(int64_t))));
typedef int32_t Integer_Lanes __attribute__((vector_size(LANES * sizeof(int32_t))));
typedef int16_t Short_Lanes __attribute__((vector_size(LANES * sizeof(int16_t))));
typedef float Float_Lanes __attribute__((vector_size(LANES * sizeof(float))));

// REDUDUV_BASELINE_VECTORS builds the baseline form only (the sanitizer build
// does, so that the test suite also runs that form on a newer processor).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && \
    !defined(REDUDUV_BASELINE_VECTORS)
#define REDUDUV_VECTOR_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define REDUDUV_VECTOR_CLONES
#endif

// Vectors go in and out of the helpers by reference and through pointers,
// never by value. A vector argument or result is passed in a register only
// where the instruction set has one that wide (Lanes: in a ZMM register in the
// AVX-512 clone, in memory in the others), so a call that passes one by value
// between code compiled for different processors reads garbage; and at -O0
// every call that is not always_inline is a real one. GCC warns (-Wpsabi) at
// each function that takes or returns a vector wider than the baseline's, so
// such a function does not go unnoticed. The helpers are always inlined all
// the same, so that each clone runs its own instructions.
#define REDUDUV_LANE_HELPER inline __attribute__((always_inline))

// v in every lane.
REDUDUV_LANE_HELPER void Broadcast(double v, Lanes *out) { *out = Lanes{v, v, v, v, v, v, v, v}; }

// std::min(std::fabs(a), std::fabs(b)) of every lane: the magnitudes (sign
// bits cleared), then b's where it is less than a's, else a's.
REDUDUV_LANE_HELPER void Min_Magnitude(const Lanes &a, const Lanes &b, Lanes *out) {
  const Lane_Bits magnitude = {INT64_MAX, INT64_MAX, INT64_MAX, INT64_MAX,
                               INT64_MAX, INT64_MAX, INT64_MAX, INT64_MAX};
  const Lanes abs_a = __builtin_bit_cast(Lanes, __builtin_bit_cast(Lane_Bits, a) & magnitude);
  const Lanes abs_b = __builtin_bit_cast(Lanes, __builtin_bit_cast(Lane_Bits, b) & magnitude);
  *out = abs_b < abs_a ? abs_b : abs_a;
}

// values[0 .. 7], widened to doubles (exactly).
REDUDUV_LANE_HELPER void Load_Float_Lanes(const float *values, Lanes *out) {
  Float_Lanes v;
  std::memcpy(&v, values, sizeof v);
  *out = __builtin_convertvector(v, Lanes);
}

// Coordinates k .. k + 7 of an axis given as floats, or as integers that
// stand for the floats they convert to (to nearest, as a cast does).
REDUDUV_LANE_HELPER void Load_Coordinate_Lanes(const float *floats, const int32_t *integers, int k,
                                               Lanes *out) {
  if (!integers) return Load_Float_Lanes(floats + k, out);
  Integer_Lanes v;
  std::memcpy(&v, integers + k, sizeof v);
  *out = __builtin_convertvector(__builtin_convertvector(v, Float_Lanes), Lanes);
}

// x, y and z of points[0 .. 7], which lie in memory as 24 doubles:
// x0 y0 z0 x1 y1 z1 x2 y2 | z2 x3 y3 z3 x4 y4 z4 x5 | y5 z5 x6 y6 z6 x7 y7 z7.
REDUDUV_LANE_HELPER void Load_Lanes(const Point3D *points, Lanes *x, Lanes *y, Lanes *z) {
  Lanes a, b, c;
  std::memcpy(&a, &points[0].x, sizeof a);
  std::memcpy(&b, &points[0].x + LANES, sizeof b);
  std::memcpy(&c, &points[0].x + 2 * LANES, sizeof c);
  const Lanes xs = __builtin_shufflevector(a, b, 0, 3, 6, 9, 12, 15, 15, 15);
  const Lanes ys = __builtin_shufflevector(a, b, 1, 4, 7, 10, 13, 13, 13, 13);
  const Lanes zs = __builtin_shufflevector(a, b, 2, 5, 8, 11, 14, 14, 14, 14);
  *x = __builtin_shufflevector(xs, c, 0, 1, 2, 3, 4, 5, 10, 13);
  *y = __builtin_shufflevector(ys, c, 0, 1, 2, 3, 4, 8, 11, 14);
  *z = __builtin_shufflevector(zs, c, 0, 1, 2, 3, 4, 9, 12, 15);
}

// As Load_Lanes for the `available` points left, 1 to 8; missing lanes are 0.
REDUDUV_LANE_HELPER void Load_Up_To_Lanes(const Point3D *points, int available, Lanes *x, Lanes *y,
                                          Lanes *z) {
  if (available >= LANES) return Load_Lanes(points, x, y, z);
  Point3D padded[LANES] = {};
  for (int j = 0; j < available; j++) padded[j] = points[j];
  Load_Lanes(padded, x, y, z);
}

// To_Canvas_Coordinate of every lane: the same bounds (NaN to the low one),
// then rounding to the nearest integer, halfway cases to even, by adding and
// subtracting 1.5 x 2^52 (exact for values this small: the sum has no
// fraction bits left, and the nearest-even rule of the addition is rint's);
// the conversion of the integral result is then exact.
REDUDUV_LANE_HELPER void Canvas_Coordinates(const Lanes &v, Integer_Lanes *out) {
  const double low = -32768.0, high = 32767.0, round = 6755399441055744.0;
  Lanes c = v > low ? v : low;
  c = c < high ? c : high;
  c = (c + round) - round;
  *out = __builtin_convertvector(c, Integer_Lanes);
}

// The lanes of a and b taken in turns: a0 b0 a1 b1 a2 b2 a3 b3 into low,
// a4 b4 … a7 b7 into high.
REDUDUV_LANE_HELPER void Interleave(const Integer_Lanes &a, const Integer_Lanes &b,
                                    Integer_Lanes *low, Integer_Lanes *high) {
  *low = __builtin_shufflevector(a, b, 0, 8, 1, 9, 2, 10, 3, 11);
  *high = __builtin_shufflevector(a, b, 4, 12, 5, 13, 6, 14, 7, 15);
}

// Stores the first `count` lanes as 16-bit integers (they are within range).
REDUDUV_LANE_HELPER void Store_Shorts(void *out, const Integer_Lanes &v, int count = LANES) {
  const Short_Lanes shorts = __builtin_convertvector(v, Short_Lanes);
  if (count == LANES)
    std::memcpy(out, &shorts, sizeof shorts);
  else
    std::memcpy(out, &shorts, count * sizeof(int16_t));
}

#endif
