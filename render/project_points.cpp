#include "render/project_points.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "render/lanes.h"

namespace {

// A canvas point per lane from their x values and their y values: each
// narrowed to 16 bits first, then the two taken in turns, which is a few
// instructions where interleaving the 32-bit values first is many.
REDUDUV_LANE_HELPER void Store(CanvasPoint *screen, const Lanes &x, const Lanes &y) {
  typedef int16_t Pair_Lanes __attribute__((vector_size(2 * LANES * sizeof(int16_t))));
  Integer_Lanes cx, cy;
  Canvas_Coordinates(x, &cx);
  Canvas_Coordinates(y, &cy);
  const Short_Lanes sx = __builtin_convertvector(cx, Short_Lanes);
  const Short_Lanes sy = __builtin_convertvector(cy, Short_Lanes);
  const Pair_Lanes xy =
      __builtin_shufflevector(sx, sy, 0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15);
  std::memcpy(screen, &xy, sizeof xy);
}

// A point in every lane.
struct Point_Lanes {
  Lanes x, y, z;
};

REDUDUV_LANE_HELPER void Broadcast_Point(const Point3D &p, Point_Lanes *out) {
  Broadcast(p.x, &out->x);
  Broadcast(p.y, &out->y);
  Broadcast(p.z, &out->z);
}

// What stays the same from point to point in the 3D loops, in every lane:
// the projection's numbers (the pixel size as its reciprocal when the loop
// multiplies by it) and the stretched height of the floor.
struct Space_Lanes {
  Lanes stretch_y, stretch_z, scale, focal_length, pixel_size, origin, floor_qz, zero;
  Point_Lanes direction, center, camera, right, up;

