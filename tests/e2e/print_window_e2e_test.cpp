// The print window driven as a person drives it: the real viewer on a virtual
// X server of the test's own, "Print..." and "Print" clicked with xdotool, a
// file name full of shell characters typed into the field.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/interactive_viewer.h"
#include "e2e/xvfb_server.h"
#include "gui/tmp_print_file_lock.h"
#include "support/run_process.h"

namespace {

// The control row's items with the default sizes S = 512, W = 550: their
// top edge, in frame coordinates.
constexpr int kControlItemTop = 512 + 100 + (30 - 25) / 2;

// The print window's rows: text fields, then the buttons.
constexpr int kFileFieldY = 10 + 35 + 12;
constexpr int kButtonRowY = 10 + 2 * 35 + 12;

bool Complete_Document(const std::string &doc) {
  const std::string end = "end grestore showpage\n%%Trailer\n";
  return doc.rfind("%!PS-Adobe-2.0 EPSF-2.0 \n", 0) == 0 && doc.size() > end.size() &&
         doc.compare(doc.size() - end.size(), end.size(), end) == 0;
}

class PrintWindowRun : public ::testing::Test {
 protected:
  TmpPrintFileLock lock_;
  std::unique_ptr<XvfbServer> server;
  std::string xdotool, xwd;
  TempDir dir;

  void SetUp() override {
    xdotool = Find_Program("xdotool");
    xwd = Find_Program("xwd");
    if (xdotool.empty() || xwd.empty()) GTEST_SKIP() << "xdotool and xwd are needed";
    server = std::make_unique<XvfbServer>(24);
    if (server->display().empty()) GTEST_SKIP() << "Xvfb is not available";
    setenv("DISPLAY", server->display().c_str(), 1);
  }

  std::string Xdotool(const std::vector<std::string> &args) {
    return Run_Process(xdotool, args).out;
  }

  std::string Window_Named(const std::string &pattern) {
    std::istringstream ids(Xdotool({"search", "--onlyvisible", "--name", pattern}));
    std::string id;
    ids >> id;
    return id;
  }

  int Width_Of(const std::string &window) {
    std::istringstream shell(Xdotool({"getwindowgeometry", "--shell", window}));
    for (std::string line; std::getline(shell, line);)
      if (line.rfind("WIDTH=", 0) == 0) return std::atoi(line.c_str() + 6);
    return 0;
  }

  XwdImage Picture(const std::string &window) {
    return XwdImage(Run_Process(xwd, {"-silent", "-id", window}).out);
  }

  void Click(const std::string &window, int x, int y) {
    Xdotool({"mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1"});
  }

  // The middle of the n-th item (from 0) of the control row, found by the
  // items' top borders, which differ from the panel's background.
  int Control_Item_Middle(const std::string &frame, int n) {
    const XwdImage picture = Picture(frame);
    if (picture.height() <= kControlItemTop) return -1;
    const std::string background = picture.Pixel(2, kControlItemTop);
    int found = 0;
    for (int x = 0; x < picture.width();) {
      if (picture.Pixel(x, kControlItemTop) == background) {
        x++;
        continue;
      }
      const int left = x;
      while (x < picture.width() && picture.Pixel(x, kControlItemTop) != background) x++;
      if (found++ == n) return (left + x) / 2;
    }
    return -1;
  }
};

TEST_F(PrintWindowRun, PrintWritesTheViewToTheNameTyped) {
  Viewer viewer({std::string(REDUDUV_SOURCE_DIR) + "/examples/surface.hqm"}, dir);
  std::string frame;
  ASSERT_TRUE(Eventually([&] {
    frame = Window_Named("^reduduv v1\\.00$");
    return !frame.empty() || !viewer.running();
  }));
  ASSERT_FALSE(frame.empty()) << "no main window; stderr: " << viewer.err();
  // The deferred start has drawn the view once the log tells of the
  // configuration.
  ASSERT_TRUE(Eventually([&] { return viewer.out().size() >= 2; }));

  // "Print..." is the sixth item: "View Mode:", "View All", "Zoom in x2",
  // "Zoom out x2", "Configure...", "Print...".
  const int print_dots = Control_Item_Middle(frame, 5);
  ASSERT_GT(print_dots, 0);
  Click(frame, print_dots, kControlItemTop + 12);
  std::string window;
  ASSERT_TRUE(Eventually([&] { return !(window = Window_Named("^Printing Options$")).empty(); }))
      << "\"Print...\" did not show the print window";

  // "Print" with the initial settings: "unname.ps" in the current directory.
  Click(window, 30, kButtonRowY);
  std::string doc;
  ASSERT_TRUE(Eventually([&] { return Complete_Document(doc = Read_File(dir / "unname.ps")); }));
  EXPECT_NE(doc.find(" colorellipse\n"), std::string::npos) << "the view's points";

  // A name typed and ended with Return, printed to exactly that name.
  const std::string name = "my report; $(touch pwned) 'x'.ps";
  Click(window, 250, kFileFieldY);
  Xdotool({"key", "ctrl+a"});
  Xdotool({"type", "--delay", "20", name});
  Xdotool({"key", "Return"});
  Click(window, 30, kButtonRowY);
  EXPECT_TRUE(Eventually([&] { return Read_File(dir / name) == doc; }))
      << "the same view, under the typed name";
  EXPECT_EQ(access((dir / "pwned").c_str(), F_OK), -1);

  // "Dismiss" (the third button of the row) hides it.
  const int button_w = (Width_Of(window) - 40) / 3;
  Click(window, 10 + 2 * (button_w + 10) + button_w / 2, kButtonRowY);
  EXPECT_TRUE(Eventually([&] { return Window_Named("^Printing Options$").empty(); }));
  EXPECT_TRUE(viewer.running());
  EXPECT_EQ(viewer.err(), "");
}

}  // namespace
