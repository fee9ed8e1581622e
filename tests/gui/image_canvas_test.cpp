// The canvas drawn in memory against the canvas drawn with X requests: the
// same drawing calls must leave the same pixels in their pixmaps, on
// TrueColor and PseudoColor screens of several depths, with the image in
// shared memory, sent in ordinary requests by choice, to a server without
// MIT-SHM and to a server that cannot see our segment. Each server kind is
// an Xvfb of its own.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/palette.h"
#include "e2e/xvfb_server.h"

// After GoogleTest: the X headers define macros that clash with its names.
#include "windows/drawing_resources.h"
#include "windows/image_canvas.h"
#include "windows/x_canvas.h"

#include <X11/Xutil.h>

namespace {

// Runs each drawing sequence twice over one connection, first on an X_Canvas and then on an
// Image_Canvas, reads both pixmaps back and requires equal pixels. The fixture starts an Xvfb of
// the kind its Server parameter describes, connects to it and creates the drawing resources before
// a test makes its canvases. A sequence is a function on the common X_Canvas interface, so both
// canvases get exactly the same calls. A second test checks the in-memory canvas alone against
// computed pixel values, where the screen can show them exactly. Canvases must be gone before
// their graphics contexts are freed, and the contexts before the connection closes.
struct Server {
  const char *name;
  int depth;
  // What the server offers; the next field is what the canvas asks for. The image is expected in
  // shared memory only when both allow it.
  XvfbServer::Shared_Memory shared_memory;
  Canvas_Image::Transfer transfer;
  bool shares;  // whether the image must end up in shared memory
};

// GoogleTest prints a parameter through this operator when it reports on a test. It has to stay in
// the namespace of Server to be found by argument-dependent lookup.
std::ostream &operator<<(std::ostream &out, const Server &s) { return out << s.name; }

// A canvas of odd size: 8-bit rows are then padded.
constexpr int S = 61;

// What a test draws, on either canvas; scratch is a GC of the test's own.
using Drawing = std::function<void(X_Canvas &canvas, Display *d, GC scratch)>;

// The description labels failures through SCOPED_TRACE. Each sequence starts on two new canvases,
// so none relies on what an earlier one drew.
struct Sequence {
  const char *what;
  Drawing draw;
  bool ends_white = false;  // otherwise it must have left something
};

const Sequence kSequences[] = {
    {"points on, beside and on the edges of the canvas",
     [](X_Canvas &c, Display *, GC) {
       c.Set_Foreground(COLOR_RED);
       // With S = 61 the last column and row are 60, so S itself is the first coordinate outside.
       // (30, 30) occurs twice, which must look the same as once.
       const CanvasPoint points[] = {{0, 0},         {S - 1, 0},
                                     {0, S - 1},     {S - 1, S - 1},
                                     {S, 0},         {0, S},
                                     {-1, -1},       {-1, 5},
                                     {5, -1},        {S, S},
                                     {S - 1, S},     {30, 30},
                                     {31, 30},       {INT16_MAX, INT16_MAX},
                                     {INT16_MIN, 3}, {3, INT16_MIN},
                                     {30, 30}};
       c.Draw_Points(points, sizeof points / sizeof points[0]);
       // A null array with a positive count, then a valid array with a count of zero: the two
       // canvases must still agree after both.
       c.Draw_Points(nullptr, 4);
       c.Draw_Points(points, 0);
       c.Set_Foreground(COLOR_BLUE);
       c.Draw_Point(30, 30);  // over the red one
       c.Draw_Point(S - 1, 10);
       c.Draw_Point(S, 10);
       // 16 bits would make these (3, 3), (4, 4) and (5, 5): they are off.
       c.Draw_Point(65536 + 3, 3);
       // -65532 keeps only its low 16 bits when cut to a short, which gives 4, a place on the
       // canvas. The bounds test must therefore see the full int.
       c.Draw_Point(-65536 + 4, 4);
       c.Draw_Point(5, 65536 + 5);
       c.Draw_Point(INT_MAX, INT_MIN);
     }},
    {"rectangles of every size and place",
     [](X_Canvas &c, Display *, GC) {
       c.Set_Foreground(COLOR_YELLOW);
       // The right edge is INT_MAX - 5, still an int, but far beyond what a 16-bit size can carry.
       // The blue rectangles that follow need this yellow ground to show their limits.
       c.Fill_Rectangle(-5, -5, INT_MAX, INT_MAX);  // the whole canvas
       c.Set_Foreground(COLOR_BLUE);
       c.Fill_Rectangle(5, 5, 10, 10);
       c.Fill_Rectangle(-3, -3, 6, 6);          // over the top left corner
       // Covers 57 to 66 in both directions, of which 57 to 60 are on the canvas.
       c.Fill_Rectangle(S - 4, S - 4, 10, 10);  // over the bottom right corner
       c.Fill_Rectangle(-70000, 20, 140000, 2);
       c.Fill_Rectangle(20, -70000, 2, 140000);
       // 40000 fits an unsigned 16-bit width but not a signed one, where it would read as -25536
       // and the row would be lost.
       c.Fill_Rectangle(1, 30, 40000, 1);
       c.Fill_Rectangle(-5, 40, 5, 5);  // ends just before the canvas
       c.Fill_Rectangle(-5, 46, 6, 1);  // reaches its first column
       c.Fill_Rectangle(S, 0, 5, 5);
       c.Fill_Rectangle(0, S, 5, 5);
       c.Set_Foreground(COLOR_RED);
       // Nothing: negative and zero sizes, and places that 16 bits would
       // bring onto the canvas.
       c.Fill_Rectangle(10, 10, -5, 3);
       c.Fill_Rectangle(10, 10, 3, -5);
       // The width is -65532, which 16 bits would turn into 4. The sign has to be tested before
       // the value is narrowed.
       c.Fill_Rectangle(10, 10, -65536 + 4, 4);
       c.Fill_Rectangle(10, 10, 0, 5);
       c.Fill_Rectangle(10, 10, 5, 0);
       c.Fill_Rectangle(65536 + 5, 5, 5, 5);
       c.Fill_Rectangle(5, 65536 + 40, 3, 3);
       // Here x + width exceeds INT_MAX, so a right edge computed in int would overflow, possibly
       // to a negative number.
       c.Fill_Rectangle(INT_MAX - 2, 0, 10, 10);
       c.Fill_Rectangle(INT_MIN, 50, 5, 5);
       c.Set_Foreground(COLOR_GREEN);
       c.Fill_Rectangle(40, 40, 1, 1);
     }},
    {"server elements between memory elements",
     [](X_Canvas &c, Display *, GC) {
       c.Set_Foreground(COLOR_YELLOW);
       c.Fill_Rectangle(0, 0, S, S);
       c.Set_Foreground(COLOR_BLACK);
       c.Draw_Line(0, 0, S - 1, S - 1);
       c.Set_Foreground(COLOR_RED);
       const CanvasPoint on_the_line[] = {{10, 10}, {11, 11}, {12, 40}};
       // The first two points lie on the diagonal just drawn and must cover it; (12, 40) lies
       // beside it.
       c.Draw_Points(on_the_line, 3);
       c.Set_Foreground(COLOR_BLUE);
       c.Draw_String(5, 30, "Wg#");  // over the points
       c.Set_Foreground(COLOR_GREEN);
       c.Fill_Rectangle(8, 22, 6, 6);  // over part of the text
       c.Set_Foreground(COLOR_PURPLE);
       c.Fill_Ellipse(30, 30, 20, 20);
       c.Set_Foreground(COLOR_CYAN);
       c.Draw_Point(40, 40);  // on the ellipse
       c.Fill_Rectangle(45, 28, 4, 30);
       c.Set_Foreground(COLOR_RED);
       // The second line starts and ends outside the canvas, so its slope must survive any
       // clipping: just the part from x = 0 to 60 shows.
       const CanvasSegment lines[] = {{0, 50, 60, 50}, {-300, 55, 300, 57}, {50, 0, 52, 60}};
       c.Draw_Lines(lines, 3);
       c.Set_Foreground(COLOR_BLACK);
       c.Fill_Rectangle(0, 48, 30, 10);  // over half of the lines
       // Repeats the first two lines in black through the other array call. The third is left out,
       // so it stays red where nothing crosses it.
       c.Draw_Segments(lines, 2);
       c.Set_Foreground(COLOR_YELLOW);
       c.Draw_Point(20, 50);
       c.Draw_Line(-100000, 3, 100000, 3);
     }},
    {"clearing between elements",
     [](X_Canvas &c, Display *, GC) {
       c.Set_Foreground(COLOR_RED);
       c.Fill_Rectangle(0, 0, 40, 40);
       c.Draw_Line(0, 45, 60, 45);
       c.Clear();
       // Still red: Clear empties the picture but must leave the chosen colour as it was.
       c.Draw_Point(3, 3);
       c.Draw_Line(0, 50, 60, 50);
       c.Clear();
       c.Set_Foreground(COLOR_BLUE);
       c.Draw_Line(0, 10, 60, 10);
       c.Clear();
       c.Fill_Ellipse(10, 10, 9, 9);
       c.Fill_Rectangle(12, 12, 20, 3);
       c.Clear();
       // These four blue pixels are all that may remain. An element from before the last Clear
       // that was still waiting and got drawn late would show up as a difference.
       c.Fill_Rectangle(50, 50, 2, 2);
     }},
    {"a picture that ends cleared",
     [](X_Canvas &c, Display *, GC) {
       c.Set_Foreground(COLOR_RED);
       c.Fill_Rectangle(0, 0, 40, 40);
       c.Draw_Line(0, 45, 60, 45);
       c.Clear();
     },
     true},
    {"every colour, and indices outside the colour map",
     [](X_Canvas &c, Display *, GC) {
       for (int j = 0; j < num_of_colors; j++) {
         c.Set_Foreground(j);
         // Lays the indices out in rows of 61: index 100 gives the point (39, 1) and, below, a
         // rectangle at (39, 12).
         c.Draw_Point(j % S, j / S);
         c.Fill_Rectangle(j % S, 10 + j / S * 2, 1, 2);
         if (j % 7 == 0) c.Draw_Line(j % S, 30, j % S, 35);
       }
       c.Set_Foreground(-3);
       c.Fill_Rectangle(0, 40, 10, 10);
       c.Set_Foreground(RGB_ENTRIES + 40);
       c.Draw_Point(20, 40);
     }},
    {"the picture drawn on by its user between elements",
     [](X_Canvas &c, Display *d, GC scratch) {
       c.Set_Foreground(COLOR_RED);
       c.Fill_Rectangle(0, 0, 30, 30);
       // Draws behind the canvas's back, in the purple the test gives scratch. The red square
       // overlaps it from 20 to 29, so it must be in the pixmap by the time pixmap() returns, or
       // it would later cover the purple.
       XFillRectangle(d, c.pixmap(), scratch, 20, 20, 20, 20);
       const CanvasPoint points[] = {{25, 25}, {35, 35}, {50, 50}};
       // The purple around (25, 25) and (35, 35) must survive these points: a canvas that put back
       // an older copy of the area would erase it.
       c.Draw_Points(points, 3);
       c.Draw_Line(0, 59, 60, 59);
       XFillRectangle(d, c.pixmap(), scratch, 0, 55, 10, 6);
       c.Draw_Point(5, 58);
     }},
    {"points from two threads at once, between elements the server draws",
     [](X_Canvas &c, Display *, GC) {
       c.Set_Foreground(COLOR_GREEN);
       c.Draw_Line(0, 0, S - 1, S - 1);  // under the points
       c.Set_Foreground(COLOR_RED);
       std::vector<CanvasPoint> points;
       // Both coordinates depend only on k modulo 67, so the 3000 points fall on 67 places between
       // -3 and 63, and both halves of the array hit all of them. One colour for all makes the
       // result independent of which thread writes last.
       for (int k = 0; k < 3000; k++)  // on and around the canvas, many twice
         points.push_back({int16_t((k * 37) % (S + 6) - 3), int16_t((k * 91) % (S + 6) - 3)});
       // A canvas that answers false gets the same points in one ordinary call, so the pictures
       // remain comparable.
       if (c.Begin_Concurrent_Points(2)) {
         // The first argument tells the threads apart and stays below the number announced: 1
         // here, 0 for the calling thread.
         std::thread other([&] { c.Draw_Points_Concurrently(1, points.data(), 1500); });
         c.Draw_Points_Concurrently(0, points.data() + 1500, 1500);
         // The other thread must have finished before the concurrent phase is ended, and before
         // the points it reads go out of scope.
         other.join();
         c.End_Concurrent_Points();
       } else {
         c.Draw_Points(points.data(), int(points.size()));
       }
       c.Set_Foreground(COLOR_BLUE);
       c.Draw_Line(0, S - 1, S - 1, 0);  // over them
     }},
    {"coloured rectangles in one call: cells of every small size, on and off the edges",
     [](X_Canvas &c, Display *, GC) {
       c.Set_Foreground(COLOR_BLUE);
       c.Draw_Line(0, 5, S - 1, 5);  // under the cells
       std::vector<ColorBox> boxes;
       // Red stands twice in a row, so the boxes include neighbours of equal colour as well as
       // changes of colour.
       const int colors[] = {COLOR_RED, COLOR_RED, COLOR_GREEN, COLOR_YELLOW, COLOR_BLACK};
       // Positions run from -2 to 62 and sizes from -1 to 3, so empty and negative boxes are among
       // them. For k = 7 the box is green, at (47, 24), 3 wide and 2 high.
       for (int k = 0; k < 400; k++)
         boxes.push_back({colors[k % 5], int16_t(k * 7 % (S + 4) - 2),
                          int16_t(k * 13 % (S + 4) - 2), int16_t(k % 4 - (k % 9 == 0)),
                          int16_t(k / 3 % 4)});
       c.Fill_Color_Rectangles(boxes.data(), int(boxes.size()));
       c.Set_Foreground(COLOR_PURPLE);
       c.Draw_Line(5, 0, 5, S - 1);  // over them
     }},
    {"the picture shown between elements",
     [](X_Canvas &c, Display *, GC) {
       c.Set_Foreground(COLOR_GREEN);
       c.Fill_Rectangle(0, 0, 20, 20);
       c.Flush();
       c.Set_Foreground(COLOR_RED);
       c.Fill_Rectangle(10, 10, 20, 20);  // while the server may still read the image
       c.Copy_To_Window();
       c.Draw_Line(0, 0, 40, 40);
       c.Flush();
       c.Draw_Point(0, 1);
       c.Flush();
       // Nothing was drawn since the previous Flush, so this one has to cope with having no
       // changes to send.
       c.Flush();
     }},
    {"images and colours given by their bytes, on and off the edges, between other elements",
     [](X_Canvas &c, Display *, GC) {
       // Three bytes a pixel, row after row without padding: 30 x 20 pixels make 1800 bytes.
       std::vector<uint8_t> block;
       for (int y = 0; y < 20; y++)
         for (int x = 0; x < 30; x++)
           block.insert(block.end(), {uint8_t(x * 8), uint8_t(y * 12), uint8_t(x * y % 256)});
       c.Set_Foreground(COLOR_GREEN);
       c.Fill_Rectangle(0, 0, 10, 10);
       c.Put_Image(5, 5, 30, 20, block.data());  // over the rectangle
       c.Put_Image(-10, S - 8, 30, 20, block.data());
       // Just 3 columns and the block's last 5 rows are on the canvas. Reading must start 15 rows
       // into the block, at byte 15 * 30 * 3 = 1350, and still step by the full row of 90 bytes.
       c.Put_Image(S - 3, -15, 30, 20, block.data());
       c.Put_Image(70000, 3, 30, 20, block.data());  // off the canvas: nothing
       c.Put_Image(0, 0, 0, 20, block.data());
       c.Draw_Line(0, 12, S - 1, 12);  // over the first image, in the green still chosen
       // Replaces the green for points, rectangle and line alike until the next Set_Foreground. On
       // a screen with few colours both canvases must settle on the same pixel for it.
       c.Set_Foreground_Rgb(200, 100, 50);
       const CanvasPoint points[] = {{1, 1}, {40, 40}, {S - 1, 0}};
       c.Draw_Points(points, 3);
       c.Fill_Rectangle(40, 30, 6, 6);
       c.Draw_Line(40, 50, 60, 50);
       c.Set_Foreground(COLOR_BLUE);
       c.Draw_Point(41, 31);
     }},
    {"elements before any colour is chosen take the graphics context's",
     [](X_Canvas &c, Display *, GC) {
       // No Set_Foreground has run yet, so the red that New_GC put into the context must be used.
       // These elements must stay red after blue is chosen.
       c.Draw_Point(1, 1);
       c.Fill_Rectangle(3, 3, 4, 4);
       c.Draw_Line(10, 0, 10, 20);
       c.Set_Foreground(COLOR_BLUE);
       c.Draw_Line(12, 0, 12, 20);
       c.Draw_Point(14, 14);
     }},
};

// Gives each test a server and connection of its own. The drawing resources are global, so they
// are created and freed around every test.
class ImageCanvasTest : public ::testing::TestWithParam<Server> {
 protected:
  std::unique_ptr<XvfbServer> server;
  Display *connection = nullptr;

