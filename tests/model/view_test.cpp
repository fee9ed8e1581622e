// The view state: 2D and 3D mappings, "View All" and the camera.
#include <cmath>

#include "render/render_test_support.h"

namespace {

// Clamped angles are compared with P for exact equality, so the clamp must store the limit itself
// and not a value computed near it.
const double P = CAMERA_ANGLE_LIMIT;

// The helpers act on the global view and configuration that the tested functions read. Boxes are
// set by hand, so no data need to be fetched before a fit.
class ViewTest : public RenderTest {
 protected:
  // The box as the fetch would leave it.
  void Set_Box(Point3D lo, Point3D hi) {
    // The centre is the midpoint and the radius half the diagonal, both without any stretch: the
    // unit cube gets sqrt(3)/2. A 3D fit may replace the radius by that of the stretched box.
    view.box_min = lo;
    view.box_max = hi;
    view.box_center = {(lo.x + hi.x) * 0.5, (lo.y + hi.y) * 0.5, (lo.z + hi.z) * 0.5};
    const Point3D h = {hi.x - view.box_center.x, hi.y - view.box_center.y,
                       hi.z - view.box_center.z};
    view.box_radius = Length3D(&h);
  }

  // Project2D gives doubles; the rounding to canvas integers comes after it, so tests needing more
  // precision call Project2D directly.
  static CanvasPoint At2D(double x, double y) {
    const Point2D p = {x, y};
    double cx, cy;
    Project2D(&p, &cx, &cy);
    return {To_Canvas_Coordinate(cx), To_Canvas_Coordinate(cy)};
  }

  static CanvasPoint At3D(double x, double y, double z) {
    const Point3D p = {x, y, z};
    double cx, cy;
    Project3D(&p, &cx, &cy);
    return {To_Canvas_Coordinate(cx), To_Canvas_Coordinate(cy)};
  }

  void Fit_Unit_Cube() {
    // The box and the mode must both be in place before Set_View_All, which fits that box and
    // touches only the fields of the current mode.
    Set_Box({0, 0, 0}, {1, 1, 1});
    view.mode = VIEW_3D;
    Set_View_All(2);
  }