  REDUDUV_LANE_HELPER Space_Lanes(const SpaceProjection &p, double floor_z, bool reciprocal) {
    Broadcast(p.stretch_y, &stretch_y);
    Broadcast(p.stretch_z, &stretch_z);
    Broadcast(p.scale, &scale);
    Broadcast(p.focal_length, &focal_length);
    Broadcast(reciprocal ? 1.0 / p.pixel_size : p.pixel_size, &pixel_size);
    Broadcast(p.origin, &origin);
    Broadcast(floor_z, &floor_qz);
    floor_qz *= stretch_z;
    Broadcast(0.0, &zero);
    Broadcast_Point(p.direction, &direction);
    Broadcast_Point(p.center, &center);
    Broadcast_Point(p.camera, &camera);
    Broadcast_Point(p.right, &right);
    Broadcast_Point(p.up, &up);
  }
};

REDUDUV_LANE_HELPER void Dot(const Lanes &ax, const Lanes &ay, const Lanes &az,
                             const Point_Lanes &b, Lanes *out) {
  *out = ax * b.x + ay * b.y + az * b.z;
}

// v in pixels: divided by the pixel size, or multiplied by its reciprocal
// (pixel_size holds the one the operation takes).
template <bool RECIPROCAL>
REDUDUV_LANE_HELPER void In_Pixels(const Lanes &pixel_size, Lanes *v) {
  *v = RECIPROCAL ? *v * pixel_size : *v / pixel_size;
}

// The portable loop, for the last few points and for projections the vector
// code does not know. An unknown projection leaves the pixel at the canvas
// origin.
template <class Project>
void Project_Each(const Project &project, CanvasPoint *screen, int first, int n) {
  for (int k = first; k < n; k++) {
    double cx = 0.0, cy = 0.0;
    project(k, &cx, &cy);
    screen[k] = CanvasPoint{To_Canvas_Coordinate(cx), To_Canvas_Coordinate(cy)};
  }
}

// Projects points 0 .. 8m - 1 (their x and y as floats); returns 8m.
REDUDUV_VECTOR_CLONES
int Project_Plane_Lanes(const PlaneProjection &p, const float *xs, const float *ys,
                        CanvasPoint *screen, int n) {
  Lanes center_x, center_y, scale_x, scale_y, origin, size;
  Broadcast(p.center_x, &center_x);
  Broadcast(p.center_y, &center_y);
  Broadcast(p.scale_x, &scale_x);
  Broadcast(p.scale_y, &scale_y);
  Broadcast(p.origin, &origin);
  Broadcast(p.size, &size);
  int k = 0;
  for (; k + LANES <= n; k += LANES) {
    Lanes x, y;
    Load_Float_Lanes(xs + k, &x);
    Load_Float_Lanes(ys + k, &y);
    const Lanes cx = (x - center_x) * scale_x + origin;
    Lanes cy = (y - center_y) * scale_y + origin;
    // "Up right" turns y into size - y.
    if (p.up_right) cy = size - cy;
    Store(screen + k, cx, cy);
  }
  return k;
}

// The floats an axis's integers convert to, in a pass of their own: the
// plane's loop is short, and measured faster with its input so than with
// the conversion inside it (the space loops are the other way round).
const float *As_Floats(const float *floats, const int32_t *integers, int n, float *scratch) {
  if (!integers) return floats;
  for (int k = 0; k < n; k++) scratch[k] = static_cast<float>(integers[k]);
  return scratch;
}

// The points of one slice, in one of six loops (plane or per-point z,
// orthographic or perspective, dividing by the pixel size or multiplying by
// its exact reciprocal), so that nothing is decided inside the loop and what
// stays the same from point to point is computed once.
template <bool ON_FLOOR, bool PERSPECTIVE, bool RECIPROCAL>
REDUDUV_LANE_HELPER void Project_Space_Loop(const SpaceProjection &p, const FloatPoints &points,
                                            double floor_z, CanvasPoint *screen, int n) {
  const Space_Lanes constants(p, floor_z, RECIPROCAL);
  const Lanes &stretch_y = constants.stretch_y, &stretch_z = constants.stretch_z,
              &scale = constants.scale, &focal_length = constants.focal_length,
              &pixel_size = constants.pixel_size, &origin = constants.origin,
              &floor_qz = constants.floor_qz, &zero = constants.zero;
  const Point_Lanes &d = constants.direction, &c = constants.center, &camera = constants.camera,
                    &right = constants.right, &up = constants.up;

  for (int k = 0; k < n; k += LANES) {
    Lanes x, y, z;
    Load_Coordinate_Lanes(points.x, points.xi, k, &x);
    Load_Coordinate_Lanes(points.y, points.yi, k, &y);
    if (!ON_FLOOR) Load_Coordinate_Lanes(points.z, points.zi, k, &z);
    const Lanes qy = y * stretch_y, qz = ON_FLOOR ? floor_qz : z * stretch_z;
    Lanes t, px, py;
    if (!PERSPECTIVE) {
      Dot(c.x - x, c.y - qy, c.z - qz, d, &t);
      const Lanes wx = x + d.x * t - c.x, wy = qy + d.y * t - c.y, wz = qz + d.z * t - c.z;
      Dot(wx, wy, wz, right, &px);
      Dot(wx, wy, wz, up, &py);
      Store(screen + k, px * scale + origin, origin - py * scale);
    } else {
      Dot(x - camera.x, qy - camera.y, qz - camera.z, d, &t);
      const Lanes s = focal_length / t;
      const Lanes wx = (x - c.x) * s + camera.x - c.x, wy = (qy - c.y) * s + camera.y - c.y,
                  wz = (qz - c.z) * s + camera.z - c.z;
      Dot(wx, wy, wz, right, &px);
      Dot(wx, wy, wz, up, &py);
      In_Pixels<RECIPROCAL>(pixel_size, &px);
      In_Pixels<RECIPROCAL>(pixel_size, &py);
      px += origin;
      py = origin - py;
      // A point in the camera's own plane (t exactly 0) has no image: (0, 0).
      Store(screen + k, t == zero ? zero : px, t == zero ? zero : py);
    }
  }
}

// Projects points[0 .. 8m - 1]; returns 8m (0 for an unknown projection).
REDUDUV_VECTOR_CLONES
int Project_Space_Lanes(const SpaceProjection &p, const FloatPoints &points, const double *floor_z,
                        CanvasPoint *screen, int n) {
  const int whole = n - n % LANES;
  const double z = floor_z ? *floor_z : 0.0;
  if (p.projection == PROJECTION_ORTHOGRAPHIC) {
    if (floor_z)
      Project_Space_Loop<true, false, false>(p, points, z, screen, whole);
    else
      Project_Space_Loop<false, false, false>(p, points, z, screen, whole);
  } else if (p.projection == PROJECTION_PERSPECTIVE) {
    const bool reciprocal = Reciprocal_Is_Exact(p.pixel_size);
    if (floor_z && reciprocal)
      Project_Space_Loop<true, true, true>(p, points, z, screen, whole);
    else if (floor_z)
      Project_Space_Loop<true, true, false>(p, points, z, screen, whole);
    else if (reciprocal)
      Project_Space_Loop<false, true, true>(p, points, z, screen, whole);
    else
      Project_Space_Loop<false, true, false>(p, points, z, screen, whole);
  } else {
    return 0;
  }
  return whole;
}

void Project_Space(const SpaceProjection &project, const FloatPoints &points, const double *floor_z,
                   CanvasPoint *screen, int n) {
  const int k = Project_Space_Lanes(project, points, floor_z, screen, n);
  Project_Each(
      [&](int j, double *cx, double *cy) {
        project(points.X(j), points.Y(j), floor_z ? *floor_z : points.Z(j), cx, cy);
      },
      screen, k, n);
}

}  // namespace

