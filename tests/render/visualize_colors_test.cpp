// The 2.5D view with colour maps: the files' settings as the renderer reads
// them (settings that are not valid draw as the defaults), orientations
// coloured by angle, and colour bars.
#include <algorithm>
#include <cmath>
#include <limits>

#include "render/color_bar.h"
#include "render/color_scale.h"
#include "render_test_support.h"

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

class VisualizeColorsTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    configuration.frame_mode = FRAME_NONE;
  }
  // Colour indices of the canvas's foreground changes, in order.
  std::vector<int> Foregrounds() const {
    std::vector<int> colors;
    for (const std::string &fg : canvas.With("fg ")) colors.push_back(std::stoi(fg.substr(3)));
    return colors;
  }
  // A row of points x = 0 .. n - 1 at y = 5 with the given Z values in a
  // Real axis 0 .. 100.
  void Load_Row(const std::vector<double> &z, int method) {
    std::vector<std::vector<double>> points;
    for (size_t k = 0; k < z.size(); k++) points.push_back({double(k), 5, z[k]});
    Add({Integer_Axis(0, 99), Integer_Axis(0, 10), Real_Axis(0, 100)}, points);
    Load();
    ASSERT_EQ(Fetch_Points_To_Display(), 1);
    gui[0].method = method;
    Use_2D_Window(5, 5, 10, 10);
  }
};

// Settings no check let through still draw: as the defaults, grey over the
// Z range, with no bar and nothing read from beyond a table.
TEST_F(VisualizeColorsTest, SettingsThatAreNotValidDrawAsTheDefaults) {
  Load_Row({0, 50, 100}, METHOD_INTENSITY_PIXEL);
  Visualize_25D(View());
  const std::vector<int> defaults = Foregrounds();
  const std::vector<std::string> document = Document();
  ASSERT_EQ(defaults, (std::vector<int>{7, 134, 262}));

  struct Case {
    const char *what;
    void (*spoil)(FileColoring *);
  } cases[] = {
      {"unknown map", [](FileColoring *c) { c->colormap = 99; }},
      {"negative map", [](FileColoring *c) { c->colormap = -1; }},
      {"unknown limits", [](FileColoring *c) { c->limits_mode = 7; }},
      {"low above high",
       [](FileColoring *c) {
         c->limits_mode = LIMITS_MANUAL;
         c->low = 5;
         c->high = 1;
       }},
      {"NaN limit",
       [](FileColoring *c) {
         c->limits_mode = LIMITS_MANUAL;
         c->high = NaN;
       }},
      {"infinite limit",
       [](FileColoring *c) {
         c->limits_mode = LIMITS_MANUAL;
         c->low = -HUGE_VAL;
       }},
      {"gamma 0", [](FileColoring *c) { c->gamma = 0; }},
      {"gamma 1000", [](FileColoring *c) { c->gamma = 1000; }},
      {"gamma NaN", [](FileColoring *c) { c->gamma = NaN; }},
      {"centre outside",
       [](FileColoring *c) {
         c->colormap = PALETTE_COOL_WARM;
         c->limits_mode = LIMITS_MANUAL;
         c->center = 50;
       }},
      {"unknown bar corner", [](FileColoring *c) { c->colorbar = 12; }},
      {"unknown angle colouring", [](FileColoring *c) { c->angle_coloring = -4; }},
  };
  for (const Case &c : cases) {
    gui[0].coloring = FileColoring();
    c.spoil(&gui[0].coloring);
    canvas.calls.clear();
    Visualize_25D(View());
    EXPECT_EQ(Foregrounds(), defaults) << c.what;
    EXPECT_EQ(Document(), document) << c.what;
  }
}

// NaN and infinite values draw nothing in every map and every kind of
// limits, automatic ones included.
TEST_F(VisualizeColorsTest, ValuesThatAreNotNumbersDrawNothing) {
  Load_Row({NaN, 20, HUGE_VAL, 80, -HUGE_VAL}, METHOD_INTENSITY_POINT);
  for (int map = 0; map < FILE_COLORMAPS; map++)
    for (int limits : {LIMITS_Z_RANGE, LIMITS_MANUAL, LIMITS_AUTO}) {
      gui[0].coloring = FileColoring();
      gui[0].coloring.colormap = map;
      gui[0].coloring.limits_mode = limits;
      gui[0].coloring.low = 0;
      gui[0].coloring.high = 100;
      gui[0].coloring.center = 50;  // of the diverging map
      canvas.calls.clear();
      Visualize_25D(View());
      EXPECT_EQ(canvas.With("point").size(), 2u) << map << " " << limits;
      // Automatic limits are the two finite values: they take the ends.
      if (limits == LIMITS_AUTO) {
        EXPECT_EQ(Foregrounds().front(), Map_Level_Index(map, 0));
        EXPECT_EQ(Foregrounds().back(), Map_Level_Index(map, Map_Levels(map) - 1));
      }
    }
}

