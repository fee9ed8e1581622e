// Mouse navigation on the canvas: the drag table in both mode families with
// its limits, and the handler's rules for presses, coalesced drags, playback
// and other events. Events are plain records, so no server is needed.
#include <gtest/gtest.h>

#include <cmath>

#include "model/configuration.h"
#include "model/tape.h"
#include "model/view.h"
#include "render/canvas.h"
#include "windows/canvas_events.h"
#include "windows/main_window.h"
#include "windows/update_display.h"

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180.0;

// Counts the redraws: Update_Display flushes once per redraw.
class CountingCanvas : public Canvas {
 public:
  int flushes = 0;
  void Clear() override {}
  void Set_Foreground(int) override {}
  void Draw_Points(const CanvasPoint *, int) override {}
  void Draw_Segments(const CanvasSegment *, int) override {}
  void Draw_Point(int, int) override {}
  void Draw_Line(int, int, int, int) override {}
  void Fill_Rectangle(int, int, int, int) override {}
  void Fill_Ellipse(int, int, int, int) override {}
  void Draw_String(int, int, const char *) override {}
  void Flush() override { flushes++; }
};

class CanvasEventsTest : public ::testing::Test {
 protected:
  CountingCanvas canvas;

  void SetUp() override {
    Reset_Configuration();
    view = ViewState{};
    record_mode = RECORD_IDLE;
    big_bang = 0;
    last_x = last_y = 0;
    drawing_canvas = &canvas;
  }
  void TearDown() override { drawing_canvas = nullptr; }

  void Plane_View(int mode) {
    view.mode = mode;
    view.center_2D = {10.0, 20.0};
    configuration.aspect_2D = 2.0;
    view.scale_2D = {2.0, 4.0};
  }

  void Camera_View() {
    view.mode = VIEW_3D;
    view.box_max = {1.0, 1.0, 1.0};
    view.scale_3D = 100.0;
    Set_Camera3D_Polar_Coordinates(20 * kDeg, 30 * kDeg, 10.0);
  }

  static void Send(int action, int x, int y, int buttons = 0, bool queued = false) {
    Main_Canvas_Event_Handler(CanvasEvent{action, x, y, buttons, queued});
  }
};

// --- 2D and 2.5D: pan, stretch, zoom ----------------------------------------

struct PlaneCase {
  int mode, frame_type, buttons, dx, dy;
  double cx, cy, sx, sy, aspect;  // expected afterwards
};

class PlaneDrag : public CanvasEventsTest, public ::testing::WithParamInterface<PlaneCase> {};

TEST_P(PlaneDrag, ChangesTheWindowAsTheTableSays) {
  const PlaneCase &c = GetParam();
  Plane_View(c.mode);
  configuration.frame_type_2D = c.frame_type;
  Apply_Drag(c.buttons, c.dx, c.dy);
  EXPECT_DOUBLE_EQ(view.center_2D.x, c.cx);
  EXPECT_DOUBLE_EQ(view.center_2D.y, c.cy);
  EXPECT_DOUBLE_EQ(view.scale_2D.x, c.sx);
  EXPECT_DOUBLE_EQ(view.scale_2D.y, c.sy);
  EXPECT_DOUBLE_EQ(configuration.aspect_2D, c.aspect);
}

constexpr int L = CANVAS_LEFT, M = CANVAS_MIDDLE, R = CANVAS_RIGHT;

INSTANTIATE_TEST_SUITE_P(Table, PlaneDrag,
                         ::testing::Values(
                             // pan: x against the motion, y with it (up-right frame) or against it
                             PlaneCase{0, 0, L, 6, 8, 7.0, 22.0, 2.0, 4.0, 2.0},
                             PlaneCase{1, 1, L, 6, 8, 7.0, 18.0, 2.0, 4.0, 2.0},
                             // stretch: aspect by 1 + 0.01 s dy / scale_y, then scale_y follows
                             PlaneCase{0, 0, M, 3, 40, 10.0, 20.0, 2.0, 4.4, 2.2},
                             PlaneCase{1, 1, M, 3, 40, 10.0, 20.0, 2.0, 3.6, 1.8},
                             // zoom: dragging down zooms in, by at most 10 % a step
                             PlaneCase{0, 0, R, 9, 5, 10.0, 20.0, 2.1, 4.2, 2.0},
                             PlaneCase{1, 0, R, 0, 50, 10.0, 20.0, 2.2, 4.4, 2.0},
                             PlaneCase{0, 1, R, 0, -50, 10.0, 20.0, 1.8, 3.6, 2.0},
                             // left wins over middle and right, middle over right
                             PlaneCase{0, 0, L | R, 6, 8, 7.0, 22.0, 2.0, 4.0, 2.0},
                             PlaneCase{0, 0, M | R, 0, 40, 10.0, 20.0, 2.0, 4.4, 2.2},
                             // no button, or a stretch that would flip the axis: nothing changes
                             PlaneCase{0, 0, 0, 6, 8, 10.0, 20.0, 2.0, 4.0, 2.0},
                             PlaneCase{0, 1, M, 0, 400, 10.0, 20.0, 2.0, 4.0, 2.0}));

// --- 3D: orbit, stretch, dolly ----------------------------------------------

