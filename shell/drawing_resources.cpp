#include "shell/drawing_resources.h"

#include <X11/Xutil.h>

Display *display = nullptr;
int screen_num = 0;
int display_depth = 0;
Window main_window = 0;
Window main_canvas_window = 0;
Colormap cms = 0;
bool cms_is_private = false;
unsigned long color[RGB_ENTRIES];
GC gc = nullptr;

namespace {

// 8-bit colour to a channel of mask's width, placed at mask's position.
unsigned long Channel_Bits(unsigned char value, unsigned long mask) {
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1UL)) shift++;
  const unsigned long top = mask >> shift;  // all ones, as wide as the channel
  return ((value * top + 127) / 255) << shift;
}

// TrueColor: a pixel is the three channels side by side; nothing to allocate.
void Compute_True_Color_Pixels(const Visual *visual) {
  for (int j = 0; j < num_of_colors; j++)
    color[j] = Channel_Bits(RGB[j][0], visual->red_mask) |
               Channel_Bits(RGB[j][1], visual->green_mask) |
               Channel_Bits(RGB[j][2], visual->blue_mask);
}

// Writable colour maps (PseudoColor, GrayScale): a private map holds exactly
// our entries, pixel j being colour index j, whatever other clients took.
// A map with fewer cells than colours repeats its last cell.
void Store_Private_Colormap(const Visual *visual, Window window) {
  cms = XCreateColormap(display, window, const_cast<Visual *>(visual), AllocAll);
  cms_is_private = true;
  const int cells = visual->map_entries < num_of_colors ? visual->map_entries : num_of_colors;
  XColor entries[RGB_ENTRIES];
  for (int j = 0; j < cells; j++) {
    entries[j].pixel = static_cast<unsigned long>(j);
    entries[j].red = static_cast<unsigned short>(RGB[j][0] * 257);
    entries[j].green = static_cast<unsigned short>(RGB[j][1] * 257);
    entries[j].blue = static_cast<unsigned short>(RGB[j][2] * 257);
    entries[j].flags = DoRed | DoGreen | DoBlue;
  }
  XStoreColors(display, cms, entries, cells);
  for (int j = 0; j < num_of_colors; j++)
    color[j] = static_cast<unsigned long>(j < cells ? j : cells - 1);
}

// Any other visual: read-only cells of the default map (the server gives the
// nearest colour on static maps); black or white when none is left.
void Allocate_Shared_Colors() {
  cms = DefaultColormap(display, screen_num);
  cms_is_private = false;
  for (int j = 0; j < num_of_colors; j++) {
    XColor c;
    c.red = static_cast<unsigned short>(RGB[j][0] * 257);
    c.green = static_cast<unsigned short>(RGB[j][1] * 257);
    c.blue = static_cast<unsigned short>(RGB[j][2] * 257);
    c.flags = DoRed | DoGreen | DoBlue;
    if (XAllocColor(display, cms, &c))
      color[j] = c.pixel;
    else
      color[j] = (RGB[j][0] + RGB[j][1] + RGB[j][2] > 382) ? WhitePixel(display, screen_num)
                                                           : BlackPixel(display, screen_num);
  }
}

}  // namespace

int Create_Drawing_Resources(Display *connection) {
  display = connection;
  screen_num = DefaultScreen(display);
  const Window root = RootWindow(display, screen_num);
  display_depth = DefaultDepth(display, screen_num);
  num_of_grays = display_depth <= 8 ? 249 : MAX_GRAYS;
  num_of_colors = num_of_grays + GRAY_BASE;

  const Visual *visual = DefaultVisual(display, screen_num);
  switch (visual->c_class) {
    case TrueColor:
      cms = DefaultColormap(display, screen_num);
      cms_is_private = false;
      Compute_True_Color_Pixels(visual);
      break;
    case PseudoColor:
    case GrayScale:
      Store_Private_Colormap(visual, root);
      break;
    default:
      Allocate_Shared_Colors();
      break;
  }

  gc = XCreateGC(display, root, 0, nullptr);
  if (!gc) return 0;
  XSetBackground(display, gc, color[COLOR_WHITE]);
  XSetForeground(display, gc, color[COLOR_BLACK]);
  return 1;
}

void Attach_Windows(Window frame_window, Window canvas_window) {
  main_window = frame_window;
  main_canvas_window = canvas_window;
  if (!cms_is_private || !canvas_window) return;
  XSetWindowColormap(display, canvas_window, cms);
  // Colour-map focus is the window manager's: tell it which windows need
  // their own map (the canvas first, so it wins while the frame has focus).
  Window windows[2] = {canvas_window, main_window};
  if (main_window) XSetWMColormapWindows(display, main_window, windows, 2);
}

void Free_Drawing_Resources() {
  if (!display) return;
  if (gc) XFreeGC(display, gc);
  gc = nullptr;
  if (cms_is_private) XFreeColormap(display, cms);
  cms = 0;
  cms_is_private = false;
  main_window = main_canvas_window = 0;
  display = nullptr;
}

unsigned long Color_Pixel(int c) { return color[Is_Valid_Color_Index(c) ? c : COLOR_BLACK]; }
