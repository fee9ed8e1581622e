// Points drawn on every core: when only the canvas draws and it takes points
// from several threads, the 2D and 3D views must leave exactly the pixels of
// the points drawn one after another; with a document open, they stay in
// order on one thread. Also built with ThreadSanitizer.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <set>

#include "render/raster_rows.h"
#include "render_test_support.h"

namespace {

constexpr int S = 512;

// A canvas of colour indices that takes points from several threads at once
// when `concurrent` is set, as the in-memory canvas of the viewer does: each
// thread marks cells of its own, directly or through
// Draw_Points_Concurrently, and End colours them.
class GridCanvas : public RecordingCanvas {
 public:
  bool concurrent = true;
  std::atomic<int> concurrent_calls{0}, concurrent_points{0}, marks_given{0};
  int rectangles = 0;
  std::vector<uint8_t> cells = std::vector<uint8_t>(S * S, 0);

  void Clear() override { std::fill(cells.begin(), cells.end(), 0); }
  void Set_Foreground(int c) override { color_ = uint8_t(c + 1); }
  void Draw_Points(const CanvasPoint *p, int n) override {
    for (int k = 0; k < n; k++)
      if (On(p[k])) cells[p[k].y * S + p[k].x] = color_;
  }
  void Draw_Point(int x, int y) override { Fill_Rectangle(x, y, 1, 1); }
  void Fill_Rectangle(int x, int y, int w, int h) override {
    rectangles++;
    for (int j = std::max(y, 0); j < std::min(y + h, S); j++)
      for (int i = std::max(x, 0); i < std::min(x + w, S); i++) cells[j * S + i] = color_;
  }
  bool Begin_Concurrent_Points(int threads) override {
    // The byte after the pixels takes points off the canvas.
    marks_.assign(threads, std::vector<uint8_t>(S * S + 1, 0));
    return concurrent;
  }
  void Draw_Points_Concurrently(int thread, const CanvasPoint *p, int n) override {
    concurrent_calls++;
    concurrent_points += n;
    for (int k = 0; k < n; k++)
      if (On(p[k])) marks_[thread][p[k].y * S + p[k].x] = 1;
  }
  Pixel_Marks Concurrent_Marks(int thread) override {
    marks_given++;
    Pixel_Marks marks;
    marks.bytes = marks_[thread].data();
    marks.size = S;
    return marks;
  }
  void End_Concurrent_Points() override {
    for (const std::vector<uint8_t> &marks : marks_)
      for (int k = 0; k < S * S; k++)
        if (marks[k] > 1)
          ADD_FAILURE() << "a mark of " << int(marks[k]);
        else if (marks[k])
          cells[k] = color_;
  }

 private:
  uint8_t color_ = 0;
  std::vector<std::vector<uint8_t>> marks_;
  static bool On(CanvasPoint p) { return p.x >= 0 && p.y >= 0 && p.x < S && p.y < S; }
};

class ConcurrentPointsTest : public RenderTest {
 protected:
  GridCanvas grid;

  // Two files of 100,000 points each (several blocks and a partial one),
  // partly beyond the box, in two colours over each other.
  void Load_Clouds() {
    std::mt19937 random(17);
    std::uniform_real_distribution<double> u(-20.0, 120.0);
    for (int file = 0; file < 2; file++) {
      std::vector<std::vector<double>> points(100003);
      for (auto &p : points) p = {u(random), u(random), u(random)};
      Add({Real_Axis(0, 100), Real_Axis(0, 100), Real_Axis(0, 100)}, points);
    }
    Load();
    ASSERT_EQ(Fetch_Points_To_Display(), 1);
    gui[0].color_index = COLOR_RED;
    gui[1].color_index = COLOR_BLUE;
    canvas_drawn = &grid;
    print_info.output_on = 0;
  }

  // Two files of 100,000 points on a grid of W x H places, Integer columns,
  // in two colours: a band of places left empty in each, and some points
  // beyond the declared ranges.
  static constexpr int W = 300, H = 200;
  void Load_Grids() {
    std::mt19937 random(5);
    for (int file = 0; file < 2; file++) {
      std::vector<std::vector<double>> points;
      for (int k = 0; k < 100003; k++) {
        int x = int(random() % W), y = int(random() % H);
        if (x > 100 + 40 * file && x < 140 + 40 * file) continue;  // a band left empty
        if (k % 53 == 0) x = k % 2 ? -3 - k % 7 : W + k % 11;      // beyond the ranges
        if (k % 59 == 0) y = k % 2 ? -1 : H + 2;
        points.push_back({double(x), double(y), double(k % 256)});
      }
      Add({Integer_Axis(0, W - 1), Integer_Axis(0, H - 1), Integer_Axis(0, 255)}, points);
    }
    Load();
    ASSERT_EQ(Fetch_Points_To_Display(), 1);
    gui[0].color_index = COLOR_RED;
    gui[1].color_index = COLOR_BLUE;
    canvas_drawn = &grid;
    print_info.output_on = 0;
    configuration.frame_mode = FRAME_NONE;
  }