  // Measured from the stretched centre, because that is the point the camera orbits. With both
  // stretches at 1 it is the plain box centre.
  static double Camera_Distance() {
    const Point3D t = {view.box_center.x, view.box_center.y * configuration.scale_Y_3D,
                       view.box_center.z * configuration.scale_Z_3D};
    Point3D d = view.camera;
    Sub3D(&d, &t);
    return Length3D(&d);
  }
};

TEST_F(ViewTest, ViewAll2DKeepingAspectAndProject2D) {
  // The width decides: 512 / 100 = 5.12. The height then takes 50 * 5.12 = 256 pixels, which
  // leaves 128 free above and below.
  Set_Box({0, 0, 0}, {100, 50, 0});
  view.mode = VIEW_2D;
  Set_View_All(0);
  EXPECT_EQ(view.center_2D.x, 50);
  EXPECT_EQ(view.center_2D.y, 25);
  EXPECT_DOUBLE_EQ(view.scale_2D.x, 5.12);
  EXPECT_DOUBLE_EQ(view.scale_2D.y, 5.12);

  double x, y;
  const Point2D origin = {0, 0};
  Project2D(&origin, &x, &y);
  EXPECT_NEAR(x, 0, 1e-9);
  EXPECT_NEAR(y, 384, 1e-9);
  // Project2D reads the frame type at each call, so no new fit is needed. The lower edge, 25 *
  // 5.12 = 128 from the middle, moves from 256 + 128 to 256 - 128.
  configuration.frame_type_2D = FRAME_TYPE_DOWN_RIGHT;
  Project2D(&origin, &x, &y);
  EXPECT_NEAR(x, 0, 1e-9);
  EXPECT_NEAR(y, 128, 1e-9);
}

TEST_F(ViewTest, ViewAll2DFits) {
  // Type 0 keeps the aspect, 1 resets it to 1 and 2 fills both axes; the aspect is the y scale
  // over the x scale. In the last case a horizontal fit would give y 10.24 and a height of 1024,
  // so y becomes 5.12 and x half of it.
  struct Case {
    Point3D hi;
    double aspect;
    int type;
    double sx, sy, aspect_after;
  } cases[] = {
      {{100, 50, 0}, 1, 2, 5.12, 10.24, 2},  // fill both axes
      {{50, 100, 0}, 1, 0, 5.12, 5.12, 1},   // height would not fit: vertical fit
      {{100, 50, 0}, 3, 1, 5.12, 5.12, 1},   // aspect reset to 1 first
      {{100, 50, 0}, 2, 0, 5.12, 10.24, 2},  // aspect kept
      {{100, 100, 0}, 2, 0, 2.56, 5.12, 2},  // aspect kept, vertical fit
  };
  for (const Case &c : cases) {
    Set_Box({0, 0, 0}, c.hi);
    configuration.aspect_2D = c.aspect;
    view.mode = VIEW_25D;
    Set_View_All(c.type);
    EXPECT_DOUBLE_EQ(view.scale_2D.x, c.sx) << c.hi.x << " " << c.type;
    EXPECT_DOUBLE_EQ(view.scale_2D.y, c.sy) << c.hi.x << " " << c.type;
    EXPECT_DOUBLE_EQ(configuration.aspect_2D, c.aspect_after);
  }
}

// Each mode's fit leaves the other mode's fields alone.
TEST_F(ViewTest, ViewAllTouchesOnlyTheCurrentMode) {
  Fit_Unit_Cube();
  // A full copy of the state serves as the baseline for the fields that the 2.5D fit must not
  // change.
  const ViewState fitted3D = view;
  view.mode = VIEW_25D;
  Set_View_All(2);
  EXPECT_EQ(view.camera.x, fitted3D.camera.x);
  EXPECT_EQ(view.distance, fitted3D.distance);
  EXPECT_EQ(view.scale_3D, fitted3D.scale_3D);
  EXPECT_NE(view.scale_2D.x, fitted3D.scale_2D.x);

  const ViewState fitted2D = view;
  view.mode = VIEW_3D;
  // A wrong distance is planted so that the 3D fit has something to restore; without it the last
  // check would pass even if the fit did nothing.
  view.distance = 99;
  Set_View_All(0);
  EXPECT_EQ(view.center_2D.x, fitted2D.center_2D.x);
  EXPECT_EQ(view.scale_2D.y, fitted2D.scale_2D.y);
  EXPECT_EQ(view.distance, fitted3D.distance);

  view.mode = 5;  // no such mode: nothing changes
  view.distance = 7;
  Set_View_All(2);
  EXPECT_EQ(view.distance, 7);
}

TEST_F(ViewTest, UnitCubeIn3D) {
  Fit_Unit_Cube();
  // The fitted numbers hang together: the distance is 2.5 times the radius 0.866, and scale_3D
  // times the radius is 256, half the canvas. The angles are -60 and 20 degrees in radians.
  EXPECT_DOUBLE_EQ(view.box_radius, std::sqrt(3.0) / 2);
  EXPECT_NEAR(view.distance, 2.1650635094610964, 1e-12);
  EXPECT_EQ(view.azimuth, -1.0471975511965976);
  EXPECT_EQ(view.elevation, 0.3490658503988659);
  EXPECT_NEAR(view.scale_3D, 295.60333782508843, 1e-9);
  EXPECT_NEAR(Length3D(&view.view_direction), 1.0, 1e-12);

  // The corners as an independent computation gives them, and the centre.
  struct Case {
    int projection;
    Point3D p;
    int x, y;
  } cases[] = {
      {PROJECTION_ORTHOGRAPHIC, {0.5, 0.5, 0.5}, 256, 256},
      {PROJECTION_ORTHOGRAPHIC, {0, 0, 0}, 54, 413},
      {PROJECTION_ORTHOGRAPHIC, {1, 0, 0}, 310, 464},
      {PROJECTION_ORTHOGRAPHIC, {0, 0, 1}, 54, 136},
      {PROJECTION_PERSPECTIVE, {0.5, 0.5, 0.5}, 256, 256},
      {PROJECTION_PERSPECTIVE, {0, 0, 0}, 94, 382},
      {PROJECTION_PERSPECTIVE, {1, 1, 1}, 417, 130},
  };
  for (const Case &c : cases) {
    configuration.projection_3D = c.projection;
    const CanvasPoint q = At3D(c.p.x, c.p.y, c.p.z);
    EXPECT_EQ(q.x, c.x) << c.projection << " " << c.p.x << c.p.y << c.p.z;
    EXPECT_EQ(q.y, c.y) << c.projection << " " << c.p.x << c.p.y << c.p.z;
  }

  // Any other projection leaves the outputs unchanged.
  configuration.projection_3D = 2;
  // Values no projection of this point would be expected to give, so that any write to the outputs
  // shows.
  double x = -5, y = -6;
  const Point3D p = {1, 1, 1};
  Project3D(&p, &x, &y);
  EXPECT_EQ(x, -5);
  EXPECT_EQ(y, -6);
}

TEST_F(ViewTest, StretchesOfViewAll3D) {
  // Type 2 stretches y and z to the x extent of 4: 4 / 2 = 2 and 4 / 8 = 0.5. The radius becomes
  // that of the stretched box, in place of the sqrt(21) from Set_Box.
  Set_Box({0, 0, 0}, {4, 2, 8});
  view.mode = VIEW_3D;
  Set_View_All(2);
  EXPECT_EQ(configuration.scale_Y_3D, 2);
  EXPECT_EQ(configuration.scale_Z_3D, 0.5);
  EXPECT_DOUBLE_EQ(view.box_radius, std::sqrt(12.0));  // stretched box 4 x 4 x 4
  // Type 0 leaves a stretch set by hand alone, while type 1 puts both back to 1.
  configuration.scale_Y_3D = 3;
  Set_View_All(0);
  EXPECT_EQ(configuration.scale_Y_3D, 3);
  Set_View_All(1);
  EXPECT_EQ(configuration.scale_Y_3D, 1);
  EXPECT_EQ(configuration.scale_Z_3D, 1);
  // The camera orbits the stretched centre, so it still lands mid-canvas.
  configuration.scale_Y_3D = 3;
  // Changing the stretch does not move the camera by itself; this call places it around the new
  // centre (2, 3, 4). The point below is given unstretched, as Project3D applies the stretch.
  Update_Camera3D_Parameters();
  const CanvasPoint c = At3D(2, 1, 4);
  EXPECT_EQ(c.x, 256);
  EXPECT_EQ(c.y, 256);
}

TEST_F(ViewTest, CameraAnglesAreClamped) {
  Fit_Unit_Cube();
  // Move_Camera takes increments, so this one aims at an elevation of exactly 2.0, beyond the
  // limit.
  Move_Camera(2.0 - view.elevation, 0, 0);
  EXPECT_EQ(view.elevation, P);
  // The azimuth would go to about -3.05; it stops at the limit and does not wrap round.
  Move_Camera(0, -2.0, 0);
  EXPECT_EQ(view.azimuth, -P);
  EXPECT_NEAR(Camera_Distance(), view.distance, 1e-12);

  // Values on the limit and inside it must come through unchanged, not just those outside be cut.
  // The camera frame has to stay finite at both ends of the range.
  struct Case {
    double in, out;
  } cases[] = {{5, P}, {P, P}, {-P, -P}, {-5, -P}, {0.25, 0.25}};
  for (const Case &c : cases) {
    Set_Camera3D_Polar_Coordinates(c.in, c.in, 3);
    EXPECT_EQ(view.elevation, c.out);
    EXPECT_EQ(view.azimuth, c.out);
    EXPECT_EQ(view.distance, 3);
    EXPECT_TRUE(std::isfinite(view.image_right.x));
    EXPECT_TRUE(std::isfinite(view.image_up.z));
  }
}

TEST_F(ViewTest, ZoomByMoveCamera) {
  Fit_Unit_Cube();
  const double distance = view.distance, az = view.azimuth, el = view.elevation;
  // The third argument is added to the distance. Halving and then doubling are exact in binary
  // floating point, so the original distance must return to the last bit.
  Move_Camera(0, 0, -view.distance / 2);
  EXPECT_EQ(view.distance, distance / 2);
  EXPECT_EQ(view.azimuth, az);
  EXPECT_EQ(view.elevation, el);
  EXPECT_NEAR(Camera_Distance(), distance / 2, 1e-12);
  Move_Camera(0, 0, view.distance);
  EXPECT_EQ(view.distance, distance);
}

TEST_F(ViewTest, CameraFrameAfterPlacement) {
  Fit_Unit_Cube();
  Set_Camera3D_Polar_Coordinates(0.3, -0.7, 4);
  // References, not copies: they show whatever the view holds at the time of each check.
  const Point3D &d = view.view_direction, &r = view.image_right, &u = view.image_up;
  EXPECT_NEAR(Length3D(&d), 1, 1e-12);
  EXPECT_NEAR(Length3D(&r), 1, 1e-12);
  // The right vector is horizontal by construction, hence exactly zero here and not merely near
  // it.
  EXPECT_EQ(r.z, 0);
  EXPECT_NEAR(Dot3D(&r, &d), 0, 1e-12);
  EXPECT_NEAR(Dot3D(&u, &d), 0, 1e-12);
  EXPECT_GT(u.z, 0);  // up is up
  // The image centre lies focal_length along the view direction.
  EXPECT_NEAR(view.image_center.x, view.camera.x + d.x, 1e-12);
  EXPECT_GT(view.camera.x, view.box_center.x);  // on the +x side
}

TEST_F(ViewTest, PerspectivePointInTheCameraPlaneGoesToZero) {
  Fit_Unit_Cube();
  configuration.projection_3D = PROJECTION_PERSPECTIVE;
  Set_Camera3D_Polar_Coordinates(0, 0, 2);  // camera (2.5, 0.5, 0.5) looking along -x
  // The point shares x = 2.5 with the camera, so its depth along the view direction is 0 and the
  // perspective division has no result. Both outputs are then set to 0, unlike with an unknown
  // projection, which leaves them as they were.
  const Point3D p = {2.5, 7, -3};
  double x = -1, y = -1;
  Project3D(&p, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

// Degenerate boxes still give a finite view in which the data are visible.
TEST_F(ViewTest, DegenerateBoxes2D) {
  // A single point and boxes without width or height: dividing the canvas by such an extent would
  // give an infinite scale.
  struct Case {
    Point3D lo, hi;
    int type;
  } cases[] = {
      {{3, 4, 0}, {3, 4, 0}, 0},   {{3, 4, 0}, {3, 4, 0}, 1},   {{3, 4, 0}, {3, 4, 0}, 2},
      {{5, 0, 0}, {5, 100, 0}, 0}, {{5, 0, 0}, {5, 100, 0}, 2}, {{0, 5, 0}, {100, 5, 0}, 0},
      {{0, 5, 0}, {100, 5, 0}, 2},
  };
  for (const Case &c : cases) {
    Set_Box(c.lo, c.hi);
    // A type 2 fit changes the aspect, which would otherwise carry over into the next case.
    configuration.aspect_2D = 1;
    view.mode = VIEW_2D;
    Set_View_All(c.type);
    EXPECT_TRUE(std::isfinite(view.scale_2D.x) && view.scale_2D.x > 0);
    EXPECT_TRUE(std::isfinite(view.scale_2D.y) && view.scale_2D.y > 0);
    EXPECT_TRUE(std::isfinite(configuration.aspect_2D) && configuration.aspect_2D > 0);
    // Both corners must land on the canvas. The bound 512 is included because a box that fills an
    // axis has its far edge exactly there, as 256 + 50 * 5.12.
    const CanvasPoint lo = At2D(c.lo.x, c.lo.y), hi = At2D(c.hi.x, c.hi.y);
    for (CanvasPoint q : {lo, hi}) {
      EXPECT_GE(q.x, 0);
      EXPECT_LE(q.x, 512);
      EXPECT_GE(q.y, 0);
      EXPECT_LE(q.y, 512);
    }
  }
  // A zero width with a positive height keeps the vertical fit.
  Set_Box({5, 0, 0}, {5, 100, 0});
  configuration.aspect_2D = 1;
  Set_View_All(0);
  EXPECT_DOUBLE_EQ(view.scale_2D.y, 5.12);
}

TEST_F(ViewTest, DegenerateBoxes3D) {
  // Type 2 divides extents by one another: flat in z would ask for 10 / 0, flat in x for 0 / 4.
  // Neither an infinite nor a zero stretch may come out.
  struct Case {
    Point3D lo, hi;
  } cases[] = {
      {{2, 3, 4}, {2, 3, 4}},    // a single point: zero radius
      {{0, 0, 5}, {10, 20, 5}},  // flat in z
      {{7, 0, 0}, {7, 4, 4}},    // flat in x
  };
  for (const Case &c : cases) {
    for (int type = 0; type <= 2; type++) {
      // Type 0 keeps the stretches it finds, so each round starts from 1 to be independent of the
      // one before.
      configuration.scale_Y_3D = configuration.scale_Z_3D = 1;
      Set_Box(c.lo, c.hi);
      view.mode = VIEW_3D;
      Set_View_All(type);
      EXPECT_TRUE(std::isfinite(configuration.scale_Y_3D) && configuration.scale_Y_3D > 0);
      EXPECT_TRUE(std::isfinite(configuration.scale_Z_3D) && configuration.scale_Z_3D > 0);
      EXPECT_TRUE(std::isfinite(view.scale_3D));
      // A single point has radius 0, yet the camera must still stand off from it.
      EXPECT_GT(view.distance, 0);
      for (int projection = 0; projection <= 1; projection++) {
        configuration.projection_3D = projection;
        const CanvasPoint q = At3D(view.box_center.x, view.box_center.y, view.box_center.z);
        EXPECT_EQ(q.x, 256);
        EXPECT_EQ(q.y, 256);
      }
    }
  }
}

// A camera on the box centre looks the way its angles say; nothing is NaN.
TEST_F(ViewTest, CameraAtDistanceZero) {
  Fit_Unit_Cube();
  // With the camera on the centre, the vector between them is zero and cannot be normalised, so
  // the direction has to come from the angles.
  Set_Camera3D_Polar_Coordinates(0.2, -0.4, 0);
  EXPECT_NEAR(Length3D(&view.view_direction), 1, 1e-12);
  EXPECT_NEAR(Length3D(&view.image_right), 1, 1e-12);
  EXPECT_TRUE(std::isfinite(view.image_up.x));
  double x, y;
  const Point3D p = {1, 0, 0};
  Project3D(&p, &x, &y);
  EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
}

// NaN anywhere must not crash; the coordinates then stay off the canvas.
TEST_F(ViewTest, NaNGeometryDoesNotCrash) {
  const double nan = std::nan("");
  // The NaN corners make the centre and radius NaN too, and these then pass through every mode and
  // type of fit.
  Set_Box({nan, 0, 0}, {1, nan, 1});
  for (int mode = 0; mode <= 2; mode++) {
    view.mode = mode;
    for (int type = 0; type <= 2; type++) Set_View_All(type);
  }
  Move_Camera(nan, nan, nan);
  const CanvasPoint q = At3D(0.5, 0.5, 0.5);
  // Converting NaN or an out-of-range double to an integer is undefined in C++, so
  // To_Canvas_Coordinate must handle them first: NaN gives the minimum, large values the nearest
  // end.
  EXPECT_EQ(q.x, INT16_MIN);
  EXPECT_EQ(To_Canvas_Coordinate(nan), INT16_MIN);
  EXPECT_EQ(To_Canvas_Coordinate(1e300), INT16_MAX);
  EXPECT_EQ(To_Canvas_Coordinate(-1e300), INT16_MIN);
  EXPECT_EQ(To_Canvas_Coordinate(2.5), 2);  // halfway cases to even
  EXPECT_EQ(To_Canvas_Coordinate(3.5), 4);
  EXPECT_EQ(To_Canvas_Coordinate(-0.5), 0);
}

TEST_F(ViewTest, PerspectiveBehindTheCameraIsProjectedAsItComes) {
  Fit_Unit_Cube();
  configuration.projection_3D = PROJECTION_PERSPECTIVE;
  // From the camera at (2.5, 0.5, 0.5) the two points lie 2 ahead and 2 behind, each 1 off the
  // axis towards +y. Only the sign of the depth differs, and Project3D does not clip.
  Set_Camera3D_Polar_Coordinates(0, 0, 2);
  // Behind the camera: t < 0, the image flips through the centre.
  const Point3D ahead = {0.5, 1.5, 0.5}, behind = {4.5, 1.5, 0.5};
  double xa, ya, xb, yb;
  Project3D(&ahead, &xa, &ya);
  Project3D(&behind, &xb, &yb);
  EXPECT_GT(xa, 256);  // +y is to the right seen from +x
  EXPECT_LT(xb, 256);
  EXPECT_NEAR(ya, 256, 1e-9);
}

}  // namespace
