// Points found to lie on a raster in record order, as images come, and
// points that only nearly do.
#include <functional>

#include "render/raster_rows.h"
#include "render_test_support.h"

namespace {

class RasterRowsTest : public RenderTest {};

// More points than one core checks at a time, the last row short.
TEST_F(RasterRowsTest, OnlyPointsInRasterOrderAreARaster) {
  const int width = 300, n = width * 2000 + 123;
  const int32_t x_low = -5, y_low = 7;
  std::vector<Coordinate> xs(n), ys(n);
  const auto lay_out = [&] {
    for (int k = 0; k < n; k++)
      xs[k].integer = x_low + k % width, ys[k].integer = y_low + k / width;
  };
  const struct {
    const char *what;
    std::function<void()> change;
    int width;
  } cases[] = {
      {"a raster", [] {}, width},
      {"a point moved far on", [&] { xs[n - 70000].integer++; }, 0},
      {"the last point moved", [&] { ys[n - 1].integer++; }, 0},
      {"rows right to left",
       [&] {
         for (int k = 0; k < n; k++) xs[k].integer = -xs[k].integer;
       },
       0},
      {"one row too wide to keep",
       [&] {
         for (int k = 0; k < n; k++) xs[k].integer = k, ys[k].integer = 0;
       },
       0},
      {"rows too narrow to gain",
       [&] {
         for (int k = 0; k < n; k++) xs[k].integer = k % 50, ys[k].integer = k / 50;
       },
       0},
  };
  for (const auto &c : cases) {
    lay_out();
    c.change();
    fetch_count++;  // the columns changed in place
    const ShownPoints points(AxisColumn::Integers(xs.data()), AxisColumn::Integers(ys.data()),
                             AxisColumn(), n);
    const RasterRows raster = RasterRows::Of(points);
    EXPECT_EQ(raster.width, c.width) << c.what;
    if (c.width) {
      EXPECT_TRUE(raster.x_low == x_low && raster.y_low == y_low) << c.what;
    }
  }
  // Real columns hold no raster of integers.
  lay_out();
  fetch_count++;
  const ShownPoints reals(AxisColumn::Reals(xs.data()), AxisColumn::Reals(ys.data()), AxisColumn(),
                          n);
  EXPECT_EQ(RasterRows::Of(reals).width, 0);
}

}  // namespace
