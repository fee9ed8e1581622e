#include "windows/view_commands.h"

#include <FL/Fl_Choice.H>
#include <FL/Fl_Menu_Button.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Window.H>

#include <cctype>
#include <cmath>

#include "model/startup.h"
#include "model/tape.h"
#include "model/view.h"
#include "model/view_history.h"
#include "windows/canvas_events.h"
#include "windows/configure_window.h"
#include "windows/control_panel.h"
#include "windows/print_window.h"
#include "windows/record_window.h"
#include "windows/secondary_window.h"
#include "windows/selection_panel.h"
#include "windows/update_display.h"

void View_All(int type) {
  Set_View_All(type);
  Update_Display();
}

void Change_View_Mode(int mode) {
  const int old_mode = view.mode;
  view.mode = mode;
  Refresh_Selection_Panel();
  // The 2D window and the camera are separate views: entering or leaving 3D
  // fits the new one to the data; 2D and 2.5D share theirs.
  if ((old_mode == VIEW_3D) != (mode == VIEW_3D)) Set_View_All(2);
  Update_Display();
}

void Zoom_In() {
  if (view.mode == VIEW_2D || view.mode == VIEW_25D) {
    view.scale_2D.x *= 2.0;
    view.scale_2D.y *= 2.0;
  } else if (view.mode == VIEW_3D) {
    Move_Camera(0.0, 0.0, -0.5 * view.distance);
    view.scale_3D *= 2.0;
  }
  Update_Display();
}

void Zoom_Out() {
  if (view.mode == VIEW_2D || view.mode == VIEW_25D) {
    view.scale_2D.x /= 2.0;
    view.scale_2D.y /= 2.0;
  } else if (view.mode == VIEW_3D) {
    Move_Camera(0.0, 0.0, view.distance);
    view.scale_3D /= 2.0;
  }
  Update_Display();
}

void Step_View(int right, int down) {
  if (view.mode == VIEW_2D || view.mode == VIEW_25D) {
    const PlaneProjection p = Current_Plane_Projection();
    const double step = graphic_display_size / 10.0;
    const double x = p.origin + right * step, y = p.origin + down * step;
    const double v = p.up_right ? p.size - y : y;
    const double cx = (x - p.origin) / p.scale_x + p.center_x;
    const double cy = (v - p.origin) / p.scale_y + p.center_y;
    if (std::isfinite(cx) && std::isfinite(cy)) view.center_2D = {cx, cy};
  } else if (view.mode == VIEW_3D) {
    const double degree = 3.14159265358979323846 / 180.0;
    Move_Camera(-down * 10.0 * degree, right * 10.0 * degree, 0.0);
  }
  Update_Display();
}

// Draws a view taken from the history; the view-mode choice and the
// selection panel follow a change of mode.
static void Show_View(const ViewSnapshot &snapshot) {
  const int old_mode = view.mode;
  Apply_View_Snapshot(snapshot);
  if (view.mode != old_mode) {
    Set_View_Mode_Choice(view.mode);
    Refresh_Selection_Panel();
  }
  Update_Display();
}

void View_Back() {
  ViewSnapshot earlier;
  if (view_history.Back(Current_View_Snapshot(), &earlier)) Show_View(earlier);
}

void View_Forward() {
  ViewSnapshot later;
  if (view_history.Forward(&later)) Show_View(later);
}

void Note_Finished_View() {
  if (record_mode == RECORD_PLAYING || record_mode == RECORD_SAVING) return;
  if (canvas_button_held) return;
  // The steps of one run of the wheel share an entry, the latest step's
  // view; any other change ends the run and gets an entry of its own (a key
  // pressed right after the wheel must not fold into it).
  if (wheel_step_drawing && wheel_steps_pending)
    view_history.Replace_Current(Current_View_Snapshot());
  else
    view_history.Note(Current_View_Snapshot());
  if (!wheel_step_drawing) wheel_steps_pending = false;
}

void CB_Change_View_Mode(Fl_Widget *item, void *) {
  Change_View_Mode(static_cast<Fl_Choice *>(item)->value());
}

// Every entry of the menu begins with its type plus one: "1) Leave aspect
// ratio as is", "2) Reset aspect ratio to 1", "3) Set aspect ratio such that
// data fit display".
void CB_View_All(Fl_Widget *menu, void *) {
  const Fl_Menu_Item *entry = static_cast<Fl_Menu_Button *>(menu)->mvalue();
  if (!entry || !entry->label()) return;
  const char k = entry->label()[0];
  if (!std::isdigit(static_cast<unsigned char>(k))) return;
  View_All(k - '1');
}

void CB_Zoom_In(Fl_Widget *, void *) { Zoom_In(); }
void CB_Zoom_Out(Fl_Widget *, void *) { Zoom_Out(); }

// The print window keeps its settings while hidden; showing it again also
// raises it when it is already open.
void CB_Print_Window(Fl_Widget *, void *) { Show_Secondary_Window(print_window_frame); }

void CB_Configure_Window(Fl_Widget *, void *) { Show_Configure_Window(); }

// Without a tape there is nothing to record into: the window stays closed
// (and the button was made inactive at start-up).
void CB_Record_Window(Fl_Widget *, void *) {
  if (tape) Show_Record_Window();
}
