// Canvas pixel coordinates: origin at the top-left corner, x to the right,
// y downwards, held as 16-bit signed integers like X's point and segment
// structures (the same layout, so arrays can be handed to Xlib unchanged).
#ifndef REDUDUV_RENDER_CANVAS_COORDS_H
#define REDUDUV_RENDER_CANVAS_COORDS_H

#include <cmath>
#include <cstdint>

struct CanvasPoint {
  int16_t x, y;
};

struct CanvasSegment {
  int16_t x1, y1, x2, y2;
};

// Nearest integer (halfway cases to even, as rint in the default rounding
// mode), saturated to the 16-bit range so that far-away elements stay off the
// canvas instead of wrapping onto it. NaN is taken as the most negative value.
inline int16_t To_Canvas_Coordinate(double v) {
  if (!(v > -32768.0)) return INT16_MIN;  // also NaN
  if (v >= 32767.0) return INT16_MAX;
  return static_cast<int16_t>(std::rint(v));
}

#endif
