/*
 * Stores one current pixel value into the memory of an XImage, at points, at the marked bytes of a
 * mask or over a clipped rectangle. The constructor derives a layout from the bits per pixel, and
 * Set_Pixel prepares the value once in the form that layout stores. The drawing methods then pick
 * their loop by layout before it starts, so 8, 16 and 32 bit images run a typed loop, while other
 * formats go pixel by pixel through Store. A colour must therefore be set before the elements that
 * use it.
 */
#include "windows/image_pixels.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstring>

namespace {

// Every point of the array that lies on the image, stored as the value word
// of type T: the loop of a redraw of millions of points, with one compare
// per coordinate (a negative one becomes a large unsigned number).
template <typename T>
void Store_Points(char *data, long bytes_per_line, unsigned width, unsigned height,
                  const CanvasPoint *points, int n, T word) {
  for (int k = 0; k < n; k++) {
    const unsigned x = static_cast<unsigned>(points[k].x), y = static_cast<unsigned>(points[k].y);
    // The row offset is counted in bytes and added before the cast, since bytes_per_line may
    // include padding; only x counts in pixels.
    if (x < width && y < height)
      reinterpret_cast<T *>(data + static_cast<long>(y) * bytes_per_line)[x] = word;
  }
}

// word at every pixel whose mask byte is not 0.
template <typename T>
void Store_Mask(char *data, long bytes_per_line, long width, long height, const uint8_t *mask,
                T word) {
  // Mask rows follow each other without padding, width bytes apart, unlike the image's rows.
  for (long y = 0; y < height; y++) {
    T *row = reinterpret_cast<T *>(data + y * bytes_per_line);
    const uint8_t *marks = mask + y * width;
    for (long x = 0; x < width; x++)
      if (marks[x]) row[x] = word;
  }
}

// Columns [x1, x2) of rows rows from first on, set to word.
template <typename T>
void Fill_Rows(char *first, long bytes_per_line, long rows, long x1, long x2, T word) {
  for (long r = 0; r < rows; r++) {
    T *row = reinterpret_cast<T *>(first + r * bytes_per_line);
    std::fill(row + x1, row + x2, word);
  }
}

}  // namespace

Image_Pixels::Image_Pixels(XImage *image)
    : image_(image), width_(image->width), height_(image->height) {
  bytes_per_pixel_ = image->bits_per_pixel / 8;
  switch (image->bits_per_pixel) {
    case 8:
      layout_ = LAYOUT_8;
      break;
    case 16:
      layout_ = LAYOUT_16;
      break;
    case 32:
      layout_ = LAYOUT_32;
      break;
    default:
      // 24 bits a pixel gives LAYOUT_BYTES with 3 bytes; 1 or 4 bits give LAYOUT_XLIB, where
      // bytes_per_pixel_ is 0 and stays unused.
      layout_ = image->bits_per_pixel % 8 == 0 ? LAYOUT_BYTES : LAYOUT_XLIB;
      break;
  }
  // Depth 24 gives 0xffffff. Depth 32 is handled apart because shifting a 32-bit unsigned long by
  // 32 is undefined.
  depth_mask_ = image->depth >= 32 ? 0xffffffffUL : (1UL << image->depth) - 1;
  const uint16_t one = 1;
  uint8_t first_byte;
  // A 16-bit 1 has its 1 in the first byte only on a little-endian machine.
  std::memcpy(&first_byte, &one, 1);
  const int machine_order = first_byte == 1 ? LSBFirst : MSBFirst;
  swap_bytes_ = image->byte_order != machine_order;
  // Comes last, as it reads the layout, the depth mask and the swap flag set above.
  Set_Pixel(0);
}

void Image_Pixels::Set_Pixel(unsigned long pixel) {
  // The server keeps only the depth's bits of a foreground value. Called
  // for nearly every cell of a 2.5D view, whose grey changes from cell to
  // cell: the common widths take no loop.
  pixel_ = pixel & depth_mask_;
  // Only the current layout's form is refreshed; the other stored forms keep old values and must
  // not be read.
  switch (layout_) {
    case LAYOUT_8:
      bytes_[0] = static_cast<uint8_t>(pixel_);
      break;
    case LAYOUT_16: {
      const uint16_t value = static_cast<uint16_t>(pixel_);
      word16_ = swap_bytes_ ? __builtin_bswap16(value) : value;
      break;
    }
    case LAYOUT_32: {
      const uint32_t value = static_cast<uint32_t>(pixel_);
      word32_ = swap_bytes_ ? __builtin_bswap32(value) : value;
      break;
    }
    case LAYOUT_BYTES:
      for (int k = 0; k < bytes_per_pixel_; k++) {
        // For 3 bytes and pixel 0x112233, LSBFirst shifts by 0, 8, 16 and stores 33 22 11;
        // MSBFirst shifts by 16, 8, 0 and stores 11 22 33.
        const int shift = 8 * (image_->byte_order == LSBFirst ? k : bytes_per_pixel_ - 1 - k);
        bytes_[k] = static_cast<uint8_t>(pixel_ >> shift);
      }
      break;
    case LAYOUT_XLIB:
      break;
  }
}

