// The canvas shows exactly the colours the document names, in every colour
// map, on a TrueColor screen and on an 8-bit PseudoColor one, where the
// maps in use share the grey cells: each view is rendered once onto the
// viewer's in-memory canvas with a document open, the document's elements
// are drawn again with plain Xlib, and the two pictures must show the same
// colour at every pixel (colours as the server shows them: the cells'
// contents).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "documents/document.h"
#include "e2e/xvfb_server.h"
#include "render/color_scale.h"
#include "render/render_test_support.h"

// After GoogleTest: the X headers define macros that clash with its names.
#include "gui/document_replay.h"
#include "windows/drawing_resources.h"
#include "windows/image_canvas.h"
#include "windows/update_display.h"

namespace {

// Side in pixels of the square canvas, of the pixmap the document is replayed into and of both
// images read back. SetUp puts the origin at S / 2 = 128, and Load leaves 40 of the 256 pixels as
// margin.
constexpr int S = 256;

struct FileSetting {
  int method;
  FileColoring coloring;
};

// Fields without a parameter here, such as the colour bar, keep the values a new FileColoring has.
FileColoring Coloring(int map, int limits = LIMITS_Z_RANGE, double low = 0, double high = 1,
                      double gamma = 1, double center = 0.5) {
  FileColoring c;
  c.colormap = map;
  c.limits_mode = limits;
  c.low = low;
  c.high = high;
  c.gamma = gamma;
  c.center = center;
  return c;
}

// The colormap field stays at its default here, so the test cannot read the map of an orientation
// file from it and picks PALETTE_TWILIGHT by the method instead.
FileColoring By_Angle(int angle_coloring, int bar = COLORBAR_OFF) {
  FileColoring c;
  c.angle_coloring = angle_coloring;
  c.colorbar = bar;
  return c;
}

// Works on its own copy, so it can wrap a Coloring() call inside the scene table.
FileColoring With_Bar(FileColoring c, int corner) {
  c.colorbar = corner;
  return c;
}

struct Scene {
  const char *what;
  std::vector<FileSetting> files;
  // Compared in the 8-bit run alone. A 1 is a marker: the test then expects 248.
  int levels;  // of the first file's map on the 8-bit screen
};

// The expected levels follow the number of maps sharing the cells: one colour map has 248, two
// maps have 248 / 2 = 124 each, three have 248 / 3 = 82, rounded down.
const Scene kScenes[] = {
    {"grey, as always", {{METHOD_INTENSITY_PIXEL, FileColoring()}}, 249},
    {"viridis", {{METHOD_INTENSITY_PIXEL, Coloring(PALETTE_VIRIDIS)}}, 248},
    {"cividis, manual limits",
     {{METHOD_INTENSITY_POINT, Coloring(PALETTE_CIVIDIS, LIMITS_MANUAL, 0.2, 0.7)}},
     248},
    {"magma, gamma",
     {{METHOD_INTENSITY_DISK, Coloring(PALETTE_MAGMA, LIMITS_Z_RANGE, 0, 1, 2.2)}},
     248},
    {"inferno, automatic", {{METHOD_INTENSITY_PIXEL, Coloring(PALETTE_INFERNO, LIMITS_AUTO)}}, 248},
    {"diverging, centre off the middle",
     {{METHOD_INTENSITY_PIXEL, Coloring(PALETTE_COOL_WARM, LIMITS_MANUAL, 0, 1, 0.5, 0.3)}},
     248},
    {"grey and viridis share the cells",
     {{METHOD_INTENSITY_PIXEL, FileColoring()},
      {METHOD_INTENSITY_PIXEL, With_Bar(Coloring(PALETTE_VIRIDIS), COLORBAR_TOP_LEFT)}},
     124},
    {"three maps and bars",
     {{METHOD_INTENSITY_PIXEL, With_Bar(Coloring(PALETTE_MAGMA), COLORBAR_BOTTOM_RIGHT)},
      {METHOD_INTENSITY_PIXEL, With_Bar(Coloring(PALETTE_VIRIDIS), COLORBAR_BOTTOM_RIGHT)},
      {METHOD_INTENSITY_PIXEL, With_Bar(Coloring(PALETTE_COOL_WARM), COLORBAR_TOP_RIGHT)}},
     82},
    {"orientation segments by axial angle over grey",
     {{METHOD_INTENSITY_PIXEL, FileColoring()},
      {METHOD_ORIENTATION_SEGMENT, By_Angle(ANGLE_COLOR_AXIAL, COLORBAR_TOP_LEFT)}},
     124},
    {"orientation arrows by directed angle",
     {{METHOD_ORIENTATION_ARROW, By_Angle(ANGLE_COLOR_DIRECTED, COLORBAR_BOTTOM_LEFT)}},
     1},
};

class ColormapPixelsTest : public ::testing::TestWithParam<int> {
 protected:
  // Destroyed with the fixture, after TearDown has closed the connection, so the server outlives
  // its client.
  std::unique_ptr<XvfbServer> server;
  Display *connection = nullptr;
  // Owns the data that the global evd points into; evd must be taken again whenever this vector
  // grows.
  std::vector<EVD> datasets;

