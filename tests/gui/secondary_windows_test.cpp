// The print, configure and record windows as "Print...", "Configure..." and
// "Record..." open them: transient for the main window each time they open
// (each opening makes a new X window), and placed right of the main window
// where the screen has room, else where they were built.
#include "gui/main_window_fixture.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Window.H>

#include <X11/Xutil.h>

#include <functional>

#include "windows/configure_window.h"
#include "windows/control_panel.h"
#include "windows/print_window.h"
#include "windows/record_window.h"

namespace {

Window Transient_For(Fl_Window *window) {
  Window owner = 0;
  if (!XGetTransientForHint(fl_display, fl_xid(window), &owner)) return 0;
  return owner;
}

struct Opened {
  Fl_Button *const *button;
  Fl_Window *const *window;
};
const Opened kOpened[] = {{&print_window_button, &print_window_frame},
                          {&configure_window_button, &configure_window_frame},
                          {&record_window_button, &record_window_frame}};

class SecondaryWindowsTest : public MainWindowTest {
 protected:
  // Opens each window twice; check sees it open, with the place it had
  // when it first opened.
  void Open_Each_Twice(const std::function<void(Fl_Window *, int x, int y)> &check) {
    for (const Opened &o : kOpened) {
      Fl_Window *window = *o.window;
      SCOPED_TRACE(window->label());
      int first_x = 0, first_y = 0;
      for (int time = 0; time < 2; time++) {
        (*o.button)->do_callback();
        Settle();
        ASSERT_TRUE(window->shown());
        EXPECT_EQ(Transient_For(window), fl_xid(main_window_frame));
        if (time == 0) first_x = window->x(), first_y = window->y();
        check(window, first_x, first_y);
        window->hide();
        Settle();
      }
    }
  }
};

// The default sizes fill most of the screen: no side has room, and each
// window opens where it was built, over the main window, each time at the
// same place.
TEST_F(SecondaryWindowsTest, AreTransientForTheMainWindowAndKeepTheirPlaceWithoutRoom) {
  ASSERT_EQ(Build({Example("surface.hqm")}), 1);
  Show();
  const int right = main_window_frame->x() + main_window_frame->w();
  Open_Each_Twice([&](Fl_Window *window, int x, int y) {
    EXPECT_LT(window->x(), right) << "over the main window";
    EXPECT_EQ(window->x(), x);
    EXPECT_EQ(window->y(), y);
  });
}

// A small main window leaves room on its right: a window that fits there
// opens there, level with the main window's top.
TEST_F(SecondaryWindowsTest, OpenBesideTheMainWindowWhereThereIsRoom) {
  graphic_display_size = 200;
  selection_panel_width = 496;
  ASSERT_EQ(Build({Example("surface.hqm")}), 1);
  Show();
  int sx, sy, sw, sh;
  Fl::screen_work_area(sx, sy, sw, sh, main_window_frame->x(), main_window_frame->y());
  const int right = main_window_frame->x() + main_window_frame->w();
  int beside = 0;
  Open_Each_Twice([&](Fl_Window *window, int x, int y) {
    (void)x, (void)y;
    if (right + 12 + window->w() <= sx + sw) {
      EXPECT_EQ(window->x(), right + 12);
      EXPECT_EQ(window->y(), main_window_frame->y());
      beside++;
    } else {
      EXPECT_LT(window->x(), right) << "over the main window";
    }
  });
  EXPECT_GE(beside, 2) << "the print window at least fits: " << right << " " << sw;
}

}  // namespace
