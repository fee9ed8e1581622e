#include "windows/main_window.h"

#include <FL/Fl.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Text_Display.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>
#include <FL/x.H>
#include <X11/Xresource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/gui_record.h"
#include "model/startup.h"
#include "model/view.h"
#include "model/view_history.h"
#include "render/canvas.h"
#include "render/readout.h"
#include "windows/canvas_window.h"
#include "windows/configure_window.h"
#include "windows/control_panel.h"
#include "windows/drawing_resources.h"
#include "windows/image_canvas.h"
#include "windows/log_window.h"
#include "windows/print_window.h"
#include "windows/record_window.h"
#include "windows/recorder.h"
#include "windows/selection_panel.h"
#include "windows/status_line.h"
#include "windows/update_display.h"
#include "windows/view_commands.h"
#include "windows/x_canvas.h"
#include "windows/x_errors.h"

Fl_Window *main_window_frame = nullptr;
Canvas_Window *main_canvas = nullptr;
Fl_Group *selection_panel = nullptr;
X_Canvas *main_picture = nullptr;
int big_bang = 1;

std::string Main_Window_Title() {
  char title[32];
  std::snprintf(title, sizeof title, "reduduv v%4.2lf", REDUDUV_VERSION);
  return title;
}

namespace {

// On a colour-mapped screen (an 8-bit PseudoColor one) the X server's Render
// extension composes onto windows through a colour table that lacks the
// cells clients allocate later: each antialiased glyph the toolkit draws
// with Xft turns the whole box under it into pixel 0, black on every grey
// panel. There the toolkit's text is drawn with the core protocol instead
// (Xft's "render" resource, read when its first font opens), in sharp
// glyphs. The canvas's private colour map is not involved. The user's own
// resources are read first so that they stay in force.
void Use_Core_Text_On_Colour_Mapped_Screens(Display *connection) {
  const int visual_class = DefaultVisual(connection, DefaultScreen(connection))->c_class;
  if (visual_class == TrueColor || visual_class == DirectColor) return;
  XGetDefault(connection, "Xft", "render");
  XrmDatabase resources = XrmGetDatabase(connection);
  const bool had_resources = resources != nullptr;
  XrmPutStringResource(&resources, "Xft.render", "False");
  // Setting the connection's own database again would free it.
  if (!had_resources) XrmSetDatabase(connection, resources);
}

}  // namespace

int Open_Display() {
  Display *connection = XOpenDisplay(nullptr);
  if (!connection) {
    // FLTK would print its own message and exit(1) instead.
    std::fprintf(stderr, "REDUDUV error: can't open display '%s'\n", XDisplayName(nullptr));
    return 0;
  }
  Use_Core_Text_On_Colour_Mapped_Screens(connection);
  Install_X_Error_Handlers();
  fl_open_display(connection);
  return 1;
}

namespace {

// The window manager's close asks as "Quit" does. FLTK also reports Escape
// as a close, which must not end the viewer.
void Close_Frame(Fl_Widget *frame, void *) {
  if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
  CB_Quit(frame, nullptr);
}

// The canvas's picture, drawn in memory as far as it can be. The variable
// REDUDUV_CANVAS chooses another way: "requests" draws every element with X
// requests, "plain-image" sends the image in ordinary requests even to a
// server that could share its memory (as a remote server gets it). Without
// memory for the image, the elements go as requests.
X_Canvas *New_Canvas_Picture(int S) {
  const Window root = RootWindow(display, screen_num);
  const char *choice = std::getenv("REDUDUV_CANVAS");
  if (choice && std::strcmp(choice, "requests") == 0) return new X_Canvas(display, root, S, gc);
  const bool plain = choice && std::strcmp(choice, "plain-image") == 0;
  auto *picture = new Image_Canvas(
      display, root, S, gc,
      plain ? Canvas_Image::TRANSFER_PLAIN : Canvas_Image::TRANSFER_SHARED_IF_POSSIBLE);
  if (picture->usable()) return picture;
  delete picture;
  return new X_Canvas(display, root, S, gc);
}

// False after a message when the server cannot make the canvas's picture
// (S x S pixels: 4 GiB at 32767 on a 24-bit screen).
bool Create_Canvas(int S, int W) {
  {
    X_Error_Trap trap(display);
    main_picture = New_Canvas_Picture(S);
    if (trap.Error_Code() != 0) {
      delete main_picture;  // its requests fail too, and are caught
      main_picture = nullptr;
      std::fprintf(stderr,
                   "REDUDUV error: the X server can't make the canvas picture of %d x %d "
                   "pixels; try a smaller -d\n",
                   S, S);
      return false;
    }
  }
  drawing_canvas = main_picture;
  main_canvas = new Canvas_Window(W + 20, 10, S, main_picture);
  return true;
}

// After every redraw: the status line reads the new view out under the
// pointer, and a finished view goes into the view history.
void Display_Updated() {
  Refresh_Readout();
  Note_Finished_View();
}

// After the recorder restored a frame: the view-mode choice, the configure
// window and the selection panel show the frame's settings.
void Show_Restored_Frame() {
  Set_View_Mode_Choice(view.mode);
  Update_Configuration_Window();
  Refresh_Selection_Panel();
}

}  // namespace

