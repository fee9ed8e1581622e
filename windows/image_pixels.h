// Points and filled rectangles written straight into the pixels of a
// ZPixmap XImage, exactly as the X server draws them into a drawable of the
// image's size with a plain graphics context (GXcopy, all planes, no clip):
// a point or rectangle part outside the image is left out, a rectangle of
// zero width or height draws nothing, a later element covers an earlier
// one. Pixel values are stored in the image's own format (bits per pixel,
// byte order), so the image can be sent to the server as it is.
#ifndef REDUDUV_WINDOWS_IMAGE_PIXELS_H
#define REDUDUV_WINDOWS_IMAGE_PIXELS_H

#include <X11/Xlib.h>

#include <cstdint>

#include "base/canvas_coords.h"

class Image_Pixels {
 public:
  // The image must outlive this writer; its pixels are not changed here.
  explicit Image_Pixels(XImage *image);

  // The pixel value that the following elements store.
  void Set_Pixel(unsigned long pixel);
  unsigned long pixel() const { return pixel_; }
  void Draw_Points(const CanvasPoint *points, int n);
  // The pixel (x, y) wherever mask[y x width + x] is not 0.
  void Draw_Mask(const uint8_t *mask);
  void Draw_Point(long x, long y) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Store(static_cast<int>(x), static_cast<int>(y));
  }
  // The rectangle [x, x + w) x [y, y + h); nothing when w or h is not
  // positive.
  void Fill_Rectangle(long x, long y, long w, long h);
  // As Fill_Rectangle, with the cells of at most 2 x 2 pixels that lie on a
  // 32-bit image (of which a 2.5D view of a large image fills millions)
  // stored here without a call.
  void Fill_Cell(long x, long y, long w, long h) {
    if (layout_ == LAYOUT_32 && w > 0 && h > 0 && w <= 2 && h <= 2 && x >= 0 && y >= 0 &&
        x + w <= width_ && y + h <= height_) {
      for (long r = 0; r < h; r++) {
        uint32_t *row = reinterpret_cast<uint32_t *>(Row(static_cast<int>(y + r))) + x;
        row[0] = word32_;
        if (w == 2) row[1] = word32_;
      }
      return;
    }
    Fill_Rectangle(x, y, w, h);
  }
  void Fill_All() { Fill_Rectangle(0, 0, width_, height_); }

 private:
  // How the image stores a pixel: whole bytes of a width we write directly,
  // or anything else (fewer than 8 bits a pixel), left to Xlib.
  enum Layout { LAYOUT_8, LAYOUT_16, LAYOUT_32, LAYOUT_BYTES, LAYOUT_XLIB };

  XImage *image_;
  int width_, height_;
  Layout layout_;
  int bytes_per_pixel_;
  unsigned long depth_mask_;  // the bits of a pixel value the drawable keeps
  bool swap_bytes_;           // the image's byte order is not the machine's
  unsigned long pixel_ = 0;
  // pixel_ as the image holds it in memory, in the image's byte order (a
  // word of 16 or 32 bits as the machine reads those bytes).
  uint8_t bytes_[4] = {0, 0, 0, 0};
  uint16_t word16_ = 0;
  uint32_t word32_ = 0;

  char *Row(int y) const { return image_->data + static_cast<long>(y) * image_->bytes_per_line; }
  void Store(int x, int y);
};

#endif
