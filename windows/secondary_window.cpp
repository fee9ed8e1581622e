#include "windows/secondary_window.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <algorithm>

#include "windows/main_window.h"

namespace {

// Room between the two windows for a window manager's borders.
constexpr int kGap = 12;

// Right of the main window, or left of it, top edges level, within the
// work area of the main window's screen; nothing when neither side has room.
void Place_Beside_Main_Window(Fl_Window *window) {
  int sx, sy, sw, sh;
  Fl::screen_work_area(sx, sy, sw, sh, main_window_frame->x(), main_window_frame->y());
  const int right = main_window_frame->x() + main_window_frame->w() + kGap;
  const int left = main_window_frame->x() - kGap - window->w();
  int x;
  if (right + window->w() <= sx + sw)
    x = right;
  else if (left >= sx)
    x = left;
  else
    return;
  const int y = std::max(sy, std::min(main_window_frame->y(), sy + sh - window->h()));
  window->position(x, y);
}

}  // namespace

void Show_Secondary_Window(Fl_Window *window) {
  if (!window) return;
  const bool opening = !window->shown();
  if (opening && main_window_frame && main_window_frame->shown()) Place_Beside_Main_Window(window);
  window->show();
  if (opening && main_window_frame && main_window_frame->shown()) {
    // Each opening makes a new X window, so the hint goes on every time.
    XSetTransientForHint(fl_display, fl_xid(window), fl_xid(main_window_frame));
    XFlush(fl_display);
  }
}
