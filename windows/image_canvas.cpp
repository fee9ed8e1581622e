#include "windows/image_canvas.h"

#include <algorithm>

#include "base/palette.h"
#include "windows/drawing_resources.h"

Image_Canvas::Image_Canvas(Display *connection, Drawable drawable, int size, GC context,
                           Canvas_Image::Transfer transfer)
    : X_Canvas(connection, drawable, size, context), image_(connection, size, transfer) {
  if (image_.image()) pixels_ = std::make_unique<Image_Pixels>(image_.image());
  // The pixmap is white already; the image is read back when first drawn.
  picture_ = PICTURE_IN_PIXMAP;
}

Image_Canvas::~Image_Canvas() = default;

void Image_Canvas::Move_Picture_To_Memory() {
  switch (picture_) {
    case PICTURE_CLEARED: {
      image_.Wait_Until_Read();
      const unsigned long drawing = pixels_->pixel();
      pixels_->Set_Pixel(Color_Pixel(COLOR_WHITE));
      pixels_->Fill_All();
      pixels_->Set_Pixel(drawing);
      break;
    }
    case PICTURE_IN_PIXMAP:
      Send_Pending();
      image_.Get(target());
      break;
    case PICTURE_BOTH:
      image_.Wait_Until_Read();
      break;
    case PICTURE_IN_IMAGE:
      break;
  }
  picture_ = PICTURE_IN_IMAGE;
}

void Image_Canvas::To_Server() {
  switch (picture_) {
    case PICTURE_CLEARED:
      X_Canvas::Clear();
      break;
    case PICTURE_IN_IMAGE:
      image_.Put(target(), context());
      break;
    case PICTURE_BOTH:
    case PICTURE_IN_PIXMAP:
      break;
  }
  picture_ = PICTURE_IN_PIXMAP;
  if (color_set_ && color_index_ >= 0) X_Canvas::Set_Foreground(color_index_);
  if (color_set_ && color_index_ < 0) Set_Foreground_Pixel(set_pixel_);
}

void Image_Canvas::Settle_In_Pixmap() {
  switch (picture_) {
    case PICTURE_CLEARED:
      X_Canvas::Clear();
      picture_ = PICTURE_IN_PIXMAP;
      break;
    case PICTURE_IN_IMAGE:
      image_.Put(target(), context());
      picture_ = PICTURE_BOTH;
      break;
    case PICTURE_BOTH:
    case PICTURE_IN_PIXMAP:
      break;
  }
}

void Image_Canvas::Take_GC_Color() {
  XGCValues values;
  XGetGCValues(connection(), context(), GCForeground, &values);
  pixels_->Set_Pixel(values.foreground);
}

Pixmap Image_Canvas::pixmap() {
  Settle_In_Pixmap();
  const Pixmap picture = X_Canvas::pixmap();
  // Its user may draw on it: the image can no longer be trusted.
  picture_ = PICTURE_IN_PIXMAP;
  return picture;
}

void Image_Canvas::Copy_To_Window() {
  Settle_In_Pixmap();
  X_Canvas::Copy_To_Window();
}

void Image_Canvas::Clear() {
  // Whatever is still collected lies under the white; sent now, it cannot
  // come after a later picture.
  Send_Pending();
  picture_ = PICTURE_CLEARED;
}

void Image_Canvas::Set_Foreground(int color_index) {
  // Compared by pixel: on a screen of few colour cells an index changes its
  // cell when the colour maps in use change.
  const unsigned long pixel = Color_Pixel(color_index);
  if (color_set_ && pixel == set_pixel_) {
    color_index_ = color_index;
    return;
  }
  color_index_ = color_index;
  color_set_ = true;
  set_pixel_ = pixel;
  pixels_->Set_Pixel(pixel);
}

void Image_Canvas::Set_Foreground_Rgb(uint8_t r, uint8_t g, uint8_t b) {
  const unsigned long pixel = Rgb_Pixel(r, g, b);
  color_index_ = -1;
  color_set_ = true;
  set_pixel_ = pixel;
  pixels_->Set_Pixel(pixel);
}

