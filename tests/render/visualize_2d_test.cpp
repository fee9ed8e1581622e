// The 2D view and its frame, on the canvas and in the document.
#include "render_test_support.h"
#include "support/same_text.h"

namespace {

// Colour line of the document for the frame and for files left at their default colour; RED is the
// line for files given COLOR_RED.
const std::string BLACK = "0.0000 0.0000 0.0000 setrgbcolor";
const std::string RED = "1.0000 0.0000 0.0000 setrgbcolor";

// Canvas expectations are the recorded calls in order; document expectations are its text lines. A
// frame or a set of points is one call on the canvas but one line per element in the document, so
// the two lists differ in length for the same drawing.
class Visualize2DTest : public RenderTest {
 protected:
  // The worked example: box (0,0)-(100,50) in the window fitted to it.
  void Load_Example(const std::vector<std::vector<double>> &points) {
    Add({Real_Axis(0, 100), Real_Axis(0, 50), Real_Axis(0, 1)}, points);
    Load();
    ASSERT_EQ(Fetch_Points_To_Display(), 1);
    // Centre (50,25) lands on pixel (256,256) at 5.12 pixels per unit, and Y grows upwards: x =
    // 256 + (0 - 50) * 5.12 = 0 and y = 256 - (0 - 25) * 5.12 = 384 for the data origin, (512,128)
    // for the opposite corner.
    Use_2D_Window(50, 25, 5.12, 5.12);
  }

