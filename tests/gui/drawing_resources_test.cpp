// The colour map, pixel table and graphics context on a TrueColor screen and
// on an 8-bit PseudoColor one, and the canvas's Xlib drawing into its pixmap.
// Each test has an Xvfb server of its own with the depth it needs.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "base/palette.h"
#include "e2e/xvfb_server.h"

// After GoogleTest: the X headers define macros that clash with its names.
#include "windows/drawing_resources.h"
#include "windows/x_canvas.h"

#include <X11/Xutil.h>

namespace {

struct Depth {
  int bits;
  int grays, colors;
  bool private_map;
};

class DrawingResourcesTest : public ::testing::TestWithParam<Depth> {
 protected:
  std::unique_ptr<XvfbServer> server;
  Display *connection = nullptr;

  void SetUp() override {
    server = std::make_unique<XvfbServer>(GetParam().bits);
    if (server->display().empty()) GTEST_SKIP() << "Xvfb is not available";
    connection = XOpenDisplay(server->display().c_str());
    ASSERT_NE(connection, nullptr);
    Fill_Color_Table();
    ASSERT_EQ(Create_Drawing_Resources(connection), 1);
  }

  void TearDown() override {
    if (!connection) return;
    Free_Drawing_Resources();
    XCloseDisplay(connection);
  }

  Window Root() const { return RootWindow(connection, DefaultScreen(connection)); }