// A Z range that is empty or not finite gives no intensity: every value is
// drawn in the map's first colour, as the grey ramp has always drawn it.
TEST_F(VisualizeColorsTest, EmptyAndNonFiniteRangesDrawEveryValueAtTheLowEnd) {
  Load_Row({5, 7, 50}, METHOD_INTENSITY_PIXEL);
  const struct {
    const char *what;
    float low, high;
  } ranges[] = {{"empty", 5, 5},
                {"from minus infinity", -HUGE_VALF, 100},
                {"to a NaN", 0, std::numeric_limits<float>::quiet_NaN()},
                {"infinite", HUGE_VALF, HUGE_VALF}};
  for (const auto &range : ranges)
    for (int map : {int(PALETTE_GREY), int(PALETTE_VIRIDIS)}) {
      datasets[0].axis[2].range_min = range.low;
      datasets[0].axis[2].range_max = range.high;
      gui[0].coloring = FileColoring();
      gui[0].coloring.colormap = map;
      canvas.calls.clear();
      Visualize_25D(View());
      EXPECT_EQ(Foregrounds(), std::vector<int>(3, Map_Level_Index(map, 0)))
          << range.what << ", map " << map;
    }
}

// Limits as far apart as the doubles go (their span overflows) still spread
// the map between them, for a plain and a diverging map alike: the bar's
// strip is a gradient, and the data's values (floats, tiny beside such
// limits) take the colours of the middle, not of an end.
TEST_F(VisualizeColorsTest, ExtremeLimitsStillGiveAGradient) {
  const double max = std::numeric_limits<double>::max();
  const float most = std::numeric_limits<float>::max();
  Load_Row({-most, 0, most}, METHOD_INTENSITY_PIXEL);
  const struct {
    int map;
    double low, high;
  } cases[] = {{PALETTE_VIRIDIS, -1.7e308, 1.7e308},
               {PALETTE_GREY, -max, max},
               {PALETTE_COOL_WARM, -1.7e308, 1.7e308}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.map);
    gui[0].coloring = FileColoring();
    gui[0].coloring.colormap = c.map;
    gui[0].coloring.limits_mode = LIMITS_MANUAL;
    gui[0].coloring.low = c.low;
    gui[0].coloring.high = c.high;
    gui[0].coloring.center = 0;
    canvas.calls.clear();
    Visualize_25D(View());
    const int first = Map_Level_Index(c.map, 0);
    const int last = Map_Level_Index(c.map, Map_Levels(c.map) - 1);
    const std::vector<int> points = Foregrounds();
    ASSERT_FALSE(points.empty());
    for (int color : points) {
      EXPECT_NE(color, first);
      EXPECT_NE(color, last);
    }

    gui[0].coloring.colorbar = COLORBAR_TOP_RIGHT;
    canvas.calls.clear();
    Visualize_25D(View());
    std::vector<int> colors = Foregrounds();
    std::sort(colors.begin(), colors.end());
    colors.erase(std::unique(colors.begin(), colors.end()), colors.end());
    EXPECT_GT(colors.size(), 20u) << "the strip is not a gradient";
  }
}

// The limits and the map reach the document: manual limits clamp, each
// value takes the map's colour of its level.
TEST_F(VisualizeColorsTest, DocumentNamesTheMapsColours) {
  Load_Row({10, 20, 30}, METHOD_INTENSITY_PIXEL);
  gui[0].coloring.colormap = PALETTE_VIRIDIS;
  gui[0].coloring.limits_mode = LIMITS_MANUAL;
  gui[0].coloring.low = 15;
  gui[0].coloring.high = 25;
  Visualize_25D(View());
  const std::vector<std::string> lines = Document();
  ASSERT_EQ(lines.size(), 3u);
  auto ends_with = [](const std::string &line, const std::string &end) {
    return line.size() >= end.size() &&
           line.compare(line.size() - end.size(), end.size(), end) == 0;
  };
  EXPECT_TRUE(ends_with(lines[0], "0.2667 0.0039 0.3294 colorbox")) << lines[0];  // viridis 0
  EXPECT_TRUE(ends_with(lines[1], "0.1294 0.5647 0.5529 colorbox")) << lines[1];  // viridis 127
  EXPECT_TRUE(ends_with(lines[2], "0.9922 0.9059 0.1451 colorbox")) << lines[2];  // viridis 255
}

