// The 3D view: frames of the unit-cube example, XY projection, extremes.
#include "render_test_support.h"
#include "support/same_text.h"

namespace {

const std::string BLACK = "0.0000 0.0000 0.0000 setrgbcolor";
const std::string RED = "1.0000 0.0000 0.0000 setrgbcolor";
const std::string GREEN = "0.0000 1.0000 0.0000 setrgbcolor";

// The unit cube seen from the fitted camera (az -60, el 20 degrees), S = 512:
// the corners (0,0,0), (1,0,0), (0,1,0), (0,0,1) at (54,413), (310,464),
// (202,326), (54,136) as an independent computation gives them.
const std::vector<std::string> UNIT_CUBE_LABELS = {"fg 7", "text 46 405 O", "text 302 456 X",
                                                   "text 194 318 Y", "text 46 128 Z"};

class Visualize3DTest : public RenderTest {
 protected:
  // One file with Real axes 0..1 and the given points, fitted in 3D.
  void Load_Unit_Cube(const std::vector<std::vector<double>> &points) {
    Add({Real_Axis(0, 1), Real_Axis(0, 1), Real_Axis(0, 1)}, points);
    Load();
    ASSERT_EQ(Fetch_Points_To_Display(), 1);
    view.mode = VIEW_3D;
    Set_View_All(2);
  }

  std::vector<std::string> Frame_Calls() {
    canvas.calls.clear();
    Draw3DBB(View(), COLOR_BLACK);
    return canvas.calls;
  }
};

TEST_F(Visualize3DTest, UnitCubeBoxWithLabels) {
  Load_Unit_Cube({{0.5, 0.5, 0.5}});
  gui[0].color_index = COLOR_RED;
  Visualize_30D(View());
  std::vector<std::string> expected = {
      "clear", "fg 7",
      "segments (54,413)-(54,136) (54,413)-(202,326) (54,413)-(310,464) (54,136)-(202,48) "
      "(54,136)-(310,186) (310,464)-(310,186) (310,464)-(458,376) (202,326)-(202,48) "
      "(458,376)-(202,326) (458,376)-(458,99) (458,99)-(202,48) (458,99)-(310,186)"};
  expected.insert(expected.end(), UNIT_CUBE_LABELS.begin(), UNIT_CUBE_LABELS.end());
  expected.insert(expected.end(), {"fg 1", "points (256,256)"});
  EXPECT_EQ(canvas.calls, expected);

  const std::vector<std::string> doc = Document();
  ASSERT_EQ(doc.size(), 1u + 12 + 1 + 4 + 2);
  EXPECT_EQ(doc[0], BLACK);
  EXPECT_EQ(doc[1], " 54 413  54 136 segment");
  EXPECT_EQ(doc[13], BLACK);
  EXPECT_EQ(doc[14], "(O)  46 405 text");
  EXPECT_EQ(doc[17], "(Z)  46 128 text");
  EXPECT_EQ(doc[18], RED);
  EXPECT_EQ(doc[19], "256 256 point");

  configuration.frame_mode = FRAME_BOX;
  EXPECT_EQ(Frame_Calls().size(), 2u);  // the same lines, no labels
}

TEST_F(Visualize3DTest, BoundedAxes) {
  Load_Unit_Cube({});
  configuration.frame_mode = FRAME_BOUNDED_AXES_LABELS;
  std::vector<std::string> expected = {
      "fg 7", "segments (54,413)-(310,464) (54,413)-(202,326) (54,413)-(54,136)"};
  expected.insert(expected.end(), UNIT_CUBE_LABELS.begin(), UNIT_CUBE_LABELS.end());
  EXPECT_EQ(Frame_Calls(), expected);

  // A box away from the origin contains no axis: only the labels.
  view.box_min = {1, 1, 1};
  view.box_max = {2, 2, 2};
  Document();
  const std::vector<std::string> calls = Frame_Calls();
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[1], "fg 7");
  EXPECT_EQ(calls[2].substr(calls[2].size() - 2), " O");
  const std::vector<std::string> doc = Document();  // colour, no segment, labels
  ASSERT_EQ(doc.size(), 6u);
  EXPECT_EQ(doc[0], BLACK);
  EXPECT_EQ(doc[1], BLACK);

  configuration.frame_mode = FRAME_BOUNDED_AXES;
  view.box_min = {-1, 1, -1};  // contains only the y axis's line x = z = 0
  EXPECT_EQ(Frame_Calls().size(), 2u);
  EXPECT_EQ(canvas.calls[1].find("segments ("), 0u);
  EXPECT_EQ(canvas.calls[1].find(") ("), std::string::npos);  // a single segment
}

