// The status line, the wheel, the canvas's keys and the view history on a
// real main window: the pointer is moved by the X server (XWarpPointer) and
// the readout is read back from the status line widget.
#include <FL/Fl_Choice.H>

#include <fstream>

#include "gui/main_window_fixture.h"
#include "model/view_history.h"
#include "render/visualize.h"
#include "windows/canvas_keys.h"
#include "windows/canvas_window.h"
#include "windows/control_panel.h"
#include "windows/status_line.h"
#include "windows/update_display.h"
#include "windows/view_commands.h"

namespace {

// Three points at known places: Integer x and y (cells of half-size 0.5)
// and a Real value.
const char kPoints[] =
    "HQM 1.0\n"
    "Layout\n"
    "  Dimensions = 3\n"
    "    Axis: x  Position  Integer  [0 99]      [10 80]\n"
    "    Axis: y  Position  Integer  [0 99]      [20 50]\n"
    "    Axis: v  Value     Real     [0.0 4.0]   [0.5 3.1416]\n"
    "  End Dimensions\n"
    "End Layout\n"
    "Data (3 Records)\n"
    "  10 20 0.5\n"
    "  50 50 1.25\n"
    "  80 30 3.14159265\n"
    "End Data\n";

const char *const kTexts[] = {"points.hqm: x=10 y=20 v=0.5", "points.hqm: x=50 y=50 v=1.25",
                              "points.hqm: x=80 y=30 v=3.14159"};

class StatusLineTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    std::ofstream("points.hqm") << kPoints;
    ASSERT_EQ(Build({"points.hqm"}), 1);
    Show();
  }

  // A plane view with round numbers: data (50, 50) at the centre, 4 pixels
  // a unit; (x, y) shows at (56 + 4x, 456 - 4y).
  void Plane_View(int mode) {
    Change_View_Mode(mode);
    view.center_2D = {50.0, 50.0};
    view.scale_2D = {4.0, 4.0};
    Update_Display();
  }

  // The suite's other tests share the X server: a window of theirs may lie
  // over the canvas, and the pointer then leaves it (the line is cleared).
  // The frame is raised and the pointer moved again until the line shows
  // something, a few times at most.
  std::string Readout_At(int x, int y) {
    Hold_The_Pointer();
    std::string text;
    for (int attempt = 0; attempt < 5 && text.empty(); attempt++) {
      if (attempt > 0) XRaiseWindow(fl_display, fl_xid(main_window_frame));
      XWarpPointer(fl_display, None, fl_xid(main_canvas), 0, 0, 0, 0, x, y);
      Settle();
      text = status_line->text();
    }
    return text;
  }
};

TEST_F(StatusLineTest, ReadsOutEachPointUnderThePointerInThePlane) {
  Plane_View(VIEW_2D);
  const struct {
    int x, y;
    std::string text;
  } cases[] = {
      {96, 376, std::string("x=10 y=20   ") + kTexts[0]},
      {256, 256, std::string("x=50 y=50   ") + kTexts[1]},
      {376, 336, std::string("x=80 y=30   ") + kTexts[2]},
      // 4 pixels off: still the point; the position is the pointer's.
      {100, 376, std::string("x=11 y=20   ") + kTexts[0]},
      {96, 372, std::string("x=10 y=21   ") + kTexts[0]},
      // 6 pixels off: nothing within 5.
      {102, 376, "x=11.5 y=20"},
      {0, 511, "x=-14 y=-13.75"},
  };
  for (const auto &c : cases) EXPECT_EQ(Readout_At(c.x, c.y), c.text) << c.x << ", " << c.y;

  // Off the canvas, the line is empty.
  XWarpPointer(fl_display, None, fl_xid(main_window_frame), 0, 0, 0, 0, 5, 5);
  Settle();
  EXPECT_EQ(status_line->text(), "");
}

TEST_F(StatusLineTest, CellsReadOutThePointWhoseCellHoldsThePointer) {
  gui[0].method = METHOD_INTENSITY_PIXEL;
  Plane_View(VIEW_25D);
  // The cell of (10, 20) covers pixels 94..98 and 374..378.
  const struct {
    int x, y;
    std::string text;
  } cases[] = {
      {94, 374, std::string("x=9.5 y=20.5   ") + kTexts[0]},
      {98, 378, std::string("x=10.5 y=19.5   ") + kTexts[0]},
      {99, 376, "x=10.75 y=20"},  // within 5 pixels, but in no cell
      {93, 376, "x=9.25 y=20"},
  };
  for (const auto &c : cases) EXPECT_EQ(Readout_At(c.x, c.y), c.text) << c.x << ", " << c.y;
}

