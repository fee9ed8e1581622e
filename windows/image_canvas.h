// The canvas of the interactive run, drawn mostly in the program's memory:
// points and filled rectangles (the elements of which a view draws
// millions) are written into an image of the picture, which then reaches
// the server as one transfer, instead of as requests the server must
// decode and draw one element at a time. Every other element (lines, arcs,
// text) is still drawn by the server into the pixmap, as X_Canvas draws it.
//
// The picture is thus kept in two places, the image and the pixmap, and it
// moves between them only when the kind of element changes: before a
// memory element the image takes what the server drew since (unless the
// picture was just cleared), before a server element the pixmap takes what
// memory drew. Elements therefore lie above and below each other exactly as
// on X_Canvas, pixel for pixel; a redraw of points under a frame costs one
// transfer each way.
#ifndef REDUDUV_WINDOWS_IMAGE_CANVAS_H
#define REDUDUV_WINDOWS_IMAGE_CANVAS_H

#include <cstdint>
#include <memory>
#include <vector>

#include "windows/canvas_image.h"
#include "windows/image_pixels.h"
#include "windows/x_canvas.h"

class Image_Canvas : public X_Canvas {
 public:
  // As X_Canvas, with the picture's image sent as transfer says. Check
  // usable(): without memory for the image there is no such canvas.
  Image_Canvas(Display *connection, Drawable drawable, int size, GC context,
               Canvas_Image::Transfer transfer);
  ~Image_Canvas() override;

  bool usable() const { return pixels_ != nullptr; }
  // Whether the image is in memory shared with the server.
  bool shares_memory() const { return image_.shared(); }

  Pixmap pixmap() override;
  void Copy_To_Window() override;

  void Clear() override;
  void Set_Foreground(int color_index) override;
  void Set_Foreground_Rgb(uint8_t r, uint8_t g, uint8_t b) override;
  void Put_Image(int x, int y, int w, int h, const uint8_t *rgb) override;
  void Draw_Points(const CanvasPoint *points, int n) override;
  bool Begin_Concurrent_Points(int threads) override;
  void Draw_Points_Concurrently(int thread, const CanvasPoint *points, int n) override;
  void End_Concurrent_Points() override;
  Pixel_Marks Concurrent_Marks(int thread) override;
  void Draw_Point(int x, int y) override;
  void Fill_Rectangle(int x, int y, int w, int h) override;
  void Fill_Color_Rectangles(const ColorBox *boxes, int n) override;

  void Draw_Segments(const CanvasSegment *segments, int n) override;
  void Draw_Line(int x1, int y1, int x2, int y2) override;
  void Draw_Lines(const CanvasSegment *lines, int n) override;
  void Fill_Ellipse(int x, int y, int w, int h) override;
  void Draw_String(int x, int y, const char *text) override;

 private:
  // Where the whole picture is.
  enum Picture {
    PICTURE_BOTH,       // the image and the pixmap hold the same pixels
    PICTURE_IN_IMAGE,   // memory drew last: the pixmap lags behind
    PICTURE_IN_PIXMAP,  // the server drew last: the image lags behind
    PICTURE_CLEARED,    // white, in neither yet: the next element's side clears
  };

  Canvas_Image image_;
  std::unique_ptr<Image_Pixels> pixels_;  // writes into image_
  Picture picture_ = PICTURE_BOTH;
  // The colour of the elements; until the first Set_Foreground they take
  // the GC's, as on X_Canvas. -1 for a colour given by its bytes.
  int color_index_ = 0;
  // Points drawn from several threads: each marks its own bytes (one a
  // pixel, a plain store, where a bit would take a read as well), which stay
  // in the processor's cache and are shared with no other core; End stores
  // the pixels of every mark.
  std::vector<std::vector<uint8_t>> marks_;
  unsigned long set_pixel_ = 0;
  bool color_set_ = false;

  // Brings the picture into the image, for a memory element.
  void To_Memory() {
    if (picture_ != PICTURE_IN_IMAGE) Move_Picture_To_Memory();
  }
  void Move_Picture_To_Memory();
  // Brings the picture into the pixmap, for a server element: the GC then
  // holds the elements' colour.
  void To_Server();
  // The picture complete in the pixmap (for showing or handing it out).
  void Settle_In_Pixmap();
  // The elements' colour for memory, before the first Set_Foreground.
  void Take_GC_Color();
};

#endif
