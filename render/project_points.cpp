#include "render/project_points.h"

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
    Lanes x, y, z;
    Load_Lanes(points + k, &x, &y, &z);
    if (floor_z) z = Broadcast(*floor_z);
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