  void SetUp() override {
    server = std::make_unique<XvfbServer>(GetParam());
    if (server->display().empty()) GTEST_SKIP() << "Xvfb is not available";
    connection = XOpenDisplay(server->display().c_str());
    ASSERT_NE(connection, nullptr);
    // The viewer keeps its state in globals, so whatever the run at one depth changed has to be
    // set again before the run at the other.
    graphic_display_size = S;
    image_origin = S / 2;
    batch_on = 0;
    Reset_Configuration();
    configuration.frame_mode = FRAME_BOX;
    configuration.segment_length = 0.4;
    view = ViewState{};
    Fill_Color_Table();
    ASSERT_EQ(Create_Drawing_Resources(connection), 1);
    Initialize_Print_Info(&print_info);
  }

  // Also runs after a skip or a fatal failure in the middle of a scene, and then frees what that
  // scene had loaded. After a complete run the body has already emptied these, and the calls find
  // zero files.
  void TearDown() override {
    drawing_canvas = nullptr;
    Free_GUI(number_of_hqms, gui);
    gui = nullptr;
    for (EVD &e : datasets) HQMFree(&e);
    evd = nullptr;
    number_of_hqms = 0;
    if (!connection) return;
    // Must come before the connection closes, since X resources are freed through it.
    Free_Drawing_Resources();
    XCloseDisplay(connection);
  }

  // File k: a 16 x 16 grid right of file k - 1's; intensities 0 .. 1 (a
  // little beyond at two corners, for the limits' ends), angles 0 .. 359.
  void Load(const std::vector<FileSetting> &files) {
    for (size_t k = 0; k < files.size(); k++) {
      // Relies on the order of the METHOD_ constants: the orientation methods used here are not
      // below METHOD_ORIENTATION_SEGMENT, the intensity methods are.
      const bool angles = files[k].method >= METHOD_ORIENTATION_SEGMENT;
      std::vector<std::vector<double>> points;
      for (int x = 0; x < 16; x++)
        for (int y = 0; y < 16; y++) {
          // The angle is computed in integers and so is a whole degree, as its integer axis needs:
          // cell (8, 0) gives 128 * 359 / 255 = 180, cell (15, 15) gives 359. Intensities divide
          // by 255.0 and keep their fractions.
          const double v = angles ? (x * 16 + y) * 359 / 255 : (x * 16 + y) / 255.0;
          points.push_back({double(16 * k + x), double(y), v});
        }
      datasets.emplace_back();
      Build_Dataset(&datasets.back(),
                    {Integer_Axis(0, 16 * int(files.size())), Integer_Axis(0, 15),
                     angles ? Integer_Axis(0, 359) : Real_Axis(0, 1)},
                    points);
    }
    // Taken once the vector has its final size; growing it later would move the elements and leave
    // evd dangling.
    evd = datasets.data();
    number_of_hqms = int(datasets.size());
    gui = Allocate_GUI(number_of_hqms, evd);
    ASSERT_NE(gui, nullptr);
    ASSERT_EQ(Fetch_Points_To_Display(), 1);
    for (size_t k = 0; k < files.size(); k++) {
      gui[k].method = files[k].method;
      gui[k].coloring = files[k].coloring;
    }
    view.mode = VIEW_25D;
    // One file gives 216 / 16 = 13.5, two give 216 / 32 = 6.75, so the columns of the files
    // together span 216 pixels. The centre is the middle of the grid: 7.5 for columns 0 .. 15,
    // 15.5 for 0 .. 31.
    const double scale = (S - 40.0) / (16 * files.size());
    view.center_2D = {8.0 * files.size() - 0.5, 7.5};
    view.scale_2D = {scale, scale};
  }

