#include "windows/busy_period.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

namespace {

int busy_depth = 0;
Fl_Event_Dispatch previous_dispatch = nullptr;

// What a person does with the mouse and the keys, window closing included.
bool Is_Input(int event) {
  switch (event) {
    case FL_PUSH:
    case FL_RELEASE:
    case FL_DRAG:
    case FL_MOUSEWHEEL:
    case FL_KEYDOWN:
    case FL_KEYUP:
    case FL_SHORTCUT:
    case FL_CLOSE:
    case FL_PASTE:
    case FL_DND_ENTER:
    case FL_DND_DRAG:
    case FL_DND_LEAVE:
    case FL_DND_RELEASE:
      return true;
    default:
      return false;
  }
}

// While busy, input goes nowhere: the work in progress must not meet a
// second command halfway (a print into the document being saved, "Quit").
int Drop_Input(int event, Fl_Window *window) {
  if (Is_Input(event)) return 1;
  return previous_dispatch ? previous_dispatch(event, window) : Fl::handle_(event, window);
}

// The cursor of every shown window; FLTK puts a subwindow's on its
// top-level window, whose cursor the subwindow shows.
void Set_Cursors(Fl_Cursor cursor) {
  for (Fl_Window *w = Fl::first_window(); w; w = Fl::next_window(w)) w->cursor(cursor);
}

}  // namespace

Busy_Period::Busy_Period() {
  if (busy_depth++ > 0) return;
  previous_dispatch = Fl::event_dispatch();
  Fl::event_dispatch(Drop_Input);
  Set_Cursors(FL_CURSOR_WAIT);
  Keep_Windows_Painted();
}

Busy_Period::~Busy_Period() {
  if (--busy_depth > 0) return;
  Set_Cursors(FL_CURSOR_DEFAULT);
  Fl::event_dispatch(previous_dispatch);
  previous_dispatch = nullptr;
  Fl::flush();
}

bool Is_Busy() { return busy_depth > 0; }

void Keep_Windows_Painted() {
  if (!fl_display) return;
  // The server first carries out every request sent (a notice's window
  // taken down), so that the exposures they cause are here to be handled.
  Fl::flush();
  XSync(fl_display, False);
  Fl::check();
}

void Paint_While_Waiting(double seconds) {
  if (!fl_display) return;
  Fl::wait(seconds);
  Keep_Windows_Painted();
}
