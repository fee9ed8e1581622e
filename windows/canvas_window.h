// The canvas widget: an FLTK subwindow (so the canvas has an X window of its
// own) showing the retained picture of an X_Canvas and passing its events to
// Main_Canvas_Event_Handler; its wheel and keys (windows/canvas_keys.h) and
// the pointer's moves, which the status line follows.
#ifndef REDUDUV_WINDOWS_CANVAS_WINDOW_H
#define REDUDUV_WINDOWS_CANVAS_WINDOW_H

#include <FL/Fl_Window.H>

class X_Canvas;

class Canvas_Window : public Fl_Window {
 public:
  Canvas_Window(int x, int y, int size, X_Canvas *picture);
  ~Canvas_Window() override;
  void show() override;
  int handle(int event) override;

 protected:
  // An exposure: the picture is copied again, never re-rendered (the first
  // one may perform the deferred start, which renders it).
  void draw() override;

 private:
  X_Canvas *picture_;
};

#endif
