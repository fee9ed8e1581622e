// From values and angles to palette indices: the published tables, the
// limits, gamma and diverging centre, the cyclic map, and the sharing of
// few colour cells among the maps in use.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/palette.h"
#include "render/color_scale.h"

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

class ColorScaleTest : public ::testing::Test {
 protected:
  void SetUp() override { Fill_Color_Table(); }
  void TearDown() override { Fill_Color_Table(); }
  static std::vector<int> Rgb(int index) { return {RGB[index][0], RGB[index][1], RGB[index][2]}; }
};

// A few entries of each map as published (matplotlib's reference data,
// Moreland's cool-warm: blue, its neutral middle, red).
TEST_F(ColorScaleTest, TablesHoldThePublishedColours) {
  struct Case {
    int map, entry;
    std::vector<int> rgb;
  } cases[] = {
      {PALETTE_VIRIDIS, 0, {68, 1, 84}},         {PALETTE_VIRIDIS, 255, {253, 231, 37}},
      {PALETTE_VIRIDIS, 128, {33, 145, 140}},    {PALETTE_CIVIDIS, 0, {0, 34, 78}},
      {PALETTE_CIVIDIS, 255, {254, 232, 56}},    {PALETTE_MAGMA, 0, {0, 0, 4}},
      {PALETTE_MAGMA, 255, {252, 253, 191}},     {PALETTE_INFERNO, 0, {0, 0, 4}},
      {PALETTE_INFERNO, 255, {252, 255, 164}},   {PALETTE_COOL_WARM, 0, {59, 76, 192}},
      {PALETTE_COOL_WARM, 128, {221, 220, 220}}, {PALETTE_COOL_WARM, 255, {180, 4, 38}},
      {PALETTE_TWILIGHT, 0, {226, 217, 226}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Rgb(Map_Level_Index(c.map, c.entry)), c.rgb) << c.map << " entry " << c.entry;
  // The named colours and the greys are where they always were.
  EXPECT_EQ(Rgb(COLOR_RED), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(Rgb(GRAY_BASE + 255), (std::vector<int>{254, 254, 254}));
}

// With gamma 1 the grey map is the ramp's rule exactly, for every value of a
// fine sweep and at both grey counts.
TEST_F(ColorScaleTest, GreyIsTheRampOverTheLimits) {
  for (int grays : {256, 249}) {
    num_of_grays = grays;
    ColorScale scale;
    scale.Set(PALETTE_GREY, 3.0, 103.0, 0.0, 1.0, false);
    for (int k = -50; k <= 1050; k++) {
      const double z = 3.0 + k * 0.1;
      ASSERT_EQ(scale.Index(z), Gray_Index((z - 3.0) / 100.0)) << z << " " << grays;
    }
  }
}

TEST_F(ColorScaleTest, ValuesToLevels) {
  struct Case {
    const char *what;
    int map;
    double low, high, center, gamma;
    bool diverging;
    double value;
    int level;
  } cases[] = {
      {"the low limit", PALETTE_VIRIDIS, 0, 10, 0, 1, false, 0, 0},
      {"the high limit", PALETTE_VIRIDIS, 0, 10, 0, 1, false, 10, 255},
      {"the middle, truncated", PALETTE_VIRIDIS, 0, 10, 0, 1, false, 5, 127},
      {"below the limits: the low end", PALETTE_MAGMA, 0, 10, 0, 1, false, -1e300, 0},
      {"above the limits: the high end", PALETTE_MAGMA, 0, 10, 0, 1, false, 1e300, 255},
      {"equal limits: the low end", PALETTE_MAGMA, 4, 4, 0, 1, false, 9, 0},
      {"gamma 2 darkens the middle", PALETTE_INFERNO, 0, 1, 0, 2, false, 0.5, 63},
      {"gamma 0.5 lightens it", PALETTE_INFERNO, 0, 1, 0, 0.5, false, 0.25, 127},
      {"gamma keeps the ends", PALETTE_INFERNO, 0, 1, 0, 0.1, false, 1, 255},
      {"gamma keeps the low end", PALETTE_INFERNO, 0, 1, 0, 10, false, 0, 0},
      {"the centre is the middle level", PALETTE_COOL_WARM, -1, 9, 0, 1, true, 0, 127},
      {"half-way below the centre", PALETTE_COOL_WARM, -1, 9, 0, 1, true, -0.5, 63},
      {"half-way above the centre", PALETTE_COOL_WARM, -1, 9, 0, 1, true, 4.5, 191},
      {"the low limit of a diverging map", PALETTE_COOL_WARM, -1, 9, 0, 1, true, -1, 0},
      {"the high limit of a diverging map", PALETTE_COOL_WARM, -1, 9, 0, 1, true, 9, 255},
      {"beyond the high limit", PALETTE_COOL_WARM, -1, 9, 0, 1, true, 90, 255},
      {"gamma on a diverging map", PALETTE_COOL_WARM, -1, 9, 0, 2, true, 4.5, 159},
      {"a centre outside the limits is taken in", PALETTE_COOL_WARM, 0, 8, 20, 1, true, 8, 127},
      {"a centre at the low limit", PALETTE_COOL_WARM, 0, 8, 0, 1, true, 0, 127},
      {"gamma not a number counts as 1", PALETTE_VIRIDIS, 0, 10, 0, NaN, false, 5, 127},
      {"gamma 0 counts as 1", PALETTE_VIRIDIS, 0, 10, 0, 0, false, 5, 127},
  };
  for (const Case &c : cases) {
    ColorScale scale;
    scale.Set(c.map, c.low, c.high, c.center, c.gamma, c.diverging);
    EXPECT_EQ(scale.Index(c.value), Map_Level_Index(c.map, c.level)) << c.what;
  }
}

// The tables behind a gamma give what the gamma curve gives, value for
// value, and never decrease.
TEST_F(ColorScaleTest, GammaTablesFollowTheCurve) {
  for (double gamma : {0.1, 0.37, 2.2, 10.0}) {
    ColorScale scale;
    scale.Set(PALETTE_VIRIDIS, -2.0, 6.0, 0.0, gamma, false);
    int last = -1;
    for (int k = 0; k <= 80000; k++) {
      const double v = -2.0 + k * 1e-4;
      const int level = scale.Index(v) - Map_Level_Index(PALETTE_VIRIDIS, 0);
      double t = std::pow((v + 2.0) / 8.0, gamma);
      t = t > 1.0 ? 1.0 : t;
      const int expected = static_cast<int>(t * 255);
      ASSERT_NEAR(level, expected, 0) << "gamma " << gamma << " value " << v;
      ASSERT_GE(level, last);
      last = level;
    }
  }
}

TEST_F(ColorScaleTest, AnglesOnTheCyclicMap) {
  auto level = [](double degrees, bool axial) {
    return Angle_Color_Index(degrees, axial) - Map_Level_Index(PALETTE_TWILIGHT, 0);
  };
  struct Case {
    double degrees;
    bool axial;
    int level;
  } cases[] = {
      {0, false, 0},   {90, false, 64},   {180, false, 128},     {359.999, false, 255},
      {360, false, 0}, {-90, false, 192}, {720 + 45, false, 32}, {0, true, 0},
      {90, true, 128}, {180, true, 0},    {270, true, 128},      {-45, true, 192},
  };
  for (const Case &c : cases)
    EXPECT_EQ(level(c.degrees, c.axial), c.level) << c.degrees << (c.axial ? " axial" : "");
  // Axial: an angle and its opposite alike, everywhere.
  for (double a = -400; a < 400; a += 0.7) EXPECT_EQ(level(a, true), level(a + 180, true)) << a;
}

// 249 cells of greys on an 8-bit screen: shared out among the maps in use.
TEST_F(ColorScaleTest, FewCellsAreSharedAmongTheMapsInUse) {
  num_of_grays = 249;
  num_of_colors = 256;
  Limit_Palette_Cells(249);
  const unsigned GREY = 1u << PALETTE_GREY, VIRIDIS = 1u << PALETTE_VIRIDIS,
                 MAGMA = 1u << PALETTE_MAGMA, TWILIGHT = 1u << PALETTE_TWILIGHT;
  struct Case {
    const char *what;
    unsigned maps;
    int grey, viridis, magma, twilight;
  } cases[] = {
      {"nothing but greys: as always", GREY, 249, 1, 1, 1},
      {"no map at all", 0, 249, 1, 1, 1},
      {"two maps", GREY | VIRIDIS, 124, 124, 1, 1},
      {"three maps", GREY | VIRIDIS | MAGMA, 83, 83, 83, 1},
      {"one map without greys: black keeps a cell", VIRIDIS, 1, 248, 1, 1},
      {"two maps without greys", VIRIDIS | TWILIGHT, 1, 124, 1, 124},
  };
  for (const Case &c : cases) {
    Use_Palette_Maps(c.maps);
    EXPECT_EQ(Map_Levels(PALETTE_GREY), c.grey) << c.what;
    EXPECT_EQ(Map_Levels(PALETTE_VIRIDIS), c.viridis) << c.what;
    EXPECT_EQ(Map_Levels(PALETTE_MAGMA), c.magma) << c.what;
    EXPECT_EQ(Map_Levels(PALETTE_TWILIGHT), c.twilight) << c.what;
    int cells = 0;
    for (int map = 0; map < PALETTE_MAPS; map++)
      if ((c.maps | GREY) & 1u << map) cells += Map_Levels(map);
    EXPECT_LE(cells, 249) << c.what;
    // Level 0 of grey is black, whatever the share.
    EXPECT_EQ(Map_Level_Index(PALETTE_GREY, 0), COLOR_BLACK);
  }
  // Levels are spread from the first entry to the last, and only they are
  // levels; any other entry is drawn as the nearest level.
  Use_Palette_Maps(GREY | VIRIDIS);
  EXPECT_EQ(Map_Level_Index(PALETTE_VIRIDIS, 0), MAP_BASE);
  EXPECT_EQ(Map_Level_Index(PALETTE_VIRIDIS, 123), MAP_BASE + 255);
  EXPECT_EQ(Map_Level_Index(PALETTE_GREY, 123), GRAY_BASE + 248);
  int levels = 0;
  for (int e = 0; e < MAP_ENTRIES; e++) {
    const int c = MAP_BASE + e;
    levels += Is_Map_Level_Index(c);
    EXPECT_TRUE(Is_Map_Level_Index(Nearest_Level_Index(c)));
    EXPECT_LE(std::abs(Nearest_Level_Index(c) - c), 1) << e;
  }
  EXPECT_EQ(levels, 124);
  // A scale made now uses the levels there are.
  ColorScale scale;
  scale.Set(PALETTE_VIRIDIS, 0, 1, 0, 1, false);
  EXPECT_EQ(scale.levels(), 124);
  EXPECT_EQ(scale.Index(1.0), MAP_BASE + 255);
  EXPECT_TRUE(Is_Map_Level_Index(scale.Index(0.5)));
}

TEST_F(ColorScaleTest, ListenerHearsOnlyChanges) {
  static int heard;
  heard = 0;
  On_Palette_Levels_Changed([] { heard++; });
  EXPECT_FALSE(Use_Palette_Maps(1u << PALETTE_VIRIDIS)) << "without a limit nothing changes";
  Limit_Palette_Cells(249);
  EXPECT_TRUE(Use_Palette_Maps(1u << PALETTE_VIRIDIS | 1u << PALETTE_GREY));
  EXPECT_FALSE(Use_Palette_Maps(1u << PALETTE_VIRIDIS | 1u << PALETTE_GREY));
  EXPECT_TRUE(Use_Palette_Maps(1u << PALETTE_GREY));
  EXPECT_EQ(heard, 2);
  On_Palette_Levels_Changed(nullptr);
}

}  // namespace

namespace {

// Limits so far apart that high - low overflows still spread the values over
// the map: the ends take its end colours, the middle its middle, and a value
// a quarter of the way lies between them; for every kind of scale.
TEST_F(ColorScaleTest, ExtremeLimitsStillGiveAGradient) {
  const double big = 1.7e308, max = std::numeric_limits<double>::max();
  const struct {
    const char *name;
    int map;
    double low, high, center, gamma;
    bool diverging;
  } cases[] = {{"grey", PALETTE_GREY, -big, big, 0.0, 1.0, false},
               {"grey, whole range", PALETTE_GREY, -max, max, 0.0, 1.0, false},
               {"viridis, gamma 2", PALETTE_VIRIDIS, -big, big, 0.0, 2.0, false},
               {"diverging", PALETTE_COOL_WARM, -big, big, 0.0, 1.0, true},
               {"diverging, no centre", PALETTE_COOL_WARM, -big, big, NaN, 1.0, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    ColorScale scale;
    scale.Set(c.map, c.low, c.high, c.center, c.gamma, c.diverging);
    const int levels = scale.levels();
    EXPECT_EQ(scale.Index(c.low), scale.Level_Index(0));
    EXPECT_EQ(scale.Index(c.high), scale.Level_Index(levels - 1));
    EXPECT_EQ(scale.Index(-max), scale.Level_Index(0)) << "beyond the low limit";
    const int middle = scale.Index(0.0), quarter = scale.Index(c.high / 2);
    EXPECT_NE(middle, scale.Level_Index(0));
    EXPECT_NE(middle, scale.Level_Index(levels - 1));
    EXPECT_NE(quarter, middle);
    EXPECT_NE(quarter, scale.Level_Index(levels - 1));
  }
}

}  // namespace