// Orientation segments by angle: axial gives an angle and its opposite one
// colour; directed tells them apart; the file's colour stays the default.
TEST_F(VisualizeColorsTest, OrientationsColouredByAngle) {
  std::vector<std::vector<double>> points;
  const double angles[] = {10, 190, 100, 280};
  for (int k = 0; k < 4; k++) points.push_back({double(k), 5, angles[k]});
  Add({Integer_Axis(0, 10), Integer_Axis(0, 10), Integer_Axis(0, 359)}, points);
  Load();
  ASSERT_EQ(Fetch_Points_To_Display(), 1);
  Use_2D_Window(5, 5, 10, 10);
  gui[0].color_index = COLOR_RED;
  struct Case {
    int method, angle_coloring;
    std::vector<int> colors;
  } cases[] = {
      {METHOD_ORIENTATION_SEGMENT, ANGLE_COLOR_FILE, {COLOR_RED}},
      {METHOD_ORIENTATION_SEGMENT,
       ANGLE_COLOR_AXIAL,
       {Angle_Color_Index(10, true), Angle_Color_Index(100, true)}},
      {METHOD_ORIENTATION_SEGMENT,
       ANGLE_COLOR_DIRECTED,
       {Angle_Color_Index(10, false), Angle_Color_Index(190, false), Angle_Color_Index(100, false),
        Angle_Color_Index(280, false)}},
      {METHOD_ORIENTATION_ARROW, ANGLE_COLOR_FILE, {COLOR_RED}},
      {METHOD_ORIENTATION_ARROW,
       ANGLE_COLOR_AXIAL,
       {COLOR_RED, Angle_Color_Index(10, true), Angle_Color_Index(100, true)}},
  };
  for (const Case &c : cases) {
    gui[0].method = c.method;
    gui[0].coloring.angle_coloring = c.angle_coloring;
    canvas.calls.clear();
    Visualize_25D(View());
    EXPECT_EQ(Foregrounds(), c.colors) << c.method << " " << c.angle_coloring;
    EXPECT_EQ(canvas.With("line").size() + canvas.With("segments").size() > 0, true);
  }
  // Axial: the two opposite angles share a colour, the other two another.
  EXPECT_EQ(Angle_Color_Index(10, true), Angle_Color_Index(190, true));
  EXPECT_NE(Angle_Color_Index(10, true), Angle_Color_Index(100, true));
}

// Bars: only for shown files coloured by a map; in their corner, stacked
// without overlapping, inside the canvas; each with its name and limits.
TEST_F(VisualizeColorsTest, ColourBarsStackInTheirCorners) {
  for (int k = 0; k < 5; k++)
    Add({Integer_Axis(0, 10), Integer_Axis(0, 10), Real_Axis(0, 1)}, {{1, 1, 0.5}});
  Load();
  ASSERT_EQ(Fetch_Points_To_Display(), 1);
  Use_2D_Window(5, 5, 10, 10);
  const int methods[] = {METHOD_INTENSITY_PIXEL, METHOD_INTENSITY_POINT, METHOD_POINT,
                         METHOD_ORIENTATION_SEGMENT, METHOD_INTENSITY_DISK};
  const int corners[] = {COLORBAR_TOP_RIGHT, COLORBAR_TOP_RIGHT, COLORBAR_TOP_RIGHT,
                         COLORBAR_TOP_RIGHT, COLORBAR_BOTTOM_LEFT};
  for (int k = 0; k < 5; k++) {
    gui[k].method = methods[k];
    gui[k].coloring.colorbar = corners[k];
    gui[k].coloring.colormap = PALETTE_MAGMA;
  }
  gui[3].coloring.angle_coloring = ANGLE_COLOR_DIRECTED;
  gui[1].show = 0;  // a hidden file has no bar
  Visualize_25D(View());
  // The white background of each bar: files 0 and 3 top right, 4 bottom left
  // (file 2 draws in its colour, file 1 is hidden).
  std::vector<std::string> backgrounds;
  for (const std::string &rect : canvas.With("rect "))
    if (rect.find(" " + std::to_string(COLOR_BAR_WIDTH) + " " + std::to_string(COLOR_BAR_HEIGHT)) !=
        std::string::npos)
      backgrounds.push_back(rect);
  const int right = 512 - COLOR_BAR_MARGIN - COLOR_BAR_WIDTH;
  const int second = COLOR_BAR_MARGIN + COLOR_BAR_HEIGHT + COLOR_BAR_GAP;
  const int bottom = 512 - COLOR_BAR_MARGIN - COLOR_BAR_HEIGHT;
  auto rect = [](int x, int y) {
    return "rect " + std::to_string(x) + " " + std::to_string(y) + " " +
           std::to_string(COLOR_BAR_WIDTH) + " " + std::to_string(COLOR_BAR_HEIGHT);
  };
  EXPECT_EQ(backgrounds,
            (std::vector<std::string>{rect(right, COLOR_BAR_MARGIN), rect(right, second),
                                      rect(COLOR_BAR_MARGIN, bottom)}));
  const std::vector<std::string> texts = canvas.With("text ");
  ASSERT_EQ(texts.size(), 9u);  // name, low and high of three bars
  EXPECT_NE(texts[7].find(" 0"), std::string::npos) << "the Z range's low end";
  EXPECT_NE(texts[8].find(" 1"), std::string::npos) << "its high end";
  EXPECT_NE(texts[5].find(" 360"), std::string::npos) << "a directed angle bar ends at 360";
  // The document has the bars too: their text lines.
  int text_lines = 0;
  for (const std::string &line : Document())
    text_lines += line.size() > 5 && line.compare(line.size() - 5, 5, " text") == 0;
  EXPECT_EQ(text_lines, 9);
}

}  // namespace
