// Measures shared by the secondary windows, which lay their items out by
// hand, row by row.
#ifndef REDUDUV_SHELL_WINDOW_LAYOUT_H
#define REDUDUV_SHELL_WINDOW_LAYOUT_H

#include <FL/Enumerations.H>
#include <FL/Fl_Widget.H>
#include <FL/fl_draw.H>

#include <cmath>

// Width in whole pixels that text needs in the given font, rounded up so
// that a label never overlaps the item after it.
inline int Label_Width(const char *text, Fl_Font font = FL_HELVETICA, int size = FL_NORMAL_SIZE) {
  fl_font(font, size);
  return static_cast<int>(std::ceil(fl_width(text)));
}

// The first column right of an item and the first row below it.
inline int Right(const Fl_Widget *item) { return item->x() + item->w(); }
inline int Bottom(const Fl_Widget *item) { return item->y() + item->h(); }

#endif