  // The pixel at (x, y) of the canvas's pixmap.
  static unsigned long Pixel(Display *d, X_Canvas &canvas, int x, int y) {
    XImage *image = XGetImage(d, canvas.pixmap(), x, y, 1, 1, AllPlanes, ZPixmap);
    const unsigned long p = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return p;
  }
};

TEST_P(DrawingResourcesTest, ColourMapHoldsThePalette) {
  const Depth &d = GetParam();
  EXPECT_EQ(display_depth, d.bits);
  EXPECT_EQ(num_of_grays, d.grays);
  EXPECT_EQ(num_of_colors, d.colors);
  EXPECT_EQ(cms_is_private, d.private_map);
  for (int j = 0; j < num_of_colors; j++) {
    XColor c;
    c.pixel = color[j];
    XQueryColor(connection, cms, &c);
    EXPECT_EQ(c.red >> 8, RGB[j][0]) << "index " << j;
    EXPECT_EQ(c.green >> 8, RGB[j][1]) << "index " << j;
    EXPECT_EQ(c.blue >> 8, RGB[j][2]) << "index " << j;
  }
  // The brightest grey of the map: 254 with 256 levels, 247 with 249.
  EXPECT_EQ(RGB[num_of_colors - 1][0], d.grays == 256 ? 254 : 247);
  EXPECT_EQ(Gray_Index(0.5), d.grays == 256 ? 134 : 131);

  XGCValues values;
  ASSERT_TRUE(XGetGCValues(connection, gc, GCForeground | GCBackground, &values));
  EXPECT_EQ(values.foreground, color[COLOR_BLACK]);
  EXPECT_EQ(values.background, color[COLOR_WHITE]);
}

TEST_P(DrawingResourcesTest, CanvasDrawsIntoItsPixmapInTheMappedColours) {
  X_Canvas canvas(connection, Root(), 64, gc);
  EXPECT_EQ(Pixel(connection, canvas, 40, 40), color[COLOR_WHITE]) << "a new canvas is white";

  canvas.Set_Foreground(COLOR_RED);
  canvas.Fill_Rectangle(2, 2, 3, 3);
  canvas.Set_Foreground(Gray_Index(0.5));
  const CanvasPoint points[] = {{10, 10}, {12, 10}};
  canvas.Draw_Points(points, 2);
  canvas.Set_Foreground(COLOR_BLUE);
  const CanvasSegment segments[] = {{20, 5, 20, 9}};
  canvas.Draw_Segments(segments, 1);
  canvas.Set_Foreground(COLOR_GREEN);
  canvas.Fill_Ellipse(30, 30, 8, 8);
  // Out of the map: black, never read from beyond the table.
  canvas.Set_Foreground(RGB_ENTRIES + 40);
  canvas.Draw_Point(50, 50);
  canvas.Set_Foreground(-3);
  canvas.Draw_Line(50, 52, 54, 52);

  EXPECT_EQ(Pixel(connection, canvas, 4, 4), color[COLOR_RED]);
  EXPECT_EQ(Pixel(connection, canvas, 5, 5), color[COLOR_WHITE]);
  EXPECT_EQ(Pixel(connection, canvas, 12, 10), color[Gray_Index(0.5)]);
  EXPECT_EQ(Pixel(connection, canvas, 20, 9), color[COLOR_BLUE]);
  EXPECT_EQ(Pixel(connection, canvas, 34, 34), color[COLOR_GREEN]);
  EXPECT_EQ(Pixel(connection, canvas, 50, 50), color[COLOR_BLACK]);
  EXPECT_EQ(Pixel(connection, canvas, 54, 52), color[COLOR_BLACK]);

  canvas.Clear();
  EXPECT_EQ(Pixel(connection, canvas, 4, 4), color[COLOR_WHITE]);
}

// X carries coordinates in 16 bits: without care an element 65536 pixels
// away would wrap onto the canvas, and a negative size would become huge.
TEST_P(DrawingResourcesTest, FarAwayAndNegativeElementsNeverReachTheCanvas) {
  X_Canvas canvas(connection, Root(), 64, gc);
  canvas.Set_Foreground(COLOR_RED);
  const int far = 65536;
  canvas.Draw_Point(far + 5, 5);
  canvas.Draw_Line(far + 1, 5, far + 40, 5);
  canvas.Fill_Rectangle(far + 1, 10, 30, 3);
  canvas.Fill_Rectangle(10, 20, -5, 3);
  canvas.Fill_Ellipse(far + 1, 30, 20, 20);
  canvas.Fill_Ellipse(30, 30, 8, -8);
  canvas.Draw_String(far + 5, 60, "X");
  XImage *image = XGetImage(connection, canvas.pixmap(), 0, 0, 64, 64, AllPlanes, ZPixmap);
  int coloured = 0;
  for (int y = 0; y < 64; y++)
    for (int x = 0; x < 64; x++) coloured += XGetPixel(image, x, y) != color[COLOR_WHITE];
  XDestroyImage(image);
  EXPECT_EQ(coloured, 0);

  // A long line is clipped, not dropped: its visible part is drawn.
  canvas.Draw_Line(-100000, 32, 100000, 32);
  EXPECT_EQ(Pixel(connection, canvas, 31, 32), color[COLOR_RED]);
  // A rectangle reaching far off the canvas covers the canvas part.
  canvas.Fill_Rectangle(-70000, 40, 140000, 2);
  EXPECT_EQ(Pixel(connection, canvas, 63, 41), color[COLOR_RED]);
}

// Single elements are collected and sent together: what is drawn later
// must still cover what was drawn before, across kinds and colours.
TEST_P(DrawingResourcesTest, SingleElementsKeepTheirOrder) {
  X_Canvas canvas(connection, Root(), 64, gc);
  canvas.Set_Foreground(COLOR_RED);
  canvas.Fill_Rectangle(10, 10, 20, 20);
  canvas.Set_Foreground(COLOR_BLUE);
  canvas.Draw_Point(15, 15);
  canvas.Draw_Point(16, 15);
  canvas.Set_Foreground(COLOR_GREEN);
  canvas.Draw_Line(12, 20, 28, 20);
  canvas.Set_Foreground(COLOR_RED);
  canvas.Draw_Point(16, 15);            // over the blue one
  canvas.Fill_Rectangle(26, 18, 3, 5);  // over the end of the line
  canvas.Set_Foreground(COLOR_BLUE);
  canvas.Fill_Ellipse(40, 40, 6, 6);
  EXPECT_EQ(Pixel(connection, canvas, 15, 15), color[COLOR_BLUE]);
  EXPECT_EQ(Pixel(connection, canvas, 16, 15), color[COLOR_RED]);
  EXPECT_EQ(Pixel(connection, canvas, 20, 20), color[COLOR_GREEN]);
  EXPECT_EQ(Pixel(connection, canvas, 27, 20), color[COLOR_RED]);
  EXPECT_EQ(Pixel(connection, canvas, 43, 43), color[COLOR_BLUE]);
}

// Lines drawn many at once: in place among collected single elements, and a
// line beyond the 16-bit-safe range clipped to its visible part.
TEST_P(DrawingResourcesTest, LinesDrawnManyAtOnceKeepTheirPlace) {
  X_Canvas canvas(connection, Root(), 64, gc);
  canvas.Set_Foreground(COLOR_RED);
  canvas.Fill_Rectangle(0, 0, 64, 10);
  canvas.Set_Foreground(COLOR_BLUE);
  const CanvasSegment lines[] = {{2, 5, 20, 5}, {-30000, 7, 30000, 7}, {30, 2, 30, 8}};
  canvas.Draw_Lines(lines, 3);
  canvas.Set_Foreground(COLOR_RED);
  canvas.Draw_Point(30, 5);
  EXPECT_EQ(Pixel(connection, canvas, 10, 5), color[COLOR_BLUE]);
  EXPECT_EQ(Pixel(connection, canvas, 50, 7), color[COLOR_BLUE]);
  EXPECT_EQ(Pixel(connection, canvas, 30, 3), color[COLOR_BLUE]);
  EXPECT_EQ(Pixel(connection, canvas, 30, 5), color[COLOR_RED]);
  EXPECT_EQ(Pixel(connection, canvas, 50, 3), color[COLOR_RED]);
}

// More points or segments than one X request can carry: sent as one request
// they are refused with BadLength, which ends the program.
TEST_P(DrawingResourcesTest, ArraysLongerThanTheLargestRequestAreDrawn) {
  X_Canvas canvas(connection, Root(), 64, gc);
  const long extended = XExtendedMaxRequestSize(connection);
  const long limit = extended > 0 ? extended : XMaxRequestSize(connection);
  std::vector<CanvasPoint> points(limit + 1000, CanvasPoint{1, 1});
  points.back() = {40, 40};
  std::vector<CanvasSegment> segments(limit / 2 + 1000, CanvasSegment{2, 2, 3, 3});
  segments.back() = {50, 10, 50, 20};
  static int errors;
  errors = 0;
  XErrorHandler previous = XSetErrorHandler([](Display *, XErrorEvent *) {
    errors++;
    return 0;
  });
  canvas.Set_Foreground(COLOR_RED);
  canvas.Draw_Points(points.data(), static_cast<int>(points.size()));
  canvas.Draw_Segments(segments.data(), static_cast<int>(segments.size()));
  XSync(connection, False);
  XSetErrorHandler(previous);
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(Pixel(connection, canvas, 40, 40), color[COLOR_RED]);
  EXPECT_EQ(Pixel(connection, canvas, 50, 15), color[COLOR_RED]);
}

INSTANTIATE_TEST_SUITE_P(Screens, DrawingResourcesTest,
                         ::testing::Values(Depth{24, 256, 263, false}, Depth{8, 249, 256, true}),
                         [](const ::testing::TestParamInfo<Depth> &info) {
                           return info.param.bits == 8 ? std::string("PseudoColor8")
                                                       : std::string("TrueColor24");
                         });

// A canvas may be up to 32767 pixels wide: every element drawn beyond pixel
// 16383 shows as in the document (an 8-bit screen keeps the 16400 x 16400
// pixmap at 269 MB).
TEST(LargeCanvas, ElementsBeyondPixel16383AreDrawn) {
  XvfbServer server(8);
  if (server.display().empty()) GTEST_SKIP() << "Xvfb is not available";
  Display *connection = XOpenDisplay(server.display().c_str());
  ASSERT_NE(connection, nullptr);
  Fill_Color_Table();
  ASSERT_EQ(Create_Drawing_Resources(connection), 1);
  const int size = 16400;
  {
    X_Canvas canvas(connection, RootWindow(connection, DefaultScreen(connection)), size, gc);
    const CanvasSegment lines[] = {{16386, 400, 16399, 400}, {20, 16395, 40, 16395}};
    const struct {
      const char *what;
      std::function<void()> draw;
      int x, y, w, h;  // where it shows
    } elements[] = {
        {"point right", [&] { canvas.Draw_Point(16390, 100); }, 16390, 100, 1, 1},
        {"point below", [&] { canvas.Draw_Point(100, 16390); }, 100, 16390, 1, 1},
        {"last pixel", [&] { canvas.Draw_Point(size - 1, size - 1); }, size - 1, size - 1, 1, 1},
        {"frame line right", [&] { canvas.Draw_Line(16386, 50, 16399, 50); }, 16392, 50, 1, 1},
        {"frame line below", [&] { canvas.Draw_Line(60, 16386, 60, 16399); }, 60, 16392, 1, 1},
        {"line crossing 16383", [&] { canvas.Draw_Line(16000, 70, 16399, 70); }, 16395, 70, 1, 1},
        {"lines", [&] { canvas.Draw_Lines(lines, 2); }, 16392, 400, 1, 1},
        {"lines below", [&] { canvas.Draw_Lines(lines, 2); }, 30, 16395, 1, 1},
        {"mark", [&] { canvas.Fill_Ellipse(16380, 200, 10, 10); }, 16385, 205, 1, 1},
        {"label", [&] { canvas.Draw_String(16386, 320, "X"); }, 16386, 300, 14, 21},
        {"label below", [&] { canvas.Draw_String(200, 16396, "Y"); }, 200, 16376, 14, 21},
    };
    canvas.Set_Foreground(COLOR_RED);
    for (const auto &e : elements) e.draw();
    for (const auto &e : elements) {
      XImage *image =
          XGetImage(connection, canvas.pixmap(), e.x, e.y, e.w, e.h, AllPlanes, ZPixmap);
      ASSERT_NE(image, nullptr) << e.what;
      int red = 0;
      for (int y = 0; y < e.h; y++)
        for (int x = 0; x < e.w; x++) red += XGetPixel(image, x, y) == color[COLOR_RED];
      XDestroyImage(image);
      EXPECT_GT(red, 0) << e.what;
    }
  }
  Free_Drawing_Resources();
  XCloseDisplay(connection);
}

}  // namespace
