// The selection panel: item creation, layout, refresh and callbacks, on a
// real (virtual) display for the font metrics.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/tape.h"
#include "render/file_color_scale.h"
#include "render/render_test_support.h"
#include "support/coloring_fixture.h"
#include "support/run_process.h"
#include "windows/selection_panel.h"
#include "windows/selection_panel_coloring.h"
#include "windows/update_display.h"

// After GoogleTest: the X headers define macros that clash with its names.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Button.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

namespace {

// Builds a real selection panel from small made-up datasets, then checks where its items sit, what
// they show and what their callbacks change. A fixture loads the datasets into the program's
// global state (evd, number_of_hqms, in_file, gui) and creates the items. A test then calls the
// reposition or refresh function, or fires a widget's callback by hand, and compares widgets,
// records and view with values worked out in the test. Redraws are noticed through a recording
// canvas, and messages through captured standard error or a log collector. Because that state is
// global, each fixture sets it up before building and clears it afterwards; layout and refresh
// need the items to exist first.
Fl_Widget *W_(Fl_Widget *item) { return static_cast<Fl_Widget *>(item); }
// Gives 1 for a marked box and 0 for an unmarked one. The cast is unchecked, so the item must
// really be an Fl_Button or a class derived from it.
int Mark(Fl_Widget *item) { return static_cast<Fl_Button *>(W_(item))->value(); }
// Gives the zero-based entry of a choice, or -1 when nothing is chosen. An Fl_Choice is not an
// Fl_Button, so Mark cannot be used on it.
int Position(Fl_Widget *item) { return static_cast<Fl_Choice *>(W_(item))->value(); }

// One input file as a test describes it. Build turns it into a dataset, with one axis per entry of
// axes; labels may be left empty, but must not be longer than axes, since they are written by
// index into the dataset's axes.
struct FileDef {
  const char *name;  // null: read from standard input
  std::vector<const char *> labels;
  std::vector<AxisDef> axes;
  // Each inner vector is one point with one number per axis. The default point of ones makes the
  // automatic colour limits 1 and 1, which some colouring tests rely on.
  std::vector<std::vector<double>> points = {};  // none: one point of ones
};

// Owns what the global pointers refer to while a test runs: evd points into datasets and in_file
// into names, so both vectors must outlive the panel and must not grow after Build.
class SelectionPanelTest : public ::testing::Test {
 protected:
  RecordingCanvas canvas;  // shows whether a callback redrew
  std::vector<EVD> datasets;
  std::vector<char *> names;
  Fl_Window *window = nullptr;
  Fl_Group *panel = nullptr;

  // The display is opened first because item widths come from font metrics. The globals are then
  // put to known values, so that the outcome of a test does not depend on which test ran before
  // it. 512 and 550 are the sizes Build uses for the panel; layout tests overwrite them later.
  void SetUp() override {
    fl_open_display();
    graphic_display_size = 512;
    selection_panel_width = 550;
    batch_on = 0;
    Reset_Configuration();
    Fill_Color_Table();
    view = ViewState{};
    print_info.output_on = 0;
    drawing_canvas = &canvas;
    Set_Log_Window(Collect_Log);
  }

  // The order matters: the widgets go first, then the records, while number_of_hqms still holds
  // the count that Free_GUI is given, then the datasets. The pointers are cleared last, so nothing
  // global refers to members of a fixture that is about to be destroyed.
  void TearDown() override {
    delete window;  // the items go with their window
    Free_GUI(number_of_hqms, gui);
    gui = nullptr;
    for (EVD &e : datasets) HQMFree(&e);
    evd = nullptr;
    number_of_hqms = 0;
    in_file = nullptr;
    drawing_canvas = nullptr;
    Set_Log_Window(nullptr);
  }

  // Loads the files and builds the panel as the main window does.
  void Build(const std::vector<FileDef> &files, bool from_stdin = false) {
    for (const FileDef &f : files) {
      datasets.emplace_back();
      Build_Dataset(&datasets.back(), f.axes,
                    f.points.empty()
                        ? std::vector<std::vector<double>>{std::vector<double>(f.axes.size(), 1.0)}
                        : f.points);
      // Labels replace those that Build_Dataset left, and are cut to HQM_TEXT_SIZE with the end
      // mark included. A file described without labels skips this loop.
      for (size_t a = 0; a < f.labels.size(); a++)
        std::snprintf(datasets.back().axis[a].axis_label, HQM_TEXT_SIZE, "%s", f.labels[a]);
      // A null name is pushed as it is, so that a single entry of in_file can stand for standard
      // input. The cast only fits the name to the type of in_file.
      names.push_back(const_cast<char *>(f.name));
    }
    // Taken only after the loop: adding a dataset or a name can move the vector's storage, which
    // would leave an earlier pointer dangling.
    evd = datasets.data();
    number_of_hqms = int(datasets.size());
    // With from_stdin the whole name array is missing, which differs from an array that holds a
    // null entry; the two cases have a test each.
    in_file = from_stdin ? nullptr : names.data();
    const int W = selection_panel_width, S = graphic_display_size;
    window = new Fl_Window(50, 50, S + W + 30, S + 140);
    // The window is still the current FLTK group here, so the panel becomes its child, and the
    // items made between begin and end become children of the panel. Deleting the window in
    // TearDown therefore deletes them too.
    panel = new Fl_Group(10, 10, W, S);
    panel->begin();
    ASSERT_EQ(Create_Selection_Panel(), 1);
    panel->end();
    window->end();
  }

