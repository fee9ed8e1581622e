#include "render/point_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/canvas_coords.h"
#include "hqm_cores.h"

namespace {

// Points are numbered within blocks of this many, so that 3 bytes hold a
// number; each block has its own table of where each cell's list begins.
constexpr int kBlockBits = 24;
constexpr int kBlockSize = 1 << kBlockBits;
// About this many points to a grid cell: few enough that a cell is read in
// microseconds, many enough that the cell tables stay small beside the
// point numbers (4 bytes a cell).
constexpr int kPointsPerCell = 64;
constexpr int kMostCellsPerAxis = 4096;
// Cells are widened by this share of their size when bounding distances: a
// coordinate rounded at a cell's edge may have been listed in its neighbour.
constexpr double kCellSlack = 0.01;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

uint32_t Read_Number(const uint8_t *at) {
  return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16;
}

void Write_Number(uint8_t *at, uint32_t number) {
  at[0] = uint8_t(number);
  at[1] = uint8_t(number >> 8);
  at[2] = uint8_t(number >> 16);
}

// The data point that the plane projection shows at canvas (x, y).
void Plane_Inverse(const PlaneProjection &p, double x, double y, double *dx, double *dy) {
  *dx = (x - p.origin) / p.scale_x + p.center_x;
  const double v = p.up_right ? p.size - y : y;
  *dy = (v - p.origin) / p.scale_y + p.center_y;
}

double Axis_Value(const Point3D &p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

// Least canvas distance from (x, y) of the perspective images of a ball.
// The view maps a point q to canvas X - x = Nx(q) / D(q), Y - y = Ny(q) / D(q)
// with Nx, Ny and D linear in q (D is the depth before the camera, times the
// pixel size). Over a ball of radius rho, |Nx| is at least |Nx(c)| less rho
// times its gradient's length and |D| at most |D(c)| plus rho times its own:
// bounds that hold for whatever frame the view's axes form.
struct PerspectiveBound {
  const SpaceProjection *view;
  Point3D gradient_x, gradient_y;
  double offset_x, offset_y;  // what the pointer adds to the numerators per unit of depth
  bool near_canvas_origin;    // a point in the camera's own plane shows at (0, 0)

  PerspectiveBound(const SpaceProjection &p, double x, double y, double radius) : view(&p) {
    const Point3D back = {p.camera.x - p.center.x, p.camera.y - p.center.y,
                          p.camera.z - p.center.z};
    offset_x = Dot3D(&back, &p.right) + p.pixel_size * (p.origin - x);
    offset_y = -Dot3D(&back, &p.up) + p.pixel_size * (p.origin - y);
    const double f = p.focal_length;
    const Point3D &d = p.direction;
    gradient_x = {f * p.right.x + offset_x * d.x, f * p.right.y + offset_x * d.y,
                  f * p.right.z + offset_x * d.z};
    gradient_y = {-f * p.up.x + offset_y * d.x, -f * p.up.y + offset_y * d.y,
                  -f * p.up.z + offset_y * d.z};
    near_canvas_origin = std::hypot(x, y) <= radius + 1.0;
  }

  // q: the ball's centre, stretched as the view stretches.
  double operator()(const Point3D &q, double rho) const {
    const SpaceProjection &p = *view;
    const Point3D from_camera = {q.x - p.camera.x, q.y - p.camera.y, q.z - p.camera.z};
    const Point3D from_center = {q.x - p.center.x, q.y - p.center.y, q.z - p.center.z};
    const double depth = Dot3D(&from_camera, &p.direction);
    // A ball crossing the camera's own plane may hold a point shown at (0, 0).
    if (near_canvas_origin && std::fabs(depth) <= rho) return 0.0;
    const double nx = p.focal_length * Dot3D(&from_center, &p.right) + offset_x * depth;
    const double ny = -p.focal_length * Dot3D(&from_center, &p.up) + offset_y * depth;
    const double least_x = std::max(0.0, std::fabs(nx) - Length3D(&gradient_x) * rho);
    const double least_y = std::max(0.0, std::fabs(ny) - Length3D(&gradient_y) * rho);
    const double most_d = (std::fabs(depth) + rho) * std::fabs(p.pixel_size);
    return std::hypot(least_x, least_y) / most_d;
  }
};

}  // namespace

void PointIndex::Clear() {
  points_ = ShownPoints();
  n_ = 0;
  voxels_ = blocks_ = 0;
  starts_ = {};
  numbers_ = {};
  bounds_ = {};
}

size_t PointIndex::Bytes() const {
  return numbers_.capacity() + starts_.capacity() * sizeof(uint32_t) +
         bounds_.capacity() * sizeof(float);
}

int PointIndex::Cell_Of(int axis, double v) const {
  const double t = (v - origin_[axis]) * inverse_[axis];
  if (!(t >= 0.0)) return 0;  // also NaN
  return t < cells_[axis] ? int(t) : cells_[axis] - 1;
}

int PointIndex::Voxel_Of(const Point3D &p) const {
  return (Cell_Of(0, p.x) * cells_[1] + Cell_Of(1, p.y)) * cells_[2] + Cell_Of(2, p.z);
}

void PointIndex::Build(const ShownPoints &points) {
  Clear();
  points_ = points;
  n_ = points.size();
  if (n_ == 0) return;

  // The grid spans the finite coordinates; others go to the edge cells,
  // where no distance test ever picks them.
  // Each core takes stretches of a million points and keeps its own bounds.
  constexpr int STRETCH = 1 << 20;
  const int stretches = int((static_cast<long long>(n_) + STRETCH - 1) / STRETCH);
  struct Bounds {
    double lo[3] = {kInfinity, kInfinity, kInfinity}, hi[3] = {-kInfinity, -kInfinity, -kInfinity};
  };
  std::vector<Bounds> bounds(HQMCoreThreads(stretches));
  HQMRunOnEveryCore(stretches, [&](int thread, int s) {
    Bounds &b = bounds[thread];
    const int first = s * STRETCH, count = int(std::min<long long>(STRETCH, n_ - 1LL * first));
    For_Point_Blocks(points, first, count, [&](int, const Point3D *block, int in_block) {
      for (int j = 0; j < in_block; j++)
        for (int a = 0; a < 3; a++) {
          const double v = Axis_Value(block[j], a);
          if (!std::isfinite(v)) continue;
          b.lo[a] = std::min(b.lo[a], v);
          b.hi[a] = std::max(b.hi[a], v);
        }
    });
  });
  double lo[3] = {kInfinity, kInfinity, kInfinity}, hi[3] = {-kInfinity, -kInfinity, -kInfinity};
  for (const Bounds &b : bounds)
    for (int a = 0; a < 3; a++) {
      lo[a] = std::min(lo[a], b.lo[a]);
      hi[a] = std::max(hi[a], b.hi[a]);
    }

  // As many cells on every axis that has an extent, whatever the extent: the
  // 3D view stretches the axes to one extent ("View All"), where the cells
  // then are cubes. A flat axis (one value, or none finite) has one cell of
  // no width.
  double extent[3];
  int live = 0;
  for (int a = 0; a < 3; a++) {
    extent[a] = hi[a] - lo[a];
    if (extent[a] > 0.0 && std::isfinite(extent[a]))
      live++;
    else
      extent[a] = 0.0;
  }
  const double target = std::max(1, n_ / kPointsPerCell);
  const double per_axis = live > 0 ? std::pow(target, 1.0 / live) : 1.0;
  long long voxels = 1;
  for (int a = 0; a < 3; a++) {
    cells_[a] =
        extent[a] > 0.0 ? int(std::clamp(per_axis + 0.5, 1.0, double(kMostCellsPerAxis))) : 1;
    voxels *= cells_[a];
  }
  while (voxels > 2 * target + 64) {  // rounding up on every axis overshot
    int *widest = std::max_element(cells_, cells_ + 3);
    voxels = voxels / *widest * ((*widest + 1) / 2);
    *widest = (*widest + 1) / 2;
  }
  for (int a = 0; a < 3; a++) {
    origin_[a] = std::isfinite(lo[a]) ? lo[a] : 0.0;
    cell_[a] = extent[a] > 0.0 ? extent[a] / cells_[a] : 0.0;
    inverse_[a] = extent[a] > 0.0 ? cells_[a] / extent[a] : 0.0;
  }
  voxels_ = int(voxels);
  blocks_ = int((static_cast<long long>(n_) + kBlockSize - 1) / kBlockSize);

  // A counting sort by cell, block by block (each block on a core of its
  // own: its table and its numbers are its own): count, sum up, place.
  const size_t stride = size_t(voxels_) + 1;
  starts_.assign(size_t(blocks_) * stride, 0);
  numbers_.assign(size_t(n_) * 3 + 1, 0);
  HQMRunOnEveryCore(blocks_, [&](int, int b) {
    uint32_t *starts = &starts_[size_t(b) * stride];
    const int base = b * kBlockSize, end = int(std::min<long long>(n_, 1LL * base + kBlockSize));
    For_Point_Blocks(points, base, end - base, [&](int, const Point3D *block, int count) {
      for (int j = 0; j < count; j++) starts[Voxel_Of(block[j]) + 1]++;
    });
    for (int v = 0; v < voxels_; v++) starts[v + 1] += starts[v];
    std::vector<uint32_t> next(starts, starts + voxels_);
    For_Point_Blocks(points, base, end - base, [&](int first, const Point3D *block, int count) {
      for (int j = 0; j < count; j++) {
        const size_t at = size_t(base) + next[Voxel_Of(block[j])]++;
        Write_Number(&numbers_[at * 3], uint32_t(first + j - base));
      }
    });
  });
}

template <class Visit>
void PointIndex::For_Points(int first, int end, Visit visit) const {
  const size_t stride = size_t(voxels_) + 1;
  for (int b = 0; b < blocks_; b++) {
    const uint32_t *starts = &starts_[size_t(b) * stride];
    const size_t base = size_t(b) * kBlockSize;
    for (uint32_t k = starts[first]; k < starts[end]; k++)
      visit(int(base + Read_Number(&numbers_[(base + k) * 3])));
  }
}

template <class Visit>
void PointIndex::For_Columns(double x_lo, double x_hi, double y_lo, double y_hi,
                             Visit visit) const {
  const int x0 = Cell_Of(0, x_lo), x1 = Cell_Of(0, x_hi);
  const int y0 = Cell_Of(1, y_lo), y1 = Cell_Of(1, y_hi);
  // The middle column first: the nearest point is most likely there, and
  // finding it early lets the distance bound pass over the others.
  const int mx = Cell_Of(0, 0.5 * (x_lo + x_hi)), my = Cell_Of(1, 0.5 * (y_lo + y_hi));
  visit(mx, my);
  for (int ix = x0; ix <= x1; ix++)
    for (int iy = y0; iy <= y1; iy++)
      if (ix != mx || iy != my) visit(ix, iy);
}

// How far v lies from cell i of an axis, in data units; the edge cells reach
// out to infinity, since they also hold what lies beyond the grid.
static double Gap(double origin, double cell, int cells, int i, double v) {
  const double slack = kCellSlack * cell;
  const double lo = i == 0 ? -kInfinity : origin + i * cell - slack;
  const double hi = i == cells - 1 ? kInfinity : origin + (i + 1) * cell + slack;
  return std::max({0.0, lo - v, v - hi});
}

int PointIndex::Nearest_In_Plane(const PlaneProjection &project, double x, double y,
                                 double radius) const {
  if (n_ == 0) return -1;
  const double sx = std::fabs(project.scale_x), sy = std::fabs(project.scale_y);
  double dx, dy;
  Plane_Inverse(project, x, y, &dx, &dy);
  const double rx = radius / sx, ry = radius / sy;
  if (!std::isfinite(dx) || !std::isfinite(dy) || !std::isfinite(rx) || !std::isfinite(ry))
    return -1;

  double best = radius * radius;
  int found = -1;
  For_Columns(dx - rx, dx + rx, dy - ry, dy + ry, [&](int ix, int iy) {
    const double gx = Gap(origin_[0], cell_[0], cells_[0], ix, dx) * sx;
    const double gy = Gap(origin_[1], cell_[1], cells_[1], iy, dy) * sy;
    if (gx * gx + gy * gy > best) return;
    const int first = (ix * cells_[1] + iy) * cells_[2];
    For_Points(first, first + cells_[2], [&](int j) {
      double cx, cy;
      const Point3D p = points_[j];
      project(p.x, p.y, &cx, &cy);
      const double d = (cx - x) * (cx - x) + (cy - y) * (cy - y);
      if (d < best || (d == best && j > found)) {
        best = d;
        found = j;
      }
    });
  });
  return found;
}

int PointIndex::Cell_At(const PlaneProjection &project, int x, int y, double half_x, double half_y,
                        double extra) const {
  if (n_ == 0) return -1;
  const double sx = std::fabs(project.scale_x), sy = std::fabs(project.scale_y);
  double dx, dy;
  Plane_Inverse(project, x, y, &dx, &dy);
  // A drawn box holding the pixel has its point within its half-size and the
  // rounding of its edges.
  const double mx = std::fabs(half_x) + (extra + 2.0) / sx;
  const double my = std::fabs(half_y) + (extra + 2.0) / sy;
  if (!std::isfinite(dx) || !std::isfinite(dy) || !std::isfinite(mx) || !std::isfinite(my))
    return -1;

  int found = -1;
  For_Columns(dx - mx, dx + mx, dy - my, dy + my, [&](int ix, int iy) {
    const int first = (ix * cells_[1] + iy) * cells_[2];
    For_Points(first, first + cells_[2], [&](int j) {
      if (j <= found) return;
      const Point3D p = points_[j];
      if (std::fabs(p.x - dx) > mx || std::fabs(p.y - dy) > my) return;
      double x1, y1, x2, y2;
      project(p.x - half_x, p.y - half_y, &x1, &y1);
      project(p.x + half_x, p.y + half_y, &x2, &y2);
      const int left = To_Canvas_Coordinate(x1), top = To_Canvas_Coordinate(y1);
      const int w = To_Canvas_Coordinate(x2 - x1 + extra),
                h = To_Canvas_Coordinate(y2 - y1 + extra);
      if (x >= left && x < left + w && y >= top && y < top + h) found = j;
    });
  });
  return found;
}

int PointIndex::Nearest_In_Space(const SpaceProjection &project, double x, double y,
                                 double radius) const {
  if (n_ == 0) return -1;
  const bool perspective = project.projection == PROJECTION_PERSPECTIVE;
  if (!perspective && project.projection != PROJECTION_ORTHOGRAPHIC) return -1;

  // Every cell, stretched as the projection stretches it, lies within a
  // sphere of this radius around its centre.
  const double sy = std::fabs(project.stretch_y), sz = std::fabs(project.stretch_z);
  const double ex = cell_[0], ey = cell_[1] * sy, ez = cell_[2] * sz;
  const double rho = 0.5 * (1.0 + kCellSlack) * std::sqrt(ex * ex + ey * ey + ez * ez);

  // First every cell's least distance from (x, y) on the canvas, and the
  // cell most likely to hold the nearest point.
  bounds_.resize(voxels_);
  int seed = -1;
  double seed_distance = kInfinity;
  const PerspectiveBound perspective_bound(project, x, y, radius);
  const size_t stride = size_t(voxels_) + 1;
  for (int v = 0; v < voxels_; v++) {
    bool empty = true;
    for (int b = 0; b < blocks_ && empty; b++)
      empty = starts_[size_t(b) * stride + v] == starts_[size_t(b) * stride + v + 1];
    if (empty) {
      bounds_[v] = float(kInfinity);
      continue;
    }
    const int iz = v % cells_[2], iy = v / cells_[2] % cells_[1], ix = v / cells_[2] / cells_[1];
    const double c[3] = {origin_[0] + (ix + 0.5) * cell_[0], origin_[1] + (iy + 0.5) * cell_[1],
                         origin_[2] + (iz + 0.5) * cell_[2]};
    double bound, distance;
    if (perspective) {
      const Point3D q = {c[0], c[1] * project.stretch_y, c[2] * project.stretch_z};
      bound = perspective_bound(q, rho);
      distance = bound;
    } else {
      double cx, cy;
      project(c[0], c[1], c[2], &cx, &cy);
      distance = std::hypot(cx - x, cy - y);
      bound = distance - rho * std::fabs(project.scale);
    }
    // Kept a little short: the float must not round the bound up.
    bounds_[v] = std::isnan(bound) ? 0.0f : float(std::max(bound, 0.0) * 0.999);
    if (distance < seed_distance) {
      seed_distance = distance;
      seed = v;
    }
  }

  double best = radius * radius;
  int found = -1;
  auto scan = [&](int v) {
    For_Points(v, v + 1, [&](int j) {
      double cx, cy;
      const Point3D p = points_[j];
      project(p.x, p.y, p.z, &cx, &cy);
      const double d = (cx - x) * (cx - x) + (cy - y) * (cy - y);
      if (d < best || (d == best && j > found)) {
        best = d;
        found = j;
      }
    });
  };
  if (seed >= 0) scan(seed);
  for (int v = 0; v < voxels_; v++) {
    const double bound = bounds_[v];
    if (v != seed && bound * bound <= best) scan(v);
  }
  return found;
}