TEST_F(StatusLineTest, ReadsOutTheNearestProjectedPointIn3D) {
  Change_View_Mode(VIEW_3D);
  for (int k = 0; k < 3; k++) {
    const Point3D p = Shown_Points(&gui[0])[k];
    double x, y;
    Project3D(&p, &x, &y);
    EXPECT_EQ(Readout_At(int(std::rint(x)), int(std::rint(y))), kTexts[k]) << "point " << k;
  }
}

// Wheel steps as the canvas receives them from the server.
void Wheel(int x, int y, int dy, int state = 0) {
  Fl::e_x = x;
  Fl::e_y = y;
  Fl::e_dx = 0;
  Fl::e_dy = dy;
  Fl::e_state = state;
  main_canvas->handle(FL_MOUSEWHEEL);
  Fl::e_state = 0;
}

TEST_F(StatusLineTest, WheelZoomsAboutThePointer) {
  for (int mode : {VIEW_2D, VIEW_25D}) {
    Plane_View(mode);
    const Point2D under = {35.0, 61.0};  // shown at (196, 212)
    double x, y;
    for (int k = 0; k < 20; k++) Wheel(196, 212, -1);
    EXPECT_NEAR(view.scale_2D.x, 4.0 * std::pow(1.25, 20), 1e-9);
    for (int k = 0; k < 20; k++) Wheel(196, 212, 1);
    Project2D(&under, &x, &y);
    EXPECT_NEAR(x, 196.0, 1.0);
    EXPECT_NEAR(y, 212.0, 1.0);
    EXPECT_NEAR(view.scale_2D.x, 4.0, 1e-9);

    // Shift: only the vertical scale, as a middle drag stretches it.
    Wheel(196, 212, -2, FL_SHIFT);
    EXPECT_EQ(view.scale_2D.x, 4.0);
    EXPECT_DOUBLE_EQ(view.scale_2D.y, 4.0 * 1.25 * 1.25);
    EXPECT_DOUBLE_EQ(configuration.aspect_2D, 1.25 * 1.25);
    Project2D(&under, &x, &y);
    EXPECT_NEAR(x, 196.0, 1e-6);
    EXPECT_NEAR(y, 212.0, 1e-6);
    configuration.aspect_2D = 1.0;
  }

  // 3D: the camera dollies, as a right drag does.
  Change_View_Mode(VIEW_3D);
  const ViewState before = view;
  Wheel(100, 100, -1);
  EXPECT_DOUBLE_EQ(view.scale_3D, before.scale_3D * 1.25);
  EXPECT_DOUBLE_EQ(view.distance, before.distance / 1.25);
  EXPECT_EQ(view.azimuth, before.azimuth);

  // During playback the wheel is ignored, as the mouse is.
  record_mode = RECORD_PLAYING;
  Wheel(100, 100, -3);
  EXPECT_DOUBLE_EQ(view.scale_3D, before.scale_3D * 1.25);
  record_mode = RECORD_IDLE;
}

TEST_F(StatusLineTest, KeysDoWhatHelpSays) {
  Plane_View(VIEW_2D);
  const ViewState start = view;
  const struct {
    const char *name;
    int key;
    const char *text;
    int state;
    double center_x, center_y, scale;  // the view after the key, from start
  } plane_keys[] = {
      // A tenth of the canvas is 51.2 pixels, 12.8 data units.
      {"Right", FL_Right, "", 0, 62.8, 50.0, 4.0},
      {"Left", FL_Left, "", 0, 37.2, 50.0, 4.0},
      {"Up", FL_Up, "", 0, 50.0, 62.8, 4.0},
      {"Down", FL_Down, "", 0, 50.0, 37.2, 4.0},
      {"+", '=', "+", FL_SHIFT, 50.0, 50.0, 8.0},
      {"keypad +", FL_KP + '+', "+", 0, 50.0, 50.0, 8.0},
      {"-", '-', "-", 0, 50.0, 50.0, 2.0},
  };
  for (const auto &k : plane_keys) {
    view = start;
    EXPECT_TRUE(Canvas_Key(k.key, k.text, k.state)) << k.name;
    EXPECT_NEAR(view.center_2D.x, k.center_x, 1e-9) << k.name;
    EXPECT_NEAR(view.center_2D.y, k.center_y, 1e-9) << k.name;
    EXPECT_EQ(view.scale_2D.x, k.scale) << k.name;
  }

  // Home and h: "View All" "1) Leave aspect ratio as is".
  view = start;
  Set_View_All(0);
  const ViewState all = view;
  for (int key : {int(FL_Home), int('h')}) {
    view = start;
    EXPECT_TRUE(Canvas_Key(key, key == 'h' ? "h" : "", 0));
    EXPECT_EQ(view.center_2D.x, all.center_2D.x);
    EXPECT_EQ(view.scale_2D.x, all.scale_2D.x);
  }

  // Not the canvas's: left to the other items.
  EXPECT_FALSE(Canvas_Key('x', "x", 0));
  EXPECT_FALSE(Canvas_Key(FL_Right, "", FL_CTRL));

  // 3D: the arrows turn the camera round the data by 10 degrees.
  Change_View_Mode(VIEW_3D);
  const double degree = 3.14159265358979323846 / 180.0;
  const ViewState in_3d = view;
  Canvas_Key(FL_Right, "", 0);
  EXPECT_NEAR(view.azimuth, in_3d.azimuth + 10 * degree, 1e-12);
  Canvas_Key(FL_Up, "", 0);
  EXPECT_NEAR(view.elevation, in_3d.elevation + 10 * degree, 1e-12);

  // During playback keys are ignored, as the mouse is.
  const ViewState before = view;
  record_mode = RECORD_PLAYING;
  EXPECT_TRUE(Canvas_Key(FL_Right, "", 0));
  record_mode = RECORD_IDLE;
  EXPECT_EQ(view.azimuth, before.azimuth);
}

