// Points projected and marked on the canvas in one pass, for the 3D view's
// orthographic projection: when only the canvas draws, a point's pixel is
// all that is needed, and the loop can skip writing canvas points out.
#ifndef REDUDUV_RENDER_MARK_POINTS_H
#define REDUDUV_RENDER_MARK_POINTS_H

#include <memory>

#include "model/shown_points.h"
#include "model/view.h"
#include "render/canvas.h"
#include "render/raster_rows.h"

struct OrthographicForm;

class OrthographicMarks {
 public:
  // For a view whose projection is orthographic. raster, when its width is
  // not 0, is where the points lie: their x and y are then not read.
  OrthographicMarks(const SpaceProjection &project, const RasterRows &raster = RasterRows{});
  ~OrthographicMarks();

  // Marks the pixel that Project_Space_Points gives each of points first ..
  // first + n - 1, given from first on by points: exactly those pixels, and
  // nothing for the points off the canvas. May run on several threads at
  // once.
  void Mark(int first, const FloatPoints &points, int n, const Pixel_Marks &marks) const;

 private:
  const SpaceProjection project_;
  const RasterRows raster_;
  const std::unique_ptr<const OrthographicForm> form_;
};

// Points 0 .. n - 1 marked so, for a single call.
void Mark_Orthographic_Points(const SpaceProjection &project, const FloatPoints &points, int n,
                              const Pixel_Marks &marks);

#endif
