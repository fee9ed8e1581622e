// The canvas of the interactive run: renderers draw with Xlib into an
// S x S pixmap; a flush copies the pixmap to the canvas window, and so does
// every exposure, which therefore never needs a re-render.
//
// Single elements (points, lines, rectangles, ellipses) of one colour are
// collected and sent as one request each few thousand: the 2.5D renderer
// draws a million of them one by one, and Xlib's cost per call (locking,
// request bookkeeping) would otherwise exceed the drawing itself. The order
// of the elements is kept, so the picture is the same.
#ifndef REDUDUV_WINDOWS_X_CANVAS_H
#define REDUDUV_WINDOWS_X_CANVAS_H

#include <X11/Xlib.h>

#include <vector>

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
  // The picture, with every element drawn so far sent to the server. Its
  // user may draw on it with the GC too, changing the GC's colour.
  virtual Pixmap pixmap() {
    Send_Pending();
    foreground_known_ = false;
    return pixmap_;
  }
  int size() const { return size_; }

  // Shows the retained picture again (exposure): no drawing call is replayed.
  virtual void Copy_To_Window();

  void Clear() override;
  void Set_Foreground(int color_index) override;
  void Set_Foreground_Rgb(uint8_t r, uint8_t g, uint8_t b) override;
  void Put_Image(int x, int y, int w, int h, const uint8_t *rgb) override;
  void Draw_Points(const CanvasPoint *points, int n) override;
  void Draw_Segments(const CanvasSegment *segments, int n) override;
  void Draw_Point(int x, int y) override;
  void Draw_Line(int x1, int y1, int x2, int y2) override;
  void Draw_Lines(const CanvasSegment *lines, int n) override;
  void Fill_Rectangle(int x, int y, int w, int h) override;
  void Fill_Ellipse(int x, int y, int w, int h) override;
  void Draw_String(int x, int y, const char *text) override;
  void Flush() override;

 protected:
  Display *connection() const { return display_; }
  GC context() const { return gc_; }
  // The picture itself, whatever is still collected for it.
  Pixmap target() const { return pixmap_; }
  // Draws the collected elements; every drawing call of another kind, a
  // change of colour and every use of the picture comes after it.
  void Send_Pending() const;
  // The GC's foreground, as Set_Foreground sets it.
  void Set_Foreground_Pixel(unsigned long pixel);

 private:
  Display *display_;
  GC gc_;
  Pixmap pixmap_;
  Window window_ = 0;
  int size_;
  long max_request_words_;  // the server's largest request, in 4-byte words

  // Collected single elements, all of one kind, drawn in the GC's current
  // foreground; pending_pixel_ is that foreground when foreground_known_.
  enum Pending_Kind {
    PENDING_NONE,
    PENDING_POINTS,
    PENDING_LINES,
    PENDING_RECTANGLES,
    PENDING_ARCS
  };
  mutable Pending_Kind pending_kind_ = PENDING_NONE;
  mutable std::vector<XPoint> pending_points_;
  mutable std::vector<XSegment> pending_lines_;
  mutable std::vector<XRectangle> pending_rectangles_;
  mutable std::vector<XArc> pending_arcs_;
  unsigned long pending_pixel_ = 0;
  mutable bool foreground_known_ = false;

  // How many elements of the given size in words fit in one request.
  int Elements_Per_Request(int words_per_element) const;
  // Prepares for one more single element of the kind: sends what was
  // collected of another kind, or a full collection.
  void Collect(Pending_Kind kind);
};

#endif
