// The main window: its geometry for several canvas and panel sizes, the
// control row, the deferred start at the first canvas event, and the
// start-up failures of an interactive run.
#include "gui/main_window_fixture.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Menu_Button.H>
#include <FL/Fl_Text_Display.H>
#include <X11/Xutil.h>

#include <cstdlib>

#include "model/config_file.h"
#include "windows/canvas_window.h"
#include "windows/control_panel.h"
#include "windows/image_canvas.h"
#include "windows/log_window.h"
#include "windows/status_line.h"

namespace {

// Compared as a whole, so one EXPECT_EQ checks position and size together and a failure prints
// both rectangles through the operator<< below.
struct Box {
  int x, y, w, h;
  bool operator==(const Box &o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in Box's own namespace;
// without it a failed comparison would print raw bytes.
std::ostream &operator<<(std::ostream &out, const Box &b) {
  return out << "(" << b.x << ", " << b.y << ") " << b.w << " x " << b.h;
}
// For the frame x and y are its position on the screen; for what lies inside a window they count
// from that window's top left corner.
Box Of(const Fl_Widget *w) { return {w->x(), w->y(), w->w(), w->h()}; }

// S and W are the canvas side and panel width that options should lead to, so a row's numbers must
// agree with its -d and -s values. With no options they are the 512 and 550 that SetUp restores.
struct Sizes {
  std::vector<std::string> options;
  int S, W;
};

class MainWindowGeometry : public MainWindowTest, public ::testing::WithParamInterface<Sizes> {};

TEST_P(MainWindowGeometry, SubwindowsSitWhereTheLayoutPutsThem) {
  const Sizes &p = GetParam();
  std::vector<std::string> words = p.options;
  words.push_back(Example("orientation.hqm"));
  words.push_back(Example("intensity.hqm"));
  ASSERT_EQ(Build(words), 1);
  const int S = p.S, W = p.W;

  EXPECT_STREQ(main_window_frame->label(), "reduduv v1.00");
  // The status line's row is the frame's last.
  EXPECT_EQ(Of(main_window_frame), (Box{50, 50, S + W + 30, S + 160}));
  // The panel ends at 10 + W and a gap of 10 follows, hence W + 20. Adding S and a right margin of
  // 10 gives the frame's width, S + W + 30: 1092 for the default sizes.
  EXPECT_EQ(Of(main_canvas), (Box{W + 20, 10, S, S}));
  EXPECT_EQ(Of(selection_panel), (Box{10, 10, W, S}));
  // Downwards, the canvas ends at S + 10, the log fills S + 20 to S + 90, the control row S + 100
  // to S + 130 and the status line S + 135 to S + 155. Five more pixels make the frame's height of
  // S + 160.
  EXPECT_EQ(Of(log_window), (Box{10, S + 20, S + W + 10, 70}));
  EXPECT_EQ(Of(control_panel), (Box{10, S + 100, S + W + 10, 30}));
  EXPECT_EQ(Of(status_line), (Box{10, S + 135, S + W + 10, 20}));

  // "Quit" flush right, "Help..." 10 pixels left of it; the others left to
  // right from the panel's left edge without overlapping.
  EXPECT_EQ(quit_button->x() + quit_button->w(), control_panel->x() + control_panel->w());
  EXPECT_EQ(help_window_button->x() + help_window_button->w() + 10, quit_button->x());
  // Listed in the expected order from left to right, since the loop below compares each item only
  // with the one before it. Quit is left out because its place is already fixed by the two checks
  // above.
  const Fl_Widget *row[] = {view_mode_menu,       default_view_point_button, zoomin_button,
                            zoomout_button,       configure_window_button,   print_window_button,
                            record_window_button, help_window_button};
  EXPECT_GE(view_mode_menu->x(), control_panel->x());
  for (size_t k = 1; k < std::size(row); k++)
    EXPECT_GT(row[k]->x(), row[k - 1]->x() + row[k - 1]->w()) << row[k]->label();
  for (const Fl_Widget *item : row) {
    EXPECT_GE(item->y(), control_panel->y());
    EXPECT_LE(item->y() + item->h(), control_panel->y() + control_panel->h());
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, MainWindowGeometry,
                         ::testing::Values(Sizes{{}, 512, 550},
                                           Sizes{{"-d", "400", "-s", "700"}, 400, 700},
                                           Sizes{{"-d", "640", "-s", "560"}, 640, 560}));

TEST_F(MainWindowTest, ControlRowHasTheItemsAndEntriesOfTheViewer) {
  ASSERT_EQ(Build({Example("intensity.hqm")}), 1);
  EXPECT_STREQ(view_mode_menu->label(), "View Mode:");
  ASSERT_EQ(view_mode_menu->size(), 4);  // three entries and the end mark
  EXPECT_STREQ(view_mode_menu->text(0), "2D");
  EXPECT_STREQ(view_mode_menu->text(1), "2.5D");
  EXPECT_STREQ(view_mode_menu->text(2), "3D");

  EXPECT_STREQ(default_view_point_button->label(), "View All");
  const char *entries[] = {"Aspect ratio mode:", "1) Leave aspect ratio as is",
                           "2) Reset aspect ratio to 1",
                           "3) Set aspect ratio such that data fit display"};
  for (int k = 0; k < 4; k++) EXPECT_STREQ(default_view_point_button->text(k), entries[k]);
  EXPECT_FALSE(default_view_point_menu[0].active()) << "the title is not a choice";

  const std::pair<Fl_Button *, const char *> buttons[] = {{zoomin_button, "Zoom in x2"},
                                                          {zoomout_button, "Zoom out x2"},
                                                          {configure_window_button, "Configure..."},
                                                          {print_window_button, "Print..."},
                                                          {record_window_button, "Record..."},
                                                          {help_window_button, "Help..."},
                                                          {quit_button, "Quit"}};
  for (const auto &[button, label] : buttons) EXPECT_STREQ(button->label(), label);
  EXPECT_TRUE(configure_window_button->active());
  EXPECT_TRUE(print_window_button->active());
  EXPECT_TRUE(record_window_button->active());
  EXPECT_TRUE(zoomin_button->active());
}

TEST_F(MainWindowTest, FrameCannotBeResized) {
  ASSERT_EQ(Build({Example("intensity.hqm")}), 1);
  Show();
  // The structure starts uninitialised, and its flags tell which fields the window really set.
  // That is why PMinSize and PMaxSize are asserted before any size is read.
  XSizeHints hints;
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(fl_display, fl_xid(main_window_frame), &hints, &supplied));
  ASSERT_TRUE(hints.flags & PMinSize);
  ASSERT_TRUE(hints.flags & PMaxSize);
  EXPECT_EQ(hints.min_width, 512 + 550 + 30);
  // Equal smallest and largest sizes leave the window manager no room to resize the frame, here
  // 1092 x 672.
  EXPECT_EQ(hints.max_width, hints.min_width);
  EXPECT_EQ(hints.min_height, 512 + 160);
  EXPECT_EQ(hints.max_height, hints.min_height);
}

TEST_F(MainWindowTest, FirstCanvasEventStartsTheViewer) {
  ASSERT_EQ(Build({Example("orientation.hqm"), Example("intensity.hqm")}), 1);
  // Build leaves the start pending; Show then runs the event loop until big_bang drops to 0. The
  // empty log has to be checked between the two.
  EXPECT_EQ(big_bang, 1);
  EXPECT_EQ(Log_Window_Text(), "") << "nothing happens before the canvas is shown";
  Show();
  const std::string log = Log_Window_Text();
  // Searching backwards from position 0 can match only at the very beginning, so this is a prefix
  // test: 0 when the log starts with these lines, npos otherwise.
  EXPECT_EQ(log.rfind("System initialized.\n"
                      "   2 input files read successfully.\n"
                      "   Allocated 256 gray levels for visualization.\n",
                      0),
            0u)
      << log;
  EXPECT_NE(log.find(".vozaderaz"), std::string::npos) << "the configuration reports itself";
  // Half the canvas side: 512 / 2 here, and 400 / 2 = 200 in the test that passes -d 400.
  EXPECT_EQ(image_origin, 256);
  EXPECT_EQ(view.mode, VIEW_25D);
  EXPECT_EQ(view_mode_menu->value(), 1);
  // SetUp cleared this flag and the fresh directory holds no configuration file, so the start
  // itself must have set it.
  EXPECT_EQ(conf_reset, 1);
}

// The canvas is drawn in memory and shared with the (local) server unless
// REDUDUV_CANVAS asks for the image in plain requests or for X requests.
struct Canvas_Choice {
  const char *variable;  // null: unset
  // The test looks at shared only when in_memory is true, so its value in the "requests" row is
  // never compared.
  bool in_memory, shared;
};
// Streaming a null char pointer is not allowed, so the unset case needs a word of its own.
std::ostream &operator<<(std::ostream &out, const Canvas_Choice &c) {
  return out << (c.variable ? c.variable : "unset");
}

class CanvasChoiceTest : public MainWindowTest,
                         public ::testing::WithParamInterface<Canvas_Choice> {
 protected:
  // The window goes first, then the variable, so that a later test in the same process does not
  // inherit this choice. An assertion failing in the base TearDown returns only from that
  // function, so the variable is still removed.
  void TearDown() override {
    MainWindowTest::TearDown();
    unsetenv("REDUDUV_CANVAS");
  }
};

TEST_P(CanvasChoiceTest, CanvasIsDrawnInMemoryUnlessAskedOtherwise) {
  const Canvas_Choice &c = GetParam();
  if (c.variable)
    setenv("REDUDUV_CANVAS", c.variable, 1);
  else
    unsetenv("REDUDUV_CANVAS");
  ASSERT_EQ(Build({Example("intensity.hqm")}), 1);
  // The window is never shown here: main_picture is examined as soon as Build returns, so the
  // variable must be set before Build. The cast gives null for any other kind of canvas.
  const auto *in_memory = dynamic_cast<Image_Canvas *>(main_picture);
  EXPECT_EQ(in_memory != nullptr, c.in_memory);
  if (in_memory) {
    EXPECT_EQ(in_memory->shares_memory(), c.shared);
  }
}

INSTANTIATE_TEST_SUITE_P(Variable, CanvasChoiceTest,
                         ::testing::Values(Canvas_Choice{nullptr, true, true},
                                           Canvas_Choice{"plain-image", true, false},
                                           Canvas_Choice{"requests", false, false}));

TEST_F(MainWindowTest, OneInputFileIsReportedInWords) {
  ASSERT_EQ(Build({"-d", "400", Example("surface.hqm")}), 1);
  Show();
  EXPECT_EQ(Log_Window_Text().rfind("System initialized.\n"
                                    "   One input file read successfully.\n",
                                    0),
            0u);
  EXPECT_EQ(image_origin, 200);
}

// A named configuration file that cannot be opened leaves no view to start
// from: the first picture is fitted to the data, as a batch run's is.
TEST_F(MainWindowTest, UnusableNamedConfigurationFileStartsFitted) {
  // Build still succeeds with the bad name, because the file is only opened at the first repaint;
  // the failure shows up in the log after Show.
  ASSERT_EQ(Build({"-c", "missing.cnf", Example("intensity.hqm")}), 1);
  Show();
  EXPECT_NE(Log_Window_Text().find("failed openning configuration file missing.cnf"),
            std::string::npos);
  EXPECT_EQ(conf_reset, 1);
  EXPECT_GT(view.scale_2D.x, 0.0) << "the view is fitted, not left empty";
}

// The viewer sets 2.5D before loading; a configuration file's own mode wins
// and the choice shows it.
TEST_F(MainWindowTest, ViewModeOfTheConfigurationFileIsShown) {
  ASSERT_EQ(Build({Example("intensity.hqm")}), 1);
  // The file must be written before Show, which runs the deferred start. Clearing the view after
  // writing ensures that the 2D mode and the scale of 3 checked below can't simply be left over
  // from these assignments.
  Reset_Configuration();
  view.mode = VIEW_2D;
  view.scale_2D = {3.0, 3.0};
  ASSERT_EQ(Write_Configuration_To_File(".vozaderaz"), CONFIG_WRITE_OK);
  view = ViewState{};
  Show();
  EXPECT_EQ(view.mode, VIEW_2D);
  EXPECT_EQ(view_mode_menu->value(), 0);
  EXPECT_EQ(conf_reset, 0) << Log_Window_Text();
  EXPECT_EQ(view.scale_2D.x, 3.0) << "a configured view is not refitted";
}

// --- Start-up failures, seen from outside -----------------------------------

struct Failure {
  std::vector<std::string> options;
  std::string message;  // expected in standard error
};

// Not built on MainWindowTest: the viewer runs as a process of its own, and only its exit status
// and output are examined.
class InteractiveStartUpFailure : public ::testing::TestWithParam<Failure> {};

TEST_P(InteractiveStartUpFailure, EndsWithStatusMinusOne) {
  std::vector<std::string> args = GetParam().options;
  args.push_back(Example("orientation.hqm"));
  args.push_back(Example("intensity.hqm"));
  ProcessResult r = Run_Reduduv(args);
  // An exit status keeps only its low eight bits, so -1 arrives as 255.
  EXPECT_EQ(r.status, 255);
  EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    PanelDoesNotFit, InteractiveStartUpFailure,
    ::testing::Values(Failure{{"-d", "100"}, "Use -d to increase display size to at least"},
                      Failure{{"-s", "100"},
                              "Use -s to increase selection panel size to at least"}));

// Without a server the viewer says so in one line, instead of the toolkit's
// own message and exit status.
TEST(InteractiveStartUp, UnreachableDisplayIsOneLineAndStatusMinusOne) {
  const char *saved = std::getenv("DISPLAY");
  // Copied before setenv, which may invalidate the pointer getenv returned. Afterwards saved
  // serves only to tell an unset variable from an empty one, so that the right state is restored.
  const std::string old_display = saved ? saved : "";
  setenv("DISPLAY", ":987", 1);
  ProcessResult r = Run_Reduduv({Example("intensity.hqm")});
  if (saved)
    setenv("DISPLAY", old_display.c_str(), 1);
  else
    unsetenv("DISPLAY");
  EXPECT_EQ(r.status, 255);
  // Compared in full, unlike the substring search above, so any extra line from the toolkit fails
  // the test.
  EXPECT_EQ(r.err, "REDUDUV error: can't open display ':987'\n");
  EXPECT_EQ(r.out, "");
}

}  // namespace
