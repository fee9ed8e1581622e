#include "render/mark_points.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "render/lanes.h"
#include "render/project_points.h"

namespace {

// Sixteen floats in one vector: one AVX-512 register, two AVX2 ones, four of
// the baseline's. Single precision takes twice the points of a double
// vector in each operation.
constexpr int FLOAT_LANES = 16;
typedef float Floats __attribute__((vector_size(FLOAT_LANES * sizeof(float))));
typedef int32_t Ints __attribute__((vector_size(FLOAT_LANES * sizeof(int32_t))));
typedef uint32_t Places __attribute__((vector_size(FLOAT_LANES * sizeof(uint32_t))));

// The orthographic projection is affine in exact arithmetic: with q = (x,
// stretch_y y, stretch_z z), the foot of q on the image plane lies at
// w = (q - C) - ((q - C).d) d from the centre C, so canvas x = scale
// (q - C).(r - (d.r) d) + origin for the right vector r, and canvas y =
// origin - scale (q - C).(u - (d.u) d) for the up vector u. The loop
// evaluates that short form in floats, while the mapping takes its steps in
// doubles; a pixel is kept where the two cannot round apart.
//
// The bound on how far apart they can be, per point, is affine in |x|, |y|
// and |z|:
// - The form in floats: its coefficients rounded to floats, three products
//   and three sums, each rounding once by at most 2^-24 of its magnitude,
//   so at most five times 2^-24 of the sum of the terms' magnitudes. The
//   bound takes 2^-20 (sixteen times) of the greater coefficient of the two
//   canvas axes.
// - The mapping's steps: each rounds once by at most 2^-53 of its
//   magnitude, and none exceeds P = scale (sum over i of |q_i| g_i + |d_i| K
//   g_i + |C_i| g_i) + |origin|, with g_i = |r_i| + |u_i| and K = sum over i
//   of (|C_i| + |q_i|) |d_i|; fewer than twenty steps lie on any path, and
//   the bound takes 2^-47 P (64 roundings). The same holds for the
//   coefficients computed in doubles.
// - At least 2^-22 a pixel in all: the sum of a point's distance to the
//   nearest halfway point and its bound rounds in floats, by far less than
//   that, and underflowing terms lose at most 2^-149 each.
struct Affine_Canvas {
  float x[4], y[4];  // canvas x = x[0] X + x[1] Y + x[2] Z + x[3]; y likewise
  float bound[4];    // per |X|, |Y|, |Z|, and the constant
  // False when a coefficient is too small or too large for floats to carry
  // it within the bound (far beyond any view's): the mapping draws then.
  bool usable = true;

