#include "windows/x_canvas.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "windows/drawing_resources.h"
#include "windows/redraw_feedback.h"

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
// against the 16-bit range itself, which holds the whole of the largest
// canvas (32767 pixels a side).
constexpr long kLow = INT16_MIN, kHigh = INT16_MAX;

// Requests of at most this size: the server (Xvfb at least) takes much
// longer over one request of megabytes than over the same elements in
// requests of a few hundred kilobytes, and it can draw the first ones while
// the rest are still being written.
constexpr long kRequestBytes = 256 * 1024;

// Collected single elements are sent at this count: a few Xlib buffers'
// worth, so that the server draws while the renderer computes the next ones.
constexpr size_t kPendingLimit = 4096;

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
  // With the BIG-REQUESTS extension Xlib sends an array of any length as one
  // request, and the server refuses one beyond its maximum (BadLength, which
  // ends the program): arrays are therefore cut into requests here.
  const long extended = XExtendedMaxRequestSize(display_);
  max_request_words_ = extended > 0 ? extended : XMaxRequestSize(display_);
  const int screen = DefaultScreen(display_);
  pixmap_ =
      XCreatePixmap(display_, drawable, static_cast<unsigned>(size_), static_cast<unsigned>(size_),
                    static_cast<unsigned>(DefaultDepth(display_, screen)));
  Clear();
}

X_Canvas::~X_Canvas() { XFreePixmap(display_, pixmap_); }

void X_Canvas::Collect(Pending_Kind kind) {
  Redraw_Progress();  // every element the server draws one by one passes here
  size_t collected = 0;
  switch (pending_kind_) {
    case PENDING_POINTS:
      collected = pending_points_.size();
      break;
    case PENDING_LINES:
      collected = pending_lines_.size();
      break;
    case PENDING_RECTANGLES:
      collected = pending_rectangles_.size();
      break;
    case PENDING_ARCS:
      collected = pending_arcs_.size();
      break;
    case PENDING_NONE:
      break;
  }
  if (pending_kind_ != kind || collected >= kPendingLimit) Send_Pending();
  pending_kind_ = kind;
}

void X_Canvas::Send_Pending() const {
  // The collections never exceed kPendingLimit, far below any request limit.
  switch (pending_kind_) {
    case PENDING_POINTS:
      XDrawPoints(display_, pixmap_, gc_, pending_points_.data(),
                  static_cast<int>(pending_points_.size()), CoordModeOrigin);
      pending_points_.clear();
      break;
    case PENDING_LINES:
      XDrawSegments(display_, pixmap_, gc_, pending_lines_.data(),
                    static_cast<int>(pending_lines_.size()));
      pending_lines_.clear();
      break;
    case PENDING_RECTANGLES:
      XFillRectangles(display_, pixmap_, gc_, pending_rectangles_.data(),
                      static_cast<int>(pending_rectangles_.size()));
      pending_rectangles_.clear();
      break;
    case PENDING_ARCS:
      XFillArcs(display_, pixmap_, gc_, pending_arcs_.data(),
                static_cast<int>(pending_arcs_.size()));
      pending_arcs_.clear();
      break;
    case PENDING_NONE:
      break;
  }
  pending_kind_ = PENDING_NONE;
}

void X_Canvas::Copy_To_Window() {
  Send_Pending();
  if (!window_) return;
  XCopyArea(display_, pixmap_, window_, gc_, 0, 0, static_cast<unsigned>(size_),
            static_cast<unsigned>(size_), 0, 0);
}

void X_Canvas::Clear() {
  Send_Pending();
  XGCValues saved;
  XGetGCValues(display_, gc_, GCForeground, &saved);
  XSetForeground(display_, gc_, Color_Pixel(COLOR_WHITE));
  XFillRectangle(display_, pixmap_, gc_, 0, 0, static_cast<unsigned>(size_),
                 static_cast<unsigned>(size_));
  XSetForeground(display_, gc_, saved.foreground);
}

void X_Canvas::Set_Foreground(int color_index) { Set_Foreground_Pixel(Color_Pixel(color_index)); }

void X_Canvas::Set_Foreground_Rgb(uint8_t r, uint8_t g, uint8_t b) {
  Set_Foreground_Pixel(Rgb_Pixel(r, g, b));
}

void X_Canvas::Set_Foreground_Pixel(unsigned long pixel) {
  // While elements are collected the GC holds their colour: the same colour
  // again needs no call at all, another one sends them first.
  if (pending_kind_ != PENDING_NONE) {
    if (foreground_known_ && pixel == pending_pixel_) return;
    Send_Pending();
  }
  XSetForeground(display_, gc_, pixel);
  pending_pixel_ = pixel;
  foreground_known_ = true;
}

int X_Canvas::Elements_Per_Request(int words_per_element) const {
  // A request's header takes at most four words (with the big length field);
  // the rest is a margin for servers whose maximum is below kRequestBytes.
  const long elements = std::min(max_request_words_ - 8, kRequestBytes / 4) / words_per_element;
  return static_cast<int>(std::clamp<long>(elements, 1, INT_MAX));
}

void X_Canvas::Draw_Points(const CanvasPoint *points, int n) {
  if (!points || n <= 0) return;
  Redraw_Progress(n);
  Send_Pending();
  XPoint *all = reinterpret_cast<XPoint *>(const_cast<CanvasPoint *>(points));
  const int chunk = Elements_Per_Request(1);  // a point is one word
  for (int done = 0; done < n; done += chunk)
    XDrawPoints(display_, pixmap_, gc_, all + done, std::min(chunk, n - done), CoordModeOrigin);
}

