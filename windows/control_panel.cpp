/*
 * Builds a row of controls and publishes its items through global pointers, which are null until
 * Create_Control_Panel runs. One ItemRows cursor places the items in creation order, then the last
 * two are moved to the right edge. User actions go to the callbacks handed over at creation, while
 * Set_View_Mode_Choice changes the shown mode from code.
 */
#include "windows/control_panel.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Menu_Button.H>
#include <FL/Fl_Menu_Item.H>

#include "windows/main_window.h"
#include "windows/view_commands.h"
#include "windows/window_layout.h"

Fl_Group *control_panel = nullptr;
Fl_Choice *view_mode_menu = nullptr;
Fl_Menu_Button *default_view_point_button = nullptr;
const Fl_Menu_Item *default_view_point_menu = nullptr;
Fl_Button *zoomin_button = nullptr;
Fl_Button *zoomout_button = nullptr;
Fl_Button *configure_window_button = nullptr;
Fl_Button *print_window_button = nullptr;
Fl_Button *record_window_button = nullptr;
Fl_Button *help_window_button = nullptr;
Fl_Button *quit_button = nullptr;

namespace {

// FLTK menus have no title line: the title is an inactive first entry with a
// divider under it.
Fl_Menu_Item view_all_entries[] = {
    {"Aspect ratio mode:", 0, nullptr, nullptr, FL_MENU_INACTIVE | FL_MENU_DIVIDER, 0,
     FL_HELVETICA_BOLD, 14, 0},
    {"1) Leave aspect ratio as is", 0, nullptr, nullptr, 0, 0, 0, 14, 0},
    {"2) Reset aspect ratio to 1", 0, nullptr, nullptr, 0, 0, 0, 14, 0},
    {"3) Set aspect ratio such that data fit display", 0, nullptr, nullptr, 0, 0, 0, 14, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0}};

// The order matters: an entry's index is the mode number that Set_View_Mode_Choice selects.
const char *const kViewModes[] = {"2D", "2.5D", "3D"};

}  // namespace

Fl_Group *Create_Control_Panel(int x, int y, int w, int h) {
  control_panel = new Fl_Group(x, y, w, h);
  // One row, the items placed one after the other from the panel's left
  // edge, as a panel's automatic layout does.
  const int item_y = y + (h - kItemHeight) / 2;
  ItemRows row(x, item_y);
  view_mode_menu = Add_Choice(row, "View Mode:", kViewModes, 1, CB_Change_View_Mode);
  default_view_point_button = Add_Menu_Button(row, "View All", view_all_entries, CB_View_All);
  // Read back from the button, so it points at the array the button really uses, copied or not.
  default_view_point_menu = default_view_point_button->menu();
  zoomin_button = Add_Button(row, "Zoom in x2", CB_Zoom_In);
  zoomout_button = Add_Button(row, "Zoom out x2", CB_Zoom_Out);
  configure_window_button = Add_Button(row, "Configure...", CB_Configure_Window);
  print_window_button = Add_Button(row, "Print...", CB_Print_Window);
  record_window_button = Add_Button(row, "Record...", CB_Record_Window);
  help_window_button = Add_Button(row, "Help...", CB_Help_Window);
  quit_button = Add_Button(row, "Quit", CB_Quit);

  // "Quit" must move first, as the next line measures from its new left edge. With x 0, w 800,
  // widths 50 and 60 and a gap of 10, they land at 750 and 680.
  quit_button->position(x + w - quit_button->w(), item_y);
  help_window_button->position(quit_button->x() - help_window_button->w() - kItemGap, item_y);

  // Closes the group its constructor opened; otherwise widgets created later would become its
  // children.
  control_panel->end();
  return control_panel;
}

// Setting value() runs no callback, so this cannot trigger a mode change itself. A call before the
// panel exists, or with a mode outside 0 to 2, leaves everything as it was.
void Set_View_Mode_Choice(int mode) {
  if (view_mode_menu && mode >= 0 && mode <= 2) view_mode_menu->value(mode);
}
