#include "shell/canvas_window.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include "shell/canvas_events.h"
#include "shell/drawing_resources.h"
#include "shell/x_canvas.h"

Canvas_Window::Canvas_Window(int x, int y, int size, X_Canvas *picture)
    : Fl_Window(x, y, size, size), picture_(picture) {
  box(FL_NO_BOX);  // the picture covers every pixel
  end();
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

}  // namespace

int Canvas_Window::handle(int event) {
  int used = Fl_Window::handle(event);  // shows and hides the subwindow
  CanvasEvent e{CANVAS_OTHER, last_x, last_y, 0, false};
  switch (event) {
    case FL_PUSH:
      e.action = CANVAS_PRESS;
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
  Main_Canvas_Event_Handler(e);
  // Taking presses brings the drags and the release; taking the pointer's
  // entry brings its motion.
  return 1;
}

void Canvas_Window::draw() {
  Main_Canvas_Event_Handler(CanvasEvent{CANVAS_OTHER, last_x, last_y, 0, false});
  picture_->Copy_To_Window();
}