  void SetUp() override {
    const Server &s = GetParam();
    server = std::make_unique<XvfbServer>(s.depth, 0, s.shared_memory);
    // The connection is still null at this point, which is how TearDown, run even after a skip,
    // knows that there is nothing to release.
    if (server->display().empty()) GTEST_SKIP() << "this kind of Xvfb cannot be run here";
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

  // A graphics context as the viewer's: red foreground, so that elements
  // drawn before any colour is chosen show.
  GC New_GC() const {
    // X accepts a context only on drawables with the depth and screen it was made for, here those
    // of the root window. The caller frees it.
    GC context =
        XCreateGC(connection, RootWindow(connection, DefaultScreen(connection)), 0, nullptr);
    XSetForeground(connection, context, color[COLOR_RED]);
    return context;
  }

  // Returns the picture row by row, so entry k is the pixel (k % S, k / S).
  std::vector<unsigned long> Pixels(X_Canvas &canvas) const {
    XImage *image = XGetImage(connection, canvas.pixmap(), 0, 0, S, S, AllPlanes, ZPixmap);
    std::vector<unsigned long> pixels;
    for (int y = 0; y < S; y++)
      for (int x = 0; x < S; x++) pixels.push_back(XGetPixel(image, x, y));
    XDestroyImage(image);
    return pixels;
  }
};

TEST_P(ImageCanvasTest, DrawsThePixelsOfTheRequestBasedCanvas) {
  const Window root = RootWindow(connection, DefaultScreen(connection));
  for (const Sequence &sequence : kSequences) {
    SCOPED_TRACE(sequence.what);
    // Each canvas has its own context, so colours set while drawing on the first do not change
    // what the second starts with.
    GC by_requests_gc = New_GC(), in_memory_gc = New_GC(), scratch = New_GC();
    XSetForeground(connection, scratch, color[COLOR_PURPLE]);
    {
      X_Canvas by_requests(connection, root, S, by_requests_gc);
      Image_Canvas in_memory(connection, root, S, in_memory_gc, GetParam().transfer);
      ASSERT_TRUE(in_memory.usable());
      // Equal pixels alone would not reveal that the image went by the wrong transfer, so the way
      // it travels is checked separately.
      EXPECT_EQ(in_memory.shares_memory(), GetParam().shares);
      sequence.draw(by_requests, connection, scratch);
      sequence.draw(in_memory, connection, scratch);

      const std::vector<unsigned long> wanted = Pixels(by_requests), got = Pixels(in_memory);
      int differing = 0, drawn = 0;
      for (int k = 0; k < S * S; k++) {
        // Counts every difference but reports the first alone; the increment is skipped for equal
        // pixels because && stops early.
        if (wanted[k] != got[k] && differing++ == 0)
          ADD_FAILURE() << "first difference at (" << k % S << ", " << k / S << "): pixel "
                        << got[k] << " instead of " << wanted[k];
        drawn += wanted[k] != color[COLOR_WHITE];
      }
      EXPECT_EQ(differing, 0);
      // Two blank pictures would also be equal, so a sequence has to leave some non-white pixel
      // unless it is marked as ending white.
      if (!sequence.ends_white) {
        EXPECT_GT(drawn, 0) << "the sequence draws something";
      }
    }
    XFreeGC(connection, by_requests_gc);
    XFreeGC(connection, in_memory_gc);
    XFreeGC(connection, scratch);
  }
}

// On a TrueColor screen of 24 bits every byte of an image and of a colour
// given by its bytes shows as it is.
TEST_P(ImageCanvasTest, TrueColorShowsTheBytesExactly) {
  // A 16-bit screen keeps fewer bits per colour and an 8-bit one picks from a colour map, so
  // neither can return the bytes unchanged.
  if (DefaultVisual(connection, DefaultScreen(connection))->c_class != TrueColor ||
      GetParam().depth != 24)
    GTEST_SKIP() << "exact only on 24-bit TrueColor";
  const Window root = RootWindow(connection, DefaultScreen(connection));
  std::vector<uint8_t> block;
  // Red rises, green falls and blue stays 77, so swapped channels or shifted pixels give a wrong
  // value. Pixel 10 is (10, 245, 77), expected at (13, 4) as 0x0AF54D.
  for (int k = 0; k < 16 * 9; k++) block.insert(block.end(), {uint8_t(k), uint8_t(255 - k), 77});
  GC context = New_GC();
  {
    Image_Canvas canvas(connection, root, S, context, GetParam().transfer);
    ASSERT_TRUE(canvas.usable());
    canvas.Put_Image(3, 4, 16, 9, block.data());
    canvas.Set_Foreground_Rgb(1, 2, 3);
    canvas.Draw_Point(50, 50);
    XImage *image = XGetImage(connection, canvas.pixmap(), 0, 0, S, S, AllPlanes, ZPixmap);
    for (int k = 0; k < 16 * 9; k++) {
      const unsigned long pixel = XGetPixel(image, 3 + k % 16, 4 + k / 16);
      EXPECT_EQ(pixel, (unsigned long)(k) << 16 | (unsigned long)(255 - k) << 8 | 77) << k;
    }
    EXPECT_EQ(XGetPixel(image, 50, 50), 0x010203ul);
    // (2, 4) touches the left edge of the image, which starts at x = 3.
    EXPECT_EQ(XGetPixel(image, 2, 4), color[COLOR_WHITE]) << "nothing beside the image";
    XDestroyImage(image);
  }
  XFreeGC(connection, context);
}

// Runs both tests on each server. Sharing is expected where the server allows it and the canvas
// may use it; the plain variants turn it down by choice, and the last two fall back because of the
// server. The names become parts of test names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Servers, ImageCanvasTest,
    ::testing::Values(
        Server{"TrueColor24Shared", 24, XvfbServer::SHM_USABLE,
               Canvas_Image::TRANSFER_SHARED_IF_POSSIBLE, true},
        Server{"TrueColor24Plain", 24, XvfbServer::SHM_USABLE, Canvas_Image::TRANSFER_PLAIN, false},
        Server{"PseudoColor8Shared", 8, XvfbServer::SHM_USABLE,
               Canvas_Image::TRANSFER_SHARED_IF_POSSIBLE, true},
        Server{"PseudoColor8Plain", 8, XvfbServer::SHM_USABLE, Canvas_Image::TRANSFER_PLAIN, false},
        Server{"TrueColor16Shared", 16, XvfbServer::SHM_USABLE,
               Canvas_Image::TRANSFER_SHARED_IF_POSSIBLE, true},
        Server{"WithoutSharedMemory", 24, XvfbServer::SHM_ABSENT,
               Canvas_Image::TRANSFER_SHARED_IF_POSSIBLE, false},
        Server{"RefusingTheSegment", 8, XvfbServer::SHM_REFUSED,
               Canvas_Image::TRANSFER_SHARED_IF_POSSIBLE, false}),
    [](const ::testing::TestParamInfo<Server> &info) { return std::string(info.param.name); });

}  // namespace
