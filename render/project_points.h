// Projection of whole point arrays to canvas points: the inner loops of the
// 2D and 3D renderers. They give exactly the pixels of the single-point
// mappings (PlaneProjection, SpaceProjection and To_Canvas_Coordinate): the
// same operations in the same order, on several points at once.
#ifndef REDUDUV_RENDER_PROJECT_POINTS_H
#define REDUDUV_RENDER_PROJECT_POINTS_H

#include <algorithm>

#include "base/canvas_coords.h"
#include "render/draw_layer.h"
#include "render/view.h"

void Project_Plane_Points(const PlaneProjection &project, const Point3D *points,
                          CanvasPoint *screen, int n);
void Project_Space_Points(const SpaceProjection &project, const Point3D *points,
                          CanvasPoint *screen, int n);
// The points moved onto the plane z = floor_z (the XY projection).
void Project_Floor_Points(const SpaceProjection &project, const Point3D *points, double floor_z,
                          CanvasPoint *screen, int n);

// True when dividing by v and multiplying by 1 / v give the same results:
// v is a power of two whose reciprocal is a normal number, so 1 / v is exact
// and both operations round the same real value. The default pixel size,
// 1 / 512, is one.
bool Reciprocal_Is_Exact(double v);

// Points are projected and drawn a slice at a time: the X server draws one
// slice while the next one is projected, instead of waiting for all of them.
// Both targets receive the same points in the same order as from one call.
constexpr int POINT_SLICE = 65536;

// project_slice(first, count) fills screen[first .. first + count - 1].
template <class ProjectSlice>
void Draw_Projected_Points(CanvasPoint *screen, int n, ProjectSlice project_slice) {
  for (int first = 0; first < n; first += POINT_SLICE) {
    const int count = std::min(POINT_SLICE, n - first);
    project_slice(first, count);
    Draw_Points(screen + first, count);
  }
}

#endif
