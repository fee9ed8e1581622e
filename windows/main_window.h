// The main window of the interactive run: canvas, selection panel, log
// window and control panel in one frame; its construction, the Help and Quit
// buttons, and its release after the main loop.
#ifndef REDUDUV_WINDOWS_MAIN_WINDOW_H
#define REDUDUV_WINDOWS_MAIN_WINDOW_H

#include <string>

class Canvas_Window;
class Fl_Group;
class Fl_Widget;
class Fl_Window;
class X_Canvas;

extern Fl_Window *main_window_frame;
extern Canvas_Window *main_canvas;
extern Fl_Group *selection_panel;
extern X_Canvas *main_picture;  // the canvas's retained picture

// 1 until the first canvas event has loaded the configuration and drawn.
extern int big_bang;

// The frame's title: "reduduv v1.00".
std::string Main_Window_Title();

// Connects to the X server named by DISPLAY, installs the viewer's X error
// handlers (windows/x_errors.h) and hands the connection to FLTK. Returns 0
// after "REDUDUV error: can't open display '...'" on standard error.
int Open_Display();

// Builds the frame with all its subwindows, not yet shown. Returns 0 (with
// messages on standard error) when the server cannot make the canvas's
// picture or the selection panel cannot be made or does not fit;
// Destroy_Main_Window then releases what was built.
int Create_Main_Window();

// Destroys the frame and its windows, frees the drawing resources and the
// per-file records. Safe to call after a partial construction.
void Destroy_Main_Window();

// Builds the main window, runs the main loop until Quit has hidden every
// window, then releases everything. 0 when the window could not be built.
int Run_Interactive_Viewer();

// "Help...": the mouse, the wheel and the keys of the canvas, and the
// status line, in a notice.
extern const char *const HELP_TEXT;
void CB_Help_Window(Fl_Widget *item, void *);
void CB_Quit(Fl_Widget *item, void *);

#endif
