// The array projections of the 2D and 3D renderers give exactly the pixels of
// the single-point mappings, and slices of a large file reach the canvas in
// order.
#include <cmath>
#include <limits>
#include <random>

#include "render/project_points.h"
#include "render_test_support.h"

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

class ProjectPointsTest : public RenderTest {
 protected:
  // Awkward values first (halfway cases, zeros of both signs, beyond 16
  // bits, NaN, infinities), then many ordinary ones.
  static std::vector<Point3D> Test_Points() {
    std::vector<Point3D> p = {{0.5, 1.5, 2.5},
                              {-0.5, -1.5, -2.5},
                              {-0.0, 0.0, -0.0},
                              {255.5, 256.5, 0.5},
                              {1e6, -1e6, 1e6},
                              {NaN, 1, 2},
                              {1, NaN, 2},
                              {1, 2, NaN},
                              {Inf, -Inf, 0},
                              {-Inf, 3, Inf},
                              {32767.5, -32768.5, 1},
                              {7, 7, 7}};
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> value(-3.0, 3.0);
    // As a dataset's columns hold them: floats.
    for (int k = 0; k < 997; k++)
      p.push_back({float(value(random)), float(value(random)), float(value(random))});
    return p;
  }

  static std::vector<CanvasPoint> Pixels(const std::vector<Point3D> &points,
                                         void (*project)(const Point3D *, double *, double *)) {
    std::vector<CanvasPoint> out;
    for (const Point3D &p : points) {
      double cx = 0.0, cy = 0.0;
      project(&p, &cx, &cy);
      out.push_back({To_Canvas_Coordinate(cx), To_Canvas_Coordinate(cy)});
    }
    return out;
  }

  static void Plane(const Point3D *p, double *cx, double *cy) {
    const Point2D q = {p->x, p->y};
    Project2D(&q, cx, cy);
  }

  static void Expect_Same(const std::vector<CanvasPoint> &want, const std::vector<CanvasPoint> &got,
                          const std::string &what) {
    ASSERT_EQ(want.size(), got.size());
    for (size_t k = 0; k < want.size(); k++) {
      ASSERT_EQ(want[k].x, got[k].x) << what << ", point " << k;
      ASSERT_EQ(want[k].y, got[k].y) << what << ", point " << k;
    }
  }

  // Prefixes that leave every kind of remainder after the vectors, and the
  // whole array. The points' values must be floats.
  template <class Project>
  void Expect_Matches(const std::vector<Point3D> &points, const std::vector<CanvasPoint> &want,
                      Project project_array, const std::string &what) {
    std::vector<float> x, y, z;
    for (const Point3D &p : points) {
      x.push_back(float(p.x)), y.push_back(float(p.y)), z.push_back(float(p.z));
      ASSERT_TRUE(x.back() == p.x || std::isnan(p.x)) << what << ": not a float";
    }
    const FloatPoints columns = {x.data(), y.data(), z.data()};
    for (size_t n : {size_t(0), size_t(1), size_t(3), size_t(5), size_t(8), size_t(11), size_t(15),
                     size_t(17), points.size()}) {
      if (n > points.size()) continue;
      std::vector<CanvasPoint> got(n, CanvasPoint{1, 1});
      project_array(columns, got.data(), int(n));
      Expect_Same(std::vector<CanvasPoint>(want.begin(), want.begin() + long(n)), got,
                  what + ", n = " + std::to_string(n));
    }
  }

  void Set_Camera(double elevation, double azimuth, double distance) {
    view.box_min = {-1, -1, -1};
    view.box_max = {1, 1, 1};
    view.box_center = {0, 0, 0};
    view.box_radius = std::sqrt(3.0);
    view.mode = VIEW_3D;
    Set_View_All(2);
    Set_Camera3D_Polar_Coordinates(elevation, azimuth, distance);
  }
};

TEST_F(ProjectPointsTest, PlaneArraysMatchProject2D) {
  const std::vector<Point3D> points = Test_Points();
  struct Case {
    int frame_type;
    Point2D center, scale;
  } cases[] = {{FRAME_TYPE_UP_RIGHT, {0, 0}, {1, 1}},
               {FRAME_TYPE_DOWN_RIGHT, {0, 0}, {1, 1}},
               {FRAME_TYPE_UP_RIGHT, {0.25, -1.0 / 3}, {85.3, 40.7}},
               {FRAME_TYPE_DOWN_RIGHT, {-7, 2}, {1e-3, -123.456}}};
  for (const Case &c : cases) {
    configuration.frame_type_2D = c.frame_type;
    view.center_2D = c.center;
    view.scale_2D = c.scale;
    const PlaneProjection project = Current_Plane_Projection();
    Expect_Matches(
        points, Pixels(points, Plane),
        [&](const FloatPoints &p, CanvasPoint *s, int n) {
          Project_Plane_Points(project, p, s, n);
        },
        "frame type " + std::to_string(c.frame_type) + ", scale " + std::to_string(c.scale.x));
  }
}

