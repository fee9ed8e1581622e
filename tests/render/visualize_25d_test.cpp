// The 2.5D view: the six methods, their fallbacks and the drawing order.
#include "render_test_support.h"
#include "support/same_text.h"

namespace {

const std::string BLACK = "0.0000 0.0000 0.0000 setrgbcolor";
const std::string PIXEL_MESSAGE = "Pixel size undefined. Using Intensity Point mode instead.\n";
const std::string DISK_MESSAGE = "Disk radius undefined. Using Intensity Point mode instead.\n";

class Visualize25DTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    configuration.frame_mode = FRAME_NONE;  // the frame is Draw2DBB's, tested with 2D
  }

  // One file of Integer X and Y axes (cells of 0.5) with Z in 0..range.
  void Load_Grid(const std::vector<std::vector<double>> &points, int method, int z_range = 100) {
    Add({Integer_Axis(0, 10), Integer_Axis(0, 10), Integer_Axis(0, z_range)}, points);
    Load();
    ASSERT_EQ(Fetch_Points_To_Display(), 1);
    gui[0].method = method;
    Use_2D_Window(5, 5, 10, 10);
  }

  // The canvas calls after the clear.
  std::vector<std::string> Drawn() {
    return std::vector<std::string>(canvas.calls.begin() + 1, canvas.calls.end());
  }
};

TEST_F(Visualize25DTest, IntensityPixelAndDiskCells) {
  struct Case {
    int method, frame_type;
    std::vector<std::string> canvas, document;
  } cases[] = {
      {METHOD_INTENSITY_PIXEL,
       0,
       {"fg 134", "rect 251 251 11 11"},
       {"251 251  11  11 0.4941 0.4941 0.4941 colorbox"}},
      {METHOD_INTENSITY_PIXEL,
       1,
       {"fg 134", "rect 251 251 11 11"},
       {"251 251  11  11 0.4941 0.4941 0.4941 colorbox"}},
      {METHOD_INTENSITY_DISK,
       0,
       {"fg 134", "ellipse 251 251 10 10"},
       {"251 251  10  10 0.4941 0.4941 0.4941 colorellipse"}},
      {METHOD_INTENSITY_DISK,
       1,
       {"fg 134", "ellipse 251 251 10 10"},
       {"251 251  10  10 0.4941 0.4941 0.4941 colorellipse"}},
  };
  Load_Grid({{5, 5, 50}}, METHOD_POINT);
  for (const Case &c : cases) {
    canvas.calls.clear();
    gui[0].method = c.method;
    configuration.frame_type_2D = c.frame_type;
    Visualize_25D(View());
    EXPECT_EQ(Drawn(), c.canvas) << c.method << " " << c.frame_type;
    EXPECT_SAME_TEXT(Document(), c.document);
  }
  EXPECT_TRUE(Logged().empty());
}

TEST_F(Visualize25DTest, GreyIndicesOfTheRamp) {
  Load_Grid({{5, 5, 0}, {5, 5, 50}, {5, 5, 100}}, METHOD_INTENSITY_POINT);
  struct Case {
    int grays;
    std::vector<std::string> canvas;
  } cases[] = {
      {256, {"fg 7", "point (256,256)", "fg 134", "point (256,256)", "fg 262", "point (256,256)"}},
      {249, {"fg 7", "point (256,256)", "fg 131", "point (256,256)", "fg 255", "point (256,256)"}},
  };
  for (const Case &c : cases) {
    canvas.calls.clear();
    num_of_grays = c.grays;
    Visualize_25D(View());
    EXPECT_EQ(Drawn(), c.canvas) << c.grays;
  }
  EXPECT_EQ(Document()[0], "256 256 0.0000 0.0000 0.0000 colorpoint");
}

// A Z axis with an empty range has no intensity; its points still get a
// grey of the ramp.
TEST_F(Visualize25DTest, EmptyZRangeStaysOnTheRamp) {
  Add({Integer_Axis(0, 10), Integer_Axis(0, 10), Integer_Axis(5, 5)}, {{5, 5, 5}});
  Add({Integer_Axis(0, 10), Integer_Axis(0, 10), Real_Axis(2, 2)}, {{4, 4, 2}});
  Load();
  ASSERT_EQ(Fetch_Points_To_Display(), 1);
  Use_2D_Window(5, 5, 10, 10);
  for (int method : {METHOD_INTENSITY_POINT, METHOD_INTENSITY_PIXEL, METHOD_INTENSITY_DISK}) {
    canvas.calls.clear();
    gui[0].method = gui[1].method = method;
    Visualize_25D(View());
    for (const std::string &fg : canvas.With("fg ")) {
      const int c = std::stoi(fg.substr(3));
      EXPECT_GE(c, GRAY_BASE);
      EXPECT_LT(c, GRAY_BASE + num_of_grays);
    }
    EXPECT_EQ(canvas.With("fg ").size(), 2u);
  }
}

