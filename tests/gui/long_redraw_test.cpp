// A redraw that takes long says so while it runs, through the X canvas's
// own progress: past half a second every window shows the busy cursor and
// the status line reads "drawing…"; a click given meanwhile ("Zoom in x2")
// is dropped, not acted on once the redraw ends, while a release that ends
// a drag begun before still ends it; and afterwards the busy cursor and
// "drawing…" are gone. A short redraw shows nothing.
#include "gui/main_window_fixture.h"
#include "support/run_process.h"

#include <chrono>
#include <string>
#include <thread>
#include <utility>

#include <FL/Fl_Button.H>

#include "model/gui_record.h"
#include "windows/canvas_events.h"
#include "windows/canvas_window.h"
#include "windows/control_panel.h"
#include "windows/drawing_resources.h"
#include "windows/status_line.h"
#include "windows/update_display.h"
#include "windows/x_canvas.h"

namespace {

using Clock = std::chrono::steady_clock;

// What a person does with the pointer, through xdotool; its exit status.
int Xdotool(const std::string &args) {
  return Run_Process("/bin/sh", {"-c", "xdotool " + args}).status;
}

// Moves the pointer onto item's middle.
std::string Onto(Fl_Widget *item) {
  return "mousemove --window " + std::to_string(fl_xid(item->top_window())) + " " +
         std::to_string(item->x() + item->w() / 2) + " " +
         std::to_string(item->y() + item->h() / 2);
}

// The viewer's X canvas, made slow: each disk waits a little before it is
// drawn, until the redraw has run for slow_for. Once it has run past
// look_after, what the windows show is noted once, and the person's action
// (xdotool's arguments; none when empty) is taken.
class Slow_Canvas : public X_Canvas {
 public:
  Slow_Canvas(double slow_for, double look_after, std::string action = "")
      : X_Canvas(fl_display, fl_xid(main_window_frame), graphic_display_size, gc),
        slow_for_(slow_for),
        look_after_(look_after),
        action_(std::move(action)) {}

  void Start() {
    started_ = Clock::now();
    looked_ = false;
  }
  void Fill_Ellipse(int x, int y, int w, int h) override {
    const double elapsed = std::chrono::duration<double>(Clock::now() - started_).count();
    if (elapsed < slow_for_) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (!looked_ && elapsed > look_after_) Look();
    X_Canvas::Fill_Ellipse(x, y, w, h);
  }

  bool looked_ = false;
  std::string status_then, cursor_then;
  int action_status = -1;

 private:
  void Look() {
    looked_ = true;
    status_then = status_line->text();
    cursor_then = Cursor_Over(main_window_frame);
    if (!action_.empty()) action_status = Xdotool(action_);
  }

  Clock::time_point started_;
  double slow_for_, look_after_;
  std::string action_;
};

class LongRedrawTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    if (Run_Process("/bin/sh", {"-c", "command -v xdotool"}).status != 0)
      GTEST_SKIP() << "xdotool is needed";
    ASSERT_EQ(Build({Example("surface.hqm")}), 1);
    Show();
    view.mode = VIEW_25D;
    gui[0].method = gui[0].method_choice = METHOD_INTENSITY_DISK;
    busy_cursor_ = Busy_Cursor(main_window_frame);
    ASSERT_NE(Cursor_Over(main_window_frame), busy_cursor_);
    real_canvas_ = drawing_canvas;
  }
  void TearDown() override {
    drawing_canvas = real_canvas_;
    MainWindowTest::TearDown();
  }
  // Redraws on canvas, notes the status line as the redraw leaves it, then
  // handles what came meanwhile as the event loop would.
  void Redraw_On(Slow_Canvas &canvas) {
    drawing_canvas = &canvas;
    status_line->text("x=1 y=2");
    canvas.Start();
    Update_Display();
    drawing_canvas = real_canvas_;
    status_after_ = status_line->text();
    Settle();
  }

  std::string busy_cursor_, status_after_;
  Canvas *real_canvas_ = nullptr;
};

TEST_F(LongRedrawTest, ALongRedrawShowsItDrawsAndDropsTheClicksMeanwhile) {
  Slow_Canvas slow(1.2, 0.9, Onto(zoomin_button) + " click 1");
  const double scale = view.scale_2D.x;
  Redraw_On(slow);
  ASSERT_TRUE(slow.looked_) << "the redraw was never slow";
  EXPECT_EQ(slow.status_then, "drawing\xE2\x80\xA6");
  EXPECT_EQ(slow.cursor_then, busy_cursor_);
  ASSERT_EQ(slow.action_status, 0) << "the click was not given";
  EXPECT_EQ(view.scale_2D.x, scale) << "the click given while drawing was acted on";
  EXPECT_NE(status_after_, "drawing\xE2\x80\xA6") << "the status line still says it draws";
  EXPECT_NE(Cursor_Over(main_window_frame), busy_cursor_);

  // Afterwards the same click is a click.
  Click_Item(zoomin_button);
  EXPECT_EQ(view.scale_2D.x, 2 * scale);
}

// A drag begun before the redraw and ended while it runs is over once it
// ends: the canvas no longer takes the pointer's moves as a drag.
TEST_F(LongRedrawTest, AReleaseWhileDrawingEndsTheDrag) {
  ASSERT_EQ(Xdotool(Onto(main_canvas) + " mousedown 1"), 0);
  // The server may pass the press on a little later on a busy machine.
  const auto given = Clock::now();
  while (!canvas_button_held && Clock::now() - given < std::chrono::seconds(5)) {
    Settle();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(canvas_button_held) << "the press did not reach the canvas";
  Slow_Canvas slow(1.2, 0.9, "mouseup 1");
  Redraw_On(slow);
  ASSERT_EQ(slow.action_status, 0) << "the release was not given";
  EXPECT_EQ(slow.status_then, "drawing\xE2\x80\xA6");
  EXPECT_FALSE(canvas_button_held) << "the drag goes on after the button was let go";
  EXPECT_EQ(Fl::pushed(), nullptr);
}

TEST_F(LongRedrawTest, AShortRedrawShowsNothing) {
  Slow_Canvas quick(0.0, 0.0);
  Redraw_On(quick);
  ASSERT_TRUE(quick.looked_);
  EXPECT_EQ(quick.status_then, "x=1 y=2");
  EXPECT_NE(quick.cursor_then, busy_cursor_);
}

}  // namespace
