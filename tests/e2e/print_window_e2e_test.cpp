// The print window driven as a person drives it: the real viewer on a virtual
// X server of the test's own, "Print..." and "Print" clicked with xdotool, a
// file name full of shell characters typed into the field (and taken only
// once Return ends the entry, not when "Print" is clicked before).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/interactive_viewer.h"
#include "gui/tmp_print_file_lock.h"
#include "support/run_process.h"

namespace {

// The print window's rows: text fields, then the buttons.
constexpr int kFileFieldY = 10 + 35 + 12;
constexpr int kButtonRowY = 10 + 2 * 35 + 12;

bool Complete_Document(const std::string &doc) {
  const std::string end = "end grestore showpage\n%%Trailer\n";
  return doc.rfind("%!PS-Adobe-2.0 EPSF-2.0 \n", 0) == 0 && doc.size() > end.size() &&
         doc.compare(doc.size() - end.size(), end.size(), end) == 0;
}

class PrintWindowRun : public ViewerScreenTest {
 protected:
  TmpPrintFileLock lock_;
};

TEST_F(PrintWindowRun, PrintWritesTheViewToTheNameTyped) {
  Viewer viewer({std::string(REDUDUV_SOURCE_DIR) + "/examples/surface.hqm"}, dir);
  const std::string frame = Main_Window(viewer);
  ASSERT_FALSE(frame.empty()) << "no main window; stderr: " << viewer.err();
  // The deferred start has drawn the view once the log tells of the
  // configuration.
  ASSERT_TRUE(Eventually([&] { return viewer.out().size() >= 2; }));

  // "Print..." is the sixth item: "View Mode:", "View All", "Zoom in x2",
  // "Zoom out x2", "Configure...", "Print...".
  const std::vector<std::pair<int, int>> controls = Items_On_Row(Picture(frame), kControlTop);
  ASSERT_GT(controls.size(), 5u);
  Click(frame, Middle(controls[5]), kControlRowY);
  std::string window;
  ASSERT_TRUE(Eventually([&] { return !(window = Window_Named("^Printing Options$")).empty(); }))
      << "\"Print...\" did not show the print window";

  // "Print" with the initial settings: "unname.ps" in the current directory.
  Click(window, 30, kButtonRowY);
  std::string doc;
  ASSERT_TRUE(Eventually([&] { return Complete_Document(doc = Read_File(dir / "unname.ps")); }));
  EXPECT_NE(doc.find(" colorellipse\n"), std::string::npos) << "the view's points";

  // A name typed without Return and "Print" clicked: the click takes the
  // focus but not the name, so the document goes to the earlier name.
  const std::string name = "my report; $(touch pwned) 'x'.ps";
  ASSERT_EQ(unlink((dir / "unname.ps").c_str()), 0);
  Click(window, 250, kFileFieldY);
  Xdotool({"key", "ctrl+a"});
  Xdotool({"type", "--delay", "20", name});
  Click(window, 30, kButtonRowY);
  EXPECT_TRUE(Eventually([&] { return Read_File(dir / "unname.ps") == doc; }))
      << "the earlier name still in force";
  EXPECT_FALSE(Exists(dir / name));

  // The same name ended with Return, printed to exactly that name.
  Click(window, 250, kFileFieldY);
  Xdotool({"key", "ctrl+a"});
  Xdotool({"type", "--delay", "20", name});
  Xdotool({"key", "Return"});
  Click(window, 30, kButtonRowY);
  EXPECT_TRUE(Eventually([&] { return Read_File(dir / name) == doc; }))
      << "the same view, under the typed name";
  EXPECT_EQ(access((dir / "pwned").c_str(), F_OK), -1);

  // "Dismiss" (the third button of the row) hides it.
  const int button_w = (Geometry_Of(window).w - 40) / 3;
  Click(window, 10 + 2 * (button_w + 10) + button_w / 2, kButtonRowY);
  EXPECT_TRUE(Eventually([&] { return Window_Named("^Printing Options$").empty(); }));
  EXPECT_TRUE(viewer.running());
  EXPECT_EQ(viewer.err(), "");
}

}  // namespace
