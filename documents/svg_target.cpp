// SVG documents: the canvas's pixel coordinates are the SVG user space (y
// downwards, as on the canvas), so elements are written with the numbers the
// EPS document has. Elements of one colour share a group that gives it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/palette.h"
#include "documents/canvas_bounds.h"
#include "documents/eps.h"
#include "documents/png_file.h"
#include "documents/text_out.h"
#include "documents/vector_targets.h"
#include "model/startup.h"

namespace {

// Turns canvas drawing calls into SVG elements written through out_. A colour call writes nothing:
// it only stores three bytes in rgb_, and Use_Group compares them with the open group's colour
// just before an element is written. Elements outside the canvas tests are dropped before
// Use_Group runs, so they never leave an empty group behind. Header has to come first, since it
// writes the root element and builds the ending that Point appends to each circle. Footer has to
// come last, as it closes the open group and the root and then flushes.
class SvgTarget : public DocumentTarget {
 public:
  explicit SvgTarget(FILE *stream) : out_(stream) {}

  void Header() override {
    const int s = graphic_display_size;
    out_.Text(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"");
    out_.Text(" width=\"");
    out_.Int(s);
    out_.Text("\" height=\"");
    out_.Int(s);
    out_.Text("\" viewBox=\"0 0 ");
    out_.Int(s);
    out_.Char(' ');
    out_.Int(s);
    out_.Text("\" stroke-width=\"");
    // The width is held in tenths of a canvas pixel: 15 is written as 1.5. Lines inherit it from
    // the root element, so Segment writes no width of its own.
    out_.Fixed(print_info.line_width / 10.0, 1);
    out_.Text("\" font-family=\"Helvetica, Arial, sans-serif\" font-size=\"10\">\n");
    // Groups give both colours; only lines are stroked, as in the EPS.
    out_.Text("<style>circle, rect, ellipse, text { stroke: none }</style>\n");
    // The end of a circle element is the same for all points, so it is formatted once here; a
    // point_size changed after Header has no effect. A point_size of 4 gives (4 + 1) * 0.1, a
    // radius of 0.5.
    char radius[32];
    std::snprintf(radius, sizeof radius, "\" r=\"%g\"/>\n", (print_info.point_size + 1) * 0.1);
    point_end_ = radius;
  }
  void Footer() override {
    // No group is open when nothing was drawn, and a closing tag would then be unbalanced.
    if (group_open_) out_.Text("</g>\n");
    group_open_ = false;
    out_.Text("</svg>\n");
    out_.Flush();
  }
  void Color(int c) override { Use_Color(c); }
  void Rgb_Color(uint8_t r, uint8_t g, uint8_t b) override {
    rgb_[0] = r;
    rgb_[1] = g;
    rgb_[2] = b;
  }
  void Points(const CanvasPoint *points, int n) override {
    if (!points) return;
    for (int i = 0; i < n; i++)
      if (On_Canvas(points[i].x, points[i].y)) Point(points[i].x, points[i].y);
  }
  void Color_Point(int c, int x, int y) override {
    // The colour is set before the canvas test, so it stays current for later elements even when
    // this point is dropped.
    Use_Color(c);
    if (On_Canvas(x, y)) Point(x, y);
  }
  void Segment(int x1, int y1, int x2, int y2, int clip) override {
    if (!Segment_Kept(x1, y1, x2, y2, clip)) return;
    Use_Group();
    out_.Text("<line x1=\"");
    out_.Int(x1);
    out_.Text("\" y1=\"");
    out_.Int(y1);
    out_.Text("\" x2=\"");
    out_.Int(x2);
    out_.Text("\" y2=\"");
    out_.Int(y2);
    out_.Text("\"/>\n");
  }
  void Segments(const CanvasSegment *segments, int n, int clip) override {
    if (!segments) return;
    for (int i = 0; i < n; i++)
      Segment(segments[i].x1, segments[i].y1, segments[i].x2, segments[i].y2, clip);
  }
  void Color_Segment(int c, int x1, int y1, int x2, int y2, int clip) override {
    Use_Color(c);
    Segment(x1, y1, x2, y2, clip);
  }
  // SVG takes no negative sizes: a rectangle is given by its left top corner,
  // as rectfill draws a negative width to the left.
  void Color_Box(int c, int x, int y, int w, int h) override {
    Use_Color(c);
    if (!Rectangle_Kept(x, y, w, h)) return;
    Use_Group();
    // Widened to long before adding, so that the sum is not formed in int. With x = 50 and w = -20
    // the left edge is 30 and the width written below is 20.
    const long left = w < 0 ? long(x) + w : x, top = h < 0 ? long(y) + h : y;
    out_.Text("<rect x=\"");
    out_.Int(left);
    out_.Text("\" y=\"");
    out_.Int(top);
    out_.Text("\" width=\"");
    out_.Int(w < 0 ? -long(w) : w);
    out_.Text("\" height=\"");
    out_.Int(h < 0 ? -long(h) : h);
    out_.Text("\"/>\n");
  }
  void Color_Ellipse(int c, int x, int y, int w, int h) override {
    Use_Color(c);
    if (!Rectangle_Kept(x, y, w, h)) return;
    Use_Group();
    out_.Text("<ellipse cx=\"");
    // The centre is the same formula for either sign of w, so only the radii need their sign
    // turned: x = 10, w = -4 gives centre 8 and radius 2. Halves such as 12.5 need just one
    // decimal.
    out_.Fixed(x + w / 2.0, 1);
    out_.Text("\" cy=\"");
    out_.Fixed(y + h / 2.0, 1);
    out_.Text("\" rx=\"");
    out_.Fixed(w < 0 ? -w / 2.0 : w / 2.0, 1);
    out_.Text("\" ry=\"");
    out_.Fixed(h < 0 ? -h / 2.0 : h / 2.0, 1);
    out_.Text("\"/>\n");
  }
  void Text(int x, int y, const char *text) override {
    Use_Group();
    out_.Text("<text x=\"");
    out_.Int(x);
    out_.Text("\" y=\"");
    out_.Int(y);
    out_.Text("\">");
    Escaped(text ? text : "");
    out_.Text("</text>\n");
  }
  // The pixels as a PNG picture inside the document, stretched over the
  // block without smoothing, as the canvas shows them.
  void Image(int x, int y, int w, int h, const uint8_t *rgb) override {
    if (w <= 0 || h <= 0 || !rgb || !Rectangle_Kept(x, y, w, h)) return;
    // Encoded before any output, so a failure leaves no half-written element in the document, only
    // failed_ set.
    const std::string png = Png_Bytes(w, h, rgb);
    if (png.empty()) {
      failed_ = true;
      return;
    }
    out_.Text("<image x=\"");
    out_.Int(x);
    out_.Text("\" y=\"");
    out_.Int(y);
    out_.Text("\" width=\"");
    out_.Int(w);
    out_.Text("\" height=\"");
    out_.Int(h);
    out_.Text("\" preserveAspectRatio=\"none\" style=\"image-rendering:pixelated\"");
    out_.Text(" href=\"data:image/png;base64,");
    Base64(png);
    out_.Text("\"/>\n");
  }
  void Flush() override { out_.Flush(); }
  bool Failed() const override { return failed_; }