  // FLTK gives a widget's position relative to its window, not its group. Taking off the panel's
  // own corner, at 10, 10, yields the coordinates the layout rules are written in.
  int X(Fl_Widget *item) const { return W_(item)->x() - panel->x(); }
  int Y(Fl_Widget *item) const { return W_(item)->y() - panel->y(); }
};

// Three axes with distinct ranges per axis, so that a change of axis changes
// the fitted view.
std::vector<AxisDef> Axes(int n) {
  // Axis a runs from 0 to 10 * (a + 1), so three axes end at 10, 20 and 30. The colouring tests
  // depend on the third one: its 0 and 30 are the expected Z range limits.
  std::vector<AxisDef> axes;
  for (int a = 0; a < n; a++) axes.push_back(Real_Axis(0, 10.0 * (a + 1)));
  return axes;
}

// The two files differ on purpose: three axes against two, a short against a long label, and X
// ranges ending at 10 and 100. The long label stretches the name column, and the ranges tell from
// the view's box which files were fetched.
const std::vector<FileDef> kTwoFiles = {
    {"first.hqm", {"x", "y", "intensity"}, Axes(3)},
    {"second.hqm",
     {"column", "a_rather_long_axis_label_here"},
     {Real_Axis(0, 100), Real_Axis(0, 200)}},
};

// -------------------------------------------------------------- creation ----

TEST_F(SelectionPanelTest, CreatesTitlesAndItemsWithTheirInitialValues) {
  // There is no refresh after Build, so this sees the items just as creation leaves them: the file
  // toggle is already marked, while the axis boxes are still unmarked and the choices stand at
  // entry 0.
  Build(kTwoFiles);
  const char *titles[] = {"X axis", "Y axis", "Z axis", "Z visualization", "Color"};
  Fl_Box *boxes[] = {X_title, Y_title, Z_title, V_title, C_title};
  for (int t = 0; t < 5; t++) {
    ASSERT_NE(boxes[t], nullptr);
    EXPECT_STREQ(boxes[t]->label(), titles[t]);
    EXPECT_EQ(boxes[t]->labelfont(), FL_HELVETICA_BOLD);
    EXPECT_GT(boxes[t]->w(), 0);
    EXPECT_EQ(boxes[t]->parent(), panel);
  }
  for (int i = 0; i < 2; i++) {
    const GuiRecord &r = gui[i];
    const FileItems &items = selection_items[i];
    EXPECT_EQ(Mark(items.file_toggle), 1);
    EXPECT_STREQ(static_cast<Fl_Input *>(W_(items.name_item))->value(), kTwoFiles[i].name);
    EXPECT_STREQ(static_cast<Fl_Input *>(W_(items.filler_item))->value(), "");
    for (int j = 0; j < r.num_of_axes; j++) {
      EXPECT_STREQ(W_(items.axis_name_items[j])->label(), kTwoFiles[i].labels[j]);
      EXPECT_EQ(W_(items.axis_name_items[j])->labelfont(), FL_HELVETICA);
      // A sum of 0 shows that none of the three boxes is marked. The default axes are in the
      // record, but appear in the boxes only once Refresh_Selection_Panel has run.
      EXPECT_EQ(Mark(items.X_boxes[j]) + Mark(items.Y_boxes[j]) + Mark(items.Z_boxes[j]), 0);
      EXPECT_EQ(W_(items.X_boxes[j])->label(), nullptr);
      auto *method = static_cast<Fl_Choice *>(W_(items.method_items[j]));
      auto *color = static_cast<Fl_Choice *>(W_(items.color_items[j]));
      EXPECT_EQ(method->value(), 0);
      EXPECT_EQ(color->value(), 0);
      // FLTK counts the terminating entry in size(), so 7 means six usable methods at positions 0
      // to 5, and 9 below means eight colours at 0 to 7. The callback tests use these positions,
      // such as 4 for the orientation segment and 7 for white.
      ASSERT_EQ(method->size(), 7);  // six entries and the end mark
      ASSERT_EQ(color->size(), 9);
      EXPECT_STREQ(method->menu()[4].label(), "Orientation segment");
      EXPECT_STREQ(color->menu()[7].label(), "White");
    }
  }
}

TEST_F(SelectionPanelTest, NameFieldIsEmptyForStandardInput) {
  // Standard input is the first of two files here, so in_file exists and holds a null for that
  // file alone; the other file's name must still be handled normally.
  Build({{nullptr, {"x", "y"}, Axes(2)}, {"b.hqm", {"x", "y"}, Axes(2)}});
  auto *stdin_name = static_cast<Fl_Input *>(W_(selection_items[0].name_item));
  EXPECT_STREQ(stdin_name->value(), "");
  EXPECT_EQ(stdin_name->maximum_size(), 15);
  // For the named file the limit equals the length of its name, the five characters of "b.hqm".
  EXPECT_EQ(static_cast<Fl_Input *>(W_(selection_items[1].name_item))->maximum_size(), 5);
}

TEST_F(SelectionPanelTest, NameFieldIsEmptyWithoutAnyFileNames) {
  // The name "ignored" is stored in names but never reaches the panel, because in_file itself is
  // null.
  Build({{"ignored", {"x", "y"}, Axes(2)}}, /*from_stdin=*/true);
  EXPECT_STREQ(static_cast<Fl_Input *>(W_(selection_items[0].name_item))->value(), "");
}

TEST_F(SelectionPanelTest, AxisLabelsAreShownLiterally) {
  Build({{"a.hqm", {"@x", "y&z"}, Axes(2)}});
  // fl_width measures with the current font, so the label font and size must be selected before
  // the expected width is taken.
  fl_font(FL_HELVETICA, 12);
  // Drawn as typed (no FLTK symbol), and measured as drawn.
  EXPECT_STREQ(W_(selection_items[0].axis_name_items[0])->label(), "@@x");
  // FLTK reads a single @ as the start of a symbol and draws a doubled one as a plain @. The label
  // is therefore "@@x", but its width must be that of the two characters seen, rounded to the
  // nearest pixel.
  EXPECT_EQ(W_(selection_items[0].axis_name_items[0])->w(), int(fl_width("@x") + 0.5));
}

// Uses no fixture, as no panel comes into being: the test sets the globals itself and has to reset
// them itself. After the failure gui must be null, so that nothing half-built is left to be used
// or freed.
TEST(SelectionPanel, ReportsRecordsThatCannotBeAllocated) {
  EVD broken;
  Build_Dataset(&broken, Axes(2), {});
  broken.num_of_dimensions = -1;  // a record cannot be made for it
  evd = &broken;
  number_of_hqms = 1;
  testing::internal::CaptureStderr();
  EXPECT_EQ(Create_Selection_Panel(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "REDUDUV error: failed to allocated GUI data structures.\n");
  EXPECT_EQ(gui, nullptr);
  // The dataset was built with two axes. The true count goes back in before HQMFree, so that the
  // release works on the dataset as it was built.
  broken.num_of_dimensions = 2;
  HQMFree(&broken);
  evd = nullptr;
  number_of_hqms = 0;
}

// ---------------------------------------------------------------- layout ----

// The panel's sizes as the layout derives them from the items.
struct Needs {
  // N is the widest file name field or axis label, and so the width of the left column. wV and wC
  // are the method and colour columns, each as wide as the larger of its title and its choice. h
  // is the height of the tallest item in an axis row.
  int N, wV, wC, h;
  // total is the least panel width and used the least height, both with no spare room between
  // items. gaps is the number of vertical gaps among which spare height is shared.
  long total, used, gaps;
};

// Works the sizes out from the finished widgets, so the tests do not depend on particular fonts.
// The method and colour choices of the first file stand for those of the others. Needs a built
// panel whose first file has at least one axis.
Needs Measure_Needs() {
  Needs n{};
  const FileItems &first = selection_items[0];
  // Each file takes one row for its name and one for each axis: for kTwoFiles 2 + 3 + 2 = 7.
  long rows = number_of_hqms;
  for (int i = 0; i < number_of_hqms; i++) {
    n.N = std::max(n.N, W_(selection_items[i].name_item)->w());
    for (int j = 0; j < gui[i].num_of_axes; j++)
      n.N = std::max(n.N, W_(selection_items[i].axis_name_items[j])->w());
    rows += gui[i].num_of_axes;
  }
  n.wV = std::max(V_title->w(), W_(first.method_items[0])->w());
  n.wC = std::max(C_title->w(), W_(first.color_items[0])->w());
  // The 10 is a margin of 5 pixels on the left and 5 on the right; used below has the same 10 for
  // top and bottom.
  n.total = n.N + 10 + X_title->w() + Y_title->w() + Z_title->w() + n.wV + n.wC;
  n.h = std::max({W_(first.axis_name_items[0])->h(), W_(first.X_boxes[0])->h(),
                  W_(first.method_items[0])->h(), W_(first.color_items[0])->h()});
  n.used = X_title->h() + rows * n.h + 10;
  // There are two gaps under the titles, one before each axis row and two between files, with none
  // after the last row. For kTwoFiles that is 2 + 3 + 2 + 2 = 9, the same as 7 rows plus 2 files.
  n.gaps = rows + number_of_hqms;
  return n;
}

struct LayoutCase {
  int extra_width;    // W - total
  double gap_target;  // S is chosen so that the vertical gap is about this
};

// GoogleTest finds this overload by the argument's type and uses it to describe a failing case;
// without it the raw bytes of the struct would be printed. The other PrintTo functions serve the
// same end.
void PrintTo(const LayoutCase &c, std::ostream *os) {
  *os << "W = total + " << c.extra_width << ", gap " << c.gap_target;
}

// Both layout tests, for the columns and rows and for the colouring items, run over the same
// widths and heights through this fixture.
class SelectionPanelLayout : public SelectionPanelTest,
                             public ::testing::WithParamInterface<LayoutCase> {};

// Builds at the default size, measures, then sets a size from the measurements and lays out again.
// The expected places are computed here step by step from the rules, so a change to the layout
// rules has to be made here as well.
TEST_P(SelectionPanelLayout, PlacesEveryItemByTheColumnAndRowRules) {
  Build(kTwoFiles);
  const Needs n = Measure_Needs();
  const int W = int(n.total) + GetParam().extra_width;
  // The height is cut to whole pixels, so the real gap is slightly below the target. A target of
  // 2.5 with 9 gaps gives 22 spare pixels, and thus a gap of 22 / 9, about 2.44, computed as v
  // below.
  const int S = int(n.used + GetParam().gap_target * n.gaps);
  selection_panel_width = W;
  graphic_display_size = S;
  ASSERT_EQ(Reposition_Selection_Items(), 1);

  // Spare width is shared by six gaps: one before each of the five columns and one after the last.
  // G drops the fraction, so 7 spare pixels give gaps of 1, and 61 give 10.
  const double g = (W - n.total) / 6.0;
  const int G = int(g);
  const double v = std::min((S - n.used) / double(n.gaps), 5.0);
  // Half of what the column is wider than its title, which centres the title over its choices. The
  // shift is 0 when the title is the wider one.
  const int v_shift = int(0.5 * (n.wV - V_title->w()));
  const int c_shift = int(0.5 * (n.wC - C_title->w()));
  const int tx[5] = {n.N + 5 + G, 0, 0, 0, 0};
  int xs[5] = {tx[0]};
  xs[1] = xs[0] + X_title->w() + G;
  xs[2] = xs[1] + Y_title->w() + G;
  xs[3] = xs[2] + Z_title->w() + G + v_shift;
  // The method title is followed by v_shift a second time, since its column extends as far to the
  // right of the title as to the left; the colour title then adds the shift of its own column.
  xs[4] = xs[3] + V_title->w() + v_shift + G + c_shift;
  Fl_Box *titles[5] = {X_title, Y_title, Z_title, V_title, C_title};
  for (int t = 0; t < 5; t++) {
    EXPECT_EQ(X(titles[t]), xs[t]) << t;
    EXPECT_EQ(Y(titles[t]), 5) << t;
  }
  // The left edge that puts an item of width w centrally under its title. A title 40 wide at 100
  // with a box 20 wide gives 100 + 20 - 10 = 110.
  auto under = [](Fl_Box *title, int x, double w) { return int(x + title->w() / 2.0 - w / 2.0); };

  // Kept as a double, and cut to whole pixels only in each comparison. Rounding after each row
  // instead would let the error add up over the rows when the gap is fractional.
  double y = 5 + X_title->h() + 2 * v;
  for (int i = 0; i < number_of_hqms; i++) {
    const GuiRecord &r = gui[i];
    const FileItems &items = selection_items[i];
    EXPECT_EQ(X(items.file_toggle), 5);
    EXPECT_EQ(Y(items.file_toggle), int(y) - 5);
    // The name field begins where the toggle ends, as the toggle starts at 5; the filler then
    // begins where the name ends and takes up the rest of the row.
    EXPECT_EQ(X(items.name_item), W_(items.file_toggle)->w() + 5);
    EXPECT_EQ(Y(items.name_item), int(y));
    EXPECT_EQ(X(items.filler_item), X(items.name_item) + W_(items.name_item)->w());
    EXPECT_EQ(X(items.filler_item) + W_(items.filler_item)->w(), W)
        << "the filler ends at the edge";
    for (int j = 0; j < r.num_of_axes; j++) {
      y += n.h + v;
      EXPECT_EQ(X(items.axis_name_items[j]), 5);
      EXPECT_EQ(Y(items.axis_name_items[j]), int(y));
      // Boxes and choices start 5 pixels higher than the axis name of their row, just as the file
      // toggle does against the file name. The 5 is added back after the row, so that the next one
      // starts from the true position.
      y -= 5;
      Fl_Widget *const row[5] = {items.X_boxes[j], items.Y_boxes[j], items.Z_boxes[j],
                                 items.method_items[j], items.color_items[j]};
      // For the last two columns the column width is used, not the width of the choice itself,
      // because the title was centred by that same width.
      const double widths[5] = {double(W_(row[0])->w()), double(W_(row[1])->w()),
                                double(W_(row[2])->w()), double(n.wV), double(n.wC)};
      for (int c = 0; c < 5; c++) {
        EXPECT_EQ(X(row[c]), under(titles[c], xs[c], widths[c])) << i << " " << j << " " << c;
        EXPECT_EQ(Y(row[c]), int(y)) << i << " " << j << " " << c;
      }
      y += 5;
    }
    y += n.h + 2 * v;
  }
  // With no spare width the colour column ends 5 pixels inside the panel.
  if (GetParam().extra_width == 0) {
    EXPECT_NEAR(X(selection_items[0].color_items[0]) + n.wC, W - 5, 1);
  }
  // The gap between rows never exceeds 5 pixels, so spare height stays below.
  EXPECT_LE(Y(selection_items[0].axis_name_items[1]) - Y(selection_items[0].axis_name_items[0]),
            n.h + 5);
}

INSTANTIATE_TEST_SUITE_P(SelectionPanel, SelectionPanelLayout,
                         ::testing::Values(LayoutCase{0, 0.0},       // both gaps exactly 0
                                           LayoutCase{7, 2.5},       // fractional gaps
                                           LayoutCase{61, 4.9},      // G = 10
                                           LayoutCase{300, 40.0}));  // gap capped at 5

// A positive number makes the panel that many pixels too small, and a negative one leaves room to
// spare: -100 is 100 pixels more than needed, so that the other direction alone causes the
// refusal.
struct RefusalCase {
  int width_short, height_short;  // pixels missing
  const char *advice;             // "-s" or "-d"
};

void PrintTo(const RefusalCase &c, std::ostream *os) {
  *os << c.width_short << " px too narrow, " << c.height_short << " px too low";
}

class SelectionPanelRefusal : public SelectionPanelTest,
                              public ::testing::WithParamInterface<RefusalCase> {};

// One missing pixel is enough for a refusal, and the message must name the exact size that
// Measure_Needs finds.
TEST_P(SelectionPanelRefusal, NamesTheOptionAndTheSizeNeeded) {
  Build(kTwoFiles);
  const Needs n = Measure_Needs();
  selection_panel_width = int(n.total) - GetParam().width_short;
  graphic_display_size = int(n.used) - GetParam().height_short;
  // Remembered to show that a refused layout leaves the items where they were, so the panel stays
  // usable at its former arrangement.
  const int title_x = X_title->x();
  testing::internal::CaptureStderr();
  EXPECT_EQ(Reposition_Selection_Items(), 0);
  const std::string advice =
      std::string(GetParam().advice) == "-s"
          ? "               Use -s to increase selection panel size to at least " +
                std::to_string(n.total) + " pixels\n"
          : "               Use -d to increase display size to at least " + std::to_string(n.used) +
                " pixels\n";
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "REDUDUV error: can't squeeze all GUI elementsinto display.\n" + advice);
  EXPECT_EQ(X_title->x(), title_x) << "nothing is moved";
}

// The third case lacks a pixel both ways but expects the advice for the width alone, which pins
// the order of the two checks.
INSTANTIATE_TEST_SUITE_P(SelectionPanel, SelectionPanelRefusal,
                         ::testing::Values(RefusalCase{1, -100, "-s"}, RefusalCase{-100, 1, "-d"},
                                           RefusalCase{1, 1, "-s"}));  // width is tested first

// Files that need a higher canvas than the largest (32767 pixels): the
// advice says they cannot fit instead of naming a size that would be
// refused. Just within the largest, the size is named.
struct BeyondLargestCase {
  int axes;     // of the one file
  bool beyond;  // they need more than 32767 pixels
  const char *advice;
};

void PrintTo(const BeyondLargestCase &c, std::ostream *os) { *os << c.axes << " axes"; }

// The one file is given no labels and gets its height from its number of axes alone.
class SelectionPanelBeyondLargest : public SelectionPanelTest,
                                    public ::testing::WithParamInterface<BeyondLargestCase> {};

TEST_P(SelectionPanelBeyondLargest, SaysTheyCannotFit) {
  Build({FileDef{"many.hqm", {}, Axes(GetParam().axes)}});
  const Needs n = Measure_Needs();
  // Row height depends on the fonts, so this first makes sure that the number of axes really falls
  // on the intended side of the limit. With 3000 axes there are 3001 rows, which pass 32767 pixels
  // once a row is 11 high.
  ASSERT_EQ(n.used > 32767, GetParam().beyond) << n.used;
  // In the beyond case even the largest size is too low; in the other the display is just one
  // pixel short, so a size can still be named.
  graphic_display_size = GetParam().beyond ? 32767 : int(n.used) - 1;
  testing::internal::CaptureStderr();
  EXPECT_EQ(Reposition_Selection_Items(), 0);
  std::string advice = GetParam().advice;
  // The table holds only the fixed start of this advice, since the number depends on the measured
  // fonts.
  if (!GetParam().beyond) advice += std::to_string(n.used) + " pixels\n";
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "REDUDUV error: can't squeeze all GUI elementsinto display.\n" + advice);
}