// Undefined cells fall back to intensity points; each message is logged once
// and again only after the other one.
TEST_F(Visualize25DTest, FallbackMessages) {
  Add({Real_Axis(0, 10), Integer_Axis(0, 10), Integer_Axis(0, 100)}, {{5, 5, 50}});
  Load();
  ASSERT_EQ(Fetch_Points_To_Display(), 1);
  Use_2D_Window(5, 5, 10, 10);

  gui[0].method = METHOD_INTENSITY_PIXEL;
  Visualize_25D(View());
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"fg 134", "point (256,256)"}));
  EXPECT_SAME_TEXT(Document(),
                   (std::vector<std::string>{"256 256 0.4941 0.4941 0.4941 colorpoint"}));
  Visualize_25D(View());
  EXPECT_EQ(Logged(), (std::vector<std::string>{PIXEL_MESSAGE}));

  gui[0].method = METHOD_INTENSITY_DISK;
  Visualize_25D(View());
  Visualize_25D(View());
  gui[0].method = METHOD_INTENSITY_PIXEL;
  Visualize_25D(View());
  EXPECT_EQ(Logged(), (std::vector<std::string>{PIXEL_MESSAGE, DISK_MESSAGE, PIXEL_MESSAGE}));
  EXPECT_EQ(last_log, 2);
}

// Each file is judged by its own axes.
TEST_F(Visualize25DTest, CellsJudgedPerFile) {
  Add({Real_Axis(0, 10), Integer_Axis(0, 10), Integer_Axis(0, 100)}, {{5, 5, 50}});
  Add({Integer_Axis(0, 10), Integer_Axis(0, 10), Integer_Axis(0, 100)}, {{5, 5, 50}});
  Load();
  ASSERT_EQ(Fetch_Points_To_Display(), 1);
  Use_2D_Window(5, 5, 10, 10);
  gui[0].method = METHOD_POINT;
  gui[1].method = METHOD_INTENSITY_PIXEL;
  Visualize_25D(View());
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"fg 7", "ellipse 255 255 3 3", "fg 134",
                                               "rect 251 251 11 11"}));
  EXPECT_SAME_TEXT(Document(),
                   (std::vector<std::string>{"255 255   3   3 0.0000 0.0000 0.0000 colorellipse",
                                             "251 251  11  11 0.4941 0.4941 0.4941 colorbox"}));
  EXPECT_TRUE(Logged().empty());
}

// The segment is 2R long at the Z angle, counter-clockwise on the canvas, with
// R = segment_length x 2 x the smaller pixel scale, in both frame types.
TEST_F(Visualize25DTest, OrientationSegments) {
  Load_Grid({{5, 5, 0}, {5, 5, 90}}, METHOD_ORIENTATION_SEGMENT, 359);
  Use_2D_Window(5, 5, 10, 20);
  for (int frame_type : {0, 1}) {
    canvas.calls.clear();
    configuration.frame_type_2D = frame_type;
    Visualize_25D(View());
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"fg 7", "line (254,256)-(258,256)",
                                                 "line (256,258)-(256,254)"}));
    EXPECT_SAME_TEXT(Document(), (std::vector<std::string>{
                                     "254 256 258 256 0.0000 0.0000 0.0000 colorsegment",
                                     "256 258 256 254 0.0000 0.0000 0.0000 colorsegment"}));
  }
}

