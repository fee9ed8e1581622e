#include "render/project_points.h"

#include <cstdint>
#include <cstring>

namespace {

// Four values in one vector. The loops below are written once with GCC's
// vector extensions and compiled twice (target_clones): for the baseline
// x86-64 processor (pairs of SSE2 operations) and for processors with AVX
// (one 256-bit operation); the loader picks the clone once. Every lane
// operation is the IEEE operation of the scalar code, so both clones give the
// scalar results. Neither clone may fuse a multiplication with an addition:
// neither target has FMA instructions.
typedef double Lanes __attribute__((vector_size(4 * sizeof(double))));
typedef int32_t Integer_Lanes __attribute__((vector_size(4 * sizeof(int32_t))));
typedef int16_t Pixel_Pairs __attribute__((vector_size(4 * sizeof(int16_t))));
typedef int16_t Pixel_Quads __attribute__((vector_size(8 * sizeof(int16_t))));
typedef int32_t Integer_Pairs __attribute__((vector_size(8 * sizeof(int32_t))));
constexpr int LANES = 4;

// The helpers below take and return vectors by value; they are always
// inlined into the clones, so GCC's note that passing AVX vectors without
// AVX has another calling convention concerns no call that is made.
#pragma GCC diagnostic ignored "-Wpsabi"
#define REDUDUV_LANE_HELPER inline __attribute__((always_inline))

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define REDUDUV_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define REDUDUV_VECTOR_CLONES
#endif

REDUDUV_LANE_HELPER Lanes Broadcast(double v) { return Lanes{v, v, v, v}; }

// To_Canvas_Coordinate of every lane: the same bounds (NaN to the low one),
// then rounding to the nearest integer, halfway cases to even, by adding and
// subtracting 1.5 x 2^52 (exact for values this small: the sum has no
// fraction bits left, and the nearest-even rule of the addition is rint's);
// the conversion of the integral result is then exact.
REDUDUV_LANE_HELPER Integer_Lanes Canvas_Coordinates(Lanes v) {
  const Lanes low = Broadcast(-32768.0), high = Broadcast(32767.0);
  const Lanes round = Broadcast(6755399441055744.0);
  v = v > low ? v : low;
  v = v < high ? v : high;
  v = (v + round) - round;
  return __builtin_convertvector(v, Integer_Lanes);
}

// Four canvas points from their x values and their y values.
REDUDUV_LANE_HELPER void Store(CanvasPoint *screen, Lanes x, Lanes y) {
  const Integer_Pairs xy = __builtin_shufflevector(Canvas_Coordinates(x), Canvas_Coordinates(y),
                                                   0, 4, 1, 5, 2, 6, 3, 7);
  const Pixel_Quads pixels = __builtin_convertvector(xy, Pixel_Quads);
  std::memcpy(screen, &pixels, sizeof pixels);
}

REDUDUV_LANE_HELPER Lanes Dot(Lanes ax, Lanes ay, Lanes az, Lanes bx, Lanes by, Lanes bz) {
  return ax * bx + ay * by + az * bz;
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

// Projects points[0 .. 2m - 1]; returns 2m. The lanes hold x, y of one
// point and x, y of the next, as they lie in memory.
REDUDUV_VECTOR_CLONES
int Project_Plane_Lanes(const PlaneProjection &p, const Point3D *points, CanvasPoint *screen,
                        int n) {
  const Lanes center = {p.center_x, p.center_y, p.center_x, p.center_y};
  const Lanes scale = {p.scale_x, p.scale_y, p.scale_x, p.scale_y};
  const Lanes origin = Broadcast(p.origin), size = Broadcast(p.size);
  // "Up right" turns the y lanes into size - y.
  const Lanes flipped = p.up_right ? Lanes{0.0, 1.0, 0.0, 1.0} : Broadcast(0.0);
  int k = 0;
  for (; k + 2 <= n; k += 2) {
    const Lanes v = {points[k].x, points[k].y, points[k + 1].x, points[k + 1].y};
    Lanes c = (v - center) * scale + origin;
    c = flipped != 0.0 ? size - c : c;
    const Pixel_Pairs pixels = __builtin_convertvector(Canvas_Coordinates(c), Pixel_Pairs);
    std::memcpy(screen + k, &pixels, sizeof pixels);
  }
  return k;
}

REDUDUV_VECTOR_CLONES
int Project_Space_Lanes(const SpaceProjection &p, const Point3D *points, const double *floor_z,
                        CanvasPoint *screen, int n) {
  const bool orthographic = p.projection == PROJECTION_ORTHOGRAPHIC;
  if (!orthographic && p.projection != PROJECTION_PERSPECTIVE) return 0;
  const Lanes stretch_y = Broadcast(p.stretch_y), stretch_z = Broadcast(p.stretch_z);
  const Lanes dx = Broadcast(p.direction.x), dy = Broadcast(p.direction.y),
              dz = Broadcast(p.direction.z);
  const Lanes cx = Broadcast(p.center.x), cy = Broadcast(p.center.y),
              cz = Broadcast(p.center.z);
  const Lanes camx = Broadcast(p.camera.x), camy = Broadcast(p.camera.y),
              camz = Broadcast(p.camera.z);
  const Lanes rx = Broadcast(p.right.x), ry = Broadcast(p.right.y), rz = Broadcast(p.right.z);
  const Lanes ux = Broadcast(p.up.x), uy = Broadcast(p.up.y), uz = Broadcast(p.up.z);
  const Lanes scale = Broadcast(p.scale), focal_length = Broadcast(p.focal_length);
  const Lanes pixel_size = Broadcast(p.pixel_size), origin = Broadcast(p.origin);
  const Lanes zero = Broadcast(0.0);

  int k = 0;
  for (; k + LANES <= n; k += LANES) {
    // Four points are twelve doubles in a row: x0 y0 z0 x1 | y1 z1 x2 y2 | z2 x3 y3 z3.
    Lanes a, b, c;
    std::memcpy(&a, &points[k].x, sizeof a);
    std::memcpy(&b, &points[k].x + 4, sizeof b);
    std::memcpy(&c, &points[k].x + 8, sizeof c);
    const Lanes x = __builtin_shufflevector(__builtin_shufflevector(a, b, 0, 3, 6, 6), c, 0, 1, 2, 5);
    const Lanes y = __builtin_shufflevector(__builtin_shufflevector(a, b, 1, 4, 7, 7), c, 0, 1, 2, 6);
    const Lanes z = floor_z ? Broadcast(*floor_z)
                            : __builtin_shufflevector(__builtin_shufflevector(a, b, 2, 5, 5, 5), c,
                                                      0, 1, 4, 7);
    const Lanes qy = y * stretch_y, qz = z * stretch_z;
    if (orthographic) {
      const Lanes t = Dot(cx - x, cy - qy, cz - qz, dx, dy, dz);
      const Lanes wx = x + dx * t - cx, wy = qy + dy * t - cy, wz = qz + dz * t - cz;
      Store(screen + k, Dot(wx, wy, wz, rx, ry, rz) * scale + origin,
            origin - Dot(wx, wy, wz, ux, uy, uz) * scale);
    } else {
      const Lanes t = Dot(x - camx, qy - camy, qz - camz, dx, dy, dz);
      const Lanes s = focal_length / t;
      const Lanes wx = (x - cx) * s + camx - cx, wy = (qy - cy) * s + camy - cy,
                  wz = (qz - cz) * s + camz - cz;
      const Lanes px = Dot(wx, wy, wz, rx, ry, rz) / pixel_size + origin;
      const Lanes py = origin - Dot(wx, wy, wz, ux, uy, uz) / pixel_size;
      // A point in the camera's own plane (t exactly 0) has no image: (0, 0).
      Store(screen + k, t == zero ? zero : px, t == zero ? zero : py);
    }
  }
  return k;
}

void Project_Space(const SpaceProjection &project, const Point3D *points, const double *floor_z,
                   CanvasPoint *screen, int n) {
  const int k = Project_Space_Lanes(project, points, floor_z, screen, n);
  Project_Each(
      [&](int j, double *cx, double *cy) {
        project(points[j].x, points[j].y, floor_z ? *floor_z : points[j].z, cx, cy);
      },
      screen, k, n);
}

}  // namespace

void Project_Plane_Points(const PlaneProjection &project, const Point3D *points,
                          CanvasPoint *screen, int n) {
  const int k = Project_Plane_Lanes(project, points, screen, n);
  Project_Each(
      [&](int j, double *cx, double *cy) { project(points[j].x, points[j].y, cx, cy); }, screen,
      k, n);
}

void Project_Space_Points(const SpaceProjection &project, const Point3D *points,
                          CanvasPoint *screen, int n) {
  Project_Space(project, points, nullptr, screen, n);
}

void Project_Floor_Points(const SpaceProjection &project, const Point3D *points, double floor_z,
                          CanvasPoint *screen, int n) {
  Project_Space(project, points, &floor_z, screen, n);
}
