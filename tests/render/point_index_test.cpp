// The point index against the plain search it stands for: every point
// projected and compared, in plane and space views of random clouds, with
// ties, flat axes, points off the grid and cells of the 2.5D methods.
#include "render/point_index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "base/canvas_coords.h"
#include "model/configuration.h"

namespace {

// The plain searches, with the index's rule for ties: the highest number.
int Nearest_By_Search(const std::vector<Point3D> &points, double x, double y, double radius,
                      const std::function<void(const Point3D &, double *, double *)> &project) {
  double best = radius * radius;
  int found = -1;
  for (int j = 0; j < int(points.size()); j++) {
    double cx, cy;
    project(points[j], &cx, &cy);
    const double d = (cx - x) * (cx - x) + (cy - y) * (cy - y);
    if (d < best || (d == best && j > found)) {
      best = d;
      found = j;
    }
  }
  return found;
}

int Cell_By_Search(const std::vector<Point3D> &points, const PlaneProjection &p, int x, int y,
                   double hx, double hy, double extra) {
  int found = -1;
  for (int j = 0; j < int(points.size()); j++) {
    double x1, y1, x2, y2;
    p(points[j].x - hx, points[j].y - hy, &x1, &y1);
    p(points[j].x + hx, points[j].y + hy, &x2, &y2);
    const int l = To_Canvas_Coordinate(x1), t = To_Canvas_Coordinate(y1);
    const int w = To_Canvas_Coordinate(x2 - x1 + extra), h = To_Canvas_Coordinate(y2 - y1 + extra);
    if (x >= l && x < l + w && y >= t && y < t + h) found = j;
  }
  return found;
}

std::vector<Point3D> Cloud(int n, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> u(-50.0, 150.0), z(0.0, 10.0);
  std::vector<Point3D> points(n);
  for (Point3D &p : points) p = {u(random), u(random) * 0.5, z(random)};
  return points;
}

// Points as a file's Real columns hold them (floats, which is what the
// values become), and the index's view of those columns.
struct RealColumns {
  std::vector<Point3D> points;  // the values the columns give back
  std::vector<Coordinate> x, y, z;
  explicit RealColumns(const std::vector<Point3D> &in) {
    for (const Point3D &p : in) {
      Coordinate c[3];
      c[0].real = float(p.x), c[1].real = float(p.y), c[2].real = float(p.z);
      x.push_back(c[0]), y.push_back(c[1]), z.push_back(c[2]);
      points.push_back({c[0].real, c[1].real, c[2].real});
    }
  }
  ShownPoints Shown() const {
    return ShownPoints(AxisColumn::Reals(x.data()), AxisColumn::Reals(y.data()),
                       AxisColumn::Reals(z.data()), int(points.size()));
  }
};

PlaneProjection Plane(double cx, double cy, double sx, double sy, bool up_right) {
  return PlaneProjection{cx, cy, sx, sy, 256.0, 512.0, up_right};
}

SpaceProjection Space(int projection, double azimuth, double elevation, double scale) {
  // A camera looking at (50, 12.5, 5) from the given angles, as Move_Camera
  // would place it.
  SpaceProjection s{};
  s.projection = projection;
  s.stretch_y = 2.0;
  s.stretch_z = 3.0;
  const Point3D target = {50.0, 25.0, 15.0};
  const double distance = 400.0;
  s.camera = {target.x + distance * std::cos(elevation) * std::cos(azimuth),
              target.y + distance * std::cos(elevation) * std::sin(azimuth),
              target.z + distance * std::sin(elevation)};
  s.direction = {target.x - s.camera.x, target.y - s.camera.y, target.z - s.camera.z};
  MakeUnit3D(&s.direction);
  s.focal_length = 1.0;
  s.center = {s.camera.x + s.direction.x, s.camera.y + s.direction.y, s.camera.z + s.direction.z};
  const double r = std::hypot(s.direction.x, s.direction.y);
  s.right = {s.direction.y / r, -s.direction.x / r, 0.0};
  Cross3D(&s.right, &s.direction, &s.up);
  s.scale = scale;
  s.pixel_size = 1.0 / 512.0;
  s.origin = 256.0;
  return s;
}

TEST(PointIndex, NearestInThePlaneIsThePlainSearchs) {
  const struct {
    const char *name;
    PlaneProjection view;
    double radius;
  } views[] = {
      {"fitted, up right", Plane(50, 12.5, 2.56, 2.56, true), 5.0},
      {"fitted, down right", Plane(50, 12.5, 2.56, 2.56, false), 5.0},
      {"stretched vertically", Plane(40, 10, 3.0, 11.0, true), 5.0},
      {"zoomed far in", Plane(20, 5, 400.0, 400.0, true), 5.0},
      {"zoomed far out: the cloud in a few pixels", Plane(50, 12.5, 0.02, 0.02, true), 5.0},
      {"a wide radius", Plane(50, 12.5, 2.56, 2.56, true), 60.0},
  };
  const RealColumns columns(Cloud(20000, 7));
  const std::vector<Point3D> &points = columns.points;
  PointIndex index;
  index.Build(columns.Shown());
  std::mt19937 random(3);
  std::uniform_int_distribution<int> pixel(-20, 531);
  for (const auto &v : views) {
    const auto project = [&](const Point3D &p, double *x, double *y) { v.view(p.x, p.y, x, y); };
    for (int k = 0; k < 300; k++) {
      const int x = pixel(random), y = pixel(random);
      ASSERT_EQ(index.Nearest_In_Plane(v.view, x, y, v.radius),
                Nearest_By_Search(points, x, y, v.radius, project))
          << v.name << " at " << x << ", " << y;
    }
  }
}

TEST(PointIndex, NearestInSpaceIsThePlainSearchs) {
  const struct {
    const char *name;
    SpaceProjection view;
  } views[] = {
      {"orthographic", Space(PROJECTION_ORTHOGRAPHIC, -1.0, 0.35, 2.0)},
      {"orthographic, from above", Space(PROJECTION_ORTHOGRAPHIC, 0.3, 1.5, 3.0)},
      {"orthographic, far out", Space(PROJECTION_ORTHOGRAPHIC, -1.0, 0.35, 0.01)},
      {"perspective", Space(PROJECTION_PERSPECTIVE, -1.0, 0.35, 1.0)},
      {"perspective, from the side", Space(PROJECTION_PERSPECTIVE, 1.2, -0.2, 1.0)},
  };
  const RealColumns columns(Cloud(20000, 11));
  std::vector<Point3D> points = columns.points;
  PointIndex index;
  index.Build(columns.Shown());
  std::mt19937 random(5);
  std::uniform_int_distribution<int> pixel(0, 511);
  for (const auto &v : views) {
    const auto project = [&](const Point3D &p, double *x, double *y) {
      v.view(p.x, p.y, p.z, x, y);
    };
    for (int k = 0; k < 200; k++) {
      const int x = pixel(random), y = pixel(random);
      ASSERT_EQ(index.Nearest_In_Space(v.view, x, y, 5.0),
                Nearest_By_Search(points, x, y, 5.0, project))
          << v.name << " at " << x << ", " << y;
    }
  }

  // Cameras inside the cloud: points behind them are projected too. The
  // view's own frame is not square when the camera looks along +x (its
  // right vector then leans on the direction): the search must not assume
  // it is. A point in the camera's own plane shows at (0, 0).
  SpaceProjection inside = Space(PROJECTION_PERSPECTIVE, -1.0, 0.35, 1.0);
  inside.camera = {50.0, 25.0, 15.0};
  SpaceProjection leaning = inside;
  leaning.direction = {0.8, 0.36, -0.48};
  const double r = std::hypot(leaning.direction.x, leaning.direction.y);
  const double a = leaning.direction.y / r;
  leaning.right = {a, std::sqrt(1.0 - a * a), 0.0};
  Cross3D(&leaning.right, &leaning.direction, &leaning.up);
  SpaceProjection along_x = inside;
  along_x.direction = {1.0, 0.0, 0.0};
  along_x.right = {0.0, 1.0, 0.0};
  along_x.up = {0.0, 0.0, 1.0};
  along_x.focal_length = 0.3;
  points.push_back({50.0, 20.0, 4.0});  // in along_x's camera plane
  const RealColumns with_plane_point(points);
  index.Build(with_plane_point.Shown());
  SpaceProjection *cameras[] = {&inside, &leaning, &along_x};
  for (int c = 0; c < 3; c++) {
    SpaceProjection &v = *cameras[c];
    v.center = {v.camera.x + v.direction.x * v.focal_length,
                v.camera.y + v.direction.y * v.focal_length,
                v.camera.z + v.direction.z * v.focal_length};
    const auto project = [&](const Point3D &p, double *x, double *y) { v(p.x, p.y, p.z, x, y); };
    for (int k = 0; k < 150; k++) {
      const int x = k < 10 ? k % 4 : pixel(random), y = k < 10 ? k / 4 : pixel(random);
      ASSERT_EQ(index.Nearest_In_Space(v, x, y, 5.0), Nearest_By_Search(points, x, y, 5.0, project))
          << "camera inside, frame " << c << ", at " << x << ", " << y;
    }
  }
  EXPECT_EQ(index.Nearest_In_Space(along_x, 0, 0, 5.0), int(points.size()) - 1);
}

TEST(PointIndex, CellHoldingThePixelIsThePlainSearchs) {
  // A 60 x 40 grid of integer positions, as an image's pixels, with cells of
  // half-size 0.5 (the renderer's signed half-height for "Up right").
  std::vector<Point3D> points;
  for (int y = 0; y < 40; y++)
    for (int x = 0; x < 60; x++) points.push_back({double(x), double(y), 0.0});
  const RealColumns columns(points);
  PointIndex index;
  index.Build(columns.Shown());
  const struct {
    PlaneProjection view;
    double extra;  // pixels 1, disks 0
  } cases[] = {
      {Plane(30, 20, 8.0, 8.0, true), 1.0},  {Plane(30, 20, 8.0, 8.0, true), 0.0},
      {Plane(30, 20, 8.0, 8.0, false), 1.0}, {Plane(10, 5, 37.3, 21.1, true), 1.0},
      {Plane(30, 20, 0.7, 0.7, true), 1.0},  // cells smaller than a pixel
  };
  for (const auto &c : cases) {
    const double hy = c.view.up_right ? -0.5 : 0.5;
    for (int y = 0; y < 512; y += 7)
      for (int x = 0; x < 512; x += 5)
        ASSERT_EQ(index.Cell_At(c.view, x, y, 0.5, hy, c.extra),
                  Cell_By_Search(points, c.view, x, y, 0.5, hy, c.extra))
            << "at " << x << ", " << y;
  }
}

TEST(PointIndex, TiesFlatAxesAndPointsOffTheGrid) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // All on z = 1 (a flat axis), a point drawn twice, and points that no
  // view shows.
  const std::vector<Point3D> points = {{0, 0, 1},   {10, 10, 1}, {10, 10, 1},
                                       {inf, 5, 1}, {nan, 0, 1}, {20, -inf, 1}};
  const RealColumns columns(points);
  PointIndex index;
  index.Build(columns.Shown());
  const PlaneProjection view = Plane(10, 5, 10.0, 10.0, false);
  // (10, 10) shows at (256, 306); the later of the two points drawn there.
  EXPECT_EQ(index.Nearest_In_Plane(view, 256, 306, 5.0), 2);
  EXPECT_EQ(index.Nearest_In_Plane(view, 259, 310, 5.0), 2) << "exactly 5 pixels away";
  EXPECT_EQ(index.Nearest_In_Plane(view, 260, 310, 5.0), -1) << "beyond 5 pixels";
  EXPECT_EQ(index.Nearest_In_Plane(view, 156, 206, 5.0), 0);
  EXPECT_EQ(index.Nearest_In_Plane(view, 511, 256, 5.0), -1);

  PointIndex empty;
  empty.Build(ShownPoints());
  EXPECT_EQ(empty.Nearest_In_Plane(view, 256, 256, 5.0), -1);
  EXPECT_EQ(empty.Cell_At(view, 256, 256, 0.5, 0.5, 1.0), -1);
}

TEST(PointIndex, HoldsAtMostFourBytesAPoint) {
  for (int n : {1000, 100000, 1000000}) {
    const RealColumns columns(Cloud(n, 13));
    PointIndex index;
    index.Build(columns.Shown());
    // The 3D search's scratch is part of what it holds.
    index.Nearest_In_Space(Space(PROJECTION_ORTHOGRAPHIC, -1.0, 0.35, 2.0), 256, 256, 5.0);
    EXPECT_LE(index.Bytes(), 4.0 * n) << n << " points";
  }
}

}  // namespace
