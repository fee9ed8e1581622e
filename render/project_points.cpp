#include "render/project_points.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "render/lanes.h"

namespace {

// A canvas point per lane from their x values and their y values.
REDUDUV_LANE_HELPER void Store(CanvasPoint *screen, Lanes x, Lanes y) {
  const Integer_Lanes cx = Canvas_Coordinates(x), cy = Canvas_Coordinates(y);
  Store_Shorts(screen, Interleave_Low(cx, cy));
  Store_Shorts(screen + LANES / 2, Interleave_High(cx, cy));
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

// Projects points[0 .. 4m - 1]; returns 4m. The lanes hold x, y of one
// point, then of the next, as they lie in memory.
REDUDUV_VECTOR_CLONES
int Project_Plane_Lanes(const PlaneProjection &p, const Point3D *points, CanvasPoint *screen,
                        int n) {
  constexpr int PER_VECTOR = LANES / 2;
  Lanes center, scale, flipped;
  for (int j = 0; j < LANES; j += 2) {
    center[j] = p.center_x, center[j + 1] = p.center_y;
    scale[j] = p.scale_x, scale[j + 1] = p.scale_y;
    // "Up right" turns the y lanes into size - y.
    flipped[j] = 0.0, flipped[j + 1] = p.up_right ? 1.0 : 0.0;
  }
  const Lanes origin = Broadcast(p.origin), size = Broadcast(p.size);
  int k = 0;
  for (; k + PER_VECTOR <= n; k += PER_VECTOR) {
    const Point3D *q = points + k;
    const Lanes v = {q[0].x, q[0].y, q[1].x, q[1].y, q[2].x, q[2].y, q[3].x, q[3].y};
    Lanes c = (v - center) * scale + origin;
    c = flipped != 0.0 ? size - c : c;
    Store_Shorts(screen + k, Canvas_Coordinates(c));
  }
  return k;
}

// The points of one slice, in one of six loops (plane or per-point z,
// orthographic or perspective, dividing by the pixel size or multiplying by
// its exact reciprocal), so that nothing is decided inside the loop and what
// stays the same from point to point is computed once.
template <bool ON_FLOOR, bool PERSPECTIVE, bool RECIPROCAL>
REDUDUV_LANE_HELPER void Project_Space_Loop(const SpaceProjection &p, const Point3D *points,
                                            double floor_z, CanvasPoint *screen, int n) {
  const Lanes stretch_y = Broadcast(p.stretch_y), stretch_z = Broadcast(p.stretch_z);
  const Lanes dx = Broadcast(p.direction.x), dy = Broadcast(p.direction.y),
              dz = Broadcast(p.direction.z);
  const Lanes cx = Broadcast(p.center.x), cy = Broadcast(p.center.y), cz = Broadcast(p.center.z);
  const Lanes camx = Broadcast(p.camera.x), camy = Broadcast(p.camera.y),
              camz = Broadcast(p.camera.z);
  const Lanes rx = Broadcast(p.right.x), ry = Broadcast(p.right.y), rz = Broadcast(p.right.z);
  const Lanes ux = Broadcast(p.up.x), uy = Broadcast(p.up.y), uz = Broadcast(p.up.z);
  const Lanes scale = Broadcast(p.scale), focal_length = Broadcast(p.focal_length);
  const Lanes pixel_size = Broadcast(RECIPROCAL ? 1.0 / p.pixel_size : p.pixel_size);
  const Lanes origin = Broadcast(p.origin), zero = Broadcast(0.0);
  const auto in_pixels = [&](Lanes v) { return RECIPROCAL ? v * pixel_size : v / pixel_size; };
  const Lanes floor_qz = Broadcast(floor_z) * stretch_z;

  for (int k = 0; k < n; k += LANES) {
    Lanes x, y, z;
    Load_Lanes(points + k, &x, &y, &z);
    const Lanes qy = y * stretch_y, qz = ON_FLOOR ? floor_qz : z * stretch_z;
    if (!PERSPECTIVE) {
      const Lanes t = Dot(cx - x, cy - qy, cz - qz, dx, dy, dz);
      const Lanes wx = x + dx * t - cx, wy = qy + dy * t - cy, wz = qz + dz * t - cz;
      Store(screen + k, Dot(wx, wy, wz, rx, ry, rz) * scale + origin,
            origin - Dot(wx, wy, wz, ux, uy, uz) * scale);
    } else {
      const Lanes t = Dot(x - camx, qy - camy, qz - camz, dx, dy, dz);
      const Lanes s = focal_length / t;
      const Lanes wx = (x - cx) * s + camx - cx, wy = (qy - cy) * s + camy - cy,
                  wz = (qz - cz) * s + camz - cz;
      const Lanes px = in_pixels(Dot(wx, wy, wz, rx, ry, rz)) + origin;
      const Lanes py = origin - in_pixels(Dot(wx, wy, wz, ux, uy, uz));
      // A point in the camera's own plane (t exactly 0) has no image: (0, 0).
      Store(screen + k, t == zero ? zero : px, t == zero ? zero : py);
    }
  }
}

// Projects points[0 .. 8m - 1]; returns 8m (0 for an unknown projection).
REDUDUV_VECTOR_CLONES
int Project_Space_Lanes(const SpaceProjection &p, const Point3D *points, const double *floor_z,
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

bool Reciprocal_Is_Exact(double v) {
  int exponent;
  return std::fabs(std::frexp(v, &exponent)) == 0.5 && std::isnormal(1.0 / v);
}

void Project_Plane_Points(const PlaneProjection &project, const Point3D *points,
                          CanvasPoint *screen, int n) {
  const int k = Project_Plane_Lanes(project, points, screen, n);
  Project_Each([&](int j, double *cx, double *cy) { project(points[j].x, points[j].y, cx, cy); },
               screen, k, n);
}

void Project_Space_Points(const SpaceProjection &project, const Point3D *points,
                          CanvasPoint *screen, int n) {
  Project_Space(project, points, nullptr, screen, n);
}

void Project_Floor_Points(const SpaceProjection &project, const Point3D *points, double floor_z,
                          CanvasPoint *screen, int n) {
  Project_Space(project, points, &floor_z, screen, n);
}