INSTANTIATE_TEST_SUITE_P(
    SelectionPanel, SelectionPanelBeyondLargest,
    ::testing::Values(
        BeyondLargestCase{3000, true,
                          "               Even the largest display (-d 32767) can't hold them\n"},
        BeyondLargestCase{1000, false,
                          "               Use -d to increase display size to at least "}));

// One file has 400 axes and 99 have three, which makes 697 axis rows and 100 file rows. Refused
// layout must not stop the later refresh from reaching the very last row.
TEST_F(SelectionPanelTest, ManyFilesWithHundredsOfAxesAreRefusedNotCrashed) {
  std::vector<FileDef> files(100, FileDef{"f.hqm", {}, Axes(3)});
  files[0].axes = Axes(400);
  Build(files);
  testing::internal::CaptureStderr();
  EXPECT_EQ(Reposition_Selection_Items(), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Use -d to increase display size"),
            std::string::npos);
  view.mode = VIEW_25D;
  Refresh_Selection_Panel();
  // Row 2 is the default Z axis of the last file, and in 2.5D the method choice is active on that
  // row. This shows that the refresh went through to the end of the items.
  EXPECT_TRUE(W_(selection_items[99].method_items[2])->active());
}

TEST_F(SelectionPanelTest, ADefaultSizedPanelHoldsTheBundledExamples) {
  // Five files with 3, 3, 3, 3 and 4 axes, as `reduduv examples/*.hqm` opens.
  std::vector<FileDef> files(4, FileDef{"orientation.hqm", {"x", "y", "theta"}, Axes(3)});
  files.push_back({"mixed.hqm", {"column", "signal", "level", "scale"}, Axes(4)});
  // Needs 5 file rows and 16 axis rows to fit the 550 by 512 panel from SetUp, with the fonts of
  // the display in use.
  Build(files);
  EXPECT_EQ(Reposition_Selection_Items(), 1);
}

