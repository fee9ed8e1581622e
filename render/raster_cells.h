// The cells of an image's points drawn a canvas pixel at a time. When the
// points lie on a raster and a point's cell spans canvas columns that
// depend only on its raster column, and canvas rows that depend only on its
// raster row, the colour a canvas pixel ends with after every cell is
// filled in the points' order is that of the last point whose cell covers
// it. Found for each pixel, that is one box of one pixel a canvas pixel,
// however many points the image has.
#ifndef REDUDUV_RENDER_RASTER_CELLS_H
#define REDUDUV_RENDER_RASTER_CELLS_H

#include <cstdint>
#include <functional>
#include <vector>

#include "base/canvas_coords.h"
#include "render/raster_rows.h"

// Canvas pixels first .. first + size - 1 along one axis; none when size is
// not positive.
struct CellSpan {
  int first = 0, size = 0;
};

// Hands out, through out(boxes, count) and in no particular order, a box of
// one pixel for each pixel of the canvas [0, canvas)^2 that a cell covers,
// in the colour it ends with when the cells of points 0 .. n - 1 of raster
// are filled one after another: point k's cell takes columns[k mod width]
// by rows[k div width], in colour color_of(k), or nothing when that is
// negative. color_of may run on several threads at once.
void Draw_Raster_Cells(const RasterRows &raster, int64_t n, const std::vector<CellSpan> &columns,
                       const std::vector<CellSpan> &rows, int canvas,
                       const std::function<int(int64_t)> &color_of,
                       const std::function<void(const ColorBox *, int)> &out);

#endif