// Written into the picture's image a pixel at a time; the elements' colour
// stays as it was.
void Image_Canvas::Put_Image(int x, int y, int w, int h, const uint8_t *rgb) {
  if (!rgb || w <= 0 || h <= 0) return;
  To_Memory();
  const unsigned long drawing = pixels_->pixel();
  const long x1 = std::max<long>(x, 0), y1 = std::max<long>(y, 0);
  const long x2 = std::min<long>(long(x) + w, size()), y2 = std::min<long>(long(y) + h, size());
  for (long j = y1; j < y2; j++) {
    const uint8_t *row = rgb + (size_t(j - y) * size_t(w)) * 3;
    for (long i = x1; i < x2; i++) {
      const uint8_t *pixel = row + size_t(i - x) * 3;
      pixels_->Set_Pixel(Rgb_Pixel(pixel[0], pixel[1], pixel[2]));
      pixels_->Draw_Point(i, j);
    }
  }
  pixels_->Set_Pixel(drawing);
}

void Image_Canvas::Draw_Points(const CanvasPoint *points, int n) {
  if (!points || n <= 0) return;
  To_Memory();
  if (!color_set_) Take_GC_Color();
  pixels_->Draw_Points(points, n);
}

bool Image_Canvas::Begin_Concurrent_Points(int threads) {
  if (threads < 1) return false;
  To_Memory();
  if (!color_set_) Take_GC_Color();
  marks_.resize(threads);
  // The byte after the pixels takes the marks of points off the canvas.
  for (std::vector<uint8_t> &marks : marks_)
    marks.assign(static_cast<size_t>(size()) * size() + 1, 0);
  return true;
}

Pixel_Marks Image_Canvas::Concurrent_Marks(int thread) {
  Pixel_Marks marks;
  marks.bytes = marks_[thread].data();
  marks.size = size();
  return marks;
}

void Image_Canvas::Draw_Points_Concurrently(int thread, const CanvasPoint *points, int n) {
  uint8_t *marks = marks_[thread].data();
  const unsigned s = static_cast<unsigned>(size());
  for (int k = 0; k < n; k++) {
    const unsigned x = static_cast<unsigned>(points[k].x), y = static_cast<unsigned>(points[k].y);
    if (x < s && y < s) marks[static_cast<size_t>(y) * s + x] = 1;
  }
}

void Image_Canvas::End_Concurrent_Points() {
  if (marks_.empty()) return;
  std::vector<uint8_t> &all = marks_[0];
  for (size_t t = 1; t < marks_.size(); t++)
    for (size_t k = 0; k < all.size(); k++) all[k] |= marks_[t][k];
  pixels_->Draw_Mask(all.data());
}

void Image_Canvas::Draw_Point(int x, int y) {
  To_Memory();
  if (!color_set_) Take_GC_Color();
  pixels_->Draw_Point(x, y);
}

void Image_Canvas::Fill_Rectangle(int x, int y, int w, int h) {
  To_Memory();
  if (!color_set_) Take_GC_Color();
  // X takes the sizes unsigned: X_Canvas leaves out a negative one (which
  // would be huge) and so does Image_Pixels.
  pixels_->Fill_Rectangle(x, y, w, h);
}

void Image_Canvas::Fill_Color_Rectangles(const ColorBox *boxes, int n) {
  if (n <= 0) return;
  To_Memory();
  Set_Foreground(boxes[0].color);
  for (int k = 0; k < n; k++) {
    const ColorBox &b = boxes[k];
    // Neighbouring cells often share a colour: only a change is looked up.
    if (b.color != color_index_) Set_Foreground(b.color);
    pixels_->Fill_Cell(b.x, b.y, b.w, b.h);
  }
}

void Image_Canvas::Draw_Segments(const CanvasSegment *segments, int n) {
  To_Server();
  X_Canvas::Draw_Segments(segments, n);
}

void Image_Canvas::Draw_Line(int x1, int y1, int x2, int y2) {
  To_Server();
  X_Canvas::Draw_Line(x1, y1, x2, y2);
}

void Image_Canvas::Draw_Lines(const CanvasSegment *lines, int n) {
  To_Server();
  X_Canvas::Draw_Lines(lines, n);
}

void Image_Canvas::Fill_Ellipse(int x, int y, int w, int h) {
  To_Server();
  X_Canvas::Fill_Ellipse(x, y, w, h);
}

void Image_Canvas::Draw_String(int x, int y, const char *text) {
  To_Server();
  X_Canvas::Draw_String(x, y, text);
}
