// The row of controls under the log window: view mode, "View All", zoom,
// the buttons of the secondary windows, "Help..." and "Quit".
#ifndef REDUDUV_WINDOWS_CONTROL_PANEL_H
#define REDUDUV_WINDOWS_CONTROL_PANEL_H

class Fl_Button;
class Fl_Choice;
class Fl_Group;
class Fl_Menu_Button;
struct Fl_Menu_Item;

extern Fl_Group *control_panel;
extern Fl_Choice *view_mode_menu;
extern Fl_Menu_Button *default_view_point_button;
extern const Fl_Menu_Item *default_view_point_menu;
extern Fl_Button *zoomin_button;
extern Fl_Button *zoomout_button;
extern Fl_Button *configure_window_button;
extern Fl_Button *print_window_button;
extern Fl_Button *record_window_button;
extern Fl_Button *help_window_button;
extern Fl_Button *quit_button;

// Creates the panel at (x, y) with its items laid out left to right, "Quit"
// flush with the right edge and "Help..." 10 pixels left of it.
Fl_Group *Create_Control_Panel(int x, int y, int w, int h);

// Shows mode (0 "2D", 1 "2.5D", 2 "3D") in the "View Mode:" choice.
void Set_View_Mode_Choice(int mode);

#endif