// --------------------------------------------------------------- refresh ----

struct RefreshCase {
  int mode, axes, show;
  // Per row, activity of X box, Y box, Z box, method, colour ('1' active).
  std::vector<const char *> rows;
};

void PrintTo(const RefreshCase &c, std::ostream *os) {
  *os << "mode " << c.mode << ", " << c.axes << " axes, show " << c.show;
}

class SelectionPanelRefresh : public SelectionPanelTest,
                              public ::testing::WithParamInterface<RefreshCase> {};

// The record is changed directly, without callbacks, so the refresh alone must carry it to the
// items. Entries 3 and 5 differ from the 0 that creation leaves, so an item that was not refreshed
// shows up.
TEST_P(SelectionPanelRefresh, ShowsTheRecordAndEnablesWhatTheModeUses) {
  const RefreshCase &c = GetParam();
  Build({{"a.hqm", {}, Axes(c.axes)}});
  GuiRecord &r = gui[0];
  const FileItems &items = selection_items[0];
  r.show = c.show;
  r.method_choice = 3;
  r.color_choice = 5;
  view.mode = c.mode;
  Refresh_Selection_Panel();
  EXPECT_EQ(Mark(items.file_toggle), c.show);
  // The toggle has to stay active even for a hidden file, as it is the way to show the file again.
  EXPECT_TRUE(W_(items.file_toggle)->active());
  for (int j = 0; j < c.axes; j++) {
    // The marks are compared in the hidden cases too: hiding a file greys its boxes out but does
    // not clear the chosen axes.
    EXPECT_EQ(Mark(items.X_boxes[j]), j == r.X_axis);
    EXPECT_EQ(Mark(items.Y_boxes[j]), j == r.Y_axis);
    EXPECT_EQ(Mark(items.Z_boxes[j]), j == r.Z_axis);
    EXPECT_EQ(Position(items.method_items[j]), 3);
    EXPECT_EQ(Position(items.color_items[j]), 5);
    std::string active;
    for (Fl_Widget *item : {items.X_boxes[j], items.Y_boxes[j], items.Z_boxes[j],
                            items.method_items[j], items.color_items[j]})
      active += W_(item)->active() ? '1' : '0';
    EXPECT_EQ(active, c.rows[j]) << "row " << j;
  }
}

// Defaults: X axis 0, Y axis 1, Z axis 2 (1 with two axes).
INSTANTIATE_TEST_SUITE_P(
    SelectionPanel, SelectionPanelRefresh,
    ::testing::Values(RefreshCase{0, 3, 1, {"11001", "11001", "11000"}},
                      RefreshCase{1, 3, 1, {"11100", "11100", "11111"}},
                      RefreshCase{2, 3, 1, {"11100", "11100", "11101"}},
                      RefreshCase{7, 3, 1, {"11100", "11100", "11101"}},  // unknown mode
                      RefreshCase{0, 2, 1, {"11001", "11001"}},
                      RefreshCase{1, 2, 1, {"11000", "11000"}},
                      RefreshCase{2, 2, 1, {"11000", "11000"}},
                      RefreshCase{0, 3, 0, {"00000", "00000", "00000"}},
                      RefreshCase{1, 3, 0, {"00000", "00000", "00000"}}));

