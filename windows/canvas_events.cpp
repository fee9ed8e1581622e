#include "windows/canvas_events.h"

#include <FL/Fl_Button.H>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/log.h"
#include "base/palette.h"
#include "model/config_file.h"
#include "model/configuration.h"
#include "model/gui_record.h"
#include "model/startup.h"
#include "model/tape.h"
#include "model/view.h"
#include "windows/configure_window.h"
#include "windows/control_panel.h"
#include "windows/main_window.h"
#include "windows/selection_panel.h"
#include "windows/update_display.h"
#include "windows/view_commands.h"

int last_x = 0, last_y = 0;
bool canvas_button_held = false;
bool wheel_steps_pending = false;
bool wheel_step_drawing = false;

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

int Sign(int v) { return (v > 0) - (v < 0); }
int Clamp10(int v) { return std::clamp(v, -10, 10); }

// Multiplies *value by factor unless the product would be zero, negative or
// not finite: a single fast drag could otherwise flip a scale or collapse it
// to a zero that no later step can grow back.
void Stretch(double *value, double factor) {
  const double result = *value * factor;
  if (factor > 0.0 && std::isfinite(result) && result != 0.0) *value = result;
}

void Drag_2D(int buttons, int dx, int dy) {
  const double s = configuration.frame_type_2D == 0 ? 1.0 : -1.0;
  if (buttons & CANVAS_LEFT) {  // pan
    const double cx = view.center_2D.x - dx / view.scale_2D.x;
    const double cy = view.center_2D.y + s * dy / view.scale_2D.y;
    if (std::isfinite(cx) && std::isfinite(cy)) view.center_2D = {cx, cy};
  } else if (buttons & CANVAS_MIDDLE) {  // stretch
    Stretch(&configuration.aspect_2D, 1.0 + 0.01 * s * dy / view.scale_2D.y);
    view.scale_2D.y = view.scale_2D.x * configuration.aspect_2D;
  } else if (buttons & CANVAS_RIGHT) {  // zoom, at most 10 % a step
    view.scale_2D.x *= 1.0 + Clamp10(dy) / 100.0;
    view.scale_2D.y = view.scale_2D.x * configuration.aspect_2D;
  }
}

void Drag_3D(int buttons, int dx, int dy) {
  if (buttons & CANVAS_LEFT) {  // orbit, at most 10 degrees per axis a step
    Move_Camera(Sign(dy) * std::min(std::abs(dy), 10) * kDegree,
                -Sign(dx) * std::min(std::abs(dx), 10) * kDegree, 0.0);
  } else if (buttons & CANVAS_MIDDLE) {  // stretch
    Stretch(&configuration.scale_Y_3D, 1.0 + 0.01 * dx);
    Stretch(&configuration.scale_Z_3D, 1.0 + 0.01 * dy);
    Update_Camera3D_Parameters();
  } else if (buttons & CANVAS_RIGHT) {  // dolly: 1 % closer when dragging down
    if (dy > 0) view.scale_3D *= 1.01;
    if (dy < 0) view.scale_3D *= 0.99;
    Move_Camera(0.0, 0.0, -Sign(dy) * view.distance / 100.0);
  }
}

// Scales the plane view by factor about canvas (x, y), both scales or only
// the vertical one, so that the data point shown at (x, y) stays there.
void Wheel_2D(int x, int y, double factor, bool vertical_only) {
  const PlaneProjection before = Current_Plane_Projection();
  const double v = before.up_right ? before.size - y : y;
  const double data_x = (x - before.origin) / before.scale_x + before.center_x;
  const double data_y = (v - before.origin) / before.scale_y + before.center_y;
  if (vertical_only) {
    Stretch(&configuration.aspect_2D, factor);
    view.scale_2D.y = view.scale_2D.x * configuration.aspect_2D;
  } else {
    Stretch(&view.scale_2D.x, factor);
    Stretch(&view.scale_2D.y, factor);
  }
  const double cx = data_x - (x - before.origin) / view.scale_2D.x;
  const double cy = data_y - (v - before.origin) / view.scale_2D.y;
  if (std::isfinite(cx) && std::isfinite(cy)) view.center_2D = {cx, cy};
}

void Wheel_3D(double factor) {
  Stretch(&view.scale_3D, factor);
  Move_Camera(0.0, 0.0, view.distance / factor - view.distance);
}

void Log_Start_Up() {
  if (number_of_hqms > 1)
    std::snprintf(log_msg, sizeof log_msg,
                  "System initialized.\n   %d input files read successfully.\n", number_of_hqms);
  else
    std::snprintf(log_msg, sizeof log_msg,
                  "System initialized.\n   One input file read successfully.\n");
  LogMessage(log_msg);
  std::snprintf(log_msg, sizeof log_msg, "   Allocated %d gray levels for visualization.\n",
                num_of_grays);
  LogMessage(log_msg);
  if (tape) {
    std::snprintf(log_msg, sizeof log_msg,
                  "   Allocated record tape of %ld bytes for up to %d frames.\n", Tape_Bytes(),
                  int(TAPE_SLOTS));
    LogMessage(log_msg);
  } else {
    LogMessage("ERROR: Failed to allocate record tape. Record feature disabled.\n");
    if (record_window_button) record_window_button->deactivate();
  }
}

}  // namespace

void Apply_Drag(int buttons, int dx, int dy) {
  if (view.mode == VIEW_2D || view.mode == VIEW_25D)
    Drag_2D(buttons, dx, dy);
  else if (view.mode == VIEW_3D)
    Drag_3D(buttons, dx, dy);
}

void Apply_Wheel(int x, int y, int steps, bool vertical_only) {
  const double factor = steps < 0 ? WHEEL_STEP_FACTOR : 1.0 / WHEEL_STEP_FACTOR;
  for (int k = 0; k < std::abs(steps); k++) {
    if (view.mode == VIEW_2D || view.mode == VIEW_25D)
      Wheel_2D(x, y, factor, vertical_only);
    else if (view.mode == VIEW_3D)
      Wheel_3D(factor);
  }
}

void Deferred_Start() {
  Log_Start_Up();
  image_origin = graphic_display_size / 2;
  view.mode = VIEW_25D;  // unless the configuration brings its own
  Initialize_Configuration();
  Update_Configuration_Window();
  Refresh_Selection_Panel();
  Set_View_Mode_Choice(view.mode);
  Fetch_Points_To_Display();
  if (conf_reset) Set_View_All(Start_Up_Fit_Type());
  Update_Display();
  big_bang = 0;
}

void Main_Canvas_Event_Handler(const CanvasEvent &event) {
  if (record_mode == RECORD_PLAYING || record_mode == RECORD_SAVING) return;
  switch (event.action) {
    case CANVAS_PRESS:
      canvas_button_held = true;
      break;
    case CANVAS_RELEASE:
      // The end of a drag: its view is a finished one.
      canvas_button_held = false;
      Note_Finished_View();
      break;
    case CANVAS_DRAG:
      // Skipped without remembering the position: the next drag handled
      // covers this one's motion too.
      if (event.queued) return;
      Apply_Drag(event.buttons, event.x - last_x, event.y - last_y);
      Update_Display();
      break;
    default:
      if (big_bang) Deferred_Start();
      break;
  }
  last_x = event.x;
  last_y = event.y;
}
