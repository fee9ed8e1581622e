/*
 * Builds the strip of controls as one group and keeps pointers to its items in globals, which stay
 * null until Create_Control_Panel has run. Items are laid out from left to right: each helper
 * measures its label, places the widget at the running x and moves x past it. User actions leave
 * through the callbacks, while Set_View_Mode_Choice brings a mode set elsewhere back into the
 * menu.
 */
#include "shell/control_panel.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Menu_Button.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/fl_draw.H>

#include <algorithm>

#include "shell/main_window.h"
#include "shell/view_commands.h"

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

constexpr int kItemGap = 10;  // between neighbouring items
constexpr int kLabelGap = 4;  // between a choice's label and its value
constexpr int kItemHeight = 25;
constexpr int kButtonPadding = 20;
constexpr int kArrowWidth = 26;  // the pop-up mark of choices and menu buttons

// FLTK menus have no title line: the title is an inactive first entry with a
// divider under it.
Fl_Menu_Item view_all_entries[] = {
    {"Aspect ratio mode:", 0, nullptr, nullptr, FL_MENU_INACTIVE | FL_MENU_DIVIDER, 0,
     FL_HELVETICA_BOLD, 14, 0},
    {"1) Leave aspect ratio as is", 0, nullptr, nullptr, 0, 0, 0, 14, 0},
    {"2) Reset aspect ratio to 1", 0, nullptr, nullptr, 0, 0, 0, 14, 0},
    {"3) Set aspect ratio such that data fit display", 0, nullptr, nullptr, 0, 0, 0, 14, 0},
    {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0}};

const char *const kViewModes[] = {"2D", "2.5D", "3D"};

int Text_Width(const char *text) {
  fl_font(FL_HELVETICA, FL_NORMAL_SIZE);
  // Rounds to the nearest pixel: 41.4 gives 41, 41.6 gives 42.
  return static_cast<int>(fl_width(text) + 0.5);
}

// Items are placed one after the other from the panel's left edge, as a
// panel's automatic layout does; x is the next free position.
Fl_Button *Add_Button(int &x, int y, const char *label, Fl_Callback *callback) {
  // A 30-pixel label gives a 50-pixel button and moves x on by 60.
  const int w = Text_Width(label) + kButtonPadding;
  Fl_Button *b = new Fl_Button(x, y, w, kItemHeight, label);
  b->callback(callback);
  x += w + kItemGap;
  return b;
}

Fl_Choice *Add_View_Mode_Choice(int &x, int y) {
  const char *label = "View Mode:";
  int value_w = 0;
  for (const char *mode : kViewModes) value_w = std::max(value_w, Text_Width(mode));
  // FLTK draws a choice's label to the left of its box, so the box starts after room for the
  // label.
  const int box_x = x + Text_Width(label) + kLabelGap;
  const int w = value_w + kArrowWidth + 8;
  Fl_Choice *choice = new Fl_Choice(box_x, y, w, kItemHeight, label);
  for (const char *mode : kViewModes) choice->add(mode);
  // Entries count from 0, so this preselects "2.5D".
  choice->value(1);
  choice->callback(CB_Change_View_Mode);
  x = box_x + w + kItemGap;
  return choice;
}

Fl_Menu_Button *Add_View_All_Button(int &x, int y) {
  const char *label = "View All";
  const int w = Text_Width(label) + kButtonPadding + kArrowWidth;
  Fl_Menu_Button *button = new Fl_Menu_Button(x, y, w, kItemHeight, label);
  // FLTK keeps this pointer and copies nothing, so the array must outlive the button.
  button->menu(view_all_entries);
  button->callback(CB_View_All);
  x += w + kItemGap;
  return button;
}

}  // namespace

Fl_Group *Create_Control_Panel(int x, int y, int w, int h) {
  // The constructor makes the group current: widgets created before end() become its children and
  // are deleted with it.
  control_panel = new Fl_Group(x, y, w, h);
  const int item_y = y + (h - kItemHeight) / 2;
  int next_x = x;
  view_mode_menu = Add_View_Mode_Choice(next_x, item_y);
  default_view_point_button = Add_View_All_Button(next_x, item_y);
  default_view_point_menu = default_view_point_button->menu();
  zoomin_button = Add_Button(next_x, item_y, "Zoom in x2", CB_Zoom_In);
  zoomout_button = Add_Button(next_x, item_y, "Zoom out x2", CB_Zoom_Out);
  configure_window_button = Add_Button(next_x, item_y, "Configure...", CB_Configure_Window);
  print_window_button = Add_Button(next_x, item_y, "Print...", CB_Print_Window);
  record_window_button = Add_Button(next_x, item_y, "Record...", CB_Record_Window);
  help_window_button = Add_Button(next_x, item_y, "Help...", CB_Help_Window);
  quit_button = Add_Button(next_x, item_y, "Quit", CB_Quit);

  // Quit and Help move from their running positions to the right edge, Quit first because Help is
  // measured from it. With x 0, w 800, Quit 50 wide and Help 60 wide, they land at 750 and 680.
  quit_button->position(x + w - quit_button->w(), item_y);
  help_window_button->position(quit_button->x() - help_window_button->w() - 10, item_y);

  control_panel->end();
  return control_panel;
}

void Set_View_Mode_Choice(int mode) {
  // FLTK's value() does not run the callback, so this cannot set off another mode change.
  if (view_mode_menu && mode >= 0 && mode <= 2) view_mode_menu->value(mode);
}
