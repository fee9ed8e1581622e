// Orthographic points marked straight on the canvas: exactly the pixels
// that projecting them gives, however near a halfway point between two
// pixels a point falls, and nothing for points off the canvas or not
// numbers.
#include <cmath>
#include <limits>
#include <random>
#include <set>

#include "render/mark_points.h"
#include "render/project_points.h"
#include "render/raster_rows.h"
#include "render_test_support.h"

namespace {

const float NaN = std::numeric_limits<float>::quiet_NaN();
const float Inf = std::numeric_limits<float>::infinity();

// The pixels Project_Space_Points gives, marked on a canvas of size^2.
std::vector<uint8_t> Projected(const SpaceProjection &project, const FloatPoints &points, int n,
                               int size) {
  std::vector<CanvasPoint> screen(n);
  Project_Space_Points(project, points, screen.data(), n);
  std::vector<uint8_t> marks(size * size + 1, 0);
  for (const CanvasPoint &p : screen)
    if (p.x >= 0 && p.y >= 0 && p.x < size && p.y < size) marks[p.y * size + p.x] = 1;
  return marks;
}

std::vector<uint8_t> Marked(const SpaceProjection &project, const FloatPoints &points, int n,
                            int size) {
  std::vector<uint8_t> marks(size * size + 1, 0);
  Pixel_Marks canvas;
  canvas.bytes = marks.data();
  canvas.size = size;
  Mark_Orthographic_Points(project, points, n, canvas);
  marks.back() = 0;  // the byte of points off the canvas
  return marks;
}

class MarkPointsTest : public RenderTest {};

// A canvas coordinate crosses a halfway point in steps finer than the short
// route's rounding: one coordinate of the points moves a float at a time
// and barely moves the picture (the view's right or up vector is almost
// along the line of sight for that axis), and the origin puts the crossing
// in the middle. Steps of several sizes, down to far finer than the
// mapping's own rounding.
TEST_F(MarkPointsTest, PixelsAtHalfwayPointsAreTheProjections) {
  struct Case {
    const char *what;
    double tiny;       // how little the swept coordinate moves the picture
    bool z, canvas_y;  // the swept coordinate (else x), the canvas coordinate at the point
  } cases[] = {
      {"z moves x", 1e-12, true, false},    {"z moves y", 1e-12, true, true},
      {"z moves y more", 1e-6, true, true}, {"z moves x most", 1e-3, true, false},
      {"x moves y", 1e-9, false, true},     {"x moves x most", 1e-3, false, false},
  };
  for (const Case &c : cases) {
    SpaceProjection project = {};
    project.projection = PROJECTION_ORTHOGRAPHIC;
    project.stretch_y = 1.3;
    project.stretch_z = 0.7;
    project.center = {0.125, -3.5, 2.25};
    project.scale = 173.3;
    // Right and up perpendicular to the line of sight but for `tiny`.
    if (c.z) {
      project.direction = {0, c.tiny, 1};
      project.right = c.canvas_y ? Point3D{0.96, 0.28, 0.05} : Point3D{0.96, 0.28, 0};
      project.up = c.canvas_y ? Point3D{-0.28, 0.96, 0} : Point3D{-0.28, 0.96, 0.05};
    } else {
      project.direction = {0, 0, 1};
      project.right = c.canvas_y ? Point3D{0.9, -0.1, 0.2} : Point3D{c.tiny, 0.9, 0.3};
      project.up = c.canvas_y ? Point3D{c.tiny, 0.9, 0.3} : Point3D{0.9, -0.1, 0.2};
    }
    // The start's y puts the other canvas coordinate 50.5 pixels from this
    // one (canvas x and y move apart as y does), and the origin puts this
    // one on the halfway point 100.5.
    float start[3] = {123.25f, -77.5f, 1000.0f};
    double cx, cy;
    const auto apart = [&](float at_y) {
      project(start[0], at_y, start[2], &cx, &cy);
      return c.canvas_y ? cy - cx : cx - cy;
    };
    const double apart_0 = apart(start[1]), slope = apart(start[1] + 1.0f) - apart_0;
    start[1] = static_cast<float>(start[1] + (50.5 - apart_0) / slope);
    project(start[0], start[1], start[2], &cx, &cy);
    project.origin = 100.5 - (c.canvas_y ? cy : cx);

    const int n = 40001, swept = c.z ? 2 : 0;
    std::vector<float> coordinates[3];
    for (int i = 0; i < 3; i++) coordinates[i].assign(n, start[i]);
    float value = start[swept];
    for (int k = 0; k < n / 2; k++) value = std::nextafter(value, -Inf);
    for (float &v : coordinates[swept]) v = value, value = std::nextafter(value, Inf);

    const FloatPoints points = {coordinates[0].data(), coordinates[1].data(),
                                coordinates[2].data()};
    std::set<int> crossed, other;
    for (int k = 0; k < n; k++) {
      project(coordinates[0][k], coordinates[1][k], coordinates[2][k], &cx, &cy);
      crossed.insert(To_Canvas_Coordinate(c.canvas_y ? cy : cx));
      other.insert(To_Canvas_Coordinate(c.canvas_y ? cx : cy));
    }
    ASSERT_EQ(crossed, (std::set<int>{100, 101})) << c.what << ": no halfway point crossed";
    ASSERT_TRUE(*other.begin() >= 0 && *other.rbegin() < 128) << c.what << ": off the canvas";
    // One point at a time too: a whole crossing in one canvas pixel would
    // hide a point on the wrong side.
    for (int k = 0; k < n; k += 997) {
      const FloatPoints one = {points.x + k, points.y + k, points.z + k};
      ASSERT_TRUE(Marked(project, one, 1, 128) == Projected(project, one, 1, 128))
          << c.what << ", point " << k;
    }
    for (int first = 0; first + 16 <= n; first += 16) {
      const FloatPoints some = {points.x + first, points.y + first, points.z + first};
      ASSERT_TRUE(Marked(project, some, 16, 128) == Projected(project, some, 16, 128))
          << c.what << ", points from " << first;
    }
  }
}

// Images: x and y taken from the points' numbers, only z read. Rasters wide
// and narrow (rows of fewer points than a vector take the mapping's steps),
// at negative places, marked a block at a time with blocks that start and
// end inside rows; z as floats, with values that are not numbers, and as
// integers.
TEST_F(MarkPointsTest, RasterPointsAreMarkedAsProjected) {
  const struct {
    int32_t x_low, y_low;
    int width;
  } rasters[] = {{0, 0, 100}, {-7, 5, 17}, {3, -2, 1}, {0, 0, 15}, {-40, -30, 81}};
  std::mt19937 random(3);
  std::uniform_real_distribution<float> value(-3.0f, 3.0f);
  const int n = 3001;
  std::vector<float> z(n);
  std::vector<int32_t> zi(n);
  for (int k = 0; k < n; k++) z[k] = value(random), zi[k] = int32_t(random() % 5) - 2;
  z[10] = NaN, z[500] = Inf, z[1234] = -1e30f;
  for (const auto &r : rasters) {
    RasterRows raster;
    raster.x_low = r.x_low, raster.y_low = r.y_low, raster.width = r.width;
    std::vector<float> x(n), y(n);
    for (int k = 0; k < n; k++) x[k] = float(raster.X(k)), y[k] = float(raster.Y(k));
    for (double zoom : {1.0, 4.0, 1e25}) {
      const Point3D extent = {float(r.width), float((n - 1) / r.width + 1), 3};
      view.box_min = {r.x_low - 1.0, r.y_low - 1.0, -3};
      view.box_max = {r.x_low + extent.x, r.y_low + extent.y, 3};
      view.box_center = {r.x_low + extent.x / 2, r.y_low + extent.y / 2, 0};
      view.box_radius = std::sqrt(extent.x * extent.x + extent.y * extent.y + 9);
      view.mode = VIEW_3D;
      configuration.projection_3D = PROJECTION_ORTHOGRAPHIC;
      Set_View_All(2);
      Set_Camera3D_Polar_Coordinates(0.4, 0.9, 4);
      view.scale_3D *= zoom;
      const SpaceProjection project = Current_Space_Projection();
      const OrthographicMarks marking(project, raster);
      for (bool integers : {false, true}) {
        FloatPoints points = {x.data(), y.data(), z.data()};
        if (integers) points.z = nullptr, points.zi = zi.data();
        const std::vector<uint8_t> want = Projected(project, points, n, 512);
        std::vector<uint8_t> marks(512 * 512 + 1, 0);
        for (int first = 0; first < n; first += 700) {
          FloatPoints block = {nullptr, nullptr, integers ? nullptr : z.data() + first};
          if (integers) block.zi = zi.data() + first;
          marking.Mark(first, block, std::min(700, n - first), Pixel_Marks{marks.data(), 512});
        }
        marks.back() = 0;
        EXPECT_TRUE(marks == want)
            << "width " << r.width << ", zoom " << zoom << (integers ? ", integers" : ", floats");
        if (zoom == 1.0) {
          EXPECT_GT(std::count(want.begin(), want.end(), 1), 100) << "few points on the canvas";
        }
      }
    }
  }
}

// Points of a large box whose canvas coordinates lie within a thousandth of
// a pixel of a halfway point: there the single-precision route's own
// rounding matters, and varies from point to point.
TEST_F(MarkPointsTest, PointsNearHalfwayPointsAreMarkedAsProjected) {
  view.box_min = {-3000, -3000, -3000};
  view.box_max = {3000, 3000, 3000};
  view.box_center = {0, 0, 0};
  view.box_radius = std::sqrt(27.0) * 3000;
  view.mode = VIEW_3D;
  configuration.projection_3D = PROJECTION_ORTHOGRAPHIC;
  configuration.scale_Y_3D = 1.3;
  Set_View_All(2);
  Set_Camera3D_Polar_Coordinates(0.3, 0.7, 4);
  const SpaceProjection project = Current_Space_Projection();

  std::mt19937 random(7);
  std::uniform_real_distribution<float> value(-3000.0f, 3000.0f);
  std::vector<float> x, y, z;
  while (x.size() < 4000) {
    const float p[3] = {value(random), value(random), value(random)};
    double cx, cy;
    project(p[0], p[1], p[2], &cx, &cy);
    const bool on = cx >= 0 && cy >= 0 && cx < 511 && cy < 511;
    const double near =
        std::min(std::fabs(cx - std::floor(cx) - 0.5), std::fabs(cy - std::floor(cy) - 0.5));
    if (on && near < 1e-3) x.push_back(p[0]), y.push_back(p[1]), z.push_back(p[2]);
  }
  for (size_t first = 0; first < x.size(); first += 16) {
    const FloatPoints some = {x.data() + first, y.data() + first, z.data() + first};
    ASSERT_TRUE(Marked(project, some, 16, 512) == Projected(project, some, 16, 512))
        << "points from " << first;
  }
}

// Ordinary views of floats, of integers (beyond 2^24 too, where they stand
// for the floats they convert to) and of values that are not numbers, far
// away or huge; canvases large and small; counts that leave every remainder
// after the vectors.
TEST_F(MarkPointsTest, EveryPointsPixelIsMarked) {
  std::mt19937 random(99);
  std::uniform_real_distribution<float> value(-3.0f, 3.0f);
  std::vector<float> x, y, z;
  std::vector<int32_t> xi, yi, zi;
  for (int k = 0; k < 5000; k++) {
    x.push_back(value(random)), y.push_back(value(random)), z.push_back(value(random));
    xi.push_back(int32_t(random() % 9) - 4), yi.push_back(int32_t(random() % 7) - 3);
    zi.push_back(int32_t(random() % 5) - 2);
  }
  const float awkward[] = {NaN, Inf, -Inf, 1e30f, -1e30f, 3e38f, 1e-30f, 0.5f, -0.0f, 1e6f};
  for (int k = 0; k < 10; k++) x[40 + k] = y[90 + 3 * k] = z[200 + 7 * k] = awkward[k];
  const int32_t huge[] = {INT32_MAX, INT32_MIN, 16777217, -16777219, 1 << 30};
  for (int k = 0; k < 5; k++) xi[60 + k] = yi[70 + 2 * k] = zi[80 + 3 * k] = huge[k];

  const FloatPoints kinds[] = {{x.data(), y.data(), z.data()},
                               {nullptr, nullptr, z.data(), xi.data(), yi.data(), nullptr},
                               {nullptr, nullptr, nullptr, xi.data(), yi.data(), zi.data()}};
  const struct {
    double elevation, azimuth, distance, stretch, zoom;
  } views[] = {{0.3, 0.7, 4, 1.0, 1.0},
               {1.2, -2.5, 3, 2.5, 1.0},
               {0, 0, 2, 1.0, 1.0},
               {-0.4, 3.0, 4, 0.5, 4.0},
               {1.5707963, 0, 3, 1.0, 1.0},
               // Scales beyond what floats carry: the formula's steps draw.
               {0.3, 0.7, 4, 1.0, 1e-25},
               {0.3, 0.7, 4, 1.0, 1e25}};
  for (const auto &v : views) {
    view.box_min = {-3, -3, -3};
    view.box_max = {3, 3, 3};
    view.box_center = {0, 0, 0};
    view.box_radius = std::sqrt(27.0);
    view.mode = VIEW_3D;
    configuration.projection_3D = PROJECTION_ORTHOGRAPHIC;
    configuration.scale_Y_3D = v.stretch;
    configuration.scale_Z_3D = 1.0 / v.stretch;
    Set_View_All(2);
    Set_Camera3D_Polar_Coordinates(v.elevation, v.azimuth, v.distance);
    view.scale_3D *= v.zoom;
    const SpaceProjection project = Current_Space_Projection();
    for (const FloatPoints &points : kinds)
      for (int size : {512, 37})
        for (int n : {0, 1, 15, 16, 17, 33, 5000}) {
          const std::vector<uint8_t> want = Projected(project, points, n, size);
          EXPECT_TRUE(Marked(project, points, n, size) == want)
              << "elevation " << v.elevation << ", size " << size << ", n " << n
              << (points.xi ? ", integers" : ", floats");
          if (n == 5000 && size == 512 && v.zoom == 1.0) {
            EXPECT_GT(std::count(want.begin(), want.end(), 1), 20) << "few points on the canvas";
          }
        }
  }
}

}  // namespace
