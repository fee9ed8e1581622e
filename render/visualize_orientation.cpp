// Orientation segments and arrows of the 2.5D view. A file of a million
// elements is computed several points at a time and handed to the surface
// in batches, so both stay far below the X server's own drawing time.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "model/configuration.h"
#include "render/color_scale.h"
#include "render/lanes.h"
#include "render/surface.h"
#include "render/visualize_25d_file.h"

namespace {

const double PI = 3.141592653589793;
const double HEAD_ANGLE = 0.17453292519943295;  // 10 degrees

double Angle_Of(double degrees) { return degrees * PI / 180; }

// Orientation fields are mostly binned, so a million points share a few
// hundred angles: each angle's cosine and sine are computed once per draw.
// The cache keeps exact results: an entry answers only for its own key, an
// angle in degrees or in radians.
class DirectionCache {
 public:
  enum Unit { DEGREES, RADIANS };
  explicit DirectionCache(Unit unit) : unit_(unit) {
    std::fill(std::begin(filled_), std::end(filled_), false);
  }
  void Direction(double angle, double *c, double *s) {
    uint64_t bits;
    std::memcpy(&bits, &angle, sizeof bits);
    // Fibonacci hashing: the top bits of the product mix all bits of the key.
    const size_t slot = (bits * 0x9E3779B97F4A7C15u) >> (64 - SLOT_BITS);
    if (!filled_[slot] || std::memcmp(&key_[slot], &angle, sizeof angle) != 0) {
      const double theta = unit_ == DEGREES ? Angle_Of(angle) : angle;
      key_[slot] = angle;
      cos_[slot] = std::cos(theta);
      sin_[slot] = std::sin(theta);
      filled_[slot] = true;
    }
    *c = cos_[slot];
    *s = sin_[slot];
  }

 private:
  static constexpr int SLOT_BITS = 10;
  static constexpr size_t SLOTS = size_t(1) << SLOT_BITS;
  Unit unit_;
  double key_[SLOTS], cos_[SLOTS], sin_[SLOTS];
  bool filled_[SLOTS];
};

// Points are taken a block at a time; the block's numbers live in static
// storage (the renderers never run twice at once), so drawing allocates
// nothing. A block's lines are one call of the surface: large enough for
// the X server to take them in few writes. Segment directions are looked up
// a step at a time, so that they stay in the processor's first cache.
constexpr int BLOCK = 16384;
constexpr int STEP = 1024;  // divides BLOCK; a multiple of LANES
double step_cos[STEP], step_sin[STEP];
double block_xc[BLOCK], block_yc[BLOCK], block_r[BLOCK];
CanvasSegment block_lines[3 * BLOCK];
Point3D block_points[BLOCK];

// The frame of a point's element: centre (xc, yc) and half-length r in
// pixels, the segment length 2L in data units times the smaller pixel scale.
struct FrameLanes {
  Lanes L, center_x, center_y, scale_x, scale_y, origin, size;
  bool up_right;

  REDUDUV_LANE_HELPER FrameLanes(const PlaneProjection &p, double length) : up_right(p.up_right) {
    Broadcast(length, &L);
    Broadcast(p.center_x, &center_x);
    Broadcast(p.center_y, &center_y);
    Broadcast(p.scale_x, &scale_x);
    Broadcast(p.scale_y, &scale_y);
    Broadcast(p.origin, &origin);
    Broadcast(p.size, &size);
  }

  REDUDUV_LANE_HELPER void X(const Lanes &x, Lanes *out) const {
    *out = (x - center_x) * scale_x + origin;
  }
  REDUDUV_LANE_HELPER void Y(const Lanes &y, Lanes *out) const {
    const Lanes v = (y - center_y) * scale_y + origin;
    *out = up_right ? size - v : v;
  }
  // LANES points from points[0], `available` of them real.
  REDUDUV_LANE_HELPER void Frame(const Point3D *points, int available, Lanes *xc, Lanes *yc,
                                 Lanes *r) const {
    Lanes x, y, z;
    Load_Up_To_Lanes(points, available, &x, &y, &z);
    X(x, xc);
    Y(y, yc);
    Lanes left, right, below, above;
    X(x - L, &left);
    X(x + L, &right);
    Y(y - L, &below);
    Y(y + L, &above);
    Min_Magnitude(right - left, above - below, r);
    *r = 0.5 * *r;
  }
};

double Element_Length() { return 2.0 * configuration.segment_length; }

// The segments of points[0 .. count - 1], whose directions are in
// step_cos and step_sin, into lines.
REDUDUV_VECTOR_CLONES
void Segment_Lanes(const PlaneProjection &project, const Point3D *points, int count,
                   CanvasSegment *lines) {
  const FrameLanes frames(project, Element_Length());
  for (int k = 0; k < count; k += LANES) {
    const int available = std::min(LANES, count - k);
    Lanes xc, yc, r, cos_theta, sin_theta;
    frames.Frame(points + k, available, &xc, &yc, &r);
    std::memcpy(&cos_theta, step_cos + k, sizeof cos_theta);
    std::memcpy(&sin_theta, step_sin + k, sizeof sin_theta);
    const Lanes c = r * cos_theta, s = r * sin_theta;
    // Lane j of each is one coordinate of point j's segment, x1 y1 x2 y2.
    Integer_Lanes x1, y1, x2, y2;
    Canvas_Coordinates(xc - c, &x1);
    Canvas_Coordinates(yc + s, &y1);
    Canvas_Coordinates(xc + c, &x2);
    Canvas_Coordinates(yc - s, &y2);
    Integer_Lanes first[2], second[2];
    Interleave(x1, y1, &first[0], &first[1]);
    Interleave(x2, y2, &second[0], &second[1]);
    // Each store takes two whole segments: from points 2j and 2j + 1.
    for (int pair = 0; 2 * pair < available; pair++) {
      const Integer_Lanes &a = first[pair / 2], &b = second[pair / 2];
      const Integer_Lanes two = pair % 2 == 0
                                    ? __builtin_shufflevector(a, b, 0, 1, 8, 9, 2, 3, 10, 11)
                                    : __builtin_shufflevector(a, b, 4, 5, 12, 13, 6, 7, 14, 15);
      Store_Shorts(lines + k + 2 * pair, two, 2 * pair + 1 < available ? LANES : LANES / 2);
    }
  }
}

// The frames of points[0 .. count - 1] into block_xc, block_yc, block_r.
REDUDUV_VECTOR_CLONES
void Frame_Lanes(const PlaneProjection &project, const Point3D *points, int count) {
  const FrameLanes frames(project, Element_Length());
  for (int k = 0; k < count; k += LANES) {
    Lanes xc, yc, r;
    frames.Frame(points + k, std::min(LANES, count - k), &xc, &yc, &r);
    std::memcpy(block_xc + k, &xc, sizeof xc);
    std::memcpy(block_yc + k, &yc, sizeof yc);
    std::memcpy(block_r + k, &r, sizeof r);
  }
}

bool By_Angle(const FileStyle &f) { return f.angle_coloring != 0; }

// The colour of each of the points[0 .. count - 1] by its angle.
int block_colors[BLOCK];

void Angle_Colors(const FileStyle &f, const Point3D *points, int count) {
  const bool axial = f.angle_coloring == 1;
  for (int j = 0; j < count; j++) {
    const double z = points[j].z;
    block_colors[j] = std::isfinite(z) ? Angle_Color_Index(z, axial) : f.color;
  }
}

// The block's lines, line j in block_colors[j], each run of one colour as
// one call of the surface.
void Draw_Lines_By_Color(Surface &surface, const CanvasSegment *lines, int count) {
  for (int start = 0; start < count;) {
    int end = start + 1;
    while (end < count && block_colors[end] == block_colors[start]) end++;
    surface.Color_Lines(block_colors[start], lines + start, end - start, 1);
    start = end;
  }
}

}  // namespace

