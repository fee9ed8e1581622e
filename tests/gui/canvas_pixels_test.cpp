// What the canvas shows agrees with the EPS document of the same view: each
// view is rendered once with the document open, the document's elements are
// drawn again with plain Xlib into a second pixmap, and the two pictures
// must be equal pixel for pixel. Also: an exposure shows the retained
// picture without rendering again.
#include "gui/main_window_fixture.h"

#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "render/gui_record.h"
#include "shell/canvas_window.h"
#include "shell/mmi.h"
#include "shell/view_commands.h"

namespace {

struct View {
  const char *file;
  int mode;
  int method;  // 2.5D method of the file
  int color;   // colour index of the file
  int frame_mode;
  int projection_3D;
};

std::ostream &operator<<(std::ostream &out, const View &v) {
  return out << v.file << " mode " << v.mode << " method " << v.method << " frame "
             << v.frame_mode;
}

// Draws the elements of an EPS document body with raw Xlib calls.
class Document_Replay {
 public:
  Document_Replay(Pixmap target, int size) : target_(target) {
    gc_ = XCreateGC(display, target_, 0, nullptr);
    XSetForeground(display, gc_, color[COLOR_WHITE]);
    XFillRectangle(display, target_, gc_, 0, 0, size, size);
    XSetForeground(display, gc_, color[COLOR_BLACK]);
  }
  ~Document_Replay() { XFreeGC(display, gc_); }

  // Returns the number of elements drawn.
  int Replay(const std::string &document) {
    std::istringstream lines(document);
    int elements = 0;
    for (std::string line; std::getline(lines, line);) elements += Line(line);
    return elements;
  }

 private:
  int Line(const std::string &line) {
    if (line.empty() || line[0] == '%' || line[0] == '/') return 0;
    if (line[0] == '(') return Text(line);
    std::istringstream words(line);
    std::vector<double> n;
    std::string word;
    while (words >> word) {
      char *end = nullptr;
      const double v = std::strtod(word.c_str(), &end);
      if (*end) break;  // the operator
      n.push_back(v);
    }
    if (words >> word || word.empty()) return 0;  // not "numbers operator"
    const std::string op = word;
    auto rgb = [&](size_t at) { Set_Color(n[at], n[at + 1], n[at + 2]); };
    auto i = [&](size_t k) { return static_cast<int>(n[k]); };
    if (op == "setrgbcolor" && n.size() == 3) {
      rgb(0);
      return 0;
    }
    if (op == "point" && n.size() == 2) return Point(i(0), i(1));
    if (op == "colorpoint" && n.size() == 5) return rgb(2), Point(i(0), i(1));
    if (op == "segment" && n.size() == 4) return Segment(i(0), i(1), i(2), i(3));
    if (op == "colorsegment" && n.size() == 7) return rgb(4), Segment(i(0), i(1), i(2), i(3));
    if (op == "box" && n.size() == 4) return Box(i(0), i(1), i(2), i(3));
    if (op == "colorbox" && n.size() == 7) return rgb(4), Box(i(0), i(1), i(2), i(3));
    if (op == "ellipse" && n.size() == 4) return Ellipse(i(0), i(1), i(2), i(3));
    if (op == "colorellipse" && n.size() == 7) return rgb(4), Ellipse(i(0), i(1), i(2), i(3));
    return 0;
  }

  // The document names colours by their fractions; the colour table says
  // which entry they are.
  void Set_Color(double r, double g, double b) {
    for (int j = 0; j < num_of_colors; j++) {
      auto same = [](double f, unsigned char byte) {
        char a[16], e[16];
        std::snprintf(a, sizeof a, "%5.4lf", f);
        std::snprintf(e, sizeof e, "%5.4lf", byte / 255.0);
        return std::string(a) == e;
      };
      if (same(r, RGB[j][0]) && same(g, RGB[j][1]) && same(b, RGB[j][2])) {
        XSetForeground(display, gc_, color[j]);
        return;
      }
    }
    ADD_FAILURE() << "colour not in the table: " << r << " " << g << " " << b;
  }

  int Point(int x, int y) {
    XDrawPoint(display, target_, gc_, x, y);
    return 1;
  }
  int Segment(int x1, int y1, int x2, int y2) {
    XDrawLine(display, target_, gc_, x1, y1, x2, y2);
    return 1;
  }
  int Box(int x, int y, int w, int h) {
    if (w >= 0 && h >= 0) XFillRectangle(display, target_, gc_, x, y, w, h);
    return 1;
  }
  int Ellipse(int x, int y, int w, int h) {
    if (w >= 0 && h >= 0) XFillArc(display, target_, gc_, x, y, w, h, 0, 360 * 64);
    return 1;
  }
  // "(text) x y text", with \\, \( and \) escaped.
  int Text(const std::string &line) {
    std::string text;
    size_t k = 1;
    for (; k < line.size() && line[k] != ')'; k++) {
      if (line[k] == '\\') k++;
      text += line[k];
    }
    int x = 0, y = 0;
    if (std::sscanf(line.c_str() + k + 1, "%d %d text", &x, &y) != 2) return 0;
    XDrawString(display, target_, gc_, x, y, text.c_str(), static_cast<int>(text.size()));
    return 1;
  }

