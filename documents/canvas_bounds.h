// Which elements a document keeps: those with a corner or an end on the
// canvas (both bounds included: 0 <= x, y <= S). Every document format
// applies the same rules, so that all hold the same elements.
#ifndef REDUDUV_DOCUMENTS_CANVAS_BOUNDS_H
#define REDUDUV_DOCUMENTS_CANVAS_BOUNDS_H

#include "model/startup.h"

inline bool On_Canvas(long x, long y) {
  const long s = graphic_display_size;
  return x >= 0 && x <= s && y >= 0 && y <= s;
}

// A segment drawn with clip set must have an end on the canvas.
inline bool Segment_Kept(int x1, int y1, int x2, int y2, int clip) {
  return !clip || On_Canvas(x1, y1) || On_Canvas(x2, y2);
}

// Corners are computed wide so that x + w cannot overflow.
inline bool Rectangle_Kept(int x, int y, int w, int h) {
  const long x2 = static_cast<long>(x) + w, y2 = static_cast<long>(y) + h;
  return On_Canvas(x, y) || On_Canvas(x2, y) || On_Canvas(x, y2) || On_Canvas(x2, y2);
}

#endif
