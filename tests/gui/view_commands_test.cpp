// The view commands of the control row on a real main window: zooming there
// and back, the refit rule of view-mode changes, "View All" through its menu.
#include "gui/main_window_fixture.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Menu_Button.H>

#include "windows/control_panel.h"
#include "windows/log_window.h"
#include "windows/selection_panel.h"
#include "windows/view_commands.h"

namespace {

class ViewCommandsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_EQ(Build({Example("surface.hqm")}), 1);
    Show();
  }
};

bool Same_View(const ViewState &a, const ViewState &b) {
  return a.mode == b.mode && a.center_2D.x == b.center_2D.x && a.center_2D.y == b.center_2D.y &&
         a.scale_2D.x == b.scale_2D.x && a.scale_2D.y == b.scale_2D.y && a.azimuth == b.azimuth &&
         a.elevation == b.elevation && a.distance == b.distance && a.scale_3D == b.scale_3D &&
         a.camera.x == b.camera.x && a.camera.y == b.camera.y && a.camera.z == b.camera.z;
}

TEST_F(ViewCommandsTest, ZoomInThenOutRestoresTheViewExactly) {
  for (int mode : {VIEW_2D, VIEW_25D, VIEW_3D}) {
    Change_View_Mode(mode);
    Move_Camera(0.1, 0.2, 0.3);  // arbitrary, not a power of two
    view.scale_2D.x *= 1.37;
    const ViewState before = view;
    Zoom_In();
    if (mode == VIEW_3D) {
      EXPECT_DOUBLE_EQ(view.distance, before.distance / 2);
      EXPECT_DOUBLE_EQ(view.scale_3D, before.scale_3D * 2);
    } else {
      EXPECT_DOUBLE_EQ(view.scale_2D.x, before.scale_2D.x * 2);
      EXPECT_DOUBLE_EQ(view.scale_2D.y, before.scale_2D.y * 2);
    }
    Zoom_Out();
    EXPECT_TRUE(Same_View(view, before)) << "mode " << mode;
  }
}

TEST_F(ViewCommandsTest, EnteringOrLeaving3DRefitsSwitchingPlanesKeepsTheView) {
  const struct {
    int from, to;
    bool refits;
  } cases[] = {{0, 1, false}, {1, 0, false}, {1, 2, true}, {0, 2, true},
               {2, 0, true},  {2, 1, true},  {2, 2, false}};
  for (const auto &c : cases) {
    Change_View_Mode(c.from);
    // Move both views away from their fit.
    view.center_2D.x += 7.0;
    view.scale_2D.y *= 3.0;
    Move_Camera(0.2, 0.3, 1.0);
    Change_View_Mode(c.to);
    EXPECT_EQ(view.mode, c.to);
    // A fitted view is left as it is by fitting it again.
    const ViewState after = view;
    Set_View_All(2);
    EXPECT_EQ(Same_View(view, after), c.refits) << c.from << " -> " << c.to;
  }
}

TEST_F(ViewCommandsTest, ViewModeChoiceSwitchesModeAndPanel) {
  Fl_Widget *z_box = static_cast<Fl_Widget *>(selection_items[0].Z_boxes[2]);
  view_mode_menu->value(0);
  view_mode_menu->do_callback();
  EXPECT_EQ(view.mode, VIEW_2D);
  EXPECT_FALSE(z_box->active()) << "the panel follows the mode";
  view_mode_menu->value(2);
  view_mode_menu->do_callback();
  EXPECT_EQ(view.mode, VIEW_3D);
  EXPECT_TRUE(z_box->active());
}

TEST_F(ViewCommandsTest, ViewAllMenuEntryChoosesTheFitType) {
  Change_View_Mode(VIEW_2D);
  configuration.aspect_2D = 3.0;
  view.center_2D.x += 5.0;
  default_view_point_button->value(2);  // "2) Reset aspect ratio to 1"
  default_view_point_button->do_callback();
  EXPECT_EQ(configuration.aspect_2D, 1.0);
  EXPECT_DOUBLE_EQ(view.scale_2D.x, view.scale_2D.y);
  const ViewState fitted = view;
  view.center_2D.x += 5.0;
  default_view_point_button->value(0);  // the title: not a command
  default_view_point_button->do_callback();
  EXPECT_EQ(view.center_2D.x, fitted.center_2D.x + 5.0);
  default_view_point_button->value(1);  // "1) Leave aspect ratio as is"
  default_view_point_button->do_callback();
  EXPECT_TRUE(Same_View(view, fitted));
}

TEST_F(ViewCommandsTest, ZoomButtonsAndLaterCanvasEventsAct) {
  const ViewState before = view;
  zoomin_button->do_callback();
  EXPECT_DOUBLE_EQ(view.scale_2D.x, 2 * before.scale_2D.x);
  zoomout_button->do_callback();
  EXPECT_TRUE(Same_View(view, before));
  // The start happens once: later events leave the log and the view alone.
  const std::string log = Log_Window_Text();
  Main_Canvas_Event_Handler(CanvasEvent{CANVAS_OTHER, 5, 5, 0, false});
  EXPECT_EQ(Log_Window_Text(), log);
  EXPECT_TRUE(Same_View(view, before));
}

}  // namespace
