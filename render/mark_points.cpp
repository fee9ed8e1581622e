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
//   and three sums in whichever order the loop takes them, each rounding
//   once by at most 2^-24 of its magnitude, so at most five times 2^-24 of
//   the sum of the terms' magnitudes. The bound takes 2^-20 (sixteen times)
//   of the greater coefficient of the two canvas axes, which also covers
//   the bound's own rounding in floats.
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

REDUDUV_LANE_HELPER void Broadcast_Int(int32_t v, Ints *out) {
  *out = Ints{v, v, v, v, v, v, v, v, v, v, v, v, v, v, v, v};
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

// Whether any lane of v is not 0, its lanes folded together by halving.
REDUDUV_LANE_HELPER bool Any_Lane(const Ints &v) {
  Ints x = v;
  x |= __builtin_shufflevector(x, x, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7);
  x |= __builtin_shufflevector(x, x, 4, 5, 6, 7, 0, 1, 2, 3, 12, 13, 14, 15, 8, 9, 10, 11);
  x |= __builtin_shufflevector(x, x, 2, 3, 0, 1, 6, 7, 4, 5, 10, 11, 8, 9, 14, 15, 12, 13);
  x |= __builtin_shufflevector(x, x, 1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 11, 10, 13, 12, 15, 14);
  return x[0] != 0;
}

// v rounded to the nearest integer, halfway cases to even, by adding and
// subtracting 1.5 x 2^23: exact below 2^22 in magnitude. Beyond, the result
// is off any canvas all the same (2^22 or more in magnitude, of v's sign),
// or infinite, or not a number.
REDUDUV_LANE_HELPER void Round_Float(const Floats &v, Floats *out) {
  const float round = 12582912.0f;
  *out = (v + round) - round;
}

// Points whose pixels are decided together: four vectors of them. Whether
// any of them is too near a halfway point is asked once for the four.
constexpr int QUAD = 4 * FLOAT_LANES;

// The canvas of marks in every lane.
struct Lane_Canvas {
  Floats last, size;  // size - 1, size
  Ints beyond;        // the bits of size^2, the byte of points off the canvas

  explicit Lane_Canvas(const Pixel_Marks &marks) {
    const float s = static_cast<float>(marks.size);
    Broadcast_Float(s - 1.0f, &last);
    Broadcast_Float(s, &size);
    Broadcast_Int(__builtin_bit_cast(int32_t, s * s), &beyond);
  }
};

// The pixels of sixteen points at canvas coordinates (cx, cy) in the form,
// whose mapping lies within bound of them: in at, the byte of each one's
// pixel, or the byte beyond the pixels for points off the canvas and for
// points the form cannot decide (too near a halfway point, or not
// numbers); in undecided, all bits set for those, which are also added to
// any.
REDUDUV_LANE_HELPER void Decide_Pixels(const Floats &cx, const Floats &cy, const Floats &bound,
                                       const Lane_Canvas &canvas, uint32_t *at, int32_t *undecided,
                                       Ints *any) {
  Floats rx, ry;
  Round_Float(cx, &rx);
  Round_Float(cy, &ry);
  Ints off_x, off_y;
  Magnitude_Bits(cx - rx, &off_x);
  Magnitude_Bits(cy - ry, &off_y);
  const Ints off = off_y > off_x ? off_y : off_x;
  Ints reach;
  Magnitude_Bits(__builtin_bit_cast(Floats, off) + bound, &reach);
  // The sign bit is set where the reach exceeds a half, or is not a number.
  Ints half;
  Broadcast_Int(__builtin_bit_cast(int32_t, 0.5f), &half);
  const Ints too_near = (half - reach) >> 31;
  // A rounded coordinate r is off the canvas when r or (size - 1) - r is
  // negative (in floats, exactly), so the sign bits of all four choose the
  // byte with those of too_near. (Bit arithmetic: GCC 12 makes the
  // comparisons and choices of a target clone lane by lane.) On the canvas,
  // the place is an integer below 2^24, so exact in floats; elsewhere the
  // byte beyond takes its place before it is converted.
  const Ints sign = __builtin_bit_cast(Ints, rx) | __builtin_bit_cast(Ints, canvas.last - rx) |
                    __builtin_bit_cast(Ints, ry) | __builtin_bit_cast(Ints, canvas.last - ry) |
                    too_near;
  const Ints skip = sign >> 31;
  const Ints place_bits = __builtin_bit_cast(Ints, ry * canvas.size + rx);
  const Floats chosen = __builtin_bit_cast(Floats, (place_bits & ~skip) | (canvas.beyond & skip));
  const Ints place = __builtin_convertvector(chosen, Ints);
  std::memcpy(at, &place, sizeof place);
  std::memcpy(undecided, &too_near, sizeof too_near);
  *any |= too_near;
}

// Points left to the mapping's steps, by their numbers from the call's
// first point, projected together a few hundred at a time.
class Undecided {
 public:
  Undecided(const SpaceProjection &project, const RasterRows &raster, int first,
            const FloatPoints &points, const Pixel_Marks &marks)
      : project_(project), raster_(raster), first_(first), points_(points), marks_(marks) {}
  ~Undecided() { Project(); }
  void Note(int k) {
    if (count_ == CAPACITY) Project();
    numbers_[count_++] = k;
  }

 private:
  static constexpr int CAPACITY = 512;
  __attribute__((noinline)) void Project();

  const SpaceProjection &project_;
  const RasterRows &raster_;
  const int first_;
  const FloatPoints &points_;
  const Pixel_Marks &marks_;
  int numbers_[CAPACITY];
  int count_ = 0;
};

void Undecided::Project() {
  float x[CAPACITY], y[CAPACITY], z[CAPACITY];
  for (int j = 0; j < count_; j++) {
    const int k = numbers_[j];
    if (raster_.width) {
      x[j] = static_cast<float>(raster_.X(int64_t(first_) + k));
      y[j] = static_cast<float>(raster_.Y(int64_t(first_) + k));
    } else {
      x[j] = static_cast<float>(points_.X(k));
      y[j] = static_cast<float>(points_.Y(k));
    }
    z[j] = static_cast<float>(points_.Z(k));
  }
  CanvasPoint screen[CAPACITY];
  FloatPoints gathered;
  gathered.x = x, gathered.y = y, gathered.z = z;
  Project_Space_Points(project_, gathered, screen, count_);
  const unsigned size = static_cast<unsigned>(marks_.size);
  for (int j = 0; j < count_; j++) {
    const unsigned px = static_cast<unsigned>(screen[j].x), py = static_cast<unsigned>(screen[j].y);
    if (px < size && py < size) marks_.bytes[py * size + px] = 1;
  }
  count_ = 0;
}

// Marks a quad's decided pixels (at) and notes its undecided points, lanes
// whose undecided is set; start gives the number of each vector's first
// point.
REDUDUV_LANE_HELPER void Mark_Quad(const uint32_t *at, const int32_t *undecided, bool any,
                                   const int *start, uint8_t *bytes, Undecided *later) {
  for (int j = 0; j < QUAD; j += 4) {
    bytes[at[j]] = 1;
    bytes[at[j + 1]] = 1;
    bytes[at[j + 2]] = 1;
    bytes[at[j + 3]] = 1;
  }
  if (!any) return;
  for (int g = 0; g < QUAD / FLOAT_LANES; g++) {
    const int32_t *lanes = undecided + g * FLOAT_LANES;
    uint64_t pairs[FLOAT_LANES / 2], all = 0;
    std::memcpy(pairs, lanes, sizeof pairs);
    for (uint64_t pair : pairs) all |= pair;
    if (!all) continue;
    for (int j = 0; j < FLOAT_LANES; j++)
      if (lanes[j]) later->Note(start[g] + j);
  }
}

}  // namespace