// Sets axes that differ from the defaults, with X and Y on the same row, to show that marks follow
// the record and that the columns do not exclude each other.
TEST_F(SelectionPanelTest, RefreshMarksTheChosenAxesOnly) {
  Build(kTwoFiles);
  gui[0].X_axis = 2;
  gui[0].Y_axis = 2;  // two roles may share an axis
  gui[0].Z_axis = 0;
  Refresh_Selection_Panel();
  for (int j = 0; j < 3; j++) {
    EXPECT_EQ(Mark(selection_items[0].X_boxes[j]), j == 2);
    EXPECT_EQ(Mark(selection_items[0].Y_boxes[j]), j == 2);
    EXPECT_EQ(Mark(selection_items[0].Z_boxes[j]), j == 0);
  }
  EXPECT_EQ(Mark(selection_items[1].X_boxes[0]), 1) << "the other file keeps its own axes";
}

// ------------------------------------------------------------- callbacks ----

class SelectionPanelCallbacks : public SelectionPanelTest {
 protected:
  void SetUp() override {
    SelectionPanelTest::SetUp();
    Build(kTwoFiles);
    Refresh_Selection_Panel();
    Fetch_Points_To_Display();
    Set_View_All(2);
    canvas.calls.clear();
  }
  bool Redrawn() const { return !canvas.calls.empty(); }
  // Marks the view so that a refit or a refetch shows.
  static void Mark_View() {
    // Neither value can result from the data here: the boxes of these files end at positive
    // numbers, so -1 surviving in box_max means that no fetch took place. A refit likewise
    // overwrites the 123 and 456.
    view.scale_2D = {123.0, 456.0};
    view.box_max = {-1.0, -1.0, -1.0};
  }
  static bool Refitted() { return view.scale_2D.x != 123.0 || view.scale_2D.y != 456.0; }
  static bool Refetched() { return view.box_max.x != -1.0; }
  // Clicks a check box: FLTK flips it, then calls back.
  static void Click(Fl_Widget *box) {
    auto *b = static_cast<Fl_Button *>(W_(box));
    // do_callback only runs the callback and does not flip the button as a real click does, so the
    // new value has to be set first for the callback to read.
    b->value(!b->value());
    b->do_callback();
  }
  static void Choose(Fl_Widget *choice, int position) {
    // Setting the value alone does not run the callback, unlike a choice made with the mouse, so
    // it is called explicitly.
    static_cast<Fl_Choice *>(W_(choice))->value(position);
    W_(choice)->do_callback();
  }
};

// A toggle has to refetch, because the set of shown points changes, but it keeps the user's zoom.
// Box X goes from 100 to 10 when the second file is hidden, and back to 100 when it returns.
TEST_F(SelectionPanelCallbacks, FileToggleRefetchesButKeepsTheView) {
  EXPECT_EQ(view.box_max.x, 100.0);
  Mark_View();
  Click(selection_items[1].file_toggle);  // hide the second file
  EXPECT_EQ(gui[1].show, 0);
  EXPECT_EQ(gui[0].show, 1);
  EXPECT_FALSE(W_(selection_items[1].X_boxes[0])->active());
  EXPECT_TRUE(W_(selection_items[1].file_toggle)->active());
  EXPECT_EQ(view.box_max.x, 10.0) << "the box covers the shown file only";
  EXPECT_FALSE(Refitted());
  EXPECT_TRUE(Redrawn());
  Click(selection_items[1].file_toggle);
  EXPECT_EQ(gui[1].show, 1);
  EXPECT_EQ(view.box_max.x, 100.0);
}

// The cases build on each other. From X, Y, Z = 0, 1, 2, a click on Y in row 2 gives 0, 2, 2, then
// X in row 2 gives 2, 2, 2, and Z in row 0 gives 2, 2, 0.
TEST_F(SelectionPanelCallbacks, AxisBoxesChooseTheAxisAndRefitTheView) {
  struct {
    int row;
    char role;
    int X, Y, Z;
  } cases[] = {{2, 'Y', 0, 2, 2}, {2, 'X', 2, 2, 2}, {0, 'Z', 2, 2, 0}, {0, 'Z', 2, 2, 0}};
  for (const auto &c : cases) {
    canvas.calls.clear();
    Mark_View();
    GuiRecord &r = gui[0];
    const FileItems &items = selection_items[0];
    Click(c.role == 'X'   ? items.X_boxes[c.row]
          : c.role == 'Y' ? items.Y_boxes[c.row]
                          : items.Z_boxes[c.row]);
    EXPECT_EQ(r.X_axis, c.X);
    EXPECT_EQ(r.Y_axis, c.Y);
    EXPECT_EQ(r.Z_axis, c.Z);
    for (int j = 0; j < 3; j++) {  // each column acts as a radio group
      EXPECT_EQ(Mark(items.X_boxes[j]), j == c.X);
      EXPECT_EQ(Mark(items.Y_boxes[j]), j == c.Y);
      EXPECT_EQ(Mark(items.Z_boxes[j]), j == c.Z);
    }
    EXPECT_TRUE(Redrawn());
    EXPECT_TRUE(Refetched());
    EXPECT_TRUE(Refitted());
  }
  EXPECT_EQ(gui[1].X_axis, 0);
  EXPECT_EQ(gui[1].Y_axis, 1);
}

// Method and colour belong to a file, not to an axis, so a choice on one row must appear on the
// file's other rows. They change how points are drawn, not which ones, hence a redraw with neither
// refit nor refetch.
TEST_F(SelectionPanelCallbacks, ChoicesSetTheFilesMethodAndColourOnly) {
  view.mode = VIEW_25D;
  Mark_View();
  Choose(selection_items[0].method_items[2], 4);
  EXPECT_EQ(gui[0].method_choice, 4);
  EXPECT_EQ(gui[0].method, METHOD_ORIENTATION_SEGMENT);
  EXPECT_TRUE(Redrawn());
  Choose(selection_items[0].color_items[0], 7);  // any row of the file
  EXPECT_EQ(gui[0].color_choice, 7);
  EXPECT_EQ(gui[0].color_index, COLOR_WHITE);
  Choose(selection_items[1].color_items[1], 1);
  EXPECT_EQ(gui[1].color_index, COLOR_RED);
  EXPECT_EQ(gui[0].color_index, COLOR_WHITE);
  EXPECT_EQ(gui[1].method, 0);
  for (int j = 0; j < 3; j++) {  // every row shows the file's values
    EXPECT_EQ(Position(selection_items[0].method_items[j]), 4);
    EXPECT_EQ(Position(selection_items[0].color_items[j]), 7);
  }
  EXPECT_FALSE(Refitted());
  EXPECT_FALSE(Refetched());
}

// The callbacks find the record by looking for the item among the panel's own. A button outside
// the panel, an item of another kind and a position of -1 must each leave the records alone.
TEST_F(SelectionPanelCallbacks, ForeignItemsChangeNoRecord) {
  Fl_Button stranger(0, 0, 10, 10);
  stranger.value(0);
  CB_Change_File_Selection(&stranger);
  CB_Change_Radio_Selection(&stranger);
  CB_Change_Visualization_Selection(
      selection_items[0].X_boxes[0] ? W_(selection_items[0].X_boxes[0]) : nullptr, 2);
  CB_Change_Color_Selection(W_(selection_items[0].color_items[0]), -1);  // no entry chosen
  EXPECT_EQ(gui[0].show, 1);
  EXPECT_EQ(gui[0].method_choice, 0);
  EXPECT_EQ(gui[0].color_choice, 0);
  EXPECT_EQ(gui[0].color_index, COLOR_BLACK);
}

