// The configure window driven as a person drives it: the real viewer on a
// virtual X server of the test's own, "Configure..." pressed, "Frame mode"
// set to "None" from its pop-up list, "Save to .vozaderaz" pressed, the
// viewer quit; then a batch run in the same directory must take the frame
// mode from the saved file.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/interactive_viewer.h"
#include "e2e/xvfb_server.h"
#include "support/run_process.h"

namespace {

// The main frame's layout with the default sizes S = 512, W = 550.
constexpr int kFrameWidth = 1092;
constexpr int kControlTop = 512 + 100 + 2;  // top edge of the control row's items
constexpr int kControlRowY = kControlTop + 12;
// The configure window's first row and its button row (from the bottom).
constexpr int kFirstRowTop = 10;
constexpr int kButtonRowFromBottom = 10 + 25;

// The stretches [begin, end) of row y whose pixels differ from the one at its
// left end: the items the row of the window shows there. Stretches closer
// than 3 pixels are one; those narrower than min_width are left out.
std::vector<std::pair<int, int>> Items_On_Row(const XwdImage &image, int y, int min_width = 15) {
  std::vector<std::pair<int, int>> items;
  if (y < 0 || y >= image.height()) return items;
  const std::string background = image.Pixel(0, y);
  for (int x = 0; x < image.width(); x++) {
    if (image.Pixel(x, y) == background) continue;
    if (!items.empty() && x - items.back().second < 3)
      items.back().second = x + 1;
    else
      items.push_back({x, x + 1});
  }
  std::vector<std::pair<int, int>> wide;
  for (const auto &item : items)
    if (item.second - item.first >= min_width) wide.push_back(item);
  return wide;
}

int Middle(const std::pair<int, int> &item) { return (item.first + item.second) / 2; }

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

// True when some row of the dump shows more than its background.
bool Has_Drawing(const XwdImage &dump) {
  for (int y = 0; y < dump.height(); y++)
    if (!Items_On_Row(dump, y, 1).empty()) return true;
  return false;
}

bool Ends_With(const std::string &text, const std::string &end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class ConfigureWindowRun : public ::testing::Test {
 protected:
  std::unique_ptr<XvfbServer> server;
  std::string xdotool, xwd;
  TempDir dir;

  void SetUp() override {
    xdotool = Find_Program("xdotool");
    xwd = Find_Program("xwd");
    if (xdotool.empty() || xwd.empty()) GTEST_SKIP() << "xdotool and xwd are needed";
    server = std::make_unique<XvfbServer>(24);
    if (server->display().empty()) GTEST_SKIP() << "Xvfb is not available";
    setenv("DISPLAY", server->display().c_str(), 1);  // for the viewer and the tools
  }

  std::string Xdotool(const std::vector<std::string> &args) {
    return Run_Process(xdotool, args).out;
  }

  std::vector<std::string> Windows(const std::vector<std::string> &search) {
    std::vector<std::string> args = {"search", "--onlyvisible"};
    args.insert(args.end(), search.begin(), search.end());
    std::istringstream ids(Xdotool(args));
    std::vector<std::string> found;
    for (std::string id; ids >> id;) found.push_back(id);
    return found;
  }

  std::string Window_Named(const std::string &pattern) {
    const std::vector<std::string> found = Windows({"--name", pattern});
    return found.empty() ? "" : found[0];
  }

  // The viewer's visible windows other than the known ones.
  std::string Other_Window(pid_t pid, const std::set<std::string> &known) {
    for (const std::string &w : Windows({"--pid", std::to_string(pid)}))
      if (!known.count(w)) return w;
    return "";
  }

  std::pair<int, int> Size_Of(const std::string &window) {
    std::istringstream shell(Xdotool({"getwindowgeometry", "--shell", window}));
    int w = 0, h = 0;
    for (std::string line; std::getline(shell, line);) {
      if (line.rfind("WIDTH=", 0) == 0) w = std::atoi(line.c_str() + 6);
      if (line.rfind("HEIGHT=", 0) == 0) h = std::atoi(line.c_str() + 7);
    }
    return {w, h};
  }

  XwdImage Dump(const std::string &window) {
    return XwdImage(Run_Process(xwd, {"-silent", "-id", window}).out);
  }

  void Click(const std::string &window, int x, int y) {
    Xdotool({"mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1"});
  }
};

TEST_F(ConfigureWindowRun, FrameModeSavedToVozaderazSteersTheNextBatchRun) {
  const std::string example = std::string(REDUDUV_SOURCE_DIR) + "/examples/orientation.hqm";
  Viewer viewer({example}, dir);

  std::string frame, canvas;
  ASSERT_TRUE(Eventually([&] {
    frame = Window_Named("^reduduv v1\\.00$");
    return !frame.empty() || !viewer.running();
  }));
  ASSERT_FALSE(frame.empty()) << "no main window; stderr: " << viewer.err();
  for (const std::string &w : Windows({"--pid", std::to_string(viewer.pid())}))
    if (w != frame && Size_Of(w) == std::make_pair(512, 512)) canvas = w;
  ASSERT_FALSE(canvas.empty()) << "no canvas window";
  std::string first_picture;
  ASSERT_TRUE(Eventually([&] {
    first_picture = Run_Process(xwd, {"-silent", "-id", canvas}).out;
    return Has_Drawing(XwdImage(first_picture));
  })) << "the first drawing never came";

  // "Configure...": the fifth item of the control row.
  const std::vector<std::pair<int, int>> controls = Items_On_Row(Dump(frame), kControlTop);
  ASSERT_EQ(controls.size(), 9u) << "View Mode, View All, two zooms, four windows' buttons, Quit";
  Click(frame, Middle(controls[4]), kControlRowY);
  std::string configure;
  ASSERT_TRUE(Eventually([&] {
    return !(configure = Window_Named("^Configuration Options$")).empty();
  })) << "\"Configure...\" did not show the window";

  // "Frame mode", the first row's only framed item: its list opens on the
  // current entry, "None" is six entries further down.
  XwdImage window = Dump(configure);
  const std::vector<std::pair<int, int>> first_row = Items_On_Row(window, kFirstRowTop);
  ASSERT_EQ(first_row.size(), 1u);
  const size_t windows_before = Windows({"--pid", std::to_string(viewer.pid())}).size();
  Click(configure, Middle(first_row[0]), kFirstRowTop + 12);
  ASSERT_TRUE(Eventually([&] {
    return Windows({"--pid", std::to_string(viewer.pid())}).size() > windows_before;
  })) << "the choice's list did not open";
  Xdotool({"key", "Down", "Down", "Down", "Down", "Down", "Down", "Return"});
  EXPECT_TRUE(Eventually([&] {
    return Run_Process(xwd, {"-silent", "-id", canvas}).out != first_picture;
  })) << "the view was not redrawn without its frame";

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
  Click(frame, kFrameWidth - 30, kControlRowY);
  std::string notice;
  ASSERT_TRUE(Eventually([&] {
    return !(notice = Other_Window(viewer.pid(), {frame, canvas, configure})).empty();
  }));
  const std::pair<int, int> size = Size_Of(notice);
  Click(notice, size.first - 134, size.second - 22);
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