void X_Canvas::Draw_Segments(const CanvasSegment *segments, int n) {
  if (!segments || n <= 0) return;
  Redraw_Progress(n);
  Send_Pending();
  XSegment *all = reinterpret_cast<XSegment *>(const_cast<CanvasSegment *>(segments));
  const int chunk = Elements_Per_Request(2);  // a segment is two words
  for (int done = 0; done < n; done += chunk)
    XDrawSegments(display_, pixmap_, gc_, all + done, std::min(chunk, n - done));
}

void X_Canvas::Draw_Point(int x, int y) {
  if (!In_Range(x) || !In_Range(y)) return;
  Collect(PENDING_POINTS);
  pending_points_.push_back(XPoint{static_cast<short>(x), static_cast<short>(y)});
}

void X_Canvas::Draw_Line(int x1, int y1, int x2, int y2) {
  // Nearly every line lies within range: orientation fields send a million,
  // and clipping each one would cost as much as drawing it.
  if (!In_Range(x1) || !In_Range(y1) || !In_Range(x2) || !In_Range(y2)) {
    double ax = x1, ay = y1, bx = x2, by = y2;
    if (!Clip_Line(ax, ay, bx, by)) return;
    x1 = static_cast<int>(std::lround(ax));
    y1 = static_cast<int>(std::lround(ay));
    x2 = static_cast<int>(std::lround(bx));
    y2 = static_cast<int>(std::lround(by));
  }
  Collect(PENDING_LINES);
  pending_lines_.push_back(XSegment{static_cast<short>(x1), static_cast<short>(y1),
                                    static_cast<short>(x2), static_cast<short>(y2)});
}

void X_Canvas::Draw_Lines(const CanvasSegment *lines, int n) {
  // Canvas segments are 16-bit already, so every one lies within range: they
  // go out as arrays, as Draw_Line would draw each of them.
  Draw_Segments(lines, n);
}

void X_Canvas::Fill_Rectangle(int x, int y, int w, int h) {
  if (w < 0 || h < 0) return;  // X takes sizes unsigned: a negative one is huge
  // Only the part on the canvas (and a margin) can show.
  const long x1 = std::max<long>(x, -1), y1 = std::max<long>(y, -1);
  const long x2 = std::min<long>(static_cast<long>(x) + w, size_ + 1);
  const long y2 = std::min<long>(static_cast<long>(y) + h, size_ + 1);
  if (x2 <= x1 || y2 <= y1) return;
  Collect(PENDING_RECTANGLES);
  pending_rectangles_.push_back(XRectangle{static_cast<short>(x1), static_cast<short>(y1),
                                           static_cast<unsigned short>(x2 - x1),
                                           static_cast<unsigned short>(y2 - y1)});
}

void X_Canvas::Fill_Ellipse(int x, int y, int w, int h) {
  if (w < 0 || h < 0) return;
  if (!In_Range(x) || !In_Range(y) || !In_Range(static_cast<long>(x) + w) ||
      !In_Range(static_cast<long>(y) + h))
    return;
  // Within range both sizes are below 2^15.
  Collect(PENDING_ARCS);
  pending_arcs_.push_back(XArc{static_cast<short>(x), static_cast<short>(y),
                               static_cast<unsigned short>(w), static_cast<unsigned short>(h), 0,
                               360 * 64});
}

void X_Canvas::Draw_String(int x, int y, const char *text) {
  if (!text || !In_Range(x) || !In_Range(y)) return;
  Send_Pending();
  XDrawString(display_, pixmap_, gc_, x, y, text, static_cast<int>(std::strlen(text)));
}

// The block's part on the canvas, as one image sent in requests of bands of
// rows that each fit a request.
void X_Canvas::Put_Image(int x, int y, int w, int h, const uint8_t *rgb) {
  if (!rgb || w <= 0 || h <= 0) return;
  const long x1 = std::max<long>(x, 0), y1 = std::max<long>(y, 0);
  const long x2 = std::min<long>(long(x) + w, size_), y2 = std::min<long>(long(y) + h, size_);
  if (x1 >= x2 || y1 >= y2) return;
  Send_Pending();
  const int screen = DefaultScreen(display_);
  const int width = static_cast<int>(x2 - x1);
  const long row_words = std::max<long>(1, (long(width) * 4 + 3) / 4);
  const long band =
      std::max<long>(1, std::min(max_request_words_ - 8, kRequestBytes / 4) / row_words);
  for (long top = y1; top < y2; top += band) {
    const int rows = static_cast<int>(std::min(band, y2 - top));
    XImage *image =
        XCreateImage(display_, DefaultVisual(display_, screen),
                     static_cast<unsigned>(DefaultDepth(display_, screen)), ZPixmap, 0, nullptr,
                     static_cast<unsigned>(width), static_cast<unsigned>(rows), 32, 0);
    if (!image) return;
    image->data = static_cast<char *>(std::malloc(size_t(image->bytes_per_line) * rows));
    if (!image->data) {
      XDestroyImage(image);
      return;
    }
    for (int j = 0; j < rows; j++) {
      const uint8_t *row = rgb + (size_t(top + j - y) * size_t(w) + size_t(x1 - x)) * 3;
      for (int i = 0; i < width; i++)
        XPutPixel(image, i, j, Rgb_Pixel(row[3 * i], row[3 * i + 1], row[3 * i + 2]));
    }
    XPutImage(display_, pixmap_, gc_, image, 0, 0, static_cast<int>(x1), static_cast<int>(top),
              static_cast<unsigned>(width), static_cast<unsigned>(rows));
    XDestroyImage(image);  // frees the pixels too
  }
}

void X_Canvas::Flush() {
  Copy_To_Window();
  XFlush(display_);
}
