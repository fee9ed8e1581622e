// The X resources through which the canvas is drawn: the connection, the
// frame's and the canvas's windows, the colour map, the pixel value of every
// colour index and the one graphics context. They exist only in an
// interactive run; a batch run never touches X.
#ifndef REDUDUV_WINDOWS_DRAWING_RESOURCES_H
#define REDUDUV_WINDOWS_DRAWING_RESOURCES_H

#include <X11/Xlib.h>

#include <cstdint>

#include "base/palette.h"

extern Display *display;
extern int screen_num;
extern int display_depth;
extern Window main_window;                // the frame's window, once it exists
extern Window main_canvas_window;         // the canvas's own window
extern Colormap cms;                      // the colour map the canvas uses
extern bool cms_is_private;               // made by us (writable visuals): freed by us
extern unsigned long color[RGB_ENTRIES];  // pixel of colour index j < num_of_colors
extern GC gc;

// Takes the connection, sets the number of grey levels from the default
// screen's depth (249 at 8 bits or less), makes the colour map and the pixel
// table from RGB, and creates gc (background white, foreground black) for
// drawables of that screen. The windows need not exist yet. Returns 1, or 0
// when the graphics context cannot be made.
int Create_Drawing_Resources(Display *connection);

// Records the frame's and the canvas's windows once they exist, puts the
// canvas's colour map on the canvas window and asks the window manager to
// install it.
void Attach_Windows(Window frame_window, Window canvas_window);

// Frees gc and a private colour map; the connection stays open.
void Free_Drawing_Resources();

// The pixel of colour index c; an index outside the colour map is drawn
// black rather than read from beyond the table.
unsigned long Color_Pixel(int c);

// The pixel of the colour given by its bytes: exactly that colour on a
// TrueColor screen, else the nearest colour of the palette that has a cell.
unsigned long Rgb_Pixel(uint8_t r, uint8_t g, uint8_t b);

#endif