// ------------------------------------------------------------- colouring ----

// The file's colouring items in their row order.
std::vector<Fl_Widget *> Coloring_Row(int file) {
  const ColoringItems *c = Coloring_Items_Of(file);
  if (!c) return {};
  return {c->menu, c->low, c->high, c->auto_button, c->gamma, c->center};
}

// They sit on the file row after the name, in order without overlapping,
// inside the panel, whatever the spare width.
TEST_P(SelectionPanelLayout, PlacesTheColoringItemsOnTheFileRow) {
  Build(kTwoFiles);
  const Needs n = Measure_Needs();
  selection_panel_width = int(n.total) + GetParam().extra_width;
  graphic_display_size = int(n.used + GetParam().gap_target * n.gaps);
  ASSERT_EQ(Reposition_Selection_Items(), 1);
  for (int i = 0; i < number_of_hqms; i++) {
    const std::vector<Fl_Widget *> row = Coloring_Row(i);
    ASSERT_EQ(row.size(), 6u);
    // Moves along the row as the right end of the previous item. Each item must start strictly
    // beyond it, and after the last one 5 pixels of the panel must remain.
    int right = X(selection_items[i].name_item) + W_(selection_items[i].name_item)->w();
    for (Fl_Widget *item : row) {
      EXPECT_GT(X(item), right) << i;
      EXPECT_EQ(Y(item), Y(selection_items[i].name_item)) << i;
      EXPECT_EQ(item->h(), W_(selection_items[i].name_item)->h()) << i;
      right = X(item) + item->w();
    }
    EXPECT_LE(right, selection_panel_width - 5) << i;
  }
}

// A panel too narrow for the file row (short names, so the axis rows need
// less) is refused with the width the file row needs; at that width it fits.
TEST_F(SelectionPanelTest, TooNarrowForTheFileRowIsRefused) {
  Build({{"a.hqm", {"x", "y", "z"}, Axes(3)}});
  const Needs n = Measure_Needs();
  // The first layout is far wider than needed, just to read where the last item ends. Adding the
  // margin of 5 gives the least width. This works because the row's items do not spread out with
  // spare width.
  selection_panel_width = 4000;
  graphic_display_size = 512;
  ASSERT_EQ(Reposition_Selection_Items(), 1);
  const int row_end = X(Coloring_Row(0).back()) + Coloring_Row(0).back()->w() + 5;
  // Otherwise the axis rows would cause the refusal and the message would name their width
  // instead.
  ASSERT_GT(row_end, n.total) << "the file row is the wider one here";
  selection_panel_width = row_end - 1;
  testing::internal::CaptureStderr();
  EXPECT_EQ(Reposition_Selection_Items(), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "REDUDUV error: can't squeeze all GUI elementsinto display.\n"
            "               Use -s to increase selection panel size to at least " +
                std::to_string(row_end) + " pixels\n");
  selection_panel_width = row_end;
  EXPECT_EQ(Reposition_Selection_Items(), 1);
}

// One state of the first file's record, with what its colouring items must then show. Inactive
// fields still show their values, so texts are given for them too.
struct ColoringRefreshCase {
  const char *name;
  int mode, method, show;
  FileColoring coloring;
  const char *active;  // menu, low, high, Auto, gamma, centre ('1' active)
  const char *label;   // the menu button's
  const char *low, *high, *gamma, *center;
};

// The first file's Z axis ranges over 0 to 30.
const ColoringRefreshCase kColoringRefreshCases[] = {
    {"grey pixels", 1, METHOD_INTENSITY_PIXEL, 1, FileColoring(), "111110", "Grey", "0", "30", "1",
     "0.5"},
    {"diverging, manual limits", 1, METHOD_INTENSITY_DISK, 1,
     Make_Coloring(PALETTE_COOL_WARM, LIMITS_MANUAL, -1, 3, 1.5, 2.5, 0, 2), "111111", "Diverging",
     "-1", "3", "2.5", "1.5"},
    {"automatic limits", 1, METHOD_INTENSITY_POINT, 1,
     Make_Coloring(PALETTE_MAGMA, LIMITS_AUTO, -1, 3, 1.5, 1, 0, 0), "111110", "Magma", "1", "1",
     "1", "1.5"},
    {"orientations by angle", 1, METHOD_ORIENTATION_ARROW, 1,
     Make_Coloring(PALETTE_VIRIDIS, LIMITS_Z_RANGE, 0, 1, 0.5, 1, ANGLE_COLOR_DIRECTED, 1),
     "100000", "Directed", "0", "30", "1", "0.5"},
    {"points", 1, METHOD_POINT, 1, FileColoring(), "100000", "Grey", "0", "30", "1", "0.5"},
    {"2D", 0, METHOD_INTENSITY_PIXEL, 1, FileColoring(), "000000", "Grey", "0", "30", "1", "0.5"},
    {"3D", 2, METHOD_INTENSITY_PIXEL, 1, FileColoring(), "000000", "Grey", "0", "30", "1", "0.5"},
    {"hidden", 1, METHOD_INTENSITY_PIXEL, 0, FileColoring(), "000000", "Grey", "0", "30", "1",
     "0.5"},
};

// The cases share one panel and one record; each sets mode, method, visibility and colouring anew,
// so nothing carries over. The centre is active only for the diverging map, and the numbers not at
// all when the method colours by angle or draws plain points.
TEST_F(SelectionPanelTest, ColoringItemsShowTheRecordAndEnableWhatTheMethodUses) {
  Build(kTwoFiles);
  for (const ColoringRefreshCase &c : kColoringRefreshCases) {
    SCOPED_TRACE(c.name);
    GuiRecord &r = gui[0];
    view.mode = c.mode;
    r.method = r.method_choice = c.method;
    r.show = c.show;
    r.coloring = c.coloring;
    // The automatic limits are the shown points' own.
    Fetch_Points_To_Display();
    Refresh_Selection_Panel();
    const ColoringItems &items = *Coloring_Items_Of(0);
    std::string active;
    for (Fl_Widget *item : Coloring_Row(0)) active += item->active() ? '1' : '0';
    EXPECT_EQ(active, c.active);
    EXPECT_STREQ(items.menu->label(), c.label);
    EXPECT_STREQ(items.low->value(), c.low);
    EXPECT_STREQ(items.high->value(), c.high);
    EXPECT_STREQ(items.gamma->value(), c.gamma);
    EXPECT_STREQ(items.center->value(), c.center);
    // The menu marks one entry in each of its four groups.
    std::vector<int> marked;
    // Comparing the whole list checks both that each group has its mark and that no other entry is
    // marked. An entry's index is the start of its group plus the value, so a colour bar setting
    // of 2 is found at COLORING_ENTRY_NO_BAR + 2.
    for (int e = 0; e < COLORING_ENTRY_COUNT; e++)
      if (items.menu->menu()[e].value()) marked.push_back(e);
    EXPECT_EQ(marked, (std::vector<int>{COLORING_ENTRY_MAP + c.coloring.colormap,
                                        COLORING_ENTRY_Z_RANGE + c.coloring.limits_mode,
                                        COLORING_ENTRY_FILE_COLOR + c.coloring.angle_coloring,
                                        COLORING_ENTRY_NO_BAR + c.coloring.colorbar}));
  }
  EXPECT_TRUE(Coloring_Is_Default(gui[1].coloring)) << "the other file keeps its own";
}

