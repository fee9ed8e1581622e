// PDF documents: one page of S x S points whose content stream, compressed
// with zlib, draws in canvas pixel coordinates (y flipped once, as the EPS
// document does). Points are round dots (a one-point subpath stroked with
// round caps, as wide as the EPS point's disc), ellipses four Bezier curves,
// text the standard Helvetica.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/palette.h"
#include "documents/canvas_bounds.h"
#include "documents/eps.h"
#include "documents/text_out.h"
#include "documents/vector_targets.h"
#include "documents/zlib_stream.h"
#include "model/startup.h"

namespace {

class PdfTarget : public DocumentTarget {
 public:
  explicit PdfTarget(FILE *stream)
      : stream_(stream), compressor_(stream, Zlib_Helpers()), content_(stream) {
    content_.sink = To_Compressor;
    content_.sink_context = &compressor_;
  }

  void Header() override {
    const int s = graphic_display_size;
    Plain("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    Begin_Object(1);
    Plain("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
    Begin_Object(2);
    Plain("<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n");
    Begin_Object(3);
    Plain("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(s) + " " +
          std::to_string(s) +
          "] /Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>\nendobj\n");
    Begin_Object(4);
    Plain(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>\n"
        "endobj\n");
    Begin_Object(5);
    Plain("<< /Length 6 0 R /Filter /FlateDecode >>\nstream\n");
    std::fflush(stream_);
    // Canvas pixels, y downwards, as the EPS document's concat.
    content_.Text("1 0 0 -1 0 ");
    content_.Int(s);
    content_.Text(" cm\n");
    char widths[96];
    std::snprintf(widths, sizeof widths, "%g w 0 J\n", print_info.line_width / 10.0);
    line_mode_ = widths;
    std::snprintf(widths, sizeof widths, "%g w 1 J\n", 2 * (print_info.point_size + 1) * 0.1);
    point_mode_ = widths;
    Set_Color(COLOR_BLACK);
  }
  void Footer() override {
    content_.Flush();
    compressor_.Finish();
    written_ += compressor_.compressed();
    Plain("\nendstream\nendobj\n");
    Begin_Object(6);
    Plain(std::to_string(compressor_.compressed()) + "\nendobj\n");
    const long xref = written_;
    Plain("xref\n0 7\n0000000000 65535 f \n");
    for (int k = 1; k <= 6; k++) {
      char entry[24];
      std::snprintf(entry, sizeof entry, "%010ld 00000 n \n", offsets_[k]);
      Plain(entry);
    }
    Plain("trailer\n<< /Size 7 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
  }
  void Color(int c) override { Set_Color(c); }
  void Points(const CanvasPoint *points, int n) override {
    if (!points) return;
    for (int i = 0; i < n; i++)
      if (On_Canvas(points[i].x, points[i].y)) Point(points[i].x, points[i].y);
  }
  void Color_Point(int c, int x, int y) override {
    Set_Color(c);
    if (On_Canvas(x, y)) Point(x, y);
  }
  void Segment(int x1, int y1, int x2, int y2, int clip) override {
    if (!Segment_Kept(x1, y1, x2, y2, clip)) return;
    Mode(LINES);
    Pair(x1, y1);
    content_.Text(" m ");
    Pair(x2, y2);
    content_.Text(" l S\n");
  }
  void Segments(const CanvasSegment *segments, int n, int clip) override {
    if (!segments) return;
    for (int i = 0; i < n; i++)
      Segment(segments[i].x1, segments[i].y1, segments[i].x2, segments[i].y2, clip);
  }
  void Color_Segment(int c, int x1, int y1, int x2, int y2, int clip) override {
    Set_Color(c);
    Segment(x1, y1, x2, y2, clip);
  }
  void Color_Box(int c, int x, int y, int w, int h) override {
    Set_Color(c);
    if (!Rectangle_Kept(x, y, w, h)) return;
    Pair(x, y);
    content_.Char(' ');
    Pair(w, h);
    content_.Text(" re f\n");
  }
  // Four quarter curves through the ellipse inscribed in the rectangle.
  void Color_Ellipse(int c, int x, int y, int w, int h) override {
    Set_Color(c);
    if (!Rectangle_Kept(x, y, w, h) || w == 0 || h == 0) return;
    const double k = 0.5522847498307936;  // 4/3 (sqrt 2 - 1)
    const double cx = x + w / 2.0, cy = y + h / 2.0, rx = w / 2.0, ry = h / 2.0;
    const double curves[4][6] = {
        {cx + rx, cy + k * ry, cx + k * rx, cy + ry, cx, cy + ry},
        {cx - k * rx, cy + ry, cx - rx, cy + k * ry, cx - rx, cy},
        {cx - rx, cy - k * ry, cx - k * rx, cy - ry, cx, cy - ry},
        {cx + k * rx, cy - ry, cx + rx, cy - k * ry, cx + rx, cy},
    };
    Number(cx + rx);
    content_.Char(' ');
    Number(cy);
    content_.Text(" m\n");
    for (const auto &curve : curves) {
      for (int i = 0; i < 6; i++) {
        Number(curve[i]);
        content_.Char(' ');
      }
      content_.Text("c\n");
    }
    content_.Text("h f\n");
  }
  // Upright text with its baseline at (x, y): the text matrix undoes the
  // page's flip, as the EPS text procedure's scale does.
  void Text(int x, int y, const char *text) override {
    content_.Text("BT /F1 10 Tf 1 0 0 -1 ");
    Pair(x, y);
    content_.Text(" Tm (");
    for (const char *s = text ? text : ""; *s; s++) {
      if (*s == '\\' || *s == '(' || *s == ')') content_.Char('\\');
      content_.Char(*s);
    }
    content_.Text(") Tj ET\n");
  }
  void Rgb_Color(uint8_t r, uint8_t g, uint8_t b) override {
    const unsigned char rgb[3] = {r, g, b};
    Set_Rgb(rgb);
  }
  // An inline image in the unit square mapped onto the block: its first
  // row at the block's top, as the page's y runs downwards. Hexadecimal, so
  // that no byte of the pixels can end the image early; the content stream
  // is compressed anyway.
  void Image(int x, int y, int w, int h, const uint8_t *rgb) override {
    if (w <= 0 || h <= 0 || !rgb || !Rectangle_Kept(x, y, w, h)) return;
    content_.Text("q ");
    Pair(w, 0);
    content_.Text(" 0 ");
    content_.Int(-long(h));
    content_.Char(' ');
    Pair(x, long(y) + h);
    content_.Text(" cm\nBI /W ");
    content_.Int(w);
    content_.Text(" /H ");
    content_.Int(h);
    content_.Text(" /CS /RGB /BPC 8 /F /AHx ID\n");
    static const char kDigits[] = "0123456789abcdef";
    const size_t bytes = size_t(3) * size_t(w) * size_t(h);
    for (size_t k = 0; k < bytes; k++) {
      content_.Char(kDigits[rgb[k] >> 4]);
      content_.Char(kDigits[rgb[k] & 15]);
      if (k % 36 == 35) content_.Char('\n');
    }
    content_.Text(">\nEI Q\n");
  }
  void Flush() override {}
  bool Failed() const override { return !compressor_.ok(); }

 private:
  enum MarkMode { NONE, LINES, POINTS };

  static void To_Compressor(void *compressor, const char *bytes, size_t length) {
    static_cast<ZlibStream *>(compressor)->Write(bytes, length);
  }

  // A dot: a closed one-point subpath, which a stroke with round caps
  // paints as a disc of the line width (the PDF reference's own rule for
  // degenerate subpaths). Shorter than a zero-length line, and deflating
  // this text is most of a large document's time.
  void Point(int x, int y) {
    Mode(POINTS);
    Pair(x, y);
    content_.Text(" m h S\n", 7);
  }
  void Mode(MarkMode mode) {
    if (mode_ == mode) return;
    mode_ = mode;
    const std::string &text = mode == POINTS ? point_mode_ : line_mode_;
    content_.Text(text.c_str(), text.size());
  }
  // Sets fill and stroke colour, when it changes.
  void Set_Color(int c) {
    if (c < 0 || c >= RGB_ENTRIES) c = COLOR_BLACK;
    Set_Rgb(RGB[c]);
  }
  void Set_Rgb(const unsigned char *rgb) {
    if (color_known_ && std::memcmp(rgb, rgb_, 3) == 0) return;
    std::memcpy(rgb_, rgb, 3);
    color_known_ = true;
    char text[96];
    const double r = rgb[0] / 255.0, g = rgb[1] / 255.0, b = rgb[2] / 255.0;
    const int n =
        std::snprintf(text, sizeof text, "%.4f %.4f %.4f rg %.4f %.4f %.4f RG\n", r, g, b, r, g, b);
    content_.Text(text, static_cast<size_t>(n));
  }
  void Pair(long a, long b) {
    content_.Int(a);
    content_.Char(' ');
    content_.Int(b);
  }
  void Number(double v) { content_.Fixed(v, 2); }
  void Plain(const std::string &text) {
    std::fwrite(text.data(), 1, text.size(), stream_);
    written_ += static_cast<long>(text.size());
  }
  void Begin_Object(int number) {
    offsets_[number] = written_;
    Plain(std::to_string(number) + " 0 obj\n");
  }

  FILE *stream_;
  long written_ = 0;
  long offsets_[7] = {};
  ZlibStream compressor_;
  TextOut content_;
  MarkMode mode_ = NONE;
  std::string line_mode_, point_mode_;
  bool color_known_ = false;
  unsigned char rgb_[3] = {};
};

}  // namespace

std::unique_ptr<DocumentTarget> Make_Pdf_Target(FILE *stream) {
  return std::unique_ptr<DocumentTarget>(new PdfTarget(stream));
}