// Axes through the origin run 100 half-extents beyond the box: x from -50 to 51.
TEST_F(Visualize3DTest, AxesFarBeyondTheBox) {
  Load_Unit_Cube({});
  configuration.frame_mode = FRAME_AXES_LABELS;
  const std::vector<std::string> calls = Frame_Calls();
  ASSERT_EQ(calls.size(), 7u);
  EXPECT_EQ(calls[1].find("segments (-12746,-2114)-(13110,2991) "), 0u) << calls[1];
  // Labels sit at the box ends of the positive axes, as in the bounded mode.
  EXPECT_EQ(std::vector<std::string>(calls.begin() + 2, calls.end()), UNIT_CUBE_LABELS);

  // Zoomed in, the far ends saturate instead of wrapping.
  view.scale_3D *= 1000;
  for (const std::string &c : Frame_Calls()) {
    EXPECT_EQ(c.find("-32769"), std::string::npos);
    if (c.find("segments") == 0) {
      EXPECT_NE(c.find("-32768"), std::string::npos) << c;
    }
  }
}

TEST_F(Visualize3DTest, XYProjectionDocumentOrder) {
  Load_Unit_Cube({{0.5, 0.5, 0.5}, {1, 1, 1}});
  configuration.frame_mode = FRAME_NONE;
  gui[0].color_index = COLOR_RED;
  struct Case {
    int projection;
    std::vector<std::string> document, canvas;
  } cases[] = {
      {XY_PROJECTION_NO,
       {RED, "256 256 point", "458  99 point"},
       {"clear", "fg 1", "points (256,256) (458,99)"}},
      {XY_PROJECTION_SAME_COLOR,
       {RED, "256 256 point", "458  99 point", "256 395 point", "458 376 point"},
       {"clear", "fg 1", "points (256,256) (458,99)", "points (256,395) (458,376)"}},
      {XY_PROJECTION_OTHER_COLOR,
       {RED, "256 256 point", "458  99 point", GREEN, "256 395 point", "458 376 point"},
       {"clear", "fg 1", "points (256,256) (458,99)", "fg 2", "points (256,395) (458,376)"}},
  };
  configuration.XYprojection_color = COLOR_GREEN;
  for (const Case &c : cases) {
    canvas.calls.clear();
    configuration.XYprojection = c.projection;
    Visualize_30D(View());
    EXPECT_SAME_TEXT(Document(), c.document) << c.projection;
    EXPECT_EQ(canvas.calls, c.canvas) << c.projection;
  }
}

TEST_F(Visualize3DTest, ProjectionOfPointsOnTheFloorCoincides) {
  Load_Unit_Cube({{0, 0, 0}, {0.3, 0.7, 0}});
  configuration.frame_mode = FRAME_NONE;
  configuration.XYprojection = XY_PROJECTION_SAME_COLOR;
  Visualize_30D(View());
  const std::vector<std::string> points = canvas.With("points");
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0], points[1]);
}

TEST_F(Visualize3DTest, HiddenFilesAndFileOrder) {
  for (int i = 0; i < 3; i++)
    Add({Real_Axis(0, 1), Real_Axis(0, 1), Real_Axis(0, 1)}, {{0.5, 0.5, 0.5}});
  Load();
  ASSERT_EQ(Fetch_Points_To_Display(), 1);
  view.mode = VIEW_3D;
  Set_View_All(2);
  configuration.frame_mode = FRAME_NONE;
  for (int i = 0; i < 3; i++) gui[i].color_index = i + 1;
  gui[1].show = 0;
  Visualize_30D(View());
  EXPECT_EQ(canvas.calls, (std::vector<std::string>{"clear", "fg 1", "points (256,256)", "fg 3",
                                                    "points (256,256)"}));
}

// Perspective with points behind the camera, on it, or the camera on the
// centre: no crash and nothing wraps onto the canvas from beyond 16 bits.
TEST_F(Visualize3DTest, ExtremeCameras) {
  const double nan = std::nan("");
  Load_Unit_Cube({{0, 0, 0}, {1, 1, 1}, {0.5, 0.5, 0.5}, {nan, 0, 0}});
  configuration.XYprojection = XY_PROJECTION_SAME_COLOR;
  for (int projection = 0; projection <= 1; projection++) {
    configuration.projection_3D = projection;
    for (double distance : {0.0, 0.2, 1e-300, -3.0, 1e300}) {
      for (int frame = 0; frame <= 6; frame++) {
        configuration.frame_mode = frame;
        Set_Camera3D_Polar_Coordinates(0.3, -0.4, distance);
        Visualize_30D(View());
        view.scale_3D = 1e12;
        Visualize_30D(View());
        Set_View_All(2);
      }
    }
  }
  for (const std::string &c : canvas.calls) EXPECT_EQ(c.find("32769"), std::string::npos) << c;
}

}  // namespace