// Puts the first file into 2.5D with a method that colours by intensity, so that its colouring
// fields are active. The log is cleared as well, since tests compare it as a whole.
class SelectionPanelColoring : public SelectionPanelCallbacks {
 protected:
  void SetUp() override {
    SelectionPanelCallbacks::SetUp();
    view.mode = VIEW_25D;
    gui[0].method = gui[0].method_choice = METHOD_INTENSITY_PIXEL;
    Refresh_Selection_Panel();
    Logged().clear();
    canvas.calls.clear();
  }
  const ColoringItems &Items() const { return *Coloring_Items_Of(0); }
  // Types text into a field and ends the entry with Return.
  void Enter(Fl_Input *field, const char *text) {
    // Setting the text does not run the callback, so it is called by hand. The callback reads the
    // text back from the field.
    field->value(text);
    field->do_callback();
  }
  void Pick(int entry) {
    Items().menu->value(entry);
    Items().menu->do_callback();
  }
};

// One long sequence in which each step starts from the colouring that the previous one left;
// moving a step changes the numbers expected after it.
TEST_F(SelectionPanelColoring, EntriesSetTheFilesColoringAndRedraw) {
  FileColoring &c = gui[0].coloring;
  Mark_View();
  Pick(COLORING_ENTRY_MAP + PALETTE_VIRIDIS);
  EXPECT_EQ(c.colormap, PALETTE_VIRIDIS);
  EXPECT_STREQ(Items().menu->label(), "Viridis");
  EXPECT_TRUE(Redrawn());

  canvas.calls.clear();
  Enter(Items().low, "5");  // the high limit is the shown end of the Z range
  EXPECT_EQ(c.limits_mode, LIMITS_MANUAL);
  EXPECT_EQ(c.low, 5.0);
  EXPECT_EQ(c.high, 30.0);
  EXPECT_TRUE(Redrawn());
  // Blanks around a number are accepted, and the field is then rewritten with the plain number.
  Enter(Items().high, " 7.5 ");
  EXPECT_EQ(c.high, 7.5);
  EXPECT_EQ(c.low, 5.0);
  EXPECT_STREQ(Items().high->value(), "7.5");

  // 0.1 and 10 are the ends of the allowed range and are themselves allowed; the refusal test
  // tries 0.09 and 11.
  Enter(Items().gamma, "0.1");
  EXPECT_EQ(c.gamma, 0.1);
  Enter(Items().gamma, "10");
  EXPECT_EQ(c.gamma, 10.0);

  // A diverging map keeps its centre within the limits: picked with the
  // centre outside them, it moves to their middle.
  EXPECT_FALSE(Items().center->active());
  Pick(COLORING_ENTRY_MAP + PALETTE_COOL_WARM);
  // The limits are 5 and 7.5 at this point and the centre still has its default of 0.5, which lies
  // outside them, so it becomes (5 + 7.5) / 2 = 6.25.
  EXPECT_EQ(c.center, 6.25);
  EXPECT_TRUE(Items().center->active());
  Enter(Items().center, "7");
  EXPECT_EQ(c.center, 7.0);

  canvas.calls.clear();
  Items().auto_button->do_callback();
  EXPECT_EQ(c.limits_mode, LIMITS_AUTO);
  EXPECT_STREQ(Items().low->value(), "1") << "every value is 1: so are the automatic limits";
  EXPECT_TRUE(Redrawn());
  Pick(COLORING_ENTRY_Z_RANGE);
  EXPECT_EQ(c.limits_mode, LIMITS_Z_RANGE);
  EXPECT_STREQ(Items().low->value(), "0");
  // "As entered" takes the limits in force as the manual ones.
  Pick(COLORING_ENTRY_MANUAL);
  EXPECT_EQ(c.limits_mode, LIMITS_MANUAL);
  EXPECT_EQ(c.low, 0.0);
  EXPECT_EQ(c.high, 30.0);

  Pick(COLORING_ENTRY_AXIAL);
  EXPECT_EQ(c.angle_coloring, ANGLE_COLOR_AXIAL);
  Pick(COLORING_ENTRY_NO_BAR + COLORBAR_BOTTOM_LEFT);
  EXPECT_EQ(c.colorbar, COLORBAR_BOTTOM_LEFT);
  EXPECT_TRUE(Coloring_Is_Default(gui[1].coloring));
  for (const std::string &line : Logged()) EXPECT_EQ(line.find("ERROR"), std::string::npos);
  // Covers the whole sequence, because the view was marked before the first entry: colouring
  // changes redraw the points already fetched.
  EXPECT_FALSE(Refitted());
  EXPECT_FALSE(Refetched());
}

// One file whose values (2 to 23) lie well inside its Z range (0 to 30), so
// that its automatic limits are not the range.
const std::vector<FileDef> kSpreadFile = {
    {"spread.hqm",
     {"x", "y", "intensity"},
     Axes(3),
     {{0, 0, 2}, {1, 1, 5}, {2, 2, 9}, {3, 3, 14}, {4, 4, 23}}}};

class SelectionPanelLimits : public SelectionPanelTest {
 protected:
  // Method and mode are set before the fetch and the refresh, so that the panel starts in the
  // state where intensity limits apply.
  void SetUp() override {
    SelectionPanelTest::SetUp();
    Build(kSpreadFile);
    view.mode = VIEW_25D;
    gui[0].method = gui[0].method_choice = METHOD_INTENSITY_POINT;
    Fetch_Points_To_Display();
    Refresh_Selection_Panel();
    Logged().clear();
  }
  const ColoringItems &Items() const { return *Coloring_Items_Of(0); }
  void Enter(Fl_Input *field, const char *text) {
    field->value(text);
    field->do_callback();
  }
  void Press_Auto() {
    // Returns the limits to 2 and 23, whatever was typed before, and checks that this mode is
    // really in force.
    Items().auto_button->do_callback();
    ASSERT_EQ(gui[0].coloring.limits_mode, LIMITS_AUTO);
  }
  // The limits the colour bar shows.
  static std::pair<double, double> Bar_Limits() {
    double low, high;
    // Asks the same function for the limits in force that drawing uses, so the fields can be
    // compared with it and not just with the record.
    File_Limits(&gui[0], gui[0].coloring, &low, &high);
    return {low, high};
  }
};

// After "Auto" the fields show the automatic limits, as the colour bar
// does; a limit typed then replaces that one and keeps the other as shown,
// whichever is typed first; "as entered" takes them as they are.
TEST_F(SelectionPanelLimits, FieldsShowTheAutomaticLimitsAndTypingKeepsTheOther) {
  Press_Auto();
  EXPECT_EQ(Bar_Limits(), std::make_pair(2.0, 23.0));
  EXPECT_STREQ(Items().low->value(), "2");
  EXPECT_STREQ(Items().high->value(), "23");

  const struct {
    const char *field, *text;
    double low, high;
  } cases[] = {{"low", "5", 5, 23}, {"high", "20", 2, 20}, {"low", "22.5", 22.5, 23}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.text);
    // Without this, a typed limit would be combined with the one left by the case before: 20 would
    // pair with 5 and not with the automatic 2.
    Press_Auto();
    Enter(std::string(c.field) == "low" ? Items().low : Items().high, c.text);
    const FileColoring &k = gui[0].coloring;
    EXPECT_EQ(k.limits_mode, LIMITS_MANUAL);
    EXPECT_EQ(k.low, c.low);
    EXPECT_EQ(k.high, c.high);
    EXPECT_EQ(Bar_Limits(), std::make_pair(c.low, c.high));
  }
  Press_Auto();
  Items().menu->value(COLORING_ENTRY_MANUAL);
  Items().menu->do_callback();
  EXPECT_EQ(gui[0].coloring.low, 2.0);
  EXPECT_EQ(gui[0].coloring.high, 23.0);
  EXPECT_EQ(Logged(), std::vector<std::string>{});
}