// A segment of length 2R through each point at its angle.
void Draw_Orientation_Segments(Surface &surface, const FileStyle &f) {
  DirectionCache directions(DirectionCache::DEGREES);
  for (int first = 0; first < f.n; first += BLOCK) {
    const int count = std::min(BLOCK, f.n - first);
    f.points.Copy(first, count, block_points);
    for (int step = 0; step < count; step += STEP) {
      const Point3D *points = block_points + step;
      const int step_count = std::min(STEP, count - step);
      for (int j = 0; j < step_count; j++)
        directions.Direction(points[j].z, &step_cos[j], &step_sin[j]);
      Segment_Lanes(f.project, points, step_count, block_lines + step);
    }
    if (By_Angle(f)) {
      Angle_Colors(f, block_points, count);
      Draw_Lines_By_Color(surface, block_lines, count);
    } else {
      surface.Color_Lines(f.color, block_lines, count, 1);
    }
  }
}

// An arrow of length R from each point at its angle, its head two strokes of
// 0.4 R at 10 degrees either side of the shaft. Coloured by angle, each run
// of arrows of one colour follows its own colour.
void Draw_Orientation_Arrows(Surface &surface, const FileStyle &f) {
  DirectionCache directions(DirectionCache::RADIANS);
  const bool by_angle = By_Angle(f);
  int current = f.color;
  surface.Color(f.color);
  for (int first = 0; first < f.n; first += BLOCK) {
    const int count = std::min(BLOCK, f.n - first);
    f.points.Copy(first, count, block_points);
    Frame_Lanes(f.project, block_points, count);
    if (by_angle) Angle_Colors(f, block_points, count);
    CanvasSegment *line = block_lines, *run = block_lines;
    const auto add = [&line](int x1, int y1, int x2, int y2) {
      *line++ = CanvasSegment{static_cast<int16_t>(x1), static_cast<int16_t>(y1),
                              static_cast<int16_t>(x2), static_cast<int16_t>(y2)};
    };
    for (int j = 0; j < count; j++) {
      double cos_theta, sin_theta;
      const double theta = Angle_Of(block_points[j].z);
      // An undefined angle has no arrow (its shaft would run from the point
      // to wherever the undefined tip is taken to be).
      if (!std::isfinite(theta)) continue;
      if (by_angle && block_colors[j] != current) {
        surface.Lines(run, static_cast<int>(line - run), 1);
        run = line;
        current = block_colors[j];
        surface.Color(current);
      }
      directions.Direction(theta, &cos_theta, &sin_theta);
      const double xc = block_xc[j], yc = block_yc[j], r = block_r[j];
      const double tx = xc + r * cos_theta, ty = yc - r * sin_theta;
      const double h = 0.4 * r;
      add(To_Canvas_Coordinate(xc), To_Canvas_Coordinate(yc), To_Canvas_Coordinate(tx),
          To_Canvas_Coordinate(ty));
      const double phi[2] = {theta - PI + HEAD_ANGLE, theta - PI - HEAD_ANGLE};
      for (double a : phi) {
        double cos_a, sin_a;
        directions.Direction(a, &cos_a, &sin_a);
        add(To_Canvas_Coordinate(tx), To_Canvas_Coordinate(ty),
            To_Canvas_Coordinate(tx + h * cos_a), To_Canvas_Coordinate(ty - h * sin_a));
      }
    }
    surface.Lines(run, static_cast<int>(line - run), 1);
  }
}