  explicit Affine_Canvas(const SpaceProjection &p) {
    const Point3D &d = p.direction, &c = p.center, &r = p.right, &u = p.up;
    const double dr = Dot3D(&d, &r), du = Dot3D(&d, &u);
    const Point3D along_x = {r.x - dr * d.x, r.y - dr * d.y, r.z - dr * d.z};
    const Point3D along_y = {u.x - du * d.x, u.y - du * d.y, u.z - du * d.z};
    const double stretch[3] = {1.0, p.stretch_y, p.stretch_z};
    const double tx[3] = {along_x.x, along_x.y, along_x.z},
                 ty[3] = {along_y.x, along_y.y, along_y.z};
    const double dv[3] = {d.x, d.y, d.z}, cv[3] = {c.x, c.y, c.z};
    const double rv[3] = {r.x, r.y, r.z}, uv[3] = {u.x, u.y, u.z};
    const double scale = std::fabs(p.scale), steps = std::ldexp(1.0, -47);
    const double floats = std::ldexp(1.0, -20);

    double g[3], G = 0.0, K0 = 0.0, Cg = 0.0;
    for (int i = 0; i < 3; i++) {
      g[i] = std::fabs(rv[i]) + std::fabs(uv[i]);
      G += std::fabs(dv[i]) * g[i];
      K0 += std::fabs(cv[i]) * std::fabs(dv[i]);
      Cg += std::fabs(cv[i]) * g[i];
    }
    double cx[4], cy[4], e[4];
    for (int i = 0; i < 3; i++) {
      cx[i] = p.scale * tx[i] * stretch[i];
      cy[i] = -p.scale * ty[i] * stretch[i];
      e[i] = steps * scale * std::fabs(stretch[i]) * (g[i] + std::fabs(dv[i]) * G);
    }
    cx[3] = p.origin - p.scale * Dot3D(&along_x, &c);
    cy[3] = p.origin + p.scale * Dot3D(&along_y, &c);
    e[3] = steps * (scale * (K0 * G + Cg) + std::fabs(p.origin));
    for (int i = 0; i < 4; i++) {
      e[i] += floats * std::max(std::fabs(cx[i]), std::fabs(cy[i]));
      for (double v : {cx[i], cy[i]})
        if (!(v == 0.0 || (std::fabs(v) >= 0x1p-60 && std::fabs(v) <= 0x1p60))) usable = false;
      x[i] = static_cast<float>(cx[i]);
      y[i] = static_cast<float>(cy[i]);
      bound[i] = static_cast<float>(e[i]);
    }
    bound[3] = std::max(bound[3], 0x1p-22f);
    if (!std::isfinite(bound[0] + bound[1] + bound[2] + bound[3])) usable = false;
  }
};

REDUDUV_LANE_HELPER void Broadcast_Float(float v, Floats *out) {
  *out = Floats{v, v, v, v, v, v, v, v, v, v, v, v, v, v, v, v};
}

// Coordinates k .. k + 15 of an axis given as floats, or as integers that
// stand for the floats they convert to.
REDUDUV_LANE_HELPER void Load_Floats(const float *floats, const int32_t *integers, int k,
                                     Floats *out) {
  if (!integers) {
    std::memcpy(out, floats + k, sizeof *out);
    return;
  }
  Ints v;
  std::memcpy(&v, integers + k, sizeof v);
  *out = __builtin_convertvector(v, Floats);
}

// The bits of |v| in every lane: compared as integers, magnitudes keep
// their order, and a NaN's bits exceed every number's.
REDUDUV_LANE_HELPER void Magnitude_Bits(const Floats &v, Ints *out) {
  *out = __builtin_bit_cast(Ints, v) & INT32_MAX;
}

REDUDUV_LANE_HELPER void Magnitude(const Floats &v, Floats *out) {
  Ints bits;
  Magnitude_Bits(v, &bits);
  *out = __builtin_bit_cast(Floats, bits);
}

// True when |a| and |b| are at most 0.5 in every lane (false for NaN): the
// greatest of their bits, found by halving, is compared once.
REDUDUV_LANE_HELPER bool Within_Half(const Floats &a, const Floats &b) {
  Ints x, y;
  Magnitude_Bits(a, &x);
  Magnitude_Bits(b, &y);
  x = y > x ? y : x;
  y = __builtin_shufflevector(x, x, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7);
  x = y > x ? y : x;
  y = __builtin_shufflevector(x, x, 4, 5, 6, 7, 0, 1, 2, 3, 12, 13, 14, 15, 8, 9, 10, 11);
  x = y > x ? y : x;
  y = __builtin_shufflevector(x, x, 2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13);
  x = y > x ? y : x;
  y = __builtin_shufflevector(x, x, 1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14);
  x = y > x ? y : x;
  return x[0] <= __builtin_bit_cast(int32_t, 0.5f);
}

// v rounded to the nearest integer, halfway cases to even, by adding and
// subtracting 1.5 x 2^23 (exact below 2^22 in magnitude), then held within
// 2^22 so that it converts to an integer whatever it was.
REDUDUV_LANE_HELPER void Round_Within(const Floats &v, Floats *out) {
  const float round = 12582912.0f, far = 4194304.0f;
  Floats r = (v + round) - round;
  r = r < far ? r : far;
  *out = r > -far ? r : -far;
}

FloatPoints Advanced(const FloatPoints &p, int k) {
  FloatPoints q = p;
  if (q.x) q.x += k;
  if (q.y) q.y += k;
  if (q.z) q.z += k;
  if (q.xi) q.xi += k;
  if (q.yi) q.yi += k;
  if (q.zi) q.zi += k;
  return q;
}

// Points first .. first + count - 1 (count at most FLOAT_LANES) through the
// mapping's steps.
__attribute__((noinline)) void Mark_By_Steps(const SpaceProjection &project,
                                             const FloatPoints &points, int first, int count,
                                             const Pixel_Marks &marks) {
  CanvasPoint screen[FLOAT_LANES];
  Project_Space_Points(project, Advanced(points, first), screen, count);
  const unsigned size = static_cast<unsigned>(marks.size);
  for (int j = 0; j < count; j++) {
    const unsigned x = static_cast<unsigned>(screen[j].x), y = static_cast<unsigned>(screen[j].y);
    if (x < size && y < size) marks.bytes[y * size + x] = 1;
  }
}

// Marks points 0 .. 16m - 1; returns 16m. Sixteen points with one too near
// a halfway point for the form to decide its pixel, or not a number, take
// the mapping's steps.
REDUDUV_VECTOR_CLONES
int Mark_Lanes(const SpaceProjection &project, const Affine_Canvas &form, const FloatPoints &points,
               int n, const Pixel_Marks &marks) {
  Floats ax, ay, az, a0, bx, by, bz, b0, ex, ey, ez, e0;
  Broadcast_Float(form.x[0], &ax), Broadcast_Float(form.x[1], &ay);
  Broadcast_Float(form.x[2], &az), Broadcast_Float(form.x[3], &a0);
  Broadcast_Float(form.y[0], &bx), Broadcast_Float(form.y[1], &by);
  Broadcast_Float(form.y[2], &bz), Broadcast_Float(form.y[3], &b0);
  Broadcast_Float(form.bound[0], &ex), Broadcast_Float(form.bound[1], &ey);
  Broadcast_Float(form.bound[2], &ez), Broadcast_Float(form.bound[3], &e0);
  const int32_t last = marks.size - 1;
  const uint32_t usize = static_cast<uint32_t>(marks.size), after = usize * usize;
  const float *xs = points.x, *ys = points.y, *zs = points.z;
  const int32_t *xis = points.xi, *yis = points.yi, *zis = points.zi;
  uint8_t *bytes = marks.bytes;

  int k = 0;
  for (; k + FLOAT_LANES <= n; k += FLOAT_LANES) {
    Floats x, y, z, mx, my, mz;
    Load_Floats(xs, xis, k, &x);
    Load_Floats(ys, yis, k, &y);
    Load_Floats(zs, zis, k, &z);
    Magnitude(x, &mx), Magnitude(y, &my), Magnitude(z, &mz);
    const Floats cx = ((x * ax + y * ay) + z * az) + a0, cy = ((x * bx + y * by) + z * bz) + b0;
    const Floats bound = ((mx * ex + my * ey) + mz * ez) + e0;
    Floats rx, ry;
    Round_Within(cx, &rx);
    Round_Within(cy, &ry);
    Floats off_x, off_y;
    Magnitude(cx - rx, &off_x);
    Magnitude(cy - ry, &off_y);
    if (!Within_Half(off_x + bound, off_y + bound)) {
      Mark_By_Steps(project, points, k, FLOAT_LANES, marks);
      continue;
    }
    // The byte of each pixel, and the byte after the pixels for a point off
    // the canvas: a coordinate c is off when c or size - 1 - c is negative,
    // so the sign bits of all four make the choice. (Bit arithmetic: GCC 12
    // makes the comparisons and choices of a target clone lane by lane.) The
    // place is computed unsigned: off the canvas it may wrap.
    const Ints ix = __builtin_convertvector(rx, Ints), iy = __builtin_convertvector(ry, Ints);
    const Places off = __builtin_bit_cast(Places, (ix | (last - ix) | iy | (last - iy)) >> 31);
    const Places ux = __builtin_bit_cast(Places, ix), uy = __builtin_bit_cast(Places, iy);
    const Places at = ((uy * usize + ux) & ~off) | (after & off);
    // Through memory: one vector store and sixteen loads take fewer cycles
    // than taking the lanes out of the register one by one.
    alignas(64) uint32_t place[FLOAT_LANES];
    std::memcpy(place, &at, sizeof place);
    __asm__("" : "+m"(place));
    for (int j = 0; j < FLOAT_LANES; j++) bytes[place[j]] = 1;
  }
  return k;
}

}  // namespace

void Mark_Orthographic_Points(const SpaceProjection &project, const FloatPoints &points, int n,
                              const Pixel_Marks &marks) {
  const Affine_Canvas form(project);
  int k = form.usable ? Mark_Lanes(project, form, points, n, marks) : 0;
  for (; k < n; k += FLOAT_LANES)
    Mark_By_Steps(project, points, k, std::min(FLOAT_LANES, n - k), marks);
}
