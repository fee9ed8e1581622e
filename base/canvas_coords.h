// Canvas pixel coordinates: origin at the top-left corner, x to the right,
// y downwards, held as 16-bit signed integers like X's point and segment
// structures (the same layout, so arrays can be handed to Xlib unchanged).
#ifndef REDUDUV_BASE_CANVAS_COORDS_H
#define REDUDUV_BASE_CANVAS_COORDS_H

#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

struct CanvasPoint {
  int16_t x, y;
};

struct CanvasSegment {
  int16_t x1, y1, x2, y2;
};

// A filled rectangle of one colour: a palette index and the canvas
// rectangle [x, x + w) x [y, y + h).
struct ColorBox {
  int color;
  int16_t x, y, w, h;
};

// Nearest integer (halfway cases to even, as rint in the default rounding
// mode), saturated to the 16-bit range so that far-away elements stay off the
// canvas instead of wrapping onto it. NaN is taken as the most negative value.
// Written without branches (the bounds first, then one conversion in the
// current rounding mode, as rint) because every drawn point goes through it.
inline int16_t To_Canvas_Coordinate(double v) {
  v = v > -32768.0 ? v : -32768.0;  // also NaN
  v = v < 32767.0 ? v : 32767.0;
#if defined(__SSE2__)
  return static_cast<int16_t>(_mm_cvtsd_si32(_mm_set_sd(v)));
#else
  return static_cast<int16_t>(std::rint(v));
#endif
}

#endif
