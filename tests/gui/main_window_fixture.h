// A main window built as an interactive run builds it, on the display of
// DISPLAY, with datasets loaded from the bundled examples, in a fresh current
// directory (so no configuration file is found unless a test writes one).
#ifndef REDUDUV_TESTS_GUI_MAIN_WINDOW_FIXTURE_H
#define REDUDUV_TESTS_GUI_MAIN_WINDOW_FIXTURE_H

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "base/palette.h"
#include "documents/eps.h"
#include "model/config_file.h"
#include "model/configuration.h"
#include "model/gui_record.h"
#include "model/startup.h"
#include "model/tape.h"
#include "model/view.h"
#include "support/run_process.h"
#include "windows/canvas_events.h"
#include "windows/main_window.h"

// After GoogleTest: the X headers define macros that clash with its names.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/cursorfont.h>
#include <X11/extensions/Xfixes.h>

#include "windows/drawing_resources.h"
#include "windows/x_canvas.h"

// The windows' cursors come from the core cursor font rather than from a
// cursor theme, whose busy cursor is animated: what the server shows is then
// one picture that a test can compare. Set before any cursor is made.
inline const int kCoreCursors = setenv("XCURSOR_CORE", "1", 1);

inline std::string Example(const char *name) {
  return std::string(REDUDUV_SOURCE_DIR) + "/examples/" + name;
}

// The server has one pointer, and the tests run side by side on one server:
// a test that moves the pointer and reads back what it shows holds this lock
// from its first move to its end (the test's process exits), so no other
// test moves the pointer between a move and its reading.
inline void Hold_The_Pointer() {
  static const bool held = [] {
    const char *display = std::getenv("DISPLAY");
    std::string path = "/tmp/reduduv-tests-pointer-";
    for (const char *c = display ? display : ""; *c; c++) path += std::isalnum(*c) ? *c : '_';
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    return fd >= 0 && flock(fd, LOCK_EX) == 0;
  }();
  (void)held;
}

// The cursor the server shows with the pointer at (x, y) of window (the
// top left corner's inside, which no other window of the tests covers): its
// name when it came from a cursor theme, otherwise its size, hot spot and
// pixels.
inline std::string Cursor_Over(Fl_Window *window, int x = 20, int y = 20) {
  Hold_The_Pointer();
  XWarpPointer(fl_display, None, fl_xid(window), 0, 0, 0, 0, x, y);
  XSync(fl_display, False);
  XFixesCursorImage *image = XFixesGetCursorImage(fl_display);
  if (!image) return "";
  std::string cursor;
  if (image->name && *image->name) {
    cursor = std::string("named ") + image->name;
  } else {
    cursor = "image " + std::to_string(image->width) + "x" + std::to_string(image->height) +
             " at " + std::to_string(image->xhot) + "," + std::to_string(image->yhot) + ":";
    for (int k = 0; k < image->width * image->height; k++)
      cursor += " " + std::to_string(image->pixels[k]);
  }
  XFree(image);
  return cursor;
}

// The busy (watch) cursor as the server shows it, seen over window for a
// moment.
inline std::string Busy_Cursor(Fl_Window *window) {
  const Cursor watch = XCreateFontCursor(fl_display, XC_watch);
  XDefineCursor(fl_display, fl_xid(window), watch);
  std::string cursor = Cursor_Over(window);
  XUndefineCursor(fl_display, fl_xid(window));
  XFreeCursor(fl_display, watch);
  return cursor;
}