TEST_F(ProjectPointsTest, SpaceArraysMatchProject3D) {
  std::vector<Point3D> points = Test_Points();
  // The default pixel size 1 / 512 is a power of two, 1 / 500 is not.
  struct Case {
    int projection;
    double stretch, pixel_size;
  } cases[] = {{PROJECTION_ORTHOGRAPHIC, 1.0, 1.0 / 512}, {PROJECTION_ORTHOGRAPHIC, 2.5, 1.0 / 512},
               {PROJECTION_PERSPECTIVE, 1.0, 1.0 / 512},  {PROJECTION_PERSPECTIVE, 2.5, 1.0 / 512},
               {PROJECTION_PERSPECTIVE, 1.0, 1.0 / 500},  {PROJECTION_PERSPECTIVE, 2.5, 0.003}};
  for (const Case &c : cases) {
    configuration.projection_3D = c.projection;
    configuration.scale_Y_3D = c.stretch;
    configuration.scale_Z_3D = 1.0 / c.stretch;
    configuration.pixel_size = c.pixel_size;
    Set_Camera(0.3, 0.7, 4);
    const std::string what = "projection " + std::to_string(c.projection) + ", stretch " +
                             std::to_string(c.stretch) + ", pixel " + std::to_string(c.pixel_size);
    const SpaceProjection project = Current_Space_Projection();
    Expect_Matches(
        points, Pixels(points, Project3D),
        [&](const FloatPoints &p, CanvasPoint *s, int n) {
          Project_Space_Points(project, p, s, n);
        },
        what);

    std::vector<Point3D> on_floor = points;
    for (Point3D &p : on_floor) p.z = -1.25;
    Expect_Matches(
        points, Pixels(on_floor, Project3D),
        [&](const FloatPoints &p, CanvasPoint *s, int n) {
          Project_Floor_Points(project, p, -1.25, s, n);
        },
        what + ", floor");
  }
}

// Integer columns reach the projection as their integers: each stands for the
// float it converts to, also beyond 2^24 where the two differ.
TEST_F(ProjectPointsTest, IntegerColumnsProjectAsTheirFloats) {
  std::vector<int32_t> xi, yi, zi;
  std::vector<Point3D> as_floats;
  for (int k = 0; k < 37; k++) {
    const int32_t x = k % 3 == 0 ? 16777217 + 2 * k : -7 * k;
    const int32_t y = k % 5 == 0 ? -16777219 - k : k * k;
    const int32_t z = k % 7 == 0 ? INT32_MAX - k : 3 - k;
    xi.push_back(x), yi.push_back(y), zi.push_back(z);
    as_floats.push_back({float(x), float(y), float(z)});
  }
  const FloatPoints columns = {nullptr, nullptr, nullptr, xi.data(), yi.data(), zi.data()};
  configuration.frame_type_2D = FRAME_TYPE_UP_RIGHT;
  view.center_2D = {16777216.0, 0.0};
  view.scale_2D = {0.5, 1e-6};
  const PlaneProjection plane = Current_Plane_Projection();
  std::vector<CanvasPoint> got(as_floats.size());
  Project_Plane_Points(plane, columns, got.data(), int(got.size()));
  Expect_Same(Pixels(as_floats, Plane), got, "plane");
  Set_Camera(0.3, 0.7, 4);
  view.scale_3D = 1e-8;
  const SpaceProjection space = Current_Space_Projection();
  Project_Space_Points(space, columns, got.data(), int(got.size()));
  Expect_Same(Pixels(as_floats, Project3D), got, "space");
}

// Integer columns with declared ranges are projected by table: the same
// pixels as projecting each point, for values inside the ranges and beyond
// them (below, above, and at the ends of the integers), in every view.
TEST_F(ProjectPointsTest, PlaneTablesGiveThePixelsOfEachPoint) {
  std::vector<Coordinate> xs, ys;
  std::vector<Point3D> as_floats;
  const int32_t beyond[] = {INT32_MIN, -41, 120, INT32_MAX, -40, 90};
  for (int k = 0; k < 4000; k++) {
    const int32_t x = k % 97 == 0 ? beyond[k % 6] : -40 + k % 131;      // declared -40 .. 90
    const int32_t y = k % 89 == 0 ? beyond[(k + 3) % 6] : 7 + k / 131;  // declared 7 .. 37
    Coordinate cx, cy;
    cx.integer = x;
    cy.integer = y;
    xs.push_back(cx), ys.push_back(cy);
    as_floats.push_back({float(x), float(y), 0.0});
  }
  AxisSpec x_axis = {}, y_axis = {};
  x_axis.axis_type = y_axis.axis_type = HQM_TYPE_INTEGER;
  x_axis.range._ints.min = -40, x_axis.range._ints.max = 90, x_axis.coordinate = xs.data();
  y_axis.range._ints.min = 7, y_axis.range._ints.max = 37, y_axis.coordinate = ys.data();
  const ShownPoints points(AxisColumn::Of(x_axis), AxisColumn::Of(y_axis), AxisColumn(),
                           int(xs.size()));
  FloatScratch scratch;
  for (int frame : {FRAME_TYPE_UP_RIGHT, FRAME_TYPE_DOWN_RIGHT})
    for (double scale : {1.0 / 300, 0.05, 3.7, 1e-9}) {
      configuration.frame_type_2D = frame;
      view.center_2D = {20.5, 22.0};
      view.scale_2D = {scale, scale * 1.3};
      const PlaneTables tables(Current_Plane_Projection(), points);
      std::vector<CanvasPoint> got(xs.size());
      for (int first = 0; first < points.size(); first += POINT_BLOCK) {
        const int n = std::min(POINT_BLOCK, points.size() - first);
        tables.Project(points.Columns(first, n, &scratch), got.data() + first, n);
      }
      Expect_Same(Pixels(as_floats, Plane), got, "scale " + std::to_string(scale));
    }
}