  Pixmap target_;
  GC gc_;
};

// Screen colours, so that two indices of the same colour count as equal.
std::map<unsigned long, int> Colour_Of_Pixel() {
  std::map<unsigned long, int> rgb;
  for (int j = num_of_colors - 1; j >= 0; j--)
    rgb[color[j]] = RGB[j][0] << 16 | RGB[j][1] << 8 | RGB[j][2];
  return rgb;
}

class CanvasPixelsTest : public MainWindowTest, public ::testing::WithParamInterface<View> {};

TEST_P(CanvasPixelsTest, CanvasShowsWhatTheDocumentSays) {
  const View &v = GetParam();
  ASSERT_EQ(Build({Example(v.file)}), 1);
  Show();
  gui[0].method = v.method;
  gui[0].color_index = v.color;
  configuration.frame_mode = v.frame_mode;
  configuration.projection_3D = v.projection_3D;
  Change_View_Mode(v.mode);
  Set_View_All(2);
  // Off the canvas the two may differ on purpose: the document leaves out a
  // clipped segment whose ends are both outside, which the window would
  // still show where it crosses a corner. Keep the data well inside.
  Zoom_Out();

  char *document = nullptr;
  size_t length = 0;
  print_info.file = open_memstream(&document, &length);
  print_info.output_on = 1;
  Update_Display();
  print_info.output_on = 0;
  std::fclose(print_info.file);
  print_info.file = nullptr;
  const std::string text(document, length);
  std::free(document);

  const int S = graphic_display_size;
  Pixmap expected = XCreatePixmap(display, main_window, S, S, display_depth);
  int elements = 0;
  {
    Document_Replay replay(expected, S);
    elements = replay.Replay(text);
  }
  EXPECT_GT(elements, 100) << "the view draws its data";

  XImage *shown = XGetImage(display, main_picture->pixmap(), 0, 0, S, S, AllPlanes, ZPixmap);
  XImage *wanted = XGetImage(display, expected, 0, 0, S, S, AllPlanes, ZPixmap);
  const std::map<unsigned long, int> rgb = Colour_Of_Pixel();
  int differing = 0, drawn = 0;
  for (int y = 0; y < S; y++)
    for (int x = 0; x < S; x++) {
      const unsigned long a = XGetPixel(shown, x, y), b = XGetPixel(wanted, x, y);
      differing += rgb.at(a) != rgb.at(b);
      drawn += a != color[COLOR_WHITE];
    }
  XDestroyImage(shown);
  XDestroyImage(wanted);
  XFreePixmap(display, expected);
  EXPECT_EQ(differing, 0);
  EXPECT_GT(drawn, 100);
}

INSTANTIATE_TEST_SUITE_P(
    Views, CanvasPixelsTest,
    ::testing::Values(
        View{"intensity.hqm", VIEW_2D, METHOD_POINT, COLOR_BLUE, FRAME_BOX_LABELS, 0},
        View{"mixed.hqm", VIEW_2D, METHOD_POINT, COLOR_BLACK, FRAME_AXES_LABELS, 0},
        View{"intensity.hqm", VIEW_25D, METHOD_INTENSITY_PIXEL, COLOR_BLACK, FRAME_BOX_LABELS, 0},
        View{"intensity.hqm", VIEW_25D, METHOD_INTENSITY_DISK, COLOR_BLACK, FRAME_NONE, 0},
        View{"intensity.hqm", VIEW_25D, METHOD_INTENSITY_POINT, COLOR_BLACK,
             FRAME_BOUNDED_AXES_LABELS, 0},
        View{"orientation.hqm", VIEW_25D, METHOD_ORIENTATION_SEGMENT, COLOR_RED, FRAME_BOX, 0},
        View{"orientation.hqm", VIEW_25D, METHOD_ORIENTATION_ARROW, COLOR_PURPLE,
             FRAME_BOX_LABELS, 0},
        View{"cloud.hqm", VIEW_3D, METHOD_POINT, COLOR_GREEN, FRAME_BOX_LABELS, 0},
        View{"surface.hqm", VIEW_3D, METHOD_POINT, COLOR_BLACK, FRAME_AXES_LABELS, 1}));

// An exposure copies the retained picture; it never renders (a render would
// clear the mark put into the pixmap behind the renderers' back).
TEST_F(MainWindowTest, ExposureDoesNotRenderAgain) {
  ASSERT_EQ(Build({Example("intensity.hqm")}), 1);
  Show();
  XSetForeground(display, gc, color[COLOR_RED]);
  XFillRectangle(display, main_picture->pixmap(), gc, 3, 3, 4, 4);
  XClearArea(display, main_canvas_window, 0, 0, 0, 0, True);  // the server sends Expose
  Settle();
  main_canvas->redraw();
  Settle();
  XImage *image = XGetImage(display, main_picture->pixmap(), 3, 3, 4, 4, AllPlanes, ZPixmap);
  EXPECT_EQ(XGetPixel(image, 2, 2), color[COLOR_RED]);
  XDestroyImage(image);
}

}  // namespace