  // Two images of 250 x 160 pixels, row by row: one of Real intensities,
  // some not numbers, and one of Integer intensities, its last row short.
  void Load_Images() {
    std::mt19937 random(11);
    for (int file = 0; file < 2; file++) {
      std::vector<std::vector<double>> points;
      for (int y = 0; y < 160; y++)
        for (int x = 0; x < 250; x++) {
          const double z = file ? double(random() % 256) : (random() % 1000) / 10.0;
          points.push_back({double(x + 30 * file), double(y), x == y ? NAN : z});
        }
      if (file) points.resize(points.size() - 37);
      Add({Integer_Axis(0, 279), Integer_Axis(0, 159),
           file ? Integer_Axis(0, 255) : Real_Axis(0, 100)},
          points);
    }
    Load();
    ASSERT_EQ(Fetch_Points_To_Display(), 1);
    gui[0].color_index = COLOR_RED;
    gui[1].color_index = COLOR_BLUE;
    canvas_drawn = &grid;
    print_info.output_on = 0;
    configuration.frame_mode = FRAME_NONE;
  }

  void Expect_Orthographic_Marks(const std::string &what) {
    view.mode = VIEW_3D;
    configuration.projection_3D = PROJECTION_ORTHOGRAPHIC;
    configuration.XYprojection = XY_PROJECTION_NO;
    for (const Point3D &camera : {Point3D{0.3, 0.7, 4}, Point3D{1.2, -2.5, 3}, Point3D{0, 0, 2}}) {
      for (double zoom : {1.0, 3.0}) {
        Set_View_All(2);
        Set_Camera3D_Polar_Coordinates(camera.x, camera.y, camera.z);
        view.scale_3D *= zoom;
        const std::string view_name = what + " from " + std::to_string(camera.x) + " " +
                                      std::to_string(camera.y) + ", zoom " + std::to_string(zoom);
        const std::vector<uint8_t> in_order = Drawn(false, Visualize_30D);
        const std::vector<uint8_t> marked = Drawn(true, Visualize_30D);
        EXPECT_GT(grid.marks_given, 1) << view_name;
        EXPECT_EQ(grid.concurrent_calls, 0) << view_name;
        EXPECT_TRUE(in_order == marked) << view_name;
        EXPECT_GT(std::count(in_order.begin(), in_order.end(), uint8_t(COLOR_BLUE + 1)), 100)
            << view_name;
      }
    }
  }