// The form in floats, and for a raster each column's share of it.
struct OrthographicForm {
  Affine_Canvas affine;
  // Of the raster's column c, at x = x_low + c: the form's x terms and the
  // bound's.
  std::vector<float> x_term_x, x_term_y, x_term_bound;

  OrthographicForm(const SpaceProjection &project, const RasterRows &raster) : affine(project) {
    for (int c = 0; c < raster.width; c++) {
      const float x = static_cast<float>(int64_t(raster.x_low) + c);
      x_term_x.push_back(affine.x[0] * x);
      x_term_y.push_back(affine.y[0] * x);
      x_term_bound.push_back(affine.bound[0] * std::fabs(x));
    }
  }
};

namespace {

// Points 0 .. n - 1 (n at least FLOAT_LANES), a quad at a time; the last
// vectors overlap those before them, whose marks they repeat.
REDUDUV_VECTOR_CLONES
void Decide_Points(const Affine_Canvas &form, const FloatPoints &points, int n,
                   const Pixel_Marks &marks, Undecided *later) {
  Floats ax, ay, az, a0, bx, by, bz, b0, ex, ey, ez, e0;
  Broadcast_Float(form.x[0], &ax), Broadcast_Float(form.x[1], &ay);
  Broadcast_Float(form.x[2], &az), Broadcast_Float(form.x[3], &a0);
  Broadcast_Float(form.y[0], &bx), Broadcast_Float(form.y[1], &by);
  Broadcast_Float(form.y[2], &bz), Broadcast_Float(form.y[3], &b0);
  Broadcast_Float(form.bound[0], &ex), Broadcast_Float(form.bound[1], &ey);
  Broadcast_Float(form.bound[2], &ez), Broadcast_Float(form.bound[3], &e0);
  const Lane_Canvas canvas(marks);
  for (int k = 0; k < n; k += QUAD) {
    alignas(64) uint32_t at[QUAD];
    alignas(64) int32_t undecided[QUAD];
    int start[QUAD / FLOAT_LANES];
    Ints any = {};
    for (int g = 0; g < QUAD / FLOAT_LANES; g++) {
      const int s = start[g] = std::min(k + g * FLOAT_LANES, n - FLOAT_LANES);
      Floats x, y, z, mx, my, mz;
      Load_Floats(points.x, points.xi, s, &x);
      Load_Floats(points.y, points.yi, s, &y);
      Load_Floats(points.z, points.zi, s, &z);
      Magnitude(x, &mx), Magnitude(y, &my), Magnitude(z, &mz);
      const Floats cx = ((x * ax + y * ay) + z * az) + a0;
      const Floats cy = ((x * bx + y * by) + z * bz) + b0;
      const Floats bound = ((mx * ex + my * ey) + mz * ez) + e0;
      Decide_Pixels(cx, cy, bound, canvas, at + g * FLOAT_LANES, undecided + g * FLOAT_LANES, &any);
    }
    // Through memory: sixty-four loads take fewer cycles than taking the
    // lanes out of the registers one by one.
    __asm__("" : "+m"(at), "+m"(undecided));
    Mark_Quad(at, undecided, Any_Lane(any), start, marks.bytes, later);
  }
}

// The same for points first .. first + n - 1 of a raster, z given by
// points: a row at a time, its y terms added once. A row's run of fewer
// than FLOAT_LANES points is left to the mapping.
REDUDUV_VECTOR_CLONES
void Decide_Raster_Points(const OrthographicForm &form, const RasterRows &raster, int first,
                          const FloatPoints &points, int n, const Pixel_Marks &marks,
                          Undecided *later) {
  const Affine_Canvas &a = form.affine;
  Floats az, bz, ez;
  Broadcast_Float(a.x[2], &az), Broadcast_Float(a.y[2], &bz), Broadcast_Float(a.bound[2], &ez);
  const Lane_Canvas canvas(marks);
  for (int i = 0; i < n;) {
    const int64_t number = int64_t(first) + i;
    const int column = static_cast<int>(number % raster.width);
    const int run = std::min(raster.width - column, n - i);
    if (run < FLOAT_LANES) {
      for (int j = 0; j < run; j++) later->Note(i + j);
      i += run;
      continue;
    }
    const float y = static_cast<float>(raster.Y(number));
    Floats row_x, row_y, row_bound;
    Broadcast_Float(a.x[1] * y + a.x[3], &row_x);
    Broadcast_Float(a.y[1] * y + a.y[3], &row_y);
    Broadcast_Float(a.bound[1] * std::fabs(y) + a.bound[3], &row_bound);
    const float *term_x = &form.x_term_x[column], *term_y = &form.x_term_y[column];
    const float *term_bound = &form.x_term_bound[column];
    for (int k = 0; k < run; k += QUAD) {
      alignas(64) uint32_t at[QUAD];
      alignas(64) int32_t undecided[QUAD];
      int start[QUAD / FLOAT_LANES];
      Ints any = {};
      for (int g = 0; g < QUAD / FLOAT_LANES; g++) {
        const int s = std::min(k + g * FLOAT_LANES, run - FLOAT_LANES);
        start[g] = i + s;
        Floats z, mz, tx, ty, tb;
        Load_Floats(points.z, points.zi, i + s, &z);
        Magnitude(z, &mz);
        std::memcpy(&tx, term_x + s, sizeof tx);
        std::memcpy(&ty, term_y + s, sizeof ty);
        std::memcpy(&tb, term_bound + s, sizeof tb);
        const Floats cx = (tx + row_x) + z * az, cy = (ty + row_y) + z * bz;
        const Floats bound = (tb + row_bound) + mz * ez;
        Decide_Pixels(cx, cy, bound, canvas, at + g * FLOAT_LANES, undecided + g * FLOAT_LANES,
                      &any);
      }
      __asm__("" : "+m"(at), "+m"(undecided));
      Mark_Quad(at, undecided, Any_Lane(any), start, marks.bytes, later);
    }
    i += run;
  }
}

}  // namespace

OrthographicMarks::OrthographicMarks(const SpaceProjection &project, const RasterRows &raster)
    : project_(project), raster_(raster), form_(new OrthographicForm(project, raster)) {}

OrthographicMarks::~OrthographicMarks() = default;

void OrthographicMarks::Mark(int first, const FloatPoints &points, int n,
                             const Pixel_Marks &marks) const {
  Undecided later(project_, raster_, first, points, marks);
  // Places must be exact in floats: below 2^24.
  const bool float_places = marks.size <= 4096;
  if (!form_->affine.usable || !float_places || n < FLOAT_LANES)
    for (int k = 0; k < n; k++) later.Note(k);
  else if (raster_.width)
    Decide_Raster_Points(*form_, raster_, first, points, n, marks, &later);
  else
    Decide_Points(form_->affine, points, n, marks, &later);
}

void Mark_Orthographic_Points(const SpaceProjection &project, const FloatPoints &points, int n,
                              const Pixel_Marks &marks) {
  OrthographicMarks(project).Mark(0, points, n, marks);
}
