// The view commands of the control panel: view mode, "View All", the two
// zoom buttons and the buttons that open the secondary windows.
#ifndef REDUDUV_WINDOWS_VIEW_COMMANDS_H
#define REDUDUV_WINDOWS_VIEW_COMMANDS_H

class Fl_Widget;

// Each command acts on the view state and redraws; the FLTK callbacks below
// only read the item and call them.
void View_All(int type);          // Set_View_All(type)
void Change_View_Mode(int mode);  // refits when entering or leaving 3D
void Zoom_In();
void Zoom_Out();

// Moves the view a tenth of the canvas in a direction (right, down: -1, 0
// or 1, in canvas terms): in the plane views the point a tenth of the canvas
// that way comes to the centre; in 3D the camera moves round the data by 10
// degrees that way (right: azimuth up, up: elevation up).
void Step_View(int right, int down);

// The view history (render/view_history.h): back to the view before, forward
// to the one after, each restored exactly and drawn once.
void View_Back();
void View_Forward();

// Remembers the current view in the history, unless a change is still under
// way (a held button, wheel steps without a pause) or a tape section is
// played back or saved.
void Note_Finished_View();

// FLTK callbacks of the control items.
void CB_Change_View_Mode(Fl_Widget *item, void *);
void CB_View_All(Fl_Widget *menu, void *);
void CB_Zoom_In(Fl_Widget *, void *);
void CB_Zoom_Out(Fl_Widget *, void *);
void CB_Configure_Window(Fl_Widget *, void *);
void CB_Print_Window(Fl_Widget *, void *);
void CB_Record_Window(Fl_Widget *, void *);

#endif
