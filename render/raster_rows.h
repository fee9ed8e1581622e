// Points that lie on a raster, row by row in record order, as images come:
// point k is at (x_low + k mod width, y_low + k div width), the last row
// perhaps short. A redraw can then take each point's x and y from its
// number and read only its third coordinate, a third of the memory.
#ifndef REDUDUV_RENDER_RASTER_ROWS_H
#define REDUDUV_RENDER_RASTER_ROWS_H

#include <cstdint>

#include "model/shown_points.h"

struct RasterRows {
  int32_t x_low = 0, y_low = 0;
  int width = 0;  // 0: the points are not such a raster

  // The raster of points whose x and y are Integer columns laid out so, in
  // rows of 64 to 65,536 points; else width 0. Checked on every core at the
  // first call after a fetch, and kept until the next one.
  static RasterRows Of(const ShownPoints &points);

  // The raster's x and y of point k.
  int32_t X(int64_t k) const { return static_cast<int32_t>(x_low + k % width); }
  int32_t Y(int64_t k) const { return static_cast<int32_t>(y_low + k / width); }
};

#endif
