// Which integer places (x, y) of a file's two Integer columns hold a point:
// a bitmap over the columns' declared ranges, a bit a place, beside a list
// of the points outside them. A 2D view of such a file (an image: points on
// a grid) can then be drawn from the places instead of the points: a canvas
// pixel is marked when a place that holds a point projects onto it, which is
// exactly when one of the points does, and the work grows with the places
// on the canvas rather than with the points.
#ifndef REDUDUV_RENDER_PLANE_OCCUPANCY_H
#define REDUDUV_RENDER_PLANE_OCCUPANCY_H

#include <cstdint>
#include <memory>
#include <vector>

#include "base/canvas_coords.h"
#include "model/shown_points.h"
#include "render/project_points.h"

class PlaneOccupancy {
 public:
  // The occupancy of points whose x and y are Integer columns with declared
  // ranges, when its bitmap takes at most a byte a point; else null. Built
  // on first use on every core, and kept until the next fetch.
  static std::shared_ptr<const PlaneOccupancy> Of(const ShownPoints &points);

  // Hands out every canvas position in [low, high) on both axes that a
  // point projects onto by project, a block at a time, with those of the
  // points beyond the ranges wherever they fall; false (nothing handed out)
  // when project has no tables of the same ranges.
  bool Pixels(const PlaneTables &project, int low, int high, const Canvas_Points_Out &out) const;

  // Built by Of: the bitmap of the places [x_low, x_low + width) x [y_low,
  // y_low + height), a row of whole 64-bit words for each y.
  PlaneOccupancy(int32_t x_low, int32_t y_low, int width, int height);

 private:
  void Build(const ShownPoints &points);

  int32_t x_low_, y_low_;
  int width_, height_, row_words_;
  std::vector<uint64_t> bits_;
  std::vector<int32_t> outside_x_, outside_y_;  // points beyond the ranges
};

#endif