 private:
  void Use_Color(int c) {
    // An index outside the palette becomes black before it is used to read RGB.
    if (c < 0 || c >= RGB_ENTRIES) c = COLOR_BLACK;
    std::memcpy(rgb_, RGB[c], 3);
  }
  // Returns the whole PNG file as bytes, or an empty string on failure. The sizes must be
  // positive, which Image checks first.
  static std::string Png_Bytes(int w, int h, const uint8_t *rgb) {
    RgbPicture picture;
    picture.width = w;
    picture.height = h;
    picture.rgb.assign(rgb, rgb + size_t(3) * size_t(w) * size_t(h));
    char *bytes = nullptr;
    size_t size = 0;
    FILE *memory = open_memstream(&bytes, &size);
    if (!memory) return std::string();
    const bool written = Write_Png(memory, picture);
    // Closed before bytes and size are read, because a memory stream settles them only on a flush
    // or close. The buffer belongs to the caller, hence the free below on success and failure
    // alike.
    const bool closed = std::fclose(memory) == 0;
    std::string png = written && closed ? std::string(bytes, size) : std::string();
    std::free(bytes);
    return png;
  }
  void Base64(const std::string &bytes) {
    static const char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const unsigned char *b = reinterpret_cast<const unsigned char *>(bytes.data());
    const size_t n = bytes.size();
    for (size_t k = 0; k < n; k += 3) {
      // Three bytes make 24 bits, split into four 6-bit digits; missing bytes count as zero and
      // their digits become "=". The single byte 0x4D gives v = 0x4D0000, digits 19 and 16, and so
      // "TQ==".
      const uint32_t v = uint32_t(b[k]) << 16 | (k + 1 < n ? uint32_t(b[k + 1]) << 8 : 0) |
                         (k + 2 < n ? uint32_t(b[k + 2]) : 0);
      out_.Char(kAlphabet[v >> 18]);
      out_.Char(kAlphabet[(v >> 12) & 63]);
      out_.Char(k + 1 < n ? kAlphabet[(v >> 6) & 63] : '=');
      out_.Char(k + 2 < n ? kAlphabet[v & 63] : '=');
    }
  }
  void Point(int x, int y) {
    Use_Group();
    out_.Text("<circle cx=\"");
    out_.Int(x);
    out_.Text("\" cy=\"");
    out_.Int(y);
    out_.Text(point_end_.c_str(), point_end_.size());
  }
  // A group of the current colour around the next element.
  void Use_Group() {
    const unsigned char *rgb = rgb_;
    // group_open_ is tested first because group_rgb_ starts as zeros, which would otherwise match
    // a first colour of 0, 0, 0 with no group written. A run of red points followed by a blue one
    // makes two groups.
    if (group_open_ && std::memcmp(rgb, group_rgb_, 3) == 0) return;
    if (group_open_) out_.Text("</g>\n");
    static const char kDigits[] = "0123456789abcdef";
    // Two hexadecimal digits a byte, high half first: 255, 128, 0 becomes #ff8000. The length 7
    // passed below leaves out the NUL.
    const char hex[8] = {'#',
                         kDigits[rgb[0] >> 4],
                         kDigits[rgb[0] & 15],
                         kDigits[rgb[1] >> 4],
                         kDigits[rgb[1] & 15],
                         kDigits[rgb[2] >> 4],
                         kDigits[rgb[2] & 15],
                         '\0'};
    out_.Text("<g fill=\"");
    out_.Text(hex, 7);
    out_.Text("\" stroke=\"");
    out_.Text(hex, 7);
    out_.Text("\">\n");
    std::memcpy(group_rgb_, rgb, 3);
    group_open_ = true;
  }
  // Text as XML character data: markup characters as entities, bytes beyond
  // ASCII taken as Latin-1 characters, control characters left out.
  void Escaped(const char *text) {
    // Read as unsigned char, since bytes from 0x80 up could be negative as plain char and miss
    // their branch. Quotes need no entity, as the text is element content and not an attribute.
    for (const unsigned char *s = reinterpret_cast<const unsigned char *>(text); *s; s++) {
      if (*s == '&')
        out_.Text("&amp;");
      else if (*s == '<')
        out_.Text("&lt;");
      else if (*s == '>')
        out_.Text("&gt;");
      else if (*s >= 0x80) {
        // A decimal character reference keeps the output pure ASCII: byte 0xE9 becomes &#233;.
        out_.Text("&#");
        out_.Int(*s);
        out_.Char(';');
      } else if (*s >= 0x20 || *s == '\t')
        out_.Char(static_cast<char>(*s));
    }
  }

  TextOut out_;
  // Starts as the palette's black, so elements drawn before any colour call have a defined colour.
  unsigned char rgb_[3] = {RGB[COLOR_BLACK][0], RGB[COLOR_BLACK][1], RGB[COLOR_BLACK][2]};
  bool group_open_ = false;
  bool failed_ = false;
  unsigned char group_rgb_[3] = {};
  std::string point_end_;
};

}  // namespace

std::unique_ptr<DocumentTarget> Make_Svg_Target(FILE *stream) {
  return std::unique_ptr<DocumentTarget>(new SvgTarget(stream));
}