// A number longer than its field (which then shows only its end, "e+308")
// is in the field's tooltip whole, after what the field is for.
TEST_F(SelectionPanelLimits, LongNumbersAreWholeInTheTooltip) {
  const struct {
    const char *low, *high, *low_tip, *high_tip;
  } cases[] = {{"-1.7e308", "1.7e308", "Now -1.7e+308", "Now 1.7e+308"},
               {"0.000123456789", "98765.4321", "Now 0.000123456789", "Now 98765.4321"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.low);
    Enter(Items().low, c.low);
    Enter(Items().high, c.high);
    // The low limit is entered once more so that it is also judged against the new high limit. The
    // empty log at the end shows that none of the entries was refused.
    Enter(Items().low, c.low);
    ASSERT_NE(Items().low->tooltip(), nullptr);
    const std::string low_tip = Items().low->tooltip(), high_tip = Items().high->tooltip();
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // field's purpose comes first in the tooltip.
    EXPECT_EQ(low_tip.rfind("Low limit: ", 0), 0u) << low_tip;
    EXPECT_TRUE(Ends_With(low_tip, c.low_tip)) << low_tip;
    EXPECT_TRUE(Ends_With(high_tip, c.high_tip)) << high_tip;
  }
  EXPECT_EQ(Logged(), std::vector<std::string>{});
}

struct ColoringRefusal {
  const char *field;  // low, high, gamma, centre
  const char *text;
  const char *line;  // logged
};

// The limits in force are the Z range, 0 to 30. A low limit of 30 is refused because the two may
// not be equal, 1e999 because it is too large for a double, and centres of 31 and -0.5 because
// they lie outside.
TEST_F(SelectionPanelColoring, BadEntriesAreRefusedWithALogLine) {
  const ColoringRefusal refusals[] = {
      {"low", "abc", "ERROR: low limit \"abc\" for first.hqm refused: not a finite number\n"},
      {"low", "", "ERROR: low limit \"\" for first.hqm refused: not a finite number\n"},
      {"low", "30",
       "ERROR: low limit \"30\" for first.hqm refused: the low limit is not below "
       "the high limit\n"},
      {"high", "-2",
       "ERROR: high limit \"-2\" for first.hqm refused: the low limit is not below "
       "the high limit\n"},
      {"high", "nan", "ERROR: high limit \"nan\" for first.hqm refused: not a finite number\n"},
      {"high", "inf", "ERROR: high limit \"inf\" for first.hqm refused: not a finite number\n"},
      {"low", "1e999", "ERROR: low limit \"1e999\" for first.hqm refused: not a finite number\n"},
      {"gamma", "0.09",
       "ERROR: gamma \"0.09\" for first.hqm refused: gamma is not within 0.1 .. "
       "10\n"},
      {"gamma", "11", "ERROR: gamma \"11\" for first.hqm refused: gamma is not within 0.1 .. 10\n"},
      {"gamma", "2x", "ERROR: gamma \"2x\" for first.hqm refused: not a finite number\n"},
      {"centre", "31",
       "ERROR: centre \"31\" for first.hqm refused: the centre is outside the "
       "limits\n"},
      {"centre", "-0.5",
       "ERROR: centre \"-0.5\" for first.hqm refused: the centre is outside "
       "the limits\n"},
  };
  gui[0].coloring.colormap = PALETTE_COOL_WARM;
  gui[0].coloring.center = 15;
  gui[0].coloring.gamma = 2;
  Refresh_Selection_Panel();
  // The refusals are all compared with this one copy, so a change slipping through in one case
  // would also show in the next. The limits mode is included: a refused limit must not switch to
  // manual limits.
  const FileColoring before = gui[0].coloring;
  for (const ColoringRefusal &r : refusals) {
    SCOPED_TRACE(std::string(r.field) + " " + r.text);
    Logged().clear();
    canvas.calls.clear();
    const std::string field = r.field;
    Fl_Input *item = field == "low"     ? Items().low
                     : field == "high"  ? Items().high
                     : field == "gamma" ? Items().gamma
                                        : Items().center;
    // Copied before the entry, because the field's own text is overwritten by the bad one.
    const std::string shown = item->value();
    Enter(item, r.text);
    EXPECT_EQ(Logged(), std::vector<std::string>{r.line});
    EXPECT_EQ(item->value(), shown) << "the field shows the value in force again";
    const FileColoring &now = gui[0].coloring;
    EXPECT_EQ(now.limits_mode, before.limits_mode);
    EXPECT_EQ(now.low, before.low);
    EXPECT_EQ(now.high, before.high);
    EXPECT_EQ(now.gamma, before.gamma);
    EXPECT_EQ(now.center, before.center);
    EXPECT_FALSE(Redrawn());
  }
}

TEST_F(SelectionPanelColoring, RefusalNamesAFileFromStandardInput) {
  // Cleared after the panel was built, so the name in the message is looked up when the entry is
  // refused and not kept from creation.
  in_file = nullptr;
  Enter(Items().gamma, "0");
  EXPECT_EQ(Logged(), std::vector<std::string>{"ERROR: gamma \"0\" for standard input refused: "
                                               "gamma is not within 0.1 .. 10\n"});
}

// A tape frame carries the colouring; restoring it shows it in the panel.
TEST_F(SelectionPanelColoring, RestoredFrameShowsItsColoring) {
  ASSERT_EQ(Allocate_Tape(), 1);
  Pick(COLORING_ENTRY_MAP + PALETTE_CIVIDIS);
  Enter(Items().gamma, "3");
  // The frame holds Cividis with a gamma of 3. Both are changed afterwards, so that loading the
  // frame has something to bring back and a colouring left out of it would be noticed.
  Store_Frame(1);
  Pick(COLORING_ENTRY_MAP + PALETTE_GREY);
  Enter(Items().gamma, "1");
  Load_Frame(1);
  Refresh_Selection_Panel();  // as a restore does
  EXPECT_EQ(gui[0].coloring.colormap, PALETTE_CIVIDIS);
  EXPECT_STREQ(Items().menu->label(), "Cividis");
  EXPECT_STREQ(Items().gamma->value(), "3");
  Free_Tape();
}

// An input outside the panel belongs to no file, so a valid number typed there, the automatic
// contrast callback, and a menu callback without a widget must change no colouring and log
// nothing.
TEST_F(SelectionPanelColoring, ForeignItemsChangeNoColoring) {
  Fl_Input stranger(0, 0, 10, 10);
  stranger.value("5");
  CB_Change_Coloring_Number(&stranger);
  CB_Auto_Contrast(&stranger);
  CB_Change_Coloring_Menu(nullptr);
  EXPECT_TRUE(Coloring_Is_Default(gui[0].coloring));
  EXPECT_TRUE(Logged().empty());
}

}  // namespace
