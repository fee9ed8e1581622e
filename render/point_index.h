// Which point of one file lies under the pointer. A uniform grid over the
// file's fetched coordinates, in data units: the pointer's neighbourhood is
// found through the grid in every view (the 2D mapping is an axis-aligned
// scaling of x and y, the 3D one maps a grid cell into a bounded circle), so
// the index is built once per fetch and never touched by a redraw.
//
// The points of each cell are listed by their numbers in the file, 3 bytes
// each (numbers within blocks of 2^24 points, each block with its own cell
// table): about 3.1 bytes a point in all.
#ifndef REDUDUV_RENDER_POINT_INDEX_H
#define REDUDUV_RENDER_POINT_INDEX_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/vector.h"
#include "model/shown_points.h"
#include "model/view.h"

class PointIndex {
 public:
  // Lists the n points in the grid, replacing what was there.
  void Build(const ShownPoints &points);
  void Clear();
  bool Holds(const ShownPoints &points) const { return points == points_; }
  // Memory the index holds, in bytes.
  size_t Bytes() const;

  // The point whose projected position lies nearest (x, y), at most radius
  // pixels away; of several equally near, the one drawn last (the highest
  // number). -1 when there is none.
  int Nearest_In_Plane(const PlaneProjection &project, double x, double y, double radius) const;
  int Nearest_In_Space(const SpaceProjection &project, double x, double y, double radius) const;

  // The point whose drawn cell holds pixel (x, y): the box from the
  // projections of (p.x - half_x, p.y - half_y) and (p.x + half_x,
  // p.y + half_y), extra pixels wider and higher, rounded as the canvas
  // rounds it. Of overlapping cells, the one drawn last. -1 when none.
  int Cell_At(const PlaneProjection &project, int x, int y, double half_x, double half_y,
              double extra) const;

 private:
  struct Range {
    int first, last;  // inclusive cell numbers along one axis
  };
  int Cell_Of(int axis, double v) const;
  int Voxel_Of(const Point3D &p) const;
  // Calls visit(number) for every point listed in voxels [first, end).
  template <class Visit>
  void For_Points(int first, int end, Visit visit) const;
  // Calls visit(column) for every column (x, y cell pair) overlapping the
  // data rectangle, the one holding (cx, cy) first.
  template <class Visit>
  void For_Columns(double x_lo, double x_hi, double y_lo, double y_hi, Visit visit) const;

  ShownPoints points_;
  int n_ = 0;
  double origin_[3] = {0, 0, 0}, cell_[3] = {1, 1, 1}, inverse_[3] = {1, 1, 1};
  int cells_[3] = {1, 1, 1};
  int voxels_ = 0, blocks_ = 0;
  std::vector<uint32_t> starts_;       // per block: voxels_ + 1 positions
  std::vector<uint8_t> numbers_;       // 3 bytes a point and one byte of padding
  mutable std::vector<float> bounds_;  // per voxel: scratch of the 3D search
};

#endif
