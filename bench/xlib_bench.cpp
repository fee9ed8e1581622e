// xlib_bench: the bare Xlib reference for the viewer's redraw.
//
//   xlib_bench RUNS [reduduv arguments: -c CONFIG, -d SIZE, FILE...]
//
// Lets the viewer's renderer draw the view of the configuration once, as the
// batch run prepares it, onto a canvas that only records what it is asked to
// draw (not timed). The recorded picture is then drawn RUNS times by plain
// Xlib into an S x S pixmap on the display of DISPLAY: the clearing, then
// every element in the renderer's order, consecutive elements of one kind
// and colour sent together by XDrawPoints, XDrawSegments, XFillRectangles or
// XFillArcs in requests of 256 KB, followed by XSync. This is what the X
// server must do at least for the same picture; the viewer's redraw adds its
// projection, its per-element calls and the copy of the picture to the
// window. Prints
//   median_s=<seconds> elements=<drawn elements> batches=<drawing calls> runs=<RUNS>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "base/palette.h"
#include "model/config_file.h"
#include "model/gui_record.h"
#include "model/startup.h"
#include "model/view.h"
#include "render/canvas.h"
#include "render/render_view.h"

#include <X11/Xlib.h>

#include "bench_util.h"
#include "viewer_command_line.h"

namespace {

enum Kind { KIND_CLEAR, KIND_POINTS, KIND_SEGMENTS, KIND_RECTANGLES, KIND_ARCS, KIND_TEXT };

// Consecutive elements of one kind in one colour: one Xlib call.
struct Batch {
  Kind kind;
  int color;
  std::vector<XPoint> points;
  std::vector<XSegment> segments;
  std::vector<XRectangle> rectangles;
  std::vector<XArc> arcs;
  int x = 0, y = 0;
  std::string text;
};

// The X protocol's 16-bit coordinates: elements beyond them are left out, as
// the viewer's canvas leaves them out (the benchmark's views have none).
bool Fits(long v) { return v >= -16384 && v <= 16383; }

class Recording_Canvas : public Canvas {
 public:
  explicit Recording_Canvas(int size) : size_(size) {}
  std::vector<Batch> batches;
  long elements = 0;

  void Clear() override { Open(KIND_CLEAR); }
  void Set_Foreground(int color_index) override { color_ = color_index; }
  void Draw_Points(const CanvasPoint *p, int n) override {
    Batch &b = Open(KIND_POINTS);
    for (int k = 0; k < n; k++) b.points.push_back(XPoint{p[k].x, p[k].y});
    elements += n;
  }
  void Draw_Segments(const CanvasSegment *s, int n) override {
    Batch &b = Open(KIND_SEGMENTS);
    for (int k = 0; k < n; k++) b.segments.push_back(XSegment{s[k].x1, s[k].y1, s[k].x2, s[k].y2});
    elements += n;
  }
  void Draw_Point(int x, int y) override {
    if (!Fits(x) || !Fits(y)) return;
    Open(KIND_POINTS).points.push_back(XPoint{short(x), short(y)});
    elements++;
  }
  void Draw_Line(int x1, int y1, int x2, int y2) override {
    if (!Fits(x1) || !Fits(y1) || !Fits(x2) || !Fits(y2)) return;
    Open(KIND_SEGMENTS).segments.push_back(XSegment{short(x1), short(y1), short(x2), short(y2)});
    elements++;
  }
  void Fill_Rectangle(int x, int y, int w, int h) override {
    if (w < 0 || h < 0) return;
    // The part on the canvas, as the viewer's canvas sends it.
    const long x1 = std::max<long>(x, -1), y1 = std::max<long>(y, -1);
    const long x2 = std::min<long>(long(x) + w, size_ + 1);
    const long y2 = std::min<long>(long(y) + h, size_ + 1);
    if (x2 <= x1 || y2 <= y1) return;
    Open(KIND_RECTANGLES)
        .rectangles.push_back(XRectangle{short(x1), short(y1), static_cast<unsigned short>(x2 - x1),
                                         static_cast<unsigned short>(y2 - y1)});
    elements++;
  }
  void Fill_Ellipse(int x, int y, int w, int h) override {
    if (w < 0 || h < 0 || !Fits(x) || !Fits(y) || !Fits(long(x) + w) || !Fits(long(y) + h)) return;
    Open(KIND_ARCS).arcs.push_back(XArc{short(x), short(y), static_cast<unsigned short>(w),
                                        static_cast<unsigned short>(h), 0, 360 * 64});
    elements++;
  }
  void Draw_String(int x, int y, const char *text) override {
    if (!text || !Fits(x) || !Fits(y)) return;
    Batch &b = New(KIND_TEXT);
    b.x = x;
    b.y = y;
    b.text = text;
  }
  void Flush() override {}

 private:
  int size_;
  int color_ = COLOR_BLACK;

