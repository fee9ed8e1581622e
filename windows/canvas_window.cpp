#include "windows/canvas_window.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include "model/tape.h"
#include "windows/canvas_events.h"
#include "windows/canvas_keys.h"
#include "windows/drawing_resources.h"
#include "windows/main_window.h"
#include "windows/status_line.h"
#include "windows/update_display.h"
#include "windows/view_commands.h"
#include "windows/x_canvas.h"

namespace {

Canvas_Window *pointer_canvas = nullptr;  // the canvas the pointer is on, if any

// Keys typed in the canvas's window while the pointer is on the canvas are
// the canvas's, whichever item has the focus: FLTK would offer them to the
// focus first, and the log takes the arrows and Home, a field being edited
// "+" and "-". The item keeps what it had (a field its text). Keys typed in
// the viewer's other windows stay theirs.
int Dispatch_Event(int event, Fl_Window *window) {
  if (event == FL_KEYBOARD && pointer_canvas && !big_bang && window &&
      window->top_window() == pointer_canvas->top_window() && Fl::focus() != pointer_canvas &&
      Canvas_Key(Fl::event_key(), Fl::event_text(), Fl::event_state()))
    return 1;
  return Fl::handle_(event, window);
}

}  // namespace

Canvas_Window::Canvas_Window(int x, int y, int size, X_Canvas *picture)
    : Fl_Window(x, y, size, size), picture_(picture) {
  box(FL_NO_BOX);  // the picture covers every pixel
  end();
  Fl::event_dispatch(Dispatch_Event);
}

void Canvas_Window::show() {
  Fl_Window::show();
  if (!shown()) return;
  Attach_Windows(fl_xid(top_window()), fl_xid(this));
  picture_->Set_Window(fl_xid(this));
}

namespace {

int Held_Buttons() {
  const int state = Fl::event_state();
  return ((state & FL_BUTTON1) ? CANVAS_LEFT : 0) | ((state & FL_BUTTON2) ? CANVAS_MIDDLE : 0) |
         ((state & FL_BUTTON3) ? CANVAS_RIGHT : 0);
}

bool Is_Pointer_Event(int event) {
  return event == FL_ENTER || event == FL_LEAVE || event == FL_MOVE;
}

// Wheel steps this far apart are one view change for the view history.
constexpr double kWheelPause = 0.5;

void End_Wheel_Steps(void *) { wheel_steps_pending = false; }

// Like the mouse, the wheel does nothing before the first drawing and while
// a tape section is played back or saved.
void Wheel(int x, int y, int steps, bool vertical_only) {
  if (big_bang || steps == 0) return;
  if (record_mode == RECORD_PLAYING || record_mode == RECORD_SAVING) return;
  Apply_Wheel(x, y, steps, vertical_only);
  wheel_step_drawing = true;
  Update_Display();
  wheel_step_drawing = false;
  wheel_steps_pending = true;
  Fl::remove_timeout(End_Wheel_Steps);
  Fl::add_timeout(kWheelPause, End_Wheel_Steps);
}

}  // namespace

// FLTK's window holding the X focus (an FLTK global, not in its headers).
extern Fl_Window *fl_xfocus;

namespace {

// A click gives the canvas the keys, unless its frame lacks the X focus:
// FLTK would then raise the frame above every other window to get it
// (without a window manager it maps it raised), hiding the window the user
// works in beside it. Over the canvas the keys still reach it as shortcuts.
void Take_Focus(Fl_Window *canvas) {
  if (fl_xfocus == canvas->top_window()) Fl::focus(canvas);
}

}  // namespace

Canvas_Window::~Canvas_Window() {
  if (pointer_canvas == this) pointer_canvas = nullptr;
  Fl::remove_timeout(End_Wheel_Steps);
  wheel_steps_pending = false;
}

namespace {}  // namespace

int Canvas_Window::handle(int event) {
  int used = Fl_Window::handle(event);  // shows and hides the subwindow
  CanvasEvent e{CANVAS_OTHER, last_x, last_y, 0, false};
  switch (event) {
    case FL_FOCUS:
    case FL_UNFOCUS:
      return 1;  // the canvas takes the keys once clicked
    case FL_KEYBOARD:
    case FL_SHORTCUT:  // no item took the key, and the pointer is on the canvas
      if (big_bang) return used;
      return Canvas_Key(Fl::event_key(), Fl::event_text(), Fl::event_state()) ? 1 : used;
    case FL_MOUSEWHEEL:
      Track_Pointer(Fl::event_x(), Fl::event_y());
      Wheel(Fl::event_x(), Fl::event_y(), Fl::event_dy(), Fl::event_state(FL_SHIFT) != 0);
      return 1;
    case FL_PUSH:
      e.action = CANVAS_PRESS;
      Take_Focus(this);
      break;
    case FL_RELEASE:
      e.action = CANVAS_RELEASE;
      break;
    case FL_DRAG:
      e.action = CANVAS_DRAG;
      e.buttons = Held_Buttons();
      // Events read from the connection but not yet handled, or waiting in it.
      e.queued = XPending(fl_display) > 0;
      break;
    default:
      if (!Is_Pointer_Event(event)) {
        Main_Canvas_Event_Handler(e);
        return used;
      }
      break;
  }
  e.x = Fl::event_x();
  e.y = Fl::event_y();
  if (event == FL_ENTER || event == FL_MOVE || event == FL_DRAG)
    pointer_canvas = this;
  else if (event == FL_LEAVE && pointer_canvas == this)
    pointer_canvas = nullptr;
  // Where the pointer is, before a drag redraws: the redraw reads out there.
  if (event != FL_LEAVE) Track_Pointer(e.x, e.y);
  Main_Canvas_Event_Handler(e);
  if (event == FL_LEAVE)
    Clear_Readout();
  else if (event != FL_DRAG)
    Refresh_Readout();
  // Taking presses brings the drags and the release; taking the pointer's
  // entry brings its motion.
  return 1;
}

void Canvas_Window::draw() {
  Main_Canvas_Event_Handler(CanvasEvent{CANVAS_OTHER, last_x, last_y, 0, false});
  picture_->Copy_To_Window();
}
