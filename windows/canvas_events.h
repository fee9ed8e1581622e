// Mouse navigation on the canvas and the deferred start of the viewer. The
// handler works on plain event records, so the rules hold whichever toolkit
// delivers the events; canvas_window.cpp turns FLTK's events into them.
#ifndef REDUDUV_WINDOWS_CANVAS_EVENTS_H
#define REDUDUV_WINDOWS_CANVAS_EVENTS_H

enum { CANVAS_PRESS, CANVAS_RELEASE, CANVAS_DRAG, CANVAS_OTHER };

// Buttons held during a drag.
enum { CANVAS_LEFT = 1, CANVAS_MIDDLE = 2, CANVAS_RIGHT = 4 };

struct CanvasEvent {
  int action;   // CANVAS_PRESS ... CANVAS_OTHER
  int x, y;     // canvas pixels
  int buttons;  // CANVAS_LEFT | CANVAS_MIDDLE | CANVAS_RIGHT, for drags
  bool queued;  // another event already waits in the connection (drags)
};

// Pointer position of the last event handled; motion is measured from it.
extern int last_x, last_y;

// A view change still under way: a button held on the canvas (a drag may
// follow) or wheel steps without a pause yet. The view history notes a view
// only once it is finished.
extern bool canvas_button_held;
extern bool wheel_steps_pending;
// Set while a wheel step redraws: the history keeps one entry per run of
// steps, the latest step's view (any other change ends the run).
extern bool wheel_step_drawing;

// How much one wheel step zooms (2D, 2.5D) or dollies (3D).
constexpr double WHEEL_STEP_FACTOR = 1.25;

// Presses and releases remember the position; a drag moves the view by the
// motion since then and redraws, unless another event is queued, in which
// case it is skipped so that the next drag covers its motion; any other event
// performs the deferred start while big_bang is set. Ignored entirely while a
// tape section is played back or saved.
void Main_Canvas_Event_Handler(const CanvasEvent &event);

// One drag step: the view change for the first of left, middle, right that
// is held, in the current view mode. Does not redraw.
void Apply_Drag(int buttons, int dx, int dy);

// Wheel steps at canvas (x, y), negative steps turning the wheel away from
// the user, which zooms in. In the plane views the data point under (x, y)
// stays there; with vertical_only only the vertical scale changes, as a
// middle drag stretches it. In 3D the camera dollies, as a right drag does.
// Does not redraw.
void Apply_Wheel(int x, int y, int steps, bool vertical_only);

// The first canvas event's work: start-up log lines, configuration, first
// fetch and drawing; clears big_bang.
void Deferred_Start();

#endif
