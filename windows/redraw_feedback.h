// A redraw that takes longer than about half a second (millions of disks or
// segments) says so while it runs, as a save does: every window shows the
// busy cursor and the status line reads "drawing…"; and the clicks and keys
// pressed meanwhile are dropped once it ends, so that a "Quit" or a drag
// meant for the picture that was not there yet is not acted on afterwards.
#ifndef REDUDUV_WINDOWS_REDRAW_FEEDBACK_H
#define REDUDUV_WINDOWS_REDRAW_FEEDBACK_H

// How long a redraw runs before it shows that it is drawing, in seconds.
constexpr double kLongRedraw = 0.5;

// One redraw of the canvas, for as long as the object lives. A redraw inside
// another (a document drawn while the view is shown) is part of it.
class Redraw_Watch {
 public:
  Redraw_Watch();
  ~Redraw_Watch();
  Redraw_Watch(const Redraw_Watch &) = delete;
  Redraw_Watch &operator=(const Redraw_Watch &) = delete;

 private:
  bool outermost_;
};

// Called by the canvas as it has the X server draw elements, one or an
// array of them (the event loop does not run meanwhile): once the redraw
// has taken kLongRedraw, shows the busy cursor and "drawing…" at once.
void Redraw_Progress(int elements = 1);

#endif
