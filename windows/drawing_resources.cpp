#include "windows/drawing_resources.h"

#include <X11/Xutil.h>

#include <algorithm>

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

int palette_cells = 0;  // cells of a private colour map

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
  for (int j = 0; j < RGB_ENTRIES; j++)
    color[j] = Channel_Bits(RGB[j][0], visual->red_mask) |
               Channel_Bits(RGB[j][1], visual->green_mask) |
               Channel_Bits(RGB[j][2], visual->blue_mask);
}

XColor Cell(unsigned long pixel, int j) {
  XColor entry;
  entry.pixel = pixel;
  entry.red = static_cast<unsigned short>(RGB[j][0] * 257);
  entry.green = static_cast<unsigned short>(RGB[j][1] * 257);
  entry.blue = static_cast<unsigned short>(RGB[j][2] * 257);
  entry.flags = DoRed | DoGreen | DoBlue;
  return entry;
}

// Cells of a private map with room for every palette entry: pixel j is
// colour index j.
void Store_Every_Entry(int cells) {
  XColor entries[RGB_ENTRIES];
  for (int j = 0; j < cells; j++) entries[j] = Cell(static_cast<unsigned long>(j), j);
  XStoreColors(display, cms, entries, cells);
  for (int j = 0; j < RGB_ENTRIES; j++)
    color[j] = static_cast<unsigned long>(j < cells ? j : cells - 1);
}

// Cells of a private map of few cells: the named colours in theirs, then the
// current levels of each map in use, grey first (with grey alone: pixel j is
// colour index j, as always). An entry that is not a current level takes the
// cell of the nearest one; a map without cells (not in use) is drawn black.
void Store_Map_Levels() {
  XColor entries[RGB_ENTRIES];
  int cells = 0;
  for (int j = 0; j < GRAY_BASE; j++, cells++) entries[cells] = Cell(cells, j);
  std::fill(color, color + RGB_ENTRIES, static_cast<unsigned long>(COLOR_BLACK));
  for (int j = 0; j < GRAY_BASE; j++) color[j] = static_cast<unsigned long>(j);
  const unsigned in_use = Palette_Maps_In_Use() | 1u << PALETTE_GREY;
  for (int map = 0; map < PALETTE_MAPS; map++) {
    if (!(in_use & 1u << map)) continue;
    for (int level = 0; level < Map_Levels(map) && cells < palette_cells; level++, cells++) {
      const int j = Map_Level_Index(map, level);
      entries[cells] = Cell(static_cast<unsigned long>(cells), j);
      color[j] = static_cast<unsigned long>(cells);
    }
  }
  XStoreColors(display, cms, entries, cells);
  for (int j = GRAY_BASE; j < RGB_ENTRIES; j++) {
    const int map = Map_Of_Index(j);
    if (map < 0 || !(in_use & 1u << map)) continue;
    if (j >= GRAY_BASE + num_of_grays && j < MAP_BASE) continue;  // greys without a cell: black
    color[j] = color[Nearest_Level_Index(j)];
  }
}

// Greys beyond the ramp in use (249 levels of 256) have no cell of their
// own: they are drawn black, so that any index of the palette has a pixel.
void Blacken_Greys_Without_Cells() {
  for (int j = num_of_colors; j < MAP_BASE; j++) color[j] = color[COLOR_BLACK];
}

// The levels of the maps changed: their cells take the new levels.
void Restore_Map_Levels() {
  if (!display || !cms_is_private || palette_cells >= RGB_ENTRIES) return;
  Store_Map_Levels();
  Blacken_Greys_Without_Cells();
}

// Writable colour maps (PseudoColor, GrayScale): a private map holds exactly
// our entries, whatever other clients took. With fewer cells than palette
// entries (8 bits: 256) the greys' cells are shared out among the maps in
// use; a map with fewer cells than the named colours and the greys repeats
// its last cell.
void Store_Private_Colormap(const Visual *visual, Window window) {
  cms = XCreateColormap(display, window, const_cast<Visual *>(visual), AllocAll);
  cms_is_private = true;
  palette_cells = visual->map_entries;
  if (palette_cells >= RGB_ENTRIES) {
    Store_Every_Entry(RGB_ENTRIES);
  } else if (palette_cells <= num_of_colors) {
    Limit_Palette_Cells(std::max(palette_cells - GRAY_BASE, 1));
    if (palette_cells < num_of_colors) {
      Store_Every_Entry(palette_cells);
      return;
    }
    Store_Map_Levels();
  } else {
    Limit_Palette_Cells(palette_cells - GRAY_BASE);
    Store_Map_Levels();
  }
}

// Any other visual: read-only cells of the default map (the server gives the
// nearest colour on static maps); black or white when none is left.
void Allocate_Shared_Colors() {
  cms = DefaultColormap(display, screen_num);
  cms_is_private = false;
  for (int j = 0; j < RGB_ENTRIES; j++) {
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
  Limit_Palette_Cells(0);
  On_Palette_Levels_Changed(Restore_Map_Levels);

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

  Blacken_Greys_Without_Cells();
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
  On_Palette_Levels_Changed(nullptr);
  Limit_Palette_Cells(0);
  cms = 0;
  cms_is_private = false;
  main_window = main_canvas_window = 0;
  display = nullptr;
}

unsigned long Color_Pixel(int c) {
  return color[static_cast<unsigned>(c) < RGB_ENTRIES ? c : COLOR_BLACK];
}

unsigned long Rgb_Pixel(uint8_t r, uint8_t g, uint8_t b) {
  const Visual *visual = display ? DefaultVisual(display, screen_num) : nullptr;
  if (visual && visual->c_class == TrueColor)
    return Channel_Bits(r, visual->red_mask) | Channel_Bits(g, visual->green_mask) |
           Channel_Bits(b, visual->blue_mask);
  // Other screens show the palette's colours: the nearest of them that
  // has a cell of its own (the named colours and the greys always do).
  int nearest = COLOR_BLACK;
  long best = -1;
  for (int j = 0; j < RGB_ENTRIES; j++) {
    if (j >= num_of_colors && !Is_Map_Level_Index(j)) continue;
    const long dr = long(RGB[j][0]) - r, dg = long(RGB[j][1]) - g, db = long(RGB[j][2]) - b;
    const long distance = dr * dr + dg * dg + db * db;
    if (best < 0 || distance < best) best = distance, nearest = j;
  }
  return Color_Pixel(nearest);
}