// What a notice taken down leaves: its picture still on the window
// (purple, in a corner of the rectangle) until the window repaints the
// rectangle the server reports exposed.
inline void Leave_Notice_Picture(Fl_Window *window, int x, int y, int w, int h) {
  XSetForeground(fl_display, gc, color[COLOR_PURPLE]);
  XFillRectangle(fl_display, fl_xid(window), gc, x, y, w, h);
  XEvent expose{};
  expose.xexpose.type = Expose;
  expose.xexpose.display = fl_display;
  expose.xexpose.window = fl_xid(window);
  expose.xexpose.x = x;
  expose.xexpose.y = y;
  expose.xexpose.width = w;
  expose.xexpose.height = h;
  XSendEvent(fl_display, fl_xid(window), False, ExposureMask, &expose);
  XSync(fl_display, False);
}
inline bool Shows_Notice_Picture(Fl_Window *window, int x, int y) {
  XImage *image = XGetImage(fl_display, fl_xid(window), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return false;
  const bool purple = XGetPixel(image, 0, 0) == color[COLOR_PURPLE];
  XDestroyImage(image);
  return purple;
}

// A left click in the middle of item, as its window receives it from the
// server: the item takes the focus, as a click on it does.
inline void Click_Item(Fl_Widget *item) {
  Fl_Window *window = item->window();
  Fl::e_x = item->x() + item->w() / 2;
  Fl::e_y = item->y() + item->h() / 2;
  Fl::e_x_root = window->x() + Fl::e_x;
  Fl::e_y_root = window->y() + Fl::e_y;
  Fl::e_keysym = FL_Button + FL_LEFT_MOUSE;
  Fl::e_clicks = 0;
  Fl::e_is_click = 1;
  Fl::e_state = FL_BUTTON1;
  Fl::handle(FL_PUSH, window);
  Fl::e_state = 0;
  Fl::handle(FL_RELEASE, window);
}

class MainWindowTest : public ::testing::Test {
 protected:
  TempDir dir;

  void SetUp() override {
    ASSERT_NE(getcwd(old_cwd_, sizeof old_cwd_), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    if (!fl_display) {
      ASSERT_EQ(Open_Display(), 1) << "these tests need an X server";
    }
    // The start-up's defaults, whatever an earlier test of this process set.
    graphic_display_size = 512;
    selection_panel_width = 550;
    CLI_config_file_name = nullptr;
    initial_cnf_file = "reduduv.cnf";
    batch_on = 0;
    Reset_Configuration();
    conf_reset = 0;
    record_mode = RECORD_IDLE;
    last_x = last_y = 0;
    view = ViewState{};
    Initialize_Print_Info(&print_info);
    Fill_Color_Table();
  }

  void TearDown() override {
    if (built_) Destroy_Main_Window();
    if (loaded_) Release_Datasets();
    ASSERT_EQ(chdir(old_cwd_), 0);
  }

  // Loads the command line's datasets and builds the window, unshown.
  // Returns Create_Main_Window's result, -1 when nothing could be built.
  int Build(const std::vector<std::string> &words) {
    // Without the X server the base SetUp has failed already; building
    // would only crash the test program instead of failing the test.
    if (HasFatalFailure()) return -1;
    // Kept for the whole test: the start-up keeps pointers into the words
    // (the -c name is read at the first repaint).
    words_ = {"reduduv"};
    words_.insert(words_.end(), words.begin(), words.end());
    std::vector<char *> argv;
    for (std::string &w : words_) argv.push_back(w.data());
    argv.push_back(nullptr);
    if (!Load_Command_Line(int(words_.size()), argv.data())) return -1;
    loaded_ = true;
    built_ = true;
    return Create_Main_Window();
  }

  // Shows the window and runs the loop until the deferred start is done.
  void Show() {
    main_window_frame->show();
    for (int i = 0; i < 2000 && big_bang; i++) Fl::wait(0.005);
    ASSERT_EQ(big_bang, 0) << "the first canvas event never came";
    Settle();
  }

  // Handles every event the server has sent so far.
  static void Settle() {
    for (int round = 0; round < 100; round++) {
      XSync(fl_display, False);
      if (!Fl::ready()) break;
      Fl::check();
    }
    Fl::flush();
    XSync(fl_display, False);
  }

 private:
  std::vector<std::string> words_;  // the command line of Build
  char old_cwd_[PATH_MAX];
  bool loaded_ = false, built_ = false;
};

#endif