TEST_F(StatusLineTest, BackAndForwardRestoreEveryFinishedView) {
  // Each a finished view change: the zoom button, a whole drag, a pause
  // after wheel steps, wheel steps ended by the zoom button, a mode change,
  // "View All".
  std::vector<ViewSnapshot> seen = {Current_View_Snapshot()};
  const std::function<void()> changes[] = {
      [] { Zoom_In(); },
      [] {
        Main_Canvas_Event_Handler(CanvasEvent{CANVAS_PRESS, 100, 100, 0, false});
        for (int k = 1; k <= 5; k++)
          Main_Canvas_Event_Handler(CanvasEvent{CANVAS_DRAG, 100 + 7 * k, 100, CANVAS_LEFT, false});
        Main_Canvas_Event_Handler(CanvasEvent{CANVAS_RELEASE, 135, 100, 0, false});
      },
      [] {
        Wheel(300, 200, -1);
        Wheel(300, 200, -1);
        for (int k = 0; k < 200 && wheel_steps_pending; k++) Fl::wait(0.01);
      },
      // Wheel steps and, before their pause, the zoom button: two views
      // (the key must not fold into the wheel's run).
      [] {
        Wheel(300, 200, 1);
        Wheel(300, 200, 1);
      },
      [] { Zoom_In(); },
      [] { Change_View_Mode(VIEW_3D); },
      [] { View_All(1); },
  };
  for (const auto &change : changes) {
    change();
    seen.push_back(Current_View_Snapshot());
  }
  for (int k = int(seen.size()) - 2; k >= 0; k--) {
    Canvas_Key('p', "p", 0);
    EXPECT_TRUE(Same_View(Current_View_Snapshot(), seen[k])) << "back to view " << k;
  }
  EXPECT_EQ(view_mode_menu->value(), seen[0].view.mode) << "the choice follows the mode";
  for (size_t k = 1; k < seen.size(); k++) {
    Canvas_Key(FL_Right, "", FL_ALT);
    EXPECT_TRUE(Same_View(Current_View_Snapshot(), seen[k])) << "forward to view " << k;
  }

  // A new view after going back drops the ones ahead.
  Canvas_Key(FL_Left, "", FL_ALT);
  Zoom_Out();
  const ViewSnapshot newest = Current_View_Snapshot();
  Canvas_Key('n', "n", 0);
  EXPECT_TRUE(Same_View(Current_View_Snapshot(), newest));
}

TEST(FitStatusText, ShortensFileNamesFromTheLeftThenCutsTheEnd) {
  // One unit a character.
  const auto width = [](const std::string &t) {
    double n = 0;
    for (char c : t) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
  };
  const std::vector<FileReadout> files = {{"/data/long/folder/a.hqm", "x=1"}};
  const struct {
    double width;
    std::string text;
  } cases[] = {
      {100, "x=0 y=0   /data/long/folder/a.hqm: x=1"},
      {30, "x=0 y=0   \u2026g/folder/a.hqm: x=1"},
      {25, "x=0 y=0   \u2026der/a.hqm: x=1"},
      {23, "x=0 y=0   \u2026r/a.hqm: x=1"},  // names go down to 8 characters
      {20, "x=0 y=0   \u2026r/a.hqm:\u2026"},
      {3, "x=\u2026"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(Fit_Status_Text("x=0 y=0", files, c.width, width), c.text) << c.width;
}

}  // namespace