// The perspective loops multiply by the reciprocal of the pixel size only
// where that gives the quotient's very bits.
TEST_F(ProjectPointsTest, ReciprocalOnlyForPowersOfTwo) {
  struct Case {
    double v;
    bool exact;
  } cases[] = {{1.0 / 512, true},
               {0.25, true},
               {-8.0, true},
               {1.0, true},
               {1.0 / 500, false},
               {0.003, false},
               {3.0, false},
               {0.0, false},
               {Inf, false},
               {NaN, false},
               {std::ldexp(1.0, 1023), false},
               {std::ldexp(1.0, -1074), false},
               {std::ldexp(1.0, -1022), true}};
  for (const Case &c : cases) EXPECT_EQ(Reciprocal_Is_Exact(c.v), c.exact) << c.v;
}

// Perspective: a point in the camera's own plane goes to (0, 0) beside an
// ordinary one in the same pair; points behind the camera are projected.
TEST_F(ProjectPointsTest, PerspectiveCameraPlaneAndBehind) {
  configuration.projection_3D = PROJECTION_PERSPECTIVE;
  Set_Camera(0, 0, 2);                   // camera at (2, 0, 0) looking along -x
  view.camera.x = float(view.camera.x);  // a value the points can have
  const Point3D camera = view.camera;
  const std::vector<Point3D> points = {{0.2f, 0.1f, 0.3f},
                                       {camera.x, 7, -3},
                                       {camera.x, -2, 5},
                                       {camera.x + 5, 0.5, 0.5},
                                       {0, 0, 0}};
  const std::vector<CanvasPoint> want = Pixels(points, Project3D);
  EXPECT_EQ(want[1].x, 0);
  EXPECT_EQ(want[1].y, 0);
  const SpaceProjection project = Current_Space_Projection();
  Expect_Matches(
      points, want,
      [&](const FloatPoints &p, CanvasPoint *s, int n) { Project_Space_Points(project, p, s, n); },
      "camera plane");
}

TEST_F(ProjectPointsTest, UnknownProjectionPutsPointsAtTheCanvasOrigin) {
  Set_Camera(0.3, 0.7, 4);
  configuration.projection_3D = 2;
  const float x[] = {1, 4, 7}, y[] = {2, 5, 8}, z[] = {3, 6, 9};
  std::vector<CanvasPoint> got(3, CanvasPoint{9, 9});
  Project_Space_Points(Current_Space_Projection(), FloatPoints{x, y, z}, got.data(), 3);
  for (const CanvasPoint &p : got) EXPECT_TRUE(p.x == 0 && p.y == 0);
}

// A file larger than one slice: the canvas receives every point once, in
// point order, and the document has one line per point.
TEST_F(ProjectPointsTest, LargeFileIsDrawnInOrderedSlices) {
  const int n = 2 * POINT_SLICE + 3;
  std::vector<std::vector<double>> values;
  for (int k = 0; k < n; k++) values.push_back({double(k % 200), double(k / 200 % 200)});
  Add({Integer_Axis(0, 199), Integer_Axis(0, 199)}, values);
  Load();
  ASSERT_EQ(Fetch_Points_To_Display(), 1);
  Use_2D_Window(0, 0, 1, 1);
  configuration.frame_mode = FRAME_NONE;
  Visualize_20D(View());

  std::string drawn;
  int calls = 0;
  for (const std::string &c : canvas.With("points")) {
    drawn += c.substr(6);
    calls++;
  }
  std::string want;
  for (int k = 0; k < n; k++) {
    const Point2D p = {values[k][0], values[k][1]};
    double cx, cy;
    Project2D(&p, &cx, &cy);
    want += " " + RecordingCanvas::Pair(To_Canvas_Coordinate(cx), To_Canvas_Coordinate(cy));
  }
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(drawn == want);
  EXPECT_EQ(Document().size(), size_t(n) + 1);  // the colour line and a line a point
}

}  // namespace
