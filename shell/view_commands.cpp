#include "shell/view_commands.h"

#include <FL/Fl_Choice.H>
#include <FL/Fl_Menu_Button.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Window.H>

#include <cctype>

#include "config/configure_window.h"
#include "print/print_window.h"
#include "record/record_window.h"
#include "record/tape.h"
#include "render/view.h"
#include "shell/mmi.h"
#include "shell/selection_panel.h"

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
void CB_Print_Window(Fl_Widget *, void *) {
  if (print_window_frame) print_window_frame->show();
}

void CB_Configure_Window(Fl_Widget *, void *) { Show_Configure_Window(); }

// Without a tape there is nothing to record into: the window stays closed
// (and the button was made inactive at start-up).
void CB_Record_Window(Fl_Widget *, void *) {
  if (tape) Show_Record_Window();
}
