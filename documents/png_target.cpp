// PNG documents drawn in memory, without an X server: points and filled
// rectangles are set pixel by pixel exactly as the canvas draws them (one
// pixel a point; a rectangle's [x, x + w) x [y, y + h); negative sizes draw
// nothing), on a white picture, and so are filled ellipses (by X's rule for
// small arcs) and thin lines (Bresenham's); text goes through cairo without
// antialiasing, as close as that gets to X's fonts. With a scale K the picture is K times larger
// and every element K times larger in the same place.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

#include "base/palette.h"
#include "documents/png_file.h"
#include "documents/vector_targets.h"
#include "hqm_cores.h"
#include "model/startup.h"

namespace {

void Use_Text_Font(cairo_t *cr) {
  cairo_select_font_face(cr, "Helvetica", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 12.0);
  cairo_font_options_t *options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

// The font's first use reads the whole font configuration, which takes
// longer than drawing a million points. A batch run starts it while the
// datasets are read; its end is waited for at exit too.
class PreparedText {
 public:
  ~PreparedText() { Wait(); }
  // Starts `work` once; without a thread to run it on, nothing starts and
  // the target loads the font itself.
  void Start(std::function<void()> work) {
    if (!started_) started_ = HQMStartThread(&thread_, std::move(work));
  }
  void Wait() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
  bool started_ = false;
};
PreparedText prepared_text;

void Wait_For_Prepared_Text() { prepared_text.Wait(); }

class PngTarget : public DocumentTarget {
 public:
  PngTarget(FILE *stream, int scale) : stream_(stream), k_(std::max(1, scale)) {}
  ~PngTarget() override {
    if (cr_) cairo_destroy(cr_);
    if (surface_) cairo_surface_destroy(surface_);
  }

  void Header() override {
    side_ = graphic_display_size * k_;
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, side_, side_);
    cr_ = cairo_create(surface_);
    failed_ = cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS;
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr_, 1, 1, 1);
    cairo_paint(cr_);
    cairo_scale(cr_, k_, k_);
    cairo_set_line_width(cr_, 1.0);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_SQUARE);
    Wait_For_Prepared_Text();
    Use_Text_Font(cr_);
    cairo_surface_flush(surface_);
    pixels_ = cairo_image_surface_get_data(surface_);
    stride_ = cairo_image_surface_get_stride(surface_);
  }
  // The picture packed to three bytes a pixel inside cairo's own buffer,
  // which holds four: a pixel's bytes only move toward the start, past
  // pixels already read, so no second picture is ever made.
  void Footer() override {
    if (failed_ || !surface_) return;
    cairo_surface_flush(surface_);
    unsigned char *out = pixels_;
    for (int y = 0; y < side_; y++) {
      const unsigned char *row = pixels_ + size_t(y) * stride_;
      for (int x = 0; x < side_; x++) {
        uint32_t pixel;
        std::memcpy(&pixel, row + 4 * size_t(x), sizeof pixel);
        *out++ = static_cast<unsigned char>(pixel >> 16);
        *out++ = static_cast<unsigned char>(pixel >> 8);
        *out++ = static_cast<unsigned char>(pixel);
      }
    }
    if (!Write_Png(stream_, side_, side_, pixels_)) failed_ = true;
  }
  void Color(int c) override { Use_Palette(c); }
  void Rgb_Color(uint8_t r, uint8_t g, uint8_t b) override {
    value_ = (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
  }
  void Points(const CanvasPoint *points, int n) override {
    if (!points) return;
    if (!Pixels_Begin()) return;
    const uint32_t value = value_;
    if (k_ == 1) {
      const unsigned side = static_cast<unsigned>(side_);
      for (int i = 0; i < n; i++) {
        const unsigned x = static_cast<unsigned>(points[i].x),
                       y = static_cast<unsigned>(points[i].y);
        if (x < side && y < side)
          reinterpret_cast<uint32_t *>(pixels_ + size_t(y) * stride_)[x] = value;
      }
    } else {
      for (int i = 0; i < n; i++) Fill(points[i].x, points[i].y, 1, 1, value);
    }
    Pixels_End();
  }
  void Color_Point(int c, int x, int y) override {
    Use_Palette(c);
    if (!Pixels_Begin()) return;
    Fill(x, y, 1, 1, value_);
    Pixels_End();
  }
  // A thin line as X draws one: Bresenham's steps from end to end, both
  // ends drawn (each pixel K x K when scaled).
  void Segment(int x1, int y1, int x2, int y2, int) override {
    if (!Pixels_Begin()) return;
    const uint32_t value = value_;
    const long dx = std::labs(long(x2) - x1), dy = std::labs(long(y2) - y1);
    const long sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    long x = x1, y = y1;
    const long steps = std::max(dx, dy);
    if (steps > 4L * graphic_display_size + 70000) {  // far beyond the canvas: nothing shows
      Pixels_End();
      return;
    }
    long error = dx > dy ? dx / 2 : dy / 2;
    for (long k = 0; k <= steps; k++) {
      Fill(x, y, 1, 1, value);
      if (dx > dy) {
        x += sx;
        error -= dy;
        if (error < 0) y += sy, error += dx;
      } else {
        y += sy;
        error -= dx;
        if (error < 0) x += sx, error += dy;
      }
    }
    Pixels_End();
  }
  void Segments(const CanvasSegment *segments, int n, int clip) override {
    if (!segments) return;
    for (int i = 0; i < n; i++)
      Segment(segments[i].x1, segments[i].y1, segments[i].x2, segments[i].y2, clip);
  }
  void Color_Segment(int c, int x1, int y1, int x2, int y2, int clip) override {
    Use_Palette(c);
    Segment(x1, y1, x2, y2, clip);
  }
  void Color_Box(int c, int x, int y, int w, int h) override {
    Use_Palette(c);
    if (w < 0 || h < 0) return;  // as on the canvas
    if (!Pixels_Begin()) return;
    Fill(x, y, w, h, value_);
    Pixels_End();
  }
  // Filled as X fills arcs: the pixels at integer positions inside the
  // ellipse inscribed in the rectangle, those on its rim only on its upper
  // half or the left end of its middle row (checked against the X server
  // for every size up to 20 x 20: 388 of the 400 the same, the others a
  // few rim pixels apart). Exact in integers: twice the offsets from the
  // centre, DX and DY, are inside when DX^2 h^2 + DY^2 w^2 < w^2 h^2.
  void Color_Ellipse(int c, int x, int y, int w, int h) override {
    Use_Palette(c);
    if (w <= 0 || h <= 0) return;
    if (!Pixels_Begin()) return;
    const uint32_t value = value_;
    const int64_t W = int64_t(w) * k_, H = int64_t(h) * k_, X = int64_t(x) * k_,
                  Y = int64_t(y) * k_;
    const int64_t WW = W * W, HH = H * H;
    const bool exact = W < 30000 && H < 30000;  // DX^2 h^2 then fits 63 bits
    const int64_t top = std::max<int64_t>(Y, 0), bottom = std::min<int64_t>(Y + H, side_ - 1);
    const int64_t left = std::max<int64_t>(X, 0), right = std::min<int64_t>(X + W, side_ - 1);
    for (int64_t j = top; j <= bottom; j++) {
      const int64_t DY = 2 * j - (2 * Y + H);
      uint32_t *p = reinterpret_cast<uint32_t *>(pixels_ + size_t(j) * stride_);
      for (int64_t i = left; i <= right; i++) {
        const int64_t DX = 2 * i - (2 * X + W);
        if (exact) {
          const int64_t d = DX * DX * HH + DY * DY * WW, rim = WW * HH;
          if (d < rim || (d == rim && (DY < 0 || (DY == 0 && DX < 0)))) p[i] = value;
        } else if (double(DX) * DX / double(WW) + double(DY) * DY / double(HH) < 1.0) {
          p[i] = value;  // too large for the integers; the rim's ties cannot show
        }
      }
    }
    Pixels_End();
  }
  void Text(int x, int y, const char *text) override {
    if (!text) return;
    Use_Color();
    cairo_move_to(cr_, x, y);
    cairo_show_text(cr_, text);
  }
  // Each pixel of the block a canvas pixel (K x K when scaled), clipped to
  // the picture.
  void Image(int x, int y, int w, int h, const uint8_t *rgb) override {
    if (w <= 0 || h <= 0 || !rgb) return;
    if (!Pixels_Begin()) return;
    const long S = graphic_display_size;
    const long x1 = std::max<long>(x, 0), x2 = std::min<long>(long(x) + w, S);
    const long y1 = std::max<long>(y, 0), y2 = std::min<long>(long(y) + h, S);
    for (long row = y1 * k_; row < y2 * k_; row++) {
      const uint8_t *source = rgb + (size_t(row / k_ - y) * size_t(w)) * 3;
      uint32_t *p = reinterpret_cast<uint32_t *>(pixels_ + size_t(row) * stride_);
      for (long column = x1 * k_; column < x2 * k_; column++) {
        const uint8_t *pixel = source + size_t(column / k_ - x) * 3;
        p[column] = (uint32_t(pixel[0]) << 16) | (uint32_t(pixel[1]) << 8) | pixel[2];
      }
    }
    Pixels_End();
  }
  void Flush() override {}
  bool Failed() const override { return failed_; }

 private:
  void Use_Palette(int c) {
    if (c < 0 || c >= RGB_ENTRIES) c = COLOR_BLACK;
    value_ = (uint32_t(RGB[c][0]) << 16) | (uint32_t(RGB[c][1]) << 8) | RGB[c][2];
  }
  // The current colour for cairo's drawing (the text).
  void Use_Color() {
    cairo_set_source_rgb(cr_, ((value_ >> 16) & 255) / 255.0, ((value_ >> 8) & 255) / 255.0,
                         (value_ & 255) / 255.0);
  }
  // Direct writes into the picture between cairo's drawing; none when there
  // is no picture (cairo could not make one).
  bool Pixels_Begin() {
    if (!pixels_) return false;
    cairo_surface_flush(surface_);
    return true;
  }
  void Pixels_End() { cairo_surface_mark_dirty(surface_); }
  // Canvas pixels [x, x + w) x [y, y + h), clipped, each K x K.
  void Fill(long x, long y, long w, long h, uint32_t value) {
    const long S = graphic_display_size;
    const long x1 = std::max(x, 0L), y1 = std::max(y, 0L);
    const long x2 = std::min(x + w, S), y2 = std::min(y + h, S);
    if (x1 >= x2 || y1 >= y2) return;
    for (long row = y1 * k_; row < y2 * k_; row++) {
      uint32_t *p = reinterpret_cast<uint32_t *>(pixels_ + size_t(row) * stride_);
      std::fill(p + x1 * k_, p + x2 * k_, value);
    }
  }

  FILE *stream_;
  int k_;
  int side_ = 0;
  cairo_surface_t *surface_ = nullptr;
  cairo_t *cr_ = nullptr;
  unsigned char *pixels_ = nullptr;
  int stride_ = 0;
  uint32_t value_ = 0;  // the current colour, 0xRRGGBB: black at first
  bool failed_ = false;
};

}  // namespace

void Prepare_Png_Text() {
  prepared_text.Start([] {
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    cairo_t *cr = cairo_create(surface);
    Use_Text_Font(cr);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, "0", &extents);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  });
}

std::unique_ptr<DocumentTarget> Make_Png_Target(FILE *stream, int scale) {
  return std::unique_ptr<DocumentTarget>(new PngTarget(stream, scale));
}