// A file of more elements than one batch: every segment and arrow stroke
// reaches both targets once, in point order.
TEST_F(Visualize25DTest, ManyOrientationElementsInPointOrder) {
  std::vector<std::vector<double>> points;
  for (int k = 0; k < 2500; k++)
    points.push_back({double(k % 11), double(k / 11 % 11), double(k % 360)});
  Load_Grid(points, METHOD_ORIENTATION_SEGMENT, 359);
  Use_2D_Window(4.3, 5.1, 23.7, 17.9);
  for (int method : {METHOD_ORIENTATION_SEGMENT, METHOD_ORIENTATION_ARROW}) {
    canvas.calls.clear();
    gui[0].method = method;
    Visualize_25D(View());
    const std::vector<std::string> lines = canvas.With("line");
    const std::vector<std::string> document = Document();
    const size_t strokes = method == METHOD_ORIENTATION_SEGMENT ? 1 : 3;
    ASSERT_EQ(lines.size(), points.size() * strokes);
    ASSERT_EQ(document.size(), points.size() * strokes + (strokes == 3 ? 1 : 0));
    for (size_t k = 0; k < lines.size(); k++) {
      // "line (x1,y1)-(x2,y2)" and "x1 y1 x2 y2 ..." name the same numbers.
      int x1, y1, x2, y2, dx1, dy1, dx2, dy2;
      ASSERT_EQ(std::sscanf(lines[k].c_str(), "line (%d,%d)-(%d,%d)", &x1, &y1, &x2, &y2), 4);
      const std::string &d = document[k + (strokes == 3 ? 1 : 0)];
      ASSERT_EQ(std::sscanf(d.c_str(), "%d %d %d %d", &dx1, &dy1, &dx2, &dy2), 4) << d;
      ASSERT_TRUE(x1 == dx1 && y1 == dy1 && x2 == dx2 && y2 == dy2)
          << k << ": " << lines[k] << " / " << d;
    }
    if (method != METHOD_ORIENTATION_SEGMENT) continue;
    // Each segment as the formula gives it for its own point.
    for (size_t k = 0; k < points.size(); k++) {
      const auto at = [](double x, double y) {
        const Point2D p = {x, y};
        double cx, cy;
        Project2D(&p, &cx, &cy);
        return std::make_pair(cx, cy);
      };
      const double L = 2.0 * configuration.segment_length, x = points[k][0], y = points[k][1];
      const auto c = at(x, y), a = at(x + L, y + L), b = at(x - L, y - L);
      const double r = 0.5 * std::min(std::fabs(a.first - b.first), std::fabs(a.second - b.second));
      const double theta = points[k][2] * 3.141592653589793 / 180;
      const double dx = r * std::cos(theta), dy = r * std::sin(theta);
      const std::string want = "line " +
                               RecordingCanvas::Pair(To_Canvas_Coordinate(c.first - dx),
                                                     To_Canvas_Coordinate(c.second + dy)) +
                               "-" +
                               RecordingCanvas::Pair(To_Canvas_Coordinate(c.first + dx),
                                                     To_Canvas_Coordinate(c.second - dy));
      ASSERT_EQ(lines[k], want) << "point " << k;
    }
  }
}

TEST_F(Visualize25DTest, OrientationArrows) {
  Load_Grid({{5, 5, 0}}, METHOD_ORIENTATION_ARROW, 359);
  Use_2D_Window(5, 5, 100, 100);  // R = 20
  gui[0].color_index = COLOR_BLUE;
  Visualize_25D(View());
  // Shaft to the right, then the head strokes 10 degrees below and above it.
  EXPECT_EQ(Drawn(),
            (std::vector<std::string>{"fg 3", "line (256,256)-(276,256)",
                                      "line (276,256)-(268,257)", "line (276,256)-(268,255)"}));
  EXPECT_SAME_TEXT(Document(), (std::vector<std::string>{
                                   "0.0000 0.0000 1.0000 setrgbcolor", "256 256 276 256 segment",
                                   "276 256 268 257 segment", "276 256 268 255 segment"}));
}

TEST_F(Visualize25DTest, ArrowFileWithoutPointsWritesItsColour) {
  Load_Grid({}, METHOD_ORIENTATION_ARROW);
  canvas_drawn = nullptr;
  Visualize_25D(View());
  EXPECT_SAME_TEXT(Document(), (std::vector<std::string>{BLACK}));
}

// Only elements that reach the canvas are written into the document: of a
// point in the middle and one far to the right, whose element lies wholly
// outside the canvas, the window is handed both (it clips them itself), the
// document only the first. Every line written has an end on the canvas.
TEST_F(Visualize25DTest, DocumentHoldsOnlyElementsOnTheCanvas) {
  const struct {
    int method;
    size_t canvas_lines;    // of both points
    size_t document_lines;  // the middle element and, for arrows, their colour
  } cases[] = {
      {METHOD_POINT, 0, 1},
      {METHOD_ORIENTATION_SEGMENT, 2, 1},
      {METHOD_ORIENTATION_ARROW, 6, 4},
  };
  Load_Grid({{5, 5, 0}, {1e5, 5, 0}}, METHOD_POINT, 359);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.method);
    canvas.calls.clear();
    gui[0].method = c.method;
    Visualize_25D(View());
    EXPECT_EQ(canvas.With("line").size(), c.canvas_lines);
    const std::vector<std::string> document = Document();
    EXPECT_EQ(document.size(), c.document_lines);
    // Segment lines, plain or coloured, start with their four coordinates.
    for (const std::string &line : document) {
      int x1, y1, x2, y2;
      if (std::sscanf(line.c_str(), "%d %d %d %d", &x1, &y1, &x2, &y2) != 4) continue;
      const auto inside = [](int x, int y) { return x >= 0 && x <= 512 && y >= 0 && y <= 512; };
      EXPECT_TRUE(inside(x1, y1) || inside(x2, y2)) << line;
    }
  }
}

