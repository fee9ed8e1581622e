/*
 * Adapts the EPS primitives to the DocumentTarget interface, one forwarding call per element. The
 * target has no state of its own: the output stream is print_info.file and lines not yet written
 * wait in the primitives' shared buffer, so print_info.file must be set before Header and stay the
 * same until the footer's lines are flushed.
 */
#include "documents/eps.h"
#include "documents/vector_targets.h"

namespace {

class EpsTarget : public DocumentTarget {
 public:
  void Header() override { Create_Print_File_Header(); }
  void Footer() override { Create_Print_File_Footer(); }
  void Color(int c) override { Print_Color(c); }
  void Points(const CanvasPoint *points, int n) override { Print_Points(points, n); }
  void Color_Point(int c, int x, int y) override { Print_Color_Point(c, x, y); }
  void Segment(int x1, int y1, int x2, int y2, int clip) override {
    Print_Segment(x1, y1, x2, y2, clip);
  }
  void Segments(const CanvasSegment *segments, int n, int clip) override {
    Print_Segments(segments, n, clip);
  }
  void Color_Segment(int c, int x1, int y1, int x2, int y2, int clip) override {
    Print_Color_Segment(c, x1, y1, x2, y2, clip);
  }
  void Color_Box(int c, int x, int y, int w, int h) override { Print_Color_Box(c, x, y, w, h); }
  void Color_Ellipse(int c, int x, int y, int w, int h) override {
    Print_Color_Ellipse(c, x, y, w, h);
  }
  void Text(int x, int y, const char *text) override { Print_Text(x, y, text); }
  void Rgb_Color(uint8_t r, uint8_t g, uint8_t b) override { Print_Rgb_Color(r, g, b); }
  void Image(int x, int y, int w, int h, const uint8_t *rgb) override {
    Print_Image(x, y, w, h, rgb);
  }
  // Moves the held lines into print_info.file only; the stream's own buffer is not flushed here.
  void Flush() override { Flush_Print_Lines(); }
};

EpsTarget eps_target;

}  // namespace

DocumentTarget *Eps_Target() { return &eps_target; }
