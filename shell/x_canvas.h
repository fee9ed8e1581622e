// The canvas of the interactive run: renderers draw with Xlib into an
// S x S pixmap; a flush copies the pixmap to the canvas window, and so does
// every exposure, which therefore never needs a re-render.
#ifndef REDUDUV_SHELL_X_CANVAS_H
#define REDUDUV_SHELL_X_CANVAS_H

#include <X11/Xlib.h>

#include "render/canvas.h"

class X_Canvas : public Canvas {
 public:
  // A pixmap of size x size on the screen of drawable, cleared to white.
  X_Canvas(Display *connection, Drawable drawable, int size, GC context);
  ~X_Canvas() override;
  X_Canvas(const X_Canvas &) = delete;
  X_Canvas &operator=(const X_Canvas &) = delete;

  // The window the pixmap is copied to; 0 until the window exists.
  void Set_Window(Window window) { window_ = window; }
  Pixmap pixmap() const { return pixmap_; }
  int size() const { return size_; }

  // Shows the retained picture again (exposure): no drawing call is replayed.
  void Copy_To_Window();

  void Clear() override;
  void Set_Foreground(int color_index) override;
  void Draw_Points(const CanvasPoint *points, int n) override;
  void Draw_Segments(const CanvasSegment *segments, int n) override;
  void Draw_Point(int x, int y) override;
  void Draw_Line(int x1, int y1, int x2, int y2) override;
  void Fill_Rectangle(int x, int y, int w, int h) override;
  void Fill_Ellipse(int x, int y, int w, int h) override;
  void Draw_String(int x, int y, const char *text) override;
  void Flush() override;

 private:
  Display *display_;
  GC gc_;
  Pixmap pixmap_;
  Window window_ = 0;
  int size_;
};

#endif
