// The configure window driven as a person drives it: the real viewer on a
// virtual X server of the test's own, "Configure..." pressed, "Frame mode"
// set to "None" from its pop-up list, "Save to .vozaderaz" pressed, the
// viewer quit; then a batch run in the same directory must take the frame
// mode from the saved file.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/interactive_viewer.h"
#include "support/run_process.h"

namespace {

// The configure window's first row and its button row (from the bottom).
constexpr int kFirstRowTop = 10;
constexpr int kButtonRowFromBottom = 10 + 25;

// The drawing elements of a document, prolog and comments left out.
std::multiset<std::string> Elements(const std::string &document) {
  std::multiset<std::string> elements;
  std::istringstream lines(document);
  bool body = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("%%EndProlog", 0) == 0) body = true;
    if (body && !line.empty() && line[0] != '%') elements.insert(line);
  }
  return elements;
}

class ConfigureWindowRun : public ViewerScreenTest {};

TEST_F(ConfigureWindowRun, FrameModeSavedToVozaderazSteersTheNextBatchRun) {
  const std::string example = std::string(REDUDUV_SOURCE_DIR) + "/examples/orientation.hqm";
  Viewer viewer({example}, dir);

  const std::string frame = Main_Window(viewer);
  ASSERT_FALSE(frame.empty()) << "no main window; stderr: " << viewer.err();
  const std::string canvas = Canvas(viewer, frame);
  ASSERT_FALSE(canvas.empty()) << "no canvas window";
  std::string first_picture;
  ASSERT_TRUE(Eventually([&] {
    first_picture = Dump(canvas);
    return Has_Drawing(XwdImage(first_picture));
  })) << "the first drawing never came";

  // "Configure...": the fifth item of the control row.
  const std::vector<std::pair<int, int>> controls = Items_On_Row(Picture(frame), kControlTop);
  ASSERT_EQ(controls.size(), 9u) << "View Mode, View All, two zooms, four windows' buttons, Quit";
  Click(frame, Middle(controls[4]), kControlRowY);
  std::string configure;
  ASSERT_TRUE(Eventually([&] {
    return !(configure = Window_Named("^Configuration Options$")).empty();
  })) << "\"Configure...\" did not show the window";

  // "Frame mode", the first row's only framed item: its list opens on the
  // current entry, "None" is six entries further down.
  const XwdImage window = Picture(configure);
  const std::vector<std::pair<int, int>> first_row = Items_On_Row(window, kFirstRowTop);
  ASSERT_EQ(first_row.size(), 1u);
  const size_t windows_before = Windows_Of(viewer).size();
  Click(configure, Middle(first_row[0]), kFirstRowTop + 12);
  ASSERT_TRUE(Eventually([&] { return Windows_Of(viewer).size() > windows_before; }))
      << "the choice's list did not open";
  Xdotool({"key", "Down", "Down", "Down", "Down", "Down", "Down", "Return"});
  EXPECT_TRUE(Eventually([&] { return Dump(canvas) != first_picture; }))
      << "the view was not redrawn without its frame";

  // "Save to .vozaderaz": the second button of the bottom row.
  const int button_row = window.height() - kButtonRowFromBottom;
  const std::vector<std::pair<int, int>> buttons = Items_On_Row(window, button_row);
  ASSERT_EQ(buttons.size(), 5u);
  Click(configure, Middle(buttons[1]), button_row + 12);
  std::string saved;
  ASSERT_TRUE(
      Eventually([&] { return (saved = Read_File(dir / ".vozaderaz")).size() == 416 + 88; }));
  EXPECT_EQ(saved[8], 6) << "frame mode \"None\" in the file";

  // "Quit", confirmed in its notice ("Quit" left of "Cancel").
  const std::string notice = Open_Quit_Notice(viewer, frame, {frame, canvas, configure});
  ASSERT_FALSE(notice.empty()) << "\"Quit\" did not ask";
  Click_Notice(notice, kNoticeQuit);
  ASSERT_TRUE(Eventually([&] { return !viewer.running(); })) << "Quit did not end the viewer";
  EXPECT_EQ(viewer.status(), 0);
  EXPECT_EQ(viewer.err(), "");

  // The next run in this directory takes the saved file: its document is
  // the default one without the frame's lines.
  const ProcessResult run = Run_Reduduv({"-p", "out.eps", example}, "", dir.path());
  ASSERT_EQ(run.status, 0) << run.err;
  TempDir elsewhere;
  const ProcessResult reference = Run_Reduduv({"-p", "out.eps", example}, "", elsewhere.path());
  ASSERT_EQ(reference.status, 0) << reference.err;
  const std::multiset<std::string> without = Elements(Read_File(dir / "out.eps"));
  const std::multiset<std::string> with = Elements(Read_File(elsewhere / "out.eps"));
  ASSERT_GT(without.size(), 100u) << "the data are drawn";

  std::multiset<std::string> frame_lines = with;
  for (const std::string &line : without) {
    const auto at = frame_lines.find(line);
    ASSERT_NE(at, frame_lines.end()) << "not in the default document: " << line;
    frame_lines.erase(at);
  }
  int segments = 0, texts = 0;
  for (const std::string &line : frame_lines) {
    segments += Ends_With(line, " segment");
    texts += Ends_With(line, " text");
    EXPECT_TRUE(Ends_With(line, " segment") || Ends_With(line, " text") ||
                Ends_With(line, " setrgbcolor"))
        << line;
  }
  EXPECT_EQ(segments, 4) << "the bounding box";
  EXPECT_EQ(texts, 3) << "its labels O, X and Y";
}

}  // namespace
