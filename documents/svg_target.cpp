// SVG documents: the canvas's pixel coordinates are the SVG user space (y
// downwards, as on the canvas), so elements are written with the numbers the
// EPS document has. Elements of one colour share a group that gives it.
#include <cstdint>
#include <cstring>
#include <string>

#include "base/palette.h"
#include "documents/canvas_bounds.h"
#include "documents/eps.h"
#include "documents/text_out.h"
#include "documents/vector_targets.h"
#include "model/startup.h"

namespace {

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
    out_.Fixed(print_info.line_width / 10.0, 1);
    out_.Text("\" font-family=\"Helvetica, Arial, sans-serif\" font-size=\"10\">\n");
    // Groups give both colours; only lines are stroked, as in the EPS.
    out_.Text("<style>circle, rect, ellipse, text { stroke: none }</style>\n");
    char radius[32];
    std::snprintf(radius, sizeof radius, "\" r=\"%g\"/>\n", (print_info.point_size + 1) * 0.1);
    point_end_ = radius;
  }
  void Footer() override {
    if (group_open_) out_.Text("</g>\n");
    group_open_ = false;
    out_.Text("</svg>\n");
    out_.Flush();
  }
  void Color(int c) override { color_ = c; }
  void Points(const CanvasPoint *points, int n) override {
    if (!points) return;
    for (int i = 0; i < n; i++)
      if (On_Canvas(points[i].x, points[i].y)) Point(points[i].x, points[i].y);
  }
  void Color_Point(int c, int x, int y) override {
    color_ = c;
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
    color_ = c;
    Segment(x1, y1, x2, y2, clip);
  }
  // SVG takes no negative sizes: a rectangle is given by its left top corner,
  // as rectfill draws a negative width to the left.
  void Color_Box(int c, int x, int y, int w, int h) override {
    color_ = c;
    if (!Rectangle_Kept(x, y, w, h)) return;
    Use_Group();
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
    color_ = c;
    if (!Rectangle_Kept(x, y, w, h)) return;
    Use_Group();
    out_.Text("<ellipse cx=\"");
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
  void Flush() override { out_.Flush(); }

 private:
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
    const int c = color_ < 0 || color_ >= RGB_ENTRIES ? COLOR_BLACK : color_;
    const unsigned char *rgb = RGB[c];
    if (group_open_ && std::memcmp(rgb, group_rgb_, 3) == 0) return;
    if (group_open_) out_.Text("</g>\n");
    static const char kDigits[] = "0123456789abcdef";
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
    for (const unsigned char *s = reinterpret_cast<const unsigned char *>(text); *s; s++) {
      if (*s == '&')
        out_.Text("&amp;");
      else if (*s == '<')
        out_.Text("&lt;");
      else if (*s == '>')
        out_.Text("&gt;");
      else if (*s >= 0x80) {
        out_.Text("&#");
        out_.Int(*s);
        out_.Char(';');
      } else if (*s >= 0x20 || *s == '\t')
        out_.Char(static_cast<char>(*s));
    }
  }

  TextOut out_;
  int color_ = COLOR_BLACK;
  bool group_open_ = false;
  unsigned char group_rgb_[3] = {};
  std::string point_end_;
};

}  // namespace

std::unique_ptr<DocumentTarget> Make_Svg_Target(FILE *stream) {
  return std::unique_ptr<DocumentTarget>(new SvgTarget(stream));
}