bool Reciprocal_Is_Exact(double v) {
  int exponent;
  return std::fabs(std::frexp(v, &exponent)) == 0.5 && std::isnormal(1.0 / v);
}

void Project_Plane_Points(const PlaneProjection &project, const FloatPoints &points,
                          CanvasPoint *screen, int n) {
  constexpr int CHUNK = 4096;
  float x_scratch[CHUNK], y_scratch[CHUNK];
  for (int first = 0; first < n; first += CHUNK) {
    const int count = std::min(CHUNK, n - first);
    const float *xs = As_Floats(points.x ? points.x + first : nullptr,
                                points.xi ? points.xi + first : nullptr, count, x_scratch);
    const float *ys = As_Floats(points.y ? points.y + first : nullptr,
                                points.yi ? points.yi + first : nullptr, count, y_scratch);
    const int k = Project_Plane_Lanes(project, xs, ys, screen + first, count);
    Project_Each([&](int j, double *cx, double *cy) { project(xs[j], ys[j], cx, cy); },
                 screen + first, k, count);
  }
}

void Project_Space_Points(const SpaceProjection &project, const FloatPoints &points,
                          CanvasPoint *screen, int n) {
  Project_Space(project, points, nullptr, screen, n);
}

void Project_Floor_Points(const SpaceProjection &project, const FloatPoints &points, double floor_z,
                          CanvasPoint *screen, int n) {
  Project_Space(project, points, &floor_z, screen, n);
}

namespace {

int64_t Table_Length(const AxisColumn &column, int32_t *low) {
  int32_t high;
  if (!column.Declared_Range(low, &high)) return 0;
  const int64_t length = int64_t(high) - *low + 1;
  return length <= MAX_PLANE_TABLE ? length : 0;
}

}  // namespace

PlaneTables::PlaneTables(const PlaneProjection &project, const ShownPoints &points)
    : project_(project) {
  const int64_t x_length = Table_Length(points.x(), &x_low_);
  const int64_t y_length = Table_Length(points.y(), &y_low_);
  if (x_length == 0 || y_length == 0) return;
  // Both ranges through the projection at once, the shorter one's last
  // value repeated.
  const int length = static_cast<int>(std::max(x_length, y_length));
  std::vector<float> xs(length), ys(length);
  for (int k = 0; k < length; k++) {
    xs[k] = static_cast<float>(x_low_ + std::min<int64_t>(k, x_length - 1));
    ys[k] = static_cast<float>(y_low_ + std::min<int64_t>(k, y_length - 1));
  }
  std::vector<CanvasPoint> screen(length);
  FloatPoints values;
  values.x = xs.data();
  values.y = ys.data();
  values.z = nullptr;
  Project_Plane_Points(project, values, screen.data(), length);
  x_.resize(x_length);
  y_.resize(y_length);
  for (int64_t k = 0; k < x_length; k++) x_[k] = screen[k].x;
  for (int64_t k = 0; k < y_length; k++) y_[k] = screen[k].y;
}

void PlaneTables::Project(const FloatPoints &points, CanvasPoint *screen, int n) const {
  if (x_.empty() || !points.xi || !points.yi) {
    Project_Plane_Points(project_, points, screen, n);
    return;
  }
  const uint32_t x_length = static_cast<uint32_t>(x_.size());
  const uint32_t y_length = static_cast<uint32_t>(y_.size());
  const int16_t *x_table = x_.data(), *y_table = y_.data();
  for (int k = 0; k < n; k++) {
    // Unsigned: below the range wraps round to beyond it.
    const uint32_t i = static_cast<uint32_t>(points.xi[k]) - static_cast<uint32_t>(x_low_);
    const uint32_t j = static_cast<uint32_t>(points.yi[k]) - static_cast<uint32_t>(y_low_);
    if (i < x_length && j < y_length) {
      screen[k] = CanvasPoint{x_table[i], y_table[j]};
    } else {
      double cx, cy;
      project_(points.X(k), points.Y(k), &cx, &cy);
      screen[k] = CanvasPoint{To_Canvas_Coordinate(cx), To_Canvas_Coordinate(cy)};
    }
  }
}