// Checks no bounds: callers must have clipped x and y to the image.
void Image_Pixels::Store(int x, int y) {
  char *row = Row(y);
  switch (layout_) {
    case LAYOUT_8:
      reinterpret_cast<uint8_t *>(row)[x] = bytes_[0];
      break;
    case LAYOUT_16:
      reinterpret_cast<uint16_t *>(row)[x] = word16_;
      break;
    case LAYOUT_32:
      reinterpret_cast<uint32_t *>(row)[x] = word32_;
      break;
    case LAYOUT_BYTES:
      std::memcpy(row + static_cast<long>(x) * bytes_per_pixel_, bytes_, bytes_per_pixel_);
      break;
    case LAYOUT_XLIB:
      // Takes the unswapped pixel_, because Xlib applies the image's byte order itself.
      XPutPixel(image_, x, y, pixel_);
      break;
  }
}

void Image_Pixels::Draw_Points(const CanvasPoint *points, int n) {
  const long stride = image_->bytes_per_line;
  const unsigned w = static_cast<unsigned>(width_), h = static_cast<unsigned>(height_);
  switch (layout_) {
    case LAYOUT_8:
      Store_Points(image_->data, stride, w, h, points, n, bytes_[0]);
      break;
    case LAYOUT_16:
      Store_Points(image_->data, stride, w, h, points, n, word16_);
      break;
    case LAYOUT_32:
      Store_Points(image_->data, stride, w, h, points, n, word32_);
      break;
    default:
      // Draw_Point does the clipping that Store leaves out.
      for (int k = 0; k < n; k++) Draw_Point(points[k].x, points[k].y);
      break;
  }
}

void Image_Pixels::Draw_Mask(const uint8_t *mask) {
  const long stride = image_->bytes_per_line;
  switch (layout_) {
    case LAYOUT_8:
      Store_Mask(image_->data, stride, width_, height_, mask, bytes_[0]);
      break;
    case LAYOUT_16:
      Store_Mask(image_->data, stride, width_, height_, mask, word16_);
      break;
    case LAYOUT_32:
      Store_Mask(image_->data, stride, width_, height_, mask, word32_);
      break;
    default:
      for (int y = 0; y < height_; y++)
        for (int x = 0; x < width_; x++)
          if (mask[long(y) * width_ + x]) Store(x, y);
      break;
  }
}

void Image_Pixels::Fill_Rectangle(long x, long y, long w, long h) {
  if (w <= 0 || h <= 0) return;
  const long x1 = std::max(x, 0L), y1 = std::max(y, 0L);
  // The right edge comes from the unclipped x: x = -3 with w = 5 covers columns 0 and 1, not 0 to
  // 4.
  const long x2 = std::min(x + w, static_cast<long>(width_));
  const long y2 = std::min(y + h, static_cast<long>(height_));
  // Catches rectangles wholly outside, before Row is asked for a y1 that may lie below the image.
  if (x2 <= x1 || y2 <= y1) return;
  const long stride = image_->bytes_per_line;
  // Points to column 0 of row y1, so Fill_Rows takes x1 and x2 as image columns.
  char *first = Row(static_cast<int>(y1));
  switch (layout_) {
    case LAYOUT_8:
      Fill_Rows(first, stride, y2 - y1, x1, x2, bytes_[0]);
      break;
    case LAYOUT_16:
      Fill_Rows(first, stride, y2 - y1, x1, x2, word16_);
      break;
    case LAYOUT_32:
      Fill_Rows(first, stride, y2 - y1, x1, x2, word32_);
      break;
    default:
      for (long row = y1; row < y2; row++)
        for (long column = x1; column < x2; column++)
          Store(static_cast<int>(column), static_cast<int>(row));
      break;
  }
}