  Batch &New(Kind kind) {
    batches.push_back(Batch{kind, color_, {}, {}, {}, {}, 0, 0, {}});
    return batches.back();
  }
  Batch &Open(Kind kind) {
    if (kind != KIND_CLEAR && !batches.empty() && batches.back().kind == kind &&
        batches.back().color == color_)
      return batches.back();
    return New(kind);
  }
};

// The renderer's picture of the configured view, prepared as the batch run
// prepares it.
bool Record_View(Recording_Canvas *recorder) {
  gui = Allocate_GUI(number_of_hqms, evd);
  if (!gui) return false;
  Initialize_Configuration();
  image_origin = graphic_display_size / 2;
  Fetch_Points_To_Display();
  if (conf_reset) Set_View_All(2);
  Render_Current_View(*recorder);
  Free_GUI(number_of_hqms, gui);
  gui = nullptr;
  return true;
}

struct Target {
  Display *display;
  Pixmap pixmap;
  GC gc;
  int size;
  long max_words;  // the server's largest request, in 4-byte words
  unsigned long pixel[RGB_ENTRIES];
};

void Make_Pixels(Target *t) {
  const int screen = DefaultScreen(t->display);
  const Colormap map = DefaultColormap(t->display, screen);
  for (int j = 0; j < RGB_ENTRIES; j++) {
    XColor c;
    c.red = static_cast<unsigned short>(RGB[j][0] * 257);
    c.green = static_cast<unsigned short>(RGB[j][1] * 257);
    c.blue = static_cast<unsigned short>(RGB[j][2] * 257);
    c.flags = DoRed | DoGreen | DoBlue;
    t->pixel[j] = XAllocColor(t->display, map, &c) ? c.pixel : BlackPixel(t->display, screen);
  }
}

unsigned long Pixel(const Target &t, int c) {
  return c >= 0 && c < RGB_ENTRIES ? t.pixel[c] : t.pixel[COLOR_BLACK];
}

// Xlib sends an array of any length as one request when the server has big
// requests, and the server refuses one beyond its maximum. Arrays go in
// pieces of 256 KB (or the server's maximum, less a header's room): Xvfb
// draws a million points in 256 KB requests ten times faster than in one
// request of 4 MB, so this is the fastest plain Xlib, and what the viewer's
// canvas does too.
template <typename Element, typename Call>
void In_Pieces(const std::vector<Element> &all, long max_words, Call call) {
  const long words = long(sizeof(Element) / 4);
  const long request_words = std::min(max_words - 8, 256L * 1024 / 4);
  const int piece = int(std::max(1L, request_words / words));
  const int n = int(all.size());
  for (int done = 0; done < n; done += piece)
    call(const_cast<Element *>(all.data()) + done, std::min(piece, n - done));
}

void Draw_Batch(const Target &t, const Batch &b) {
  Display *d = t.display;
  switch (b.kind) {
    case KIND_CLEAR:
      XSetForeground(d, t.gc, Pixel(t, COLOR_WHITE));
      XFillRectangle(d, t.pixmap, t.gc, 0, 0, unsigned(t.size), unsigned(t.size));
      return;
    default:
      break;
  }
  XSetForeground(d, t.gc, Pixel(t, b.color));
  switch (b.kind) {
    case KIND_POINTS:
      In_Pieces(b.points, t.max_words,
                [&](XPoint *p, int n) { XDrawPoints(d, t.pixmap, t.gc, p, n, CoordModeOrigin); });
      break;
    case KIND_SEGMENTS:
      In_Pieces(b.segments, t.max_words,
                [&](XSegment *s, int n) { XDrawSegments(d, t.pixmap, t.gc, s, n); });
      break;
    case KIND_RECTANGLES:
      In_Pieces(b.rectangles, t.max_words,
                [&](XRectangle *r, int n) { XFillRectangles(d, t.pixmap, t.gc, r, n); });
      break;
    case KIND_ARCS:
      In_Pieces(b.arcs, t.max_words, [&](XArc *a, int n) { XFillArcs(d, t.pixmap, t.gc, a, n); });
      break;
    case KIND_TEXT:
      XDrawString(d, t.pixmap, t.gc, b.x, b.y, b.text.data(), int(b.text.size()));
      break;
    default:
      break;
  }
}

double Timed_Draw(const Target &t, const std::vector<Batch> &batches) {
  const auto start = std::chrono::steady_clock::now();
  for (const Batch &b : batches) Draw_Batch(t, b);
  XSync(t.display, False);
  return Seconds_Since(start);
}

int Fail(const char *message) {
  std::fprintf(stderr, "xlib_bench: %s\n", message);
  return 1;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: xlib_bench RUNS [-c CONFIG] [-d SIZE] FILE...\n");
    return 2;
  }
  const int runs = Parse_Runs(argv[1]);
  if (runs < 1) return Fail("RUNS must be a positive number");

  if (!Load_Viewer_Command_Line(argc, argv, 2)) return 1;
  if (batch_on) return Fail("give no -p or -P");

  Fill_Color_Table();
  Recording_Canvas recorder(graphic_display_size);
  if (!Record_View(&recorder)) return Fail("the per-file records could not be allocated");
  Release_Datasets();  // only the recorded picture is needed from here on

  Target t;
  t.display = XOpenDisplay(nullptr);
  if (!t.display) return Fail("can't open the display of DISPLAY");
  const int screen = DefaultScreen(t.display);
  t.size = graphic_display_size;
  t.max_words = XExtendedMaxRequestSize(t.display);
  if (t.max_words <= 0) t.max_words = XMaxRequestSize(t.display);
  t.pixmap = XCreatePixmap(t.display, RootWindow(t.display, screen), unsigned(t.size),
                           unsigned(t.size), unsigned(DefaultDepth(t.display, screen)));
  t.gc = XCreateGC(t.display, t.pixmap, 0, nullptr);
  Make_Pixels(&t);

  Timed_Draw(t, recorder.batches);  // warms the caches and the server's pixmap
  std::vector<double> seconds;
  for (int r = 0; r < runs; r++) seconds.push_back(Timed_Draw(t, recorder.batches));

  std::printf("median_s=%.6f elements=%ld batches=%zu runs=%d\n", Median(seconds),
              recorder.elements, recorder.batches.size(), runs);
  XFreeGC(t.display, t.gc);
  XFreePixmap(t.display, t.pixmap);
  XCloseDisplay(t.display);
  return 0;
}