TEST_F(Visualize25DTest, FileOrder) {
  for (int i = 0; i < 3; i++)
    Add({Integer_Axis(0, 10), Integer_Axis(0, 10), Integer_Axis(0, 100)}, {{double(i), 5, 0}});
  Load();
  ASSERT_EQ(Fetch_Points_To_Display(), 1);
  Use_2D_Window(5, 5, 10, 10);
  for (int i = 0; i < 3; i++) gui[i].color_index = i + 1;

  configuration.order_25D = ORDER_BOTTOM_UP;
  Visualize_25D(View());
  EXPECT_EQ(canvas.With("fg"), (std::vector<std::string>{"fg 3", "fg 2", "fg 1"}));
  canvas.calls.clear();
  configuration.order_25D = ORDER_TOP_DOWN;
  Visualize_25D(View());
  EXPECT_EQ(canvas.With("fg"), (std::vector<std::string>{"fg 1", "fg 2", "fg 3"}));
}

TEST_F(Visualize25DTest, UnknownMethodDrawsNothing) {
  Load_Grid({{5, 5, 50}}, 6);
  Visualize_25D(View());
  gui[0].method = -1;
  Visualize_25D(View());
  EXPECT_EQ(canvas.calls, (std::vector<std::string>{"clear", "clear"}));
  EXPECT_TRUE(Document().empty());
}

// A NaN or infinite value (imported images and arrays hold them) is drawn as
// nothing by the methods that draw values: the document of a file holding
// such points beside a finite one is that of the finite point alone, and so
// are the intensity methods' canvas calls (segments of undefined direction
// go to X as lines far off the canvas). "Point" marks positions only.
TEST_F(Visualize25DTest, NonFiniteValuesDrawNothing) {
  const double nan = std::nan(""), inf = HUGE_VAL;
  const std::vector<AxisDef> axes = {Integer_Axis(0, 10), Integer_Axis(0, 10), Real_Axis(0, 359)};
  Add(axes, {{5, 5, 50}});
  Add(axes, {{5, 5, nan}, {5, 5, inf}, {5, 5, 50}, {5, 5, -inf}});
  Load();
  ASSERT_EQ(Fetch_Points_To_Display(), 1);
  Use_2D_Window(5, 5, 10, 10);
  gui[1].color_index = gui[0].color_index;
  for (int method = METHOD_INTENSITY_POINT; method <= METHOD_ORIENTATION_ARROW; method++) {
    SCOPED_TRACE(method);
    std::vector<std::string> canvas_of[2], document_of[2];
    for (int shown = 0; shown < 2; shown++) {
      gui[shown].show = 1;
      gui[1 - shown].show = 0;
      gui[shown].method = method;
      canvas.calls.clear();
      Visualize_25D(View());
      canvas_of[shown] = Drawn();
      document_of[shown] = Document();
    }
    EXPECT_SAME_TEXT(document_of[1], document_of[0]);
    if (method >= METHOD_INTENSITY_POINT && method <= METHOD_INTENSITY_DISK) {
      EXPECT_EQ(canvas_of[1], canvas_of[0]);
    }
  }
}

// Zoomed far in or fed undefined values, every method stays in 16 bits.
TEST_F(Visualize25DTest, ExtremeCoordinatesDoNotCrash) {
  const double nan = std::nan("");
  // Real columns (the only ones that hold NaN), given cells as if binned.
  Add({Real_Axis(0, 10), Real_Axis(0, 10), Real_Axis(0, 359)},
      {{5, 5, 50}, {0, 10, 100}, {nan, nan, nan}});
  datasets[0].axis[0].voronoi_r = datasets[0].axis[1].voronoi_r = 0.5;
  Load();
  ASSERT_EQ(Fetch_Points_To_Display(), 1);
  for (double scale : {1e9, 1e-9, 0.0}) {
    Use_2D_Window(5, 5, scale, scale);
    for (int method = 0; method <= 5; method++) {
      gui[0].method = method;
      Visualize_25D(View());
    }
  }
  for (const std::string &c : canvas.calls) EXPECT_EQ(c.find("32769"), std::string::npos) << c;
}

}  // namespace
