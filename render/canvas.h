// What a window system offers the renderers: a canvas they draw on with
// colour indices and canvas pixel coordinates. The interactive viewer
// implements it with Xlib; tests implement it to record what was drawn.
#ifndef REDUDUV_RENDER_CANVAS_H
#define REDUDUV_RENDER_CANVAS_H

#include <cstdint>

#include "base/canvas_coords.h"

// A thread's marks on a square canvas: a byte per pixel of [0, size)^2, row
// after row, then one byte more for points off the canvas. A point is drawn
// by setting the byte of its pixel to 1.
struct Pixel_Marks {
  uint8_t *bytes = nullptr;
  int size = 0;
};

class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual void Clear() = 0;
  virtual void Set_Foreground(int color_index) = 0;
  virtual void Draw_Points(const CanvasPoint *points, int n) = 0;
  virtual void Draw_Segments(const CanvasSegment *segments, int n) = 0;
  virtual void Draw_Point(int x, int y) = 0;
  virtual void Draw_Line(int x1, int y1, int x2, int y2) = 0;
  // Many lines of one colour, each as Draw_Line draws it.
  virtual void Draw_Lines(const CanvasSegment *lines, int n) {
    for (int k = 0; k < n; k++) Draw_Line(lines[k].x1, lines[k].y1, lines[k].x2, lines[k].y2);
  }
  virtual void Fill_Rectangle(int x, int y, int w, int h) = 0;
  // Many rectangles, each in its own colour, as Set_Foreground and
  // Fill_Rectangle draw them one after another.
  virtual void Fill_Color_Rectangles(const ColorBox *boxes, int n) {
    for (int k = 0; k < n; k++) {
      Set_Foreground(boxes[k].color);
      Fill_Rectangle(boxes[k].x, boxes[k].y, boxes[k].w, boxes[k].h);
    }
  }
  virtual void Fill_Ellipse(int x, int y, int w, int h) = 0;  // full arc
  virtual void Draw_String(int x, int y, const char *text) = 0;
  virtual void Flush() = 0;

  // Points of the current colour from several threads at once, in any order
  // (one colour: the order cannot change the picture). Begin, on the drawing
  // thread, says whether the canvas takes them so from `threads` threads;
  // thread t (0 .. threads - 1) then calls Draw_Points_Concurrently(t, ...)
  // while no other call is made, and End, on the drawing thread, completes
  // the picture.
  virtual bool Begin_Concurrent_Points(int threads) { return (void)threads, false; }
  virtual void Draw_Points_Concurrently(int thread, const CanvasPoint *points, int n) {
    (void)thread, (void)points, (void)n;
  }
  virtual void End_Concurrent_Points() {}
  // Between Begin and End, thread t's marks, which stand for its
  // Draw_Points_Concurrently calls; none (null bytes) where the canvas takes
  // points only through those calls.
  virtual Pixel_Marks Concurrent_Marks(int thread) { return (void)thread, Pixel_Marks{}; }
};

// The canvas of the interactive run; null in a batch run, where renderers
// write only the document.
extern Canvas *drawing_canvas;

#endif