  // Writes the view's box directly, so frame tests can choose it without loading any data.
  void Set_Box_2D(double x1, double y1, double x2, double y2) {
    view.box_min = {x1, y1, 0};
    view.box_max = {x2, y2, 0};
  }
};

TEST_F(Visualize2DTest, FrameExampleOnCanvasAndInDocument) {
  // The points sit on two opposite box corners, so their pixels must equal the ends of the frame
  // lines.
  Load_Example({{0, 0, 0}, {100, 50, 0}});
  gui[0].color_index = COLOR_RED;
  Visualize_20D(View());
  EXPECT_EQ(canvas.calls, (std::vector<std::string>{
                              "clear", "fg 7",
                              "segments (0,384)-(0,128) (0,384)-(512,384) (0,128)-(512,128) "
                              "(512,384)-(512,128)",
                              "fg 7", "text -8 398 O", "text 520 398 X", "text -8 124 Y", "fg 1",
                              "points (0,384) (512,128)"}));
  EXPECT_SAME_TEXT(Document(), (std::vector<std::string>{
                                   BLACK, "  0 384   0 128 segment", "  0 384 512 384 segment",
                                   "  0 128 512 128 segment", "512 384 512 128 segment", BLACK,
                                   "(O)  -8 398 text", "(X) 520 398 text", "(Y)  -8 124 text", RED,
                                   "  0 384 point", "512 128 point"}));
}

// A batch run has no canvas: the document alone, in the same order.
TEST_F(Visualize2DTest, BatchDocumentOrder) {
  Load_Example({{50, 25, 0}});
  // Dropped after loading, so the window set up above still gives the document its coordinates.
  canvas_drawn = nullptr;
  Visualize_20D(View());
  EXPECT_TRUE(canvas.calls.empty());
  EXPECT_SAME_TEXT(Document(), (std::vector<std::string>{
                                   BLACK, "  0 384   0 128 segment", "  0 384 512 384 segment",
                                   "  0 128 512 128 segment", "512 384 512 128 segment", BLACK,
                                   "(O)  -8 398 text", "(X) 520 398 text", "(Y)  -8 124 text",
                                   BLACK, "256 256 point"}));
}

// Draw2DBB is called directly, hence no "clear" in the expected calls.
TEST_F(Visualize2DTest, FrameModesAndFrameTypes) {
  struct Case {
    int frame_mode, frame_type;
    // Bounded axes end at this box: for x from 1 to 9 the ends are 256 - 49 * 5.12 = 5 and 256 -
    // 41 * 5.12 = 46. The Y axis is the line x = 0, outside 1..9, so it is dropped; with x from -1
    // it appears.
    Point3D lo, hi;
    std::vector<std::string> frame;  // canvas calls of Draw2DBB
  } cases[] = {
      {FRAME_BOX,
       0,
       {0, 0, 0},
       {100, 50, 0},
       {"fg 7",
        "segments (0,384)-(0,128) (0,384)-(512,384) (0,128)-(512,128) (512,384)-(512,128)"}},
      // "Down right": origin and X labels 2 above the upper edge, Y 16 below the lower.
      {FRAME_BOX_LABELS,
       1,
       {0, 0, 0},
       {100, 50, 0},
       {"fg 7", "segments (0,128)-(0,384) (0,128)-(512,128) (0,384)-(512,384) (512,128)-(512,384)",
        "fg 7", "text -8 126 O", "text 520 126 X", "text -8 400 Y"}},
      // Axes through the data origin across the whole canvas.
      {FRAME_AXES_LABELS,
       0,
       {0, 0, 0},
       {100, 50, 0},
       {"fg 7", "segments (0,0)-(0,512) (0,384)-(512,384)", "fg 7", "text -8 398 O",
        "text 520 398 X", "text -8 124 Y"}},
      {FRAME_AXES,
       0,
       {60, 30, 0},
       {100, 50, 0},
       {"fg 7", "segments (0,0)-(0,512) (0,384)-(512,384)"}},
      // Bounded axes: only the axis whose line the box contains.
      {FRAME_BOUNDED_AXES_LABELS,
       0,
       {1, -5, 0},
       {9, 5, 0},
       {"fg 7", "segments (5,384)-(46,384)", "fg 7", "text -8 398 O", "text 54 398 X",
        "text -8 354 Y"}},
      {FRAME_BOUNDED_AXES,
       0,
       {-1, -5, 0},
       {9, 5, 0},
       {"fg 7", "segments (0,410)-(0,358) (-5,384)-(46,384)"}},
      {FRAME_BOUNDED_AXES_LABELS,
       0,
       {1, 1, 0},
       {9, 5, 0},
       {"fg 7", "fg 7", "text -8 398 O", "text 54 398 X", "text -8 354 Y"}},
  };
  for (const Case &c : cases) {
    canvas.calls.clear();
    Use_2D_Window(50, 25, 5.12, 5.12);
    configuration.frame_mode = c.frame_mode;
    configuration.frame_type_2D = c.frame_type;
    Set_Box_2D(c.lo.x, c.lo.y, c.hi.x, c.hi.y);
    Draw2DBB(View(), COLOR_BLACK);
    EXPECT_EQ(canvas.calls, c.frame) << "frame mode " << c.frame_mode;
  }
}

TEST_F(Visualize2DTest, BoundedAxesWithoutSegmentInDocument) {
  Use_2D_Window(5, 0, 10, 10);
  configuration.frame_mode = FRAME_BOUNDED_AXES_LABELS;
  // Neither x = 0 nor y = 0 crosses this box, so no axis is left to draw.
  Set_Box_2D(1, 1, 9, 5);
  Draw2DBB(View(), COLOR_BLACK);
  const std::vector<std::string> doc = Document();
  // The frame colour, the label colour and the three labels; the colour is written even though no
  // segment follows it.
  ASSERT_EQ(doc.size(), 5u);
  EXPECT_EQ(doc[0], BLACK);
  EXPECT_EQ(doc[1], BLACK);
  EXPECT_EQ(doc[2].substr(0, 3), "(O)");
}

// The axes of mode 2 cross the canvas also when the origin is far outside:
// every frame segment is written, whatever its reach.
TEST_F(Visualize2DTest, AxesFarOutsideAreWrittenAndSaturated) {
  Use_2D_Window(1e6, 1e6, 10, 10);
  configuration.frame_mode = FRAME_AXES;
  // The box is 200 pixels wide around the canvas centre, while the origin projects about ten
  // million pixels away, beyond what 16 bits hold.
  Set_Box_2D(1e6 - 10, 1e6 - 10, 1e6 + 10, 1e6 + 10);
  Draw2DBB(View(), COLOR_BLACK);
  EXPECT_EQ(canvas.calls[1], "segments (-32768,0)-(-32768,512) (0,32767)-(512,32767)");
  EXPECT_SAME_TEXT(Document(), (std::vector<std::string>{BLACK, "-32768   0 -32768 512 segment",
                                                         "  0 32767 512 32767 segment"}));
}

// The file's colour is still set on both targets, but an empty file produces no points call.
TEST_F(Visualize2DTest, FrameNoneAndEmptyFile) {
  Add({Real_Axis(0, 100), Real_Axis(0, 50), Real_Axis(0, 1)}, {});
  Load();
  ASSERT_EQ(Fetch_Points_To_Display(), 1);
  configuration.frame_mode = FRAME_NONE;
  gui[0].color_index = COLOR_RED;
  Visualize_20D(View());
  EXPECT_EQ(canvas.calls, (std::vector<std::string>{"clear", "fg 1"}));
  EXPECT_SAME_TEXT(Document(), (std::vector<std::string>{RED}));
}

// Files in file order, each after its colour; hidden files not at all.
TEST_F(Visualize2DTest, FilesInOrderAndHiddenSkipped) {
  for (int i = 0; i < 3; i++) Add({Real_Axis(0, 100), Real_Axis(0, 50)}, {{double(i), 0}});
  Load();
  ASSERT_EQ(Fetch_Points_To_Display(), 1);
  // At one pixel per unit, file i lands at x = 256 + i, so the pixel as well as the colour tells
  // which file was drawn.
  Use_2D_Window(0, 0, 1, 1);
  configuration.frame_mode = FRAME_NONE;
  for (int i = 0; i < 3; i++) gui[i].color_index = i + 1;
  gui[1].show = 0;
  Visualize_20D(View());
  EXPECT_EQ(canvas.calls, (std::vector<std::string>{"clear", "fg 1", "points (256,256)", "fg 3",
                                                    "points (258,256)"}));
}

// Far and undefined points saturate instead of wrapping onto the canvas.
TEST_F(Visualize2DTest, CoordinatesBeyond16BitsAndNaN) {
  const double nan = std::nan("");
  Add({Real_Axis(-1e30, 1e30), Real_Axis(-1e30, 1e30)},
      {{1e6, -1e6}, {7000, 0}, {nan, 0}, {0, 1e30}});
  Load();
  ASSERT_EQ(Fetch_Points_To_Display(), 1);
  Use_2D_Window(0, 0, 10, 10);
  configuration.frame_mode = FRAME_NONE;
  Visualize_20D(View());
  // 7000 * 10 + 256 = 70256 is cut to 32767, and NaN becomes -32768. The canvas receives all four
  // points in their order.
  EXPECT_EQ(canvas.calls.back(), "points (32767,32767) (32767,256) (-32768,256) (256,-32768)");
  // Every point has a coordinate off the canvas, so the document keeps just the colour.
  EXPECT_SAME_TEXT(Document(), (std::vector<std::string>{BLACK}));
}

// Nothing is added or loaded, so all three views run without a file. The calls accumulate across
// them, and one check at the end covers all.
TEST_F(Visualize2DTest, NoRecordsDrawsOnlyTheFrame) {
  configuration.frame_mode = FRAME_BOX;
  Visualize_20D(View());
  Visualize_25D(View());
  Visualize_30D(View());
  EXPECT_EQ(canvas.With("points").size(), 0u);
}

}  // namespace