  // The colour the server shows for a pixel value.
  int Shown(unsigned long pixel) {
    // XQueryColor waits for the server's answer, too slow for two pictures of 65536 pixels; so
    // each pixel value is asked for once per scene.
    auto known = shown_.find(pixel);
    if (known != shown_.end()) return known->second;
    XColor c;
    c.pixel = pixel;
    XQueryColor(connection, cms, &c);
    // X gives 16 bits per channel; the upper 8 of each are packed as red, green, blue, so full red
    // (0xffff) becomes 0xff0000.
    return shown_[pixel] = (c.red >> 8) << 16 | (c.green >> 8) << 8 | (c.blue >> 8);
  }

  void Forget_Shown_Colours() { shown_.clear(); }

 private:
  std::map<unsigned long, int> shown_;
};

TEST_P(ColormapPixelsTest, CanvasShowsTheDocumentsColours) {
  for (const Scene &scene : kScenes) {
    SCOPED_TRACE(scene.what);
    Load(scene.files);
    // An ASSERT inside Load leaves Load alone; without this check the scene would go on with
    // half-built data.
    if (HasFatalFailure()) return;
    Image_Canvas canvas(connection, RootWindow(connection, DefaultScreen(connection)), S, gc,
                        Canvas_Image::TRANSFER_SHARED_IF_POSSIBLE);
    ASSERT_TRUE(canvas.usable());
    drawing_canvas = &canvas;

    char *document = nullptr;
    size_t length = 0;
    FILE *stream = open_memstream(&document, &length);
    ASSERT_NE(stream, nullptr);
    // Rendering once into both surfaces means canvas and document get the same drawing calls. The
    // lambda's parameter hides the char buffer of the same name.
    EXPECT_TRUE(Write_Document(stream, [&](Surface &document) {
      Tee_Surface both(canvas, document);
      Visualize_25D(both);
    }));
    // The buffer and its length are valid only after the stream is flushed or closed, so this
    // comes before the copy.
    std::fclose(stream);
    const std::string text(document, length);
    Forget_Shown_Colours();  // the cells may hold other colours now
    std::free(document);
    if (GetParam() == 8) {
      const int map = Map_Of_Index(Map_Level_Index(
          scene.files[0].method >= METHOD_ORIENTATION_SEGMENT ? PALETTE_TWILIGHT
                                                              : scene.files[0].coloring.colormap,
          0));
      EXPECT_EQ(
          Map_Levels(scene.files[0].method >= METHOD_ORIENTATION_SEGMENT ? PALETTE_TWILIGHT : map),
          scene.levels == 1 ? 248 : scene.levels);
    }

    Pixmap expected = XCreatePixmap(display, canvas.pixmap(), S, S, display_depth);
    int elements;
    {
      // The inner scope ends the replay before the pixmap is read back and freed.
      Document_Replay replay(expected, S);
      elements = replay.Replay(text);
    }
    XImage *shown = XGetImage(display, canvas.pixmap(), 0, 0, S, S, AllPlanes, ZPixmap);
    XImage *wanted = XGetImage(display, expected, 0, 0, S, S, AllPlanes, ZPixmap);
    int differing = 0;
    std::set<int> colours;
    for (int y = 0; y < S; y++)
      for (int x = 0; x < S; x++) {
        const int a = Shown(XGetPixel(shown, x, y)), b = Shown(XGetPixel(wanted, x, y));
        // Counts each differing pixel but reports the first alone, so a wrong map does not flood
        // the log.
        if (a != b && differing++ == 0)
          ADD_FAILURE() << "first difference at (" << x << ", " << y << "): " << std::hex << a
                        << " instead of " << b;
        colours.insert(a);
      }
    XDestroyImage(shown);
    XDestroyImage(wanted);
    XFreePixmap(display, expected);
    EXPECT_EQ(differing, 0);
    // Two blank pictures would agree as well; these lower bounds make sure that something was
    // drawn, and in many colours.
    EXPECT_GT(elements, 200);
    EXPECT_GT(colours.size(), 40u) << "the map's colours show";

    // The canvas ends with this pass of the loop, so the global pointer to it is cleared first.
    // The data is released here too, because the next scene's Load appends to datasets and expects
    // it empty.
    drawing_canvas = nullptr;
    Free_GUI(number_of_hqms, gui);
    gui = nullptr;
    for (EVD &e : datasets) HQMFree(&e);
    datasets.clear();
    number_of_hqms = 0;
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, ColormapPixelsTest, ::testing::Values(24, 8),
                         [](const ::testing::TestParamInfo<int> &info) {
                           return info.param == 8 ? std::string("PseudoColor8")
                                                  : std::string("TrueColor24");
                         });

}  // namespace