  std::vector<uint8_t> Drawn(bool concurrent, void (*visualize)(Surface &)) {
    grid.concurrent = concurrent;
    grid.concurrent_calls = 0;
    grid.concurrent_points = 0;
    grid.marks_given = 0;
    visualize(View());
    return grid.cells;
  }
};

TEST_F(ConcurrentPointsTest, EveryCoreDrawsThePixelsOfOneThread) {
  Load_Clouds();
  const struct {
    const char *name;
    int mode, projection, xy_projection;
    void (*visualize)(Surface &);
  } views[] = {
      {"2D", VIEW_2D, PROJECTION_ORTHOGRAPHIC, XY_PROJECTION_NO, Visualize_20D},
      {"3D", VIEW_3D, PROJECTION_ORTHOGRAPHIC, XY_PROJECTION_NO, Visualize_30D},
      {"3D with a camera and the floor in its own colour", VIEW_3D, PROJECTION_PERSPECTIVE,
       XY_PROJECTION_OTHER_COLOR, Visualize_30D},
  };
  for (const auto &v : views) {
    view.mode = v.mode;
    configuration.projection_3D = v.projection;
    configuration.XYprojection = v.xy_projection;
    Set_View_All(2);
    const std::vector<uint8_t> in_order = Drawn(false, v.visualize);
    const std::vector<uint8_t> concurrently = Drawn(true, v.visualize);
    EXPECT_GT(grid.concurrent_calls + grid.marks_given, 1) << v.name;
    EXPECT_TRUE(in_order == concurrently) << v.name;
    EXPECT_GT(std::count(in_order.begin(), in_order.end(), uint8_t(COLOR_BLUE + 1)), 1000)
        << v.name << ": the later file lies over the earlier one";
  }
}

// Files whose x and y are Integer columns (images) are drawn from the places
// that hold points: the pixels of the points drawn one by one, with places
// left empty, points beyond the declared ranges, and views that take many
// places to a pixel, each place to many pixels, or part of the grid off the
// canvas.
TEST_F(ConcurrentPointsTest, IntegerGridsAreDrawnFromTheirPlaces) {
  Load_Grids();
  view.mode = VIEW_2D;
  const struct {
    const char *name;
    int frame_type;
    double cx, cy, scale;
  } views[] = {
      {"the whole grid, up right", FRAME_TYPE_UP_RIGHT, W / 2.0, H / 2.0, 0.7},
      {"the whole grid, down right", FRAME_TYPE_DOWN_RIGHT, W / 2.0, H / 2.0, 0.9},
      {"many places a pixel", FRAME_TYPE_UP_RIGHT, W / 2.0, H / 2.0, 0.13},
      {"many pixels a place, part off the canvas", FRAME_TYPE_UP_RIGHT, 20.0, 180.0, 37.0},
  };
  for (const auto &v : views) {
    configuration.frame_type_2D = v.frame_type;
    Use_2D_Window(v.cx, v.cy, v.scale, v.scale * 1.1);
    const std::vector<uint8_t> in_order = Drawn(false, Visualize_20D);
    const std::vector<uint8_t> from_places = Drawn(true, Visualize_20D);
    // 60,000 places a file: far fewer pixels than points reach the canvas.
    EXPECT_LT(grid.concurrent_points, 2 * 70000) << v.name << ": drawn point by point";
    EXPECT_TRUE(in_order == from_places) << v.name;
    EXPECT_GT(std::count(in_order.begin(), in_order.end(), uint8_t(COLOR_BLUE + 1)), 100) << v.name;
  }
}

// In 3D, orthographic points are marked on the canvas straight from the
// projection: the pixels of the points drawn one by one, for a grid of
// Integer columns and for a cloud of Real ones, seen from several sides, and
// zoomed in so that much of it is off the canvas.
TEST_F(ConcurrentPointsTest, OrthographicPointsAreMarkedWhereTheyProject) {
  Load_Grids();
  Expect_Orthographic_Marks("a grid");
}

TEST_F(ConcurrentPointsTest, OrthographicCloudsAreMarkedWhereTheyProject) {
  Load_Clouds();
  Expect_Orthographic_Marks("a cloud");
}

// Images are marked from their points' numbers and intensities alone.
TEST_F(ConcurrentPointsTest, OrthographicImagesAreMarkedWhereTheyProject) {
  Load_Images();
  for (int i = 0; i < 2; i++) ASSERT_EQ(RasterRows::Of(Shown_Points(&gui[i])).width, 250);
  Expect_Orthographic_Marks("an image");
}

// 2.5D Intensity pixel and Intensity point of images, while only the
// canvas draws, a canvas pixel at a time: the pixels of their cells drawn in
// order, zoomed out (many points a pixel), in and far in, either way up.
TEST_F(ConcurrentPointsTest, ImageCellsAreDrawnAPixelAtATime) {
  Load_Images();
  view.mode = VIEW_25D;
  for (int method : {METHOD_INTENSITY_PIXEL, METHOD_INTENSITY_POINT})
    for (int frame : {FRAME_TYPE_UP_RIGHT, FRAME_TYPE_DOWN_RIGHT})
      for (double scale : {0.3, 1.7, 40.0}) {
        gui[0].method = gui[1].method = method;
        configuration.frame_type_2D = frame;
        Use_2D_Window(140.0, 80.0, scale, scale * 1.3);
        print_info.output_on = 1;
        grid.rectangles = 0;
        Visualize_25D(View());
        const std::vector<uint8_t> in_order = grid.cells;
        const int boxes_in_order = grid.rectangles;
        print_info.output_on = 0;
        grid.rectangles = 0;
        Visualize_25D(View());
        const std::string what = "method " + std::to_string(method) + ", frame " +
                                 std::to_string(frame) + ", scale " + std::to_string(scale);
        EXPECT_TRUE(grid.cells == in_order) << what;
        EXPECT_GT(std::set<uint8_t>(in_order.begin(), in_order.end()).size(), 50u) << what;
        // A box a pixel, at most one a pixel for each of the two files.
        EXPECT_LE(grid.rectangles, 2 * S * S) << what;
        if (scale < 1.0) {
          EXPECT_LT(grid.rectangles, boxes_in_order / 4) << what << ": not a box a pixel";
        }
      }
}

// 2.5D Point marks of such files: while only the canvas draws, a mark for
// each canvas position, the same marks that reach the canvas as when a
// document draws them point by point.
TEST_F(ConcurrentPointsTest, PointMarksOfIntegerGridsAreDrawnOnceAPosition) {
  Load_Grids();
  view.mode = VIEW_25D;
  gui[0].method = gui[1].method = METHOD_POINT;
  const auto marks = [&](bool document) {
    print_info.output_on = document;
    grid.calls.clear();
    Visualize_25D(View());
    print_info.output_on = 0;
    std::vector<std::string> seen;  // the marks that reach the canvas, with their colours
    std::string color;
    for (const std::string &call : grid.calls) {
      if (call.compare(0, 3, "fg ") == 0) color = call;
      int x, y;
      if (std::sscanf(call.c_str(), "ellipse %d %d 3 3", &x, &y) == 2 && x >= -2 && y >= -2 &&
          x < S && y < S)
        seen.push_back(color + " " + call);
    }
    return seen;
  };
  for (double scale : {0.13, 0.9, 6.0}) {
    Use_2D_Window(W / 2.0, H / 2.0, scale, scale);
    std::vector<std::string> by_point = marks(true), by_position = marks(false);
    EXPECT_LT(by_position.size(), by_point.size() / 2) << scale;
    for (std::vector<std::string> *marks : {&by_point, &by_position}) {
      std::sort(marks->begin(), marks->end());
      marks->erase(std::unique(marks->begin(), marks->end()), marks->end());
    }
    EXPECT_TRUE(by_point == by_position) << scale;
  }
}

// 2.5D Intensity point: while only the canvas draws, the points' colours
// are computed on every core and reach the canvas as boxes of one pixel,
// still in the points' order: where points of different colours share a
// pixel, the last one's shows, as when a document takes them one by one.
TEST_F(ConcurrentPointsTest, IntensityPointsKeepTheirOrderOnTheCanvas) {
  Load_Grids();
  view.mode = VIEW_25D;
  gui[0].method = gui[1].method = METHOD_INTENSITY_POINT;
  for (double scale : {0.13, 0.9, 6.0}) {
    Use_2D_Window(W / 2.0, H / 2.0, scale, scale);
    print_info.output_on = 1;
    Visualize_25D(View());
    const std::vector<uint8_t> point_by_point = grid.cells;
    print_info.output_on = 0;
    Visualize_25D(View());
    EXPECT_TRUE(grid.cells == point_by_point) << scale;
    EXPECT_GT(std::set<uint8_t>(point_by_point.begin(), point_by_point.end()).size(), 100u)
        << scale << ": many colours";
  }
}

TEST_F(ConcurrentPointsTest, ADocumentKeepsThePointsInOrder) {
  Load_Clouds();
  print_info.output_on = 1;
  view.mode = VIEW_2D;
  Set_View_All(2);
  Drawn(true, Visualize_20D);
  EXPECT_EQ(grid.concurrent_calls, 0);
  EXPECT_EQ(Document().size() > 1000, true);
}

// 2.5D Intensity pixel: the cells of 100,000 points are computed on every
// core, and still reach the canvas and the document one by one in the
// points' order, each as the one-cell formula gives it.
TEST_F(ConcurrentPointsTest, CellsComputedOnEveryCoreArriveInOrder) {
  const int W = 400, H = 250;
  std::vector<std::vector<double>> points;
  for (int k = 0; k < W * H; k++) points.push_back({double(k % W), double(k / W), double(k % 256)});
  Add({Integer_Axis(0, W - 1), Integer_Axis(0, H - 1), Integer_Axis(0, 255)}, points);
  Load();
  ASSERT_EQ(Fetch_Points_To_Display(), 1);
  gui[0].method = METHOD_INTENSITY_PIXEL;
  view.mode = VIEW_25D;
  configuration.frame_mode = FRAME_NONE;
  Use_2D_Window(W / 2.0, H / 2.0, 1.2, 1.7);  // all on the canvas
  Visualize_25D(View());

  const PlaneProjection project = Current_Plane_Projection();
  const double px = datasets[0].axis[0].voronoi_r;
  const double py = configuration.frame_type_2D == FRAME_TYPE_UP_RIGHT
                        ? -datasets[0].axis[1].voronoi_r
                        : datasets[0].axis[1].voronoi_r;
  ASSERT_GT(px, 0.0);
  const std::vector<std::string> rects = canvas.With("rect");
  ASSERT_EQ(rects.size(), points.size());
  for (size_t k = 0; k < points.size(); k++) {
    double x1, y1, x2, y2;
    project(points[k][0] - px, points[k][1] - py, &x1, &y1);
    project(points[k][0] + px, points[k][1] + py, &x2, &y2);
    const std::string want =
        "rect " + RecordingCanvas::Four(To_Canvas_Coordinate(x1), To_Canvas_Coordinate(y1),
                                        To_Canvas_Coordinate(x2 - x1 + 1.0),
                                        To_Canvas_Coordinate(y2 - y1 + 1.0));
    ASSERT_EQ(rects[k], want) << "cell " << k;
  }
  EXPECT_EQ(Document().size(), points.size());  // a colour box a cell
}

}  // namespace