int Create_Main_Window() {
  const int S = graphic_display_size, W = selection_panel_width;
  big_bang = 1;
  // The status line's row under the control panel is the frame's last.
  const int H = S + 140 + kStatusLineHeight;
  main_window_frame = new Fl_Window(50, 50, S + W + 30, H);
  main_window_frame->copy_label(Main_Window_Title().c_str());
  // Fixed size: the layout of every subwindow is computed once.
  main_window_frame->resizable(nullptr);
  main_window_frame->size_range(S + W + 30, H, S + W + 30, H);
  main_window_frame->xclass("reduduv");
  main_window_frame->callback(Close_Frame);

  if (!Create_Drawing_Resources(fl_display)) {
    std::fprintf(stderr, "REDUDUV error: failed to create the drawing resources\n");
    main_window_frame->end();
    return 0;
  }
  if (!Create_Canvas(S, W)) {
    main_window_frame->end();
    return 0;
  }

  selection_panel = new Fl_Group(10, 10, W, S);
  if (!Create_Selection_Panel()) {
    selection_panel->end();
    main_window_frame->end();
    std::fprintf(stderr, "REDUDUV error: failed to create selection panel\n");
    return 0;
  }
  selection_panel->end();

  Create_Log_Window(10, S + 20, S + W + 10, 70);
  Create_Control_Panel(10, S + 100, S + W + 10, 30);
  status_line = new Status_Line(10, S + 135, S + W + 10, kStatusLineHeight);
  main_window_frame->end();

  if (!Reposition_Selection_Items()) return 0;  // it printed its messages
  Create_Printing_Window();
  Create_Configure_Window();
  Create_Record_Window();
  On_Frame_Restored(Show_Restored_Frame);
  On_Display_Updated(Display_Updated);
  return 1;
}

void Destroy_Main_Window() {
  On_Frame_Restored(nullptr);
  On_Display_Updated(nullptr);
  Release_Log_Window();
  Destroy_Printing_Window();
  Destroy_Configure_Window();
  // Also stops the recorder's timer and frees the tape.
  Destroy_Record_Window();
  drawing_canvas = nullptr;
  // Widgets first: the canvas window refers to the picture.
  delete main_window_frame;
  main_window_frame = nullptr;
  main_canvas = nullptr;
  selection_panel = nullptr;
  selection_items.clear();
  control_panel = nullptr;
  view_mode_menu = nullptr;
  status_line = nullptr;
  Clear_Readout();
  delete main_picture;
  main_picture = nullptr;
  Free_Drawing_Resources();
  Release_Readout_Indexes();
  view_history.Clear();
  Free_GUI(number_of_hqms, gui);
  gui = nullptr;
}

int Run_Interactive_Viewer() {
  if (!Open_Display()) return 0;
  if (!Create_Main_Window()) {
    Destroy_Main_Window();
    return 0;
  }
  main_window_frame->show();
  Fl::run();
  Destroy_Main_Window();
  return 1;
}

const char *const HELP_TEXT =
    "Mouse on the canvas:\n"
    "   Left drag: pan (3D: turn the camera round the data)\n"
    "   Middle drag: stretch vertically (3D: stretch Y and Z)\n"
    "   Right drag: zoom (3D: move the camera closer or away)\n"
    "   Wheel: zoom about the pointer, 1.25 times a step (3D: move the camera)\n"
    "   Shift+Wheel: stretch vertically about the pointer\n"
    "\n"
    "Keys, once the canvas is clicked:\n"
    "   Arrows: move the view a tenth of the canvas (3D: turn by 10 degrees)\n"
    "   + and -: zoom in and out by 2, as the buttons do\n"
    "   Home or h: View All, leaving the aspect ratio as is\n"
    "   p or Alt+Left: back to the view before\n"
    "   n or Alt+Right: forward to the view after\n"
    "\n"
    "The line under the buttons shows the data under the pointer: its\n"
    "position (2D, 2.5D) and, for each shown file, the point drawn there.";

void CB_Help_Window(Fl_Widget *, void *) {
  fl_message_hotspot(1);  // anchored at the pointer
  const char *close_label = fl_close;
  fl_close = "OK";
  fl_message("%s", HELP_TEXT);
  fl_close = close_label;
}

// Left to right "Quit", then "Cancel", the default (Return) button; closing
// the notice counts as "Cancel" too.
void CB_Quit(Fl_Widget *, void *) {
  fl_message_hotspot(1);
  if (fl_choice("Do you really want to quit ?", nullptr, "Cancel", "Quit") != 2) return;
  // The widgets are destroyed once the main loop has ended, not inside one
  // of their own callbacks: hiding every window ends the loop.
  while (Fl_Window *w = Fl::first_window()) w->hide();
}
