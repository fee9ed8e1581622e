/*
 * Fetches the main canvas's pixmap from the X server in one request and converts it to packed RGB,
 * three bytes a pixel, row by row. Pixels of direct visuals are split by Channel; others are
 * looked up in the colour map. The picture is touched only once the image has arrived, so a false
 * return leaves it as it was.
 */
#include "windows/canvas_picture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <map>

#include "windows/drawing_resources.h"
#include "windows/main_window.h"
#include "windows/x_canvas.h"

namespace {

// The 8-bit share of a channel given by mask: where a TrueColor pixel keeps
// it and how wide it is.
unsigned char Channel(unsigned long pixel, unsigned long mask) {
  // An empty mask would keep the loop below from ending and make the divisor zero.
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) shift++;
  const unsigned long bits = mask >> shift;
  const unsigned long value = (pixel & mask) >> shift;
  // Scaled so that a full channel gives 255: with mask 0xF800, shift is 11 and bits 31, so 31
  // becomes 255 and 16 becomes 131.
  return static_cast<unsigned char>(value * 255 / bits);
}

}  // namespace

bool Read_Canvas_Picture(RgbPicture *picture) {
  if (!display || !main_picture) return false;
  const int size = main_picture->size();
  XImage *image = XGetImage(display, main_picture->pixmap(), 0, 0, static_cast<unsigned>(size),
                            static_cast<unsigned>(size), AllPlanes, ZPixmap);
  if (!image) return false;
  const Visual *visual = DefaultVisual(display, screen_num);
  const bool true_color = visual->c_class == TrueColor || visual->c_class == DirectColor;
  picture->width = picture->height = size;
  picture->rgb.assign(size_t(size) * size * 3, 0);
  // A colour-mapped screen: each pixel value's colour from the canvas's
  // colour map, asked once per value.
  std::map<unsigned long, XColor> cells;
  for (int y = 0; y < size; y++)
    for (int x = 0; x < size; x++) {
      const unsigned long pixel = XGetPixel(image, x, y);
      unsigned char *out = &picture->rgb[(size_t(y) * size + x) * 3];
      if (true_color) {
        out[0] = Channel(pixel, visual->red_mask);
        out[1] = Channel(pixel, visual->green_mask);
        out[2] = Channel(pixel, visual->blue_mask);
        continue;
      }
      // XQueryColor waits for the server's reply, too slow to repeat for every pixel.
      auto cell = cells.find(pixel);
      if (cell == cells.end()) {
        XColor c{};
        c.pixel = pixel;
        XQueryColor(display, cms, &c);
        cell = cells.emplace(pixel, c).first;
      }
      // XColor channels have 16 bits; the high byte is kept.
      out[0] = static_cast<unsigned char>(cell->second.red >> 8);
      out[1] = static_cast<unsigned char>(cell->second.green >> 8);
      out[2] = static_cast<unsigned char>(cell->second.blue >> 8);
    }
  XDestroyImage(image);
  return true;
}