TEST_F(CanvasEventsTest, OrbitStepIsAtMostTenDegreesPerAxis) {
  const struct {
    int dx, dy;
    double d_elevation, d_azimuth;  // degrees
  } cases[] = {{30, -25, -10, -10}, {-3, 4, 4, 3}, {-100, 100, 10, 10}, {0, 0, 0, 0}};
  for (const auto &c : cases) {
    Camera_View();
    const double elevation = view.elevation, azimuth = view.azimuth;
    Apply_Drag(CANVAS_LEFT, c.dx, c.dy);
    EXPECT_NEAR(view.elevation - elevation, c.d_elevation * kDeg, 1e-12) << c.dx << "," << c.dy;
    EXPECT_NEAR(view.azimuth - azimuth, c.d_azimuth * kDeg, 1e-12) << c.dx << "," << c.dy;
    EXPECT_EQ(view.distance, 10.0);
  }
}

TEST_F(CanvasEventsTest, MiddleDragStretchesTheCameraAxes) {
  Camera_View();
  configuration.scale_Y_3D = 2.0;
  configuration.scale_Z_3D = 3.0;
  Apply_Drag(CANVAS_MIDDLE, 10, -20);
  EXPECT_DOUBLE_EQ(configuration.scale_Y_3D, 2.2);
  EXPECT_DOUBLE_EQ(configuration.scale_Z_3D, 2.4);
  // A step that would make a stretch zero or negative leaves it: it could
  // never be grown back.
  Apply_Drag(CANVAS_MIDDLE, -100, -150);
  EXPECT_DOUBLE_EQ(configuration.scale_Y_3D, 2.2);
  EXPECT_DOUBLE_EQ(configuration.scale_Z_3D, 2.4);
}

TEST_F(CanvasEventsTest, RightDragDolliesOnePercentAStep) {
  const struct {
    int dx, dy;
    double scale, distance;
  } cases[] = {{0, 7, 101.0, 9.9}, {4, -1, 99.0, 10.1}, {25, 0, 100.0, 10.0}};
  for (const auto &c : cases) {
    Camera_View();
    Apply_Drag(CANVAS_RIGHT, c.dx, c.dy);
    EXPECT_DOUBLE_EQ(view.scale_3D, c.scale) << c.dy;
    EXPECT_DOUBLE_EQ(view.distance, c.distance) << c.dy;
  }
}

// --- The handler --------------------------------------------------------------

TEST_F(CanvasEventsTest, PressAndReleaseOnlyRememberThePosition) {
  Plane_View(VIEW_2D);
  const ViewState before = view;
  Send(CANVAS_PRESS, 100, 120);
  Send(CANVAS_RELEASE, 100, 120);
  EXPECT_EQ(last_x, 100);
  EXPECT_EQ(last_y, 120);
  EXPECT_EQ(view.center_2D.x, before.center_2D.x);
  EXPECT_EQ(view.scale_2D.x, before.scale_2D.x);
  EXPECT_EQ(canvas.flushes, 0);
}

TEST_F(CanvasEventsTest, DragWithAnEventQueuedIsFoldedIntoTheNextOne) {
  Plane_View(VIEW_2D);
  Send(CANVAS_PRESS, 100, 100);
  Send(CANVAS_DRAG, 103, 100, CANVAS_LEFT, /*queued=*/true);
  EXPECT_EQ(last_x, 100) << "a skipped drag does not move the reference";
  EXPECT_EQ(view.center_2D.x, 10.0);
  EXPECT_EQ(canvas.flushes, 0);
  Send(CANVAS_DRAG, 106, 100, CANVAS_LEFT);
  EXPECT_DOUBLE_EQ(view.center_2D.x, 10.0 - 6 / 2.0);
  EXPECT_EQ(last_x, 106);
  EXPECT_EQ(canvas.flushes, 1);
}

TEST_F(CanvasEventsTest, DragWithoutChangeStillRedraws) {
  Camera_View();
  Send(CANVAS_PRESS, 50, 50);
  Send(CANVAS_DRAG, 60, 50, CANVAS_RIGHT);
  EXPECT_EQ(view.scale_3D, 100.0);
  EXPECT_EQ(view.distance, 10.0);
  EXPECT_EQ(canvas.flushes, 1);
  view.mode = 7;  // no renderer: nothing changes, still a redraw
  Send(CANVAS_DRAG, 70, 80, CANVAS_LEFT);
  EXPECT_EQ(canvas.flushes, 2);
}

TEST_F(CanvasEventsTest, PlaybackAndSavingIgnoreTheCanvas) {
  Plane_View(VIEW_2D);
  for (int mode : {RECORD_PLAYING, RECORD_SAVING}) {
    record_mode = mode;
    Send(CANVAS_PRESS, 100, 100);
    Send(CANVAS_DRAG, 150, 150, CANVAS_LEFT);
    EXPECT_EQ(last_x, 0);
    EXPECT_EQ(view.center_2D.x, 10.0);
    EXPECT_EQ(canvas.flushes, 0);
  }
  record_mode = RECORD_RECORDING;  // recording captures the navigation
  Send(CANVAS_PRESS, 100, 100);
  Send(CANVAS_DRAG, 104, 100, CANVAS_LEFT);
  EXPECT_DOUBLE_EQ(view.center_2D.x, 8.0);
}

TEST_F(CanvasEventsTest, OtherEventsAfterTheStartOnlyRememberThePosition) {
  Plane_View(VIEW_2D);
  Send(CANVAS_OTHER, 30, 40);
  EXPECT_EQ(last_x, 30);
  EXPECT_EQ(last_y, 40);
  EXPECT_EQ(canvas.flushes, 0);
  EXPECT_EQ(view.mode, VIEW_2D);
}

}  // namespace
