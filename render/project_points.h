// Projection of whole point arrays to canvas points: the inner loops of the
// 2D and 3D renderers. They give exactly the pixels of the single-point
// mappings (PlaneProjection, SpaceProjection and To_Canvas_Coordinate): the
// same operations in the same order, on several points at once.
#ifndef REDUDUV_RENDER_PROJECT_POINTS_H
#define REDUDUV_RENDER_PROJECT_POINTS_H

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "base/canvas_coords.h"
#include "model/shown_points.h"
#include "model/view.h"
#include "render/surface.h"

// Points k = 0 .. n - 1 are (x[k], y[k], z[k]), as the dataset's columns
// give them.
void Project_Plane_Points(const PlaneProjection &project, const FloatPoints &points,
                          CanvasPoint *screen, int n);

// Ranges of more integers than this get no table: it would not stay in the
// processor's caches.
constexpr int64_t MAX_PLANE_TABLE = int64_t(1) << 16;

// As Project_Plane_Points, for points whose x and y are Integer columns, by table: a plane
// projection takes x to a canvas x and y to a canvas y each on its own, so
// every integer of the columns' declared ranges is projected once, by the
// loop above, and each point looks its canvas point up. Values outside the
// ranges, and columns of other kinds, are projected as they come.
class PlaneTables {
 public:
  PlaneTables(const PlaneProjection &project, const ShownPoints &points);
  void Project(const FloatPoints &points, CanvasPoint *screen, int n) const;
  // The canvas x of x = X_Low() + k is X_Table()[k] (no table: empty), and
  // likewise for y.
  int32_t X_Low() const { return x_low_; }
  int32_t Y_Low() const { return y_low_; }
  const std::vector<int16_t> &X_Table() const { return x_; }
  const std::vector<int16_t> &Y_Table() const { return y_; }

 private:
  PlaneProjection project_;
  int32_t x_low_ = 0, y_low_ = 0;
  std::vector<int16_t> x_, y_;  // empty: no table
};
void Project_Space_Points(const SpaceProjection &project, const FloatPoints &points,
                          CanvasPoint *screen, int n);
// The points moved onto the plane z = floor_z (the XY projection).
void Project_Floor_Points(const SpaceProjection &project, const FloatPoints &points, double floor_z,
                          CanvasPoint *screen, int n);

// True when dividing by v and multiplying by 1 / v give the same results:
// v is a power of two whose reciprocal is a normal number, so 1 / v is exact
// and both operations round the same real value. The default pixel size,
// 1 / 512, is one.
bool Reciprocal_Is_Exact(double v);

// project(points, screen, count) projects points 0 .. count - 1 into
// screen[0 .. count - 1].
using Project_Block = std::function<void(const FloatPoints &, CanvasPoint *, int)>;

// Draws all the points, projected a block at a time. When only the canvas
// draws, the blocks are projected and drawn on every core; otherwise the
// X server (or the document) takes a slice of POINT_SLICE points while the
// next one is projected, in the points' order.
// out(points, n) takes canvas points a block at a time.
using Canvas_Points_Out = std::function<void(const CanvasPoint *, int)>;
// pixels, when given, may hand its argument every canvas pixel that a point
// projects onto (each at least once, in any order) more quickly than
// projecting the points, and return true; it is asked only when the order of
// the points cannot show.
using Pixel_Set = std::function<bool(const Canvas_Points_Out &)>;
// mark, when given, may stand for project where the canvas offers pixel
// marks: mark(first, points, count, marks) marks the pixels project would
// give points first .. first + count - 1, given by points.
using Mark_Block = std::function<void(int, const FloatPoints &, int, const Pixel_Marks &)>;
void Draw_Projected_Points(Surface &surface, const ShownPoints &points,
                           const Project_Block &project, const Pixel_Set &pixels = nullptr,
                           const Mark_Block &mark = nullptr);
constexpr int POINT_SLICE = 65536;

#endif
