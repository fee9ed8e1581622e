// The canvas of the interactive run as the renderers see it: a surface whose
// elements become pixels at once, each drawn in a current foreground colour.
// The interactive viewer implements the pixel primitives with Xlib; tests
// implement them to record what was drawn.
#ifndef REDUDUV_RENDER_CANVAS_H
#define REDUDUV_RENDER_CANVAS_H

#include <cstdint>

#include "base/canvas_coords.h"
#include "render/surface.h"

class Canvas : public Surface {
 public:
  // The pixel primitives.
  virtual void Set_Foreground(int color_index) = 0;
  // The foreground of the colour given by its bytes, as near as the screen
  // shows it.
  virtual void Set_Foreground_Rgb(uint8_t r, uint8_t g, uint8_t b) { (void)r, (void)g, (void)b; }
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
  // The pixels of an image (see Surface::Image), as near as the screen shows
  // them.
  virtual void Put_Image(int x, int y, int w, int h, const uint8_t *rgb) {
    (void)x, (void)y, (void)w, (void)h, (void)rgb;
  }

  // The surface's vocabulary in the primitives. A document's clip does not
  // apply: the canvas shows what falls on it.
  void Color(int c) override { Set_Foreground(c); }
  void Rgb_Color(uint8_t r, uint8_t g, uint8_t b) override { Set_Foreground_Rgb(r, g, b); }
  void Points(const CanvasPoint *points, int n) override {
    if (n > 0) Draw_Points(points, n);
  }
  void Segment(int x1, int y1, int x2, int y2, int) override { Draw_Line(x1, y1, x2, y2); }
  void Segments(const CanvasSegment *segments, int n, int) override {
    if (n > 0) Draw_Segments(segments, n);
  }
  void Lines(const CanvasSegment *lines, int n, int) override {
    if (n > 0) Draw_Lines(lines, n);
  }
  void Text(int x, int y, const char *text) override { Draw_String(x, y, text); }
  void Color_Point(int c, int x, int y) override {
    Set_Foreground(c);
    Draw_Point(x, y);
  }
  void Color_Segment(int c, int x1, int y1, int x2, int y2, int) override {
    Set_Foreground(c);
    Draw_Line(x1, y1, x2, y2);
  }
  void Color_Lines(int c, const CanvasSegment *lines, int n, int) override {
    if (n <= 0) return;
    Set_Foreground(c);
    Draw_Lines(lines, n);
  }
  void Color_Box(int c, int x, int y, int w, int h) override {
    Set_Foreground(c);
    Fill_Rectangle(x, y, w, h);
  }
  void Color_Boxes(const ColorBox *boxes, int n) override {
    if (n > 0) Fill_Color_Rectangles(boxes, n);
  }
  void Color_Ellipse(int c, int x, int y, int w, int h) override {
    Set_Foreground(c);
    Fill_Ellipse(x, y, w, h);
  }
  void Image(int x, int y, int w, int h, const uint8_t *rgb) override {
    if (w > 0 && h > 0) Put_Image(x, y, w, h, rgb);
  }
  bool Only_The_Canvas_Draws() const override { return true; }
};

#endif
