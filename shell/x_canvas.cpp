#include "shell/x_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "shell/drawing_resources.h"

// The renderers' arrays go to Xlib unchanged.
static_assert(sizeof(CanvasPoint) == sizeof(XPoint) &&
                  offsetof(CanvasPoint, x) == offsetof(XPoint, x) &&
                  offsetof(CanvasPoint, y) == offsetof(XPoint, y),
              "CanvasPoint must have the layout of XPoint");
static_assert(sizeof(CanvasSegment) == sizeof(XSegment) &&
                  offsetof(CanvasSegment, x1) == offsetof(XSegment, x1) &&
                  offsetof(CanvasSegment, y2) == offsetof(XSegment, y2),
              "CanvasSegment must have the layout of XSegment");

namespace {

// The X protocol carries coordinates as 16-bit integers and Xlib truncates
// wider ones, which would wrap far-away elements onto the canvas. Elements
// are therefore clipped (lines, rectangles) or dropped (points, text, arcs)
// against this range, well beyond any canvas.
constexpr long kLow = -16384, kHigh = 16383;

bool In_Range(long v) { return v >= kLow && v <= kHigh; }

// Liang-Barsky: clips the segment to the square [kLow, kHigh]^2. False when
// nothing of it is left.
bool Clip_Line(double &x1, double &y1, double &x2, double &y2) {
  double t0 = 0.0, t1 = 1.0;
  const double dx = x2 - x1, dy = y2 - y1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - kLow, kHigh - x1, y1 - kLow, kHigh - y1};
  for (int k = 0; k < 4; k++) {
    if (p[k] == 0.0) {
      if (q[k] < 0.0) return false;
      continue;
    }
    const double t = q[k] / p[k];
    if (p[k] < 0.0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  const double ax = x1 + t0 * dx, ay = y1 + t0 * dy;
  x2 = x1 + t1 * dx;
  y2 = y1 + t1 * dy;
  x1 = ax;
  y1 = ay;
  return true;
}

}  // namespace

X_Canvas::X_Canvas(Display *connection, Drawable drawable, int size, GC context)
    : display_(connection), gc_(context), size_(size) {
  const int screen = DefaultScreen(display_);
  pixmap_ = XCreatePixmap(display_, drawable, static_cast<unsigned>(size_),
                          static_cast<unsigned>(size_),
                          static_cast<unsigned>(DefaultDepth(display_, screen)));
  Clear();
}

X_Canvas::~X_Canvas() { XFreePixmap(display_, pixmap_); }

void X_Canvas::Copy_To_Window() {
  if (!window_) return;
  XCopyArea(display_, pixmap_, window_, gc_, 0, 0, static_cast<unsigned>(size_),
            static_cast<unsigned>(size_), 0, 0);
}

void X_Canvas::Clear() {
  XGCValues saved;
  XGetGCValues(display_, gc_, GCForeground, &saved);
  XSetForeground(display_, gc_, Color_Pixel(COLOR_WHITE));
  XFillRectangle(display_, pixmap_, gc_, 0, 0, static_cast<unsigned>(size_),
                 static_cast<unsigned>(size_));
  XSetForeground(display_, gc_, saved.foreground);
}

void X_Canvas::Set_Foreground(int color_index) {
  XSetForeground(display_, gc_, Color_Pixel(color_index));
}

void X_Canvas::Draw_Points(const CanvasPoint *points, int n) {
  if (!points || n <= 0) return;
  // Xlib splits long arrays into requests of the server's maximum size.
  XDrawPoints(display_, pixmap_, gc_,
              reinterpret_cast<XPoint *>(const_cast<CanvasPoint *>(points)), n,
              CoordModeOrigin);
}

void X_Canvas::Draw_Segments(const CanvasSegment *segments, int n) {
  if (!segments || n <= 0) return;
  XDrawSegments(display_, pixmap_, gc_,
                reinterpret_cast<XSegment *>(const_cast<CanvasSegment *>(segments)), n);
}

void X_Canvas::Draw_Point(int x, int y) {
  if (!In_Range(x) || !In_Range(y)) return;
  XDrawPoint(display_, pixmap_, gc_, x, y);
}

void X_Canvas::Draw_Line(int x1, int y1, int x2, int y2) {
  double ax = x1, ay = y1, bx = x2, by = y2;
  if (!Clip_Line(ax, ay, bx, by)) return;
  XDrawLine(display_, pixmap_, gc_, static_cast<int>(std::lround(ax)),
            static_cast<int>(std::lround(ay)), static_cast<int>(std::lround(bx)),
            static_cast<int>(std::lround(by)));
}

void X_Canvas::Fill_Rectangle(int x, int y, int w, int h) {
  if (w < 0 || h < 0) return;  // X takes sizes unsigned: a negative one is huge
  // Only the part on the canvas (and a margin) can show.
  const long x1 = std::max<long>(x, -1), y1 = std::max<long>(y, -1);
  const long x2 = std::min<long>(static_cast<long>(x) + w, size_ + 1);
  const long y2 = std::min<long>(static_cast<long>(y) + h, size_ + 1);
  if (x2 <= x1 || y2 <= y1) return;
  XFillRectangle(display_, pixmap_, gc_, static_cast<int>(x1), static_cast<int>(y1),
                 static_cast<unsigned>(x2 - x1), static_cast<unsigned>(y2 - y1));
}

void X_Canvas::Fill_Ellipse(int x, int y, int w, int h) {
  if (w < 0 || h < 0) return;
  if (!In_Range(x) || !In_Range(y) || !In_Range(static_cast<long>(x) + w) ||
      !In_Range(static_cast<long>(y) + h))
    return;
  XFillArc(display_, pixmap_, gc_, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), 0,
           360 * 64);
}

void X_Canvas::Draw_String(int x, int y, const char *text) {
  if (!text || !In_Range(x) || !In_Range(y)) return;
  XDrawString(display_, pixmap_, gc_, x, y, text, static_cast<int>(std::strlen(text)));
}

void X_Canvas::Flush() {
  Copy_To_Window();
  XFlush(display_);
}
