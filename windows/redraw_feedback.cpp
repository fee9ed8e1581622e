#include "windows/redraw_feedback.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <chrono>
#include <string>

#include "windows/busy_period.h"
#include "windows/status_line.h"

namespace {

using Clock = std::chrono::steady_clock;

bool watching = false;
bool shown_busy = false;
Clock::time_point started;
int elements_since_look = 0;
std::string status_before;  // the status line's text before "drawing…"

// Every window's cursor; a subwindow shows its top-level window's.
void Set_Cursors(Fl_Cursor cursor) {
  for (Fl_Window *w = Fl::first_window(); w; w = Fl::next_window(w)) w->cursor(cursor);
}

void Show_Busy() {
  shown_busy = true;
  Set_Cursors(FL_CURSOR_WAIT);
  if (status_line) {
    status_before = status_line->text();
    status_line->text("drawing\xE2\x80\xA6");
    // The event loop does not run until the redraw ends: drawn here.
    status_line->Draw_Now();
  }
  if (fl_display) XFlush(fl_display);
}

// The clicks and keys pressed while the redraw ran, taken from the
// connection unhandled. Releases stay: one may end a drag or a key press
// begun before the redraw, and one whose press is dropped does nothing.
// Nothing else is handled here: an exposure of the canvas would start
// drawing anew inside this redraw.
void Drop_Queued_Presses() {
  if (!fl_display) return;
  XSync(fl_display, False);
  XEvent event;
  while (XCheckMaskEvent(fl_display, ButtonPressMask | KeyPressMask, &event)) {
  }
}

void End_Busy() {
  Drop_Queued_Presses();
  Set_Cursors(FL_CURSOR_DEFAULT);
  if (status_line) status_line->text(status_before);
  shown_busy = false;
}

}  // namespace

Redraw_Watch::Redraw_Watch() : outermost_(!watching) {
  if (!outermost_) return;
  watching = true;
  started = Clock::now();
  elements_since_look = 0;
}

Redraw_Watch::~Redraw_Watch() {
  if (!outermost_) return;
  watching = false;
  if (shown_busy) End_Busy();
}

void Redraw_Progress(int elements) {
  // The clock is read every so many elements, not for each one of millions.
  // Within a busy period (a save, a print) the windows show it already.
  if (!watching || shown_busy) return;
  elements_since_look += elements;
  if (elements_since_look < 64 || Is_Busy()) return;
  elements_since_look = 0;
  if (Clock::now() - started >= std::chrono::duration<double>(kLongRedraw)) Show_Busy();
}
