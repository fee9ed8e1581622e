// What the renderers draw on: one vocabulary for the canvas of the
// interactive run and for every document (EPS, PNG, PDF, SVG). Coordinates
// are canvas pixels (origin top left, y downwards); c is a palette index
// (base/palette.h). Each surface keeps its own current colour, set by
// Color or Rgb_Color and used by the elements that have none of their own.
// An element is drawn on a surface in the order the renderer hands it over;
// which elements a document keeps (those on the canvas) is the same for all
// documents.
#ifndef REDUDUV_RENDER_SURFACE_H
#define REDUDUV_RENDER_SURFACE_H

#include <cstdint>

#include "base/canvas_coords.h"

// A thread's marks on a square canvas: a byte per pixel of [0, size)^2, row
// after row, then one byte more for points off the canvas. A point is drawn
// by setting the byte of its pixel to 1.
struct Pixel_Marks {
  uint8_t *bytes = nullptr;
  int size = 0;
};

class Surface {
 public:
  virtual ~Surface() = default;

  // White all over. Documents start white and take nothing.
  virtual void Clear() {}
  // The current colour: palette index c, or a colour given by its bytes.
  virtual void Color(int c) = 0;
  virtual void Rgb_Color(uint8_t r, uint8_t g, uint8_t b) = 0;

  // Elements of the current colour. clip: a segment is kept in a document
  // only when an end lies on the canvas.
  virtual void Points(const CanvasPoint *points, int n) = 0;
  virtual void Segment(int x1, int y1, int x2, int y2, int clip) = 0;
  virtual void Segments(const CanvasSegment *segments, int n, int clip) = 0;
  // Many Segment calls at once: the same elements in the same order.
  virtual void Lines(const CanvasSegment *lines, int n, int clip) { Segments(lines, n, clip); }
  virtual void Text(int x, int y, const char *text) = 0;

  // Elements of their own colour, which becomes the current one.
  virtual void Color_Point(int c, int x, int y) = 0;
  virtual void Color_Segment(int c, int x1, int y1, int x2, int y2, int clip) = 0;
  // Many Color_Segment calls of one colour at once.
  virtual void Color_Lines(int c, const CanvasSegment *lines, int n, int clip);
  // The filled rectangle [x, x + w) x [y, y + h).
  virtual void Color_Box(int c, int x, int y, int w, int h) = 0;
  // Many Color_Box calls at once.
  virtual void Color_Boxes(const ColorBox *boxes, int n);
  // The filled ellipse inscribed in the rectangle.
  virtual void Color_Ellipse(int c, int x, int y, int w, int h) = 0;

  // A block of w x h pixels with its top left corner at (x, y): rows from
  // the top, three bytes (red, green, blue) a pixel.
  virtual void Image(int x, int y, int w, int h, const uint8_t *rgb) = 0;

  // Hands on what the surface holds back: the canvas shows its picture, a
  // document writes its lines to its stream.
  virtual void Flush() {}

  // Whether only the picture's pixels count, which is when the canvas alone
  // is drawn on: a document keeps every element in its order, but on the
  // canvas an element painted over is lost anyway, and points of one colour
  // may be drawn in any order.
  virtual bool Only_The_Canvas_Draws() const { return false; }

  // Points of the current colour from several threads at once, in any order
  // (one colour: the order cannot change the picture). Begin, on the drawing
  // thread, says whether the surface takes them so from `threads` threads;
  // thread t (0 .. threads - 1) then calls Draw_Points_Concurrently(t, ...)
  // while no other call is made, and End, on the drawing thread, completes
  // the picture.
  virtual bool Begin_Concurrent_Points(int threads) { return (void)threads, false; }
  virtual void Draw_Points_Concurrently(int thread, const CanvasPoint *points, int n) {
    (void)thread, (void)points, (void)n;
  }
  virtual void End_Concurrent_Points() {}
  // Between Begin and End, thread t's marks, which stand for its
  // Draw_Points_Concurrently calls; none (null bytes) where the surface takes
  // points only through those calls.
  virtual Pixel_Marks Concurrent_Marks(int thread) { return (void)thread, Pixel_Marks{}; }
};

// Two surfaces drawn on together, first then second, element by element: a
// view printed while it is shown.
class Tee_Surface : public Surface {
 public:
  Tee_Surface(Surface &first, Surface &second) : first_(first), second_(second) {}

  void Clear() override;
  void Color(int c) override;
  void Rgb_Color(uint8_t r, uint8_t g, uint8_t b) override;
  void Points(const CanvasPoint *points, int n) override;
  void Segment(int x1, int y1, int x2, int y2, int clip) override;
  void Segments(const CanvasSegment *segments, int n, int clip) override;
  void Lines(const CanvasSegment *lines, int n, int clip) override;
  void Text(int x, int y, const char *text) override;
  void Color_Point(int c, int x, int y) override;
  void Color_Segment(int c, int x1, int y1, int x2, int y2, int clip) override;
  void Color_Lines(int c, const CanvasSegment *lines, int n, int clip) override;
  void Color_Box(int c, int x, int y, int w, int h) override;
  void Color_Boxes(const ColorBox *boxes, int n) override;
  void Color_Ellipse(int c, int x, int y, int w, int h) override;
  void Image(int x, int y, int w, int h, const uint8_t *rgb) override;
  void Flush() override;

 private:
  Surface &first_;
  Surface &second_;
};

#endif
