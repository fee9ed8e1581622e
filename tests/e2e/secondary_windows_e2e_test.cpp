// The print and configure windows opened as a person opens them
// ("Print...", "Configure..." clicked with xdotool) on the real viewer: each
// tells the window manager that it belongs to the main window
// (WM_TRANSIENT_FOR), so it is kept above it, and opens beside the main
// window where the screen has room rather than over it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/interactive_viewer.h"
#include "support/run_process.h"

// Xlib's macros clash with the test framework's names: after it.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// The window a window is transient for, 0 for none.
Window Transient_For(const std::string &display, const std::string &window) {
  Display *x = XOpenDisplay(display.c_str());
  if (!x) return 0;
  Window owner = 0;
  if (!XGetTransientForHint(x, std::strtoul(window.c_str(), nullptr, 10), &owner)) owner = 0;
  XCloseDisplay(x);
  return owner;
}

// The canvas's side, and the top of the control row under it and the log.
constexpr int kSide = 270;
constexpr int kTop = kSide + 100 + 2;
// The room the viewer leaves between its windows.
constexpr int kGap = 12;

class SecondaryWindows : public ViewerScreenTest {};

TEST_F(SecondaryWindows, OpenTransientForTheMainWindowAndBesideIt) {
  // A small canvas and a narrow selection panel leave the screen room right
  // of the main window for the print window.
  Viewer viewer({"-d", std::to_string(kSide), "-s", "496",
                 std::string(REDUDUV_SOURCE_DIR) + "/examples/surface.hqm"},
                dir);
  const std::string frame = Main_Window(viewer);
  ASSERT_FALSE(frame.empty()) << "no main window; stderr: " << viewer.err();
  ASSERT_TRUE(Eventually([&] { return viewer.out().size() >= 2; }));
  const Geometry main = Geometry_Of(frame);
  const std::vector<std::pair<int, int>> controls = Items_On_Row(Picture(frame), kTop);
  ASSERT_GT(controls.size(), 5u);

  // "Configure..." and "Print..." are the fifth and sixth items. On a row
  // this narrow the buttons from "Print..." on touch and read as one item:
  // each is clicked near its left edge.
  const struct {
    int item;
    const char *title;
  } cases[] = {{5, "^Printing Options$"}, {4, "^Configuration Options$"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.title);
    Click(frame, controls[c.item].first + 10, kTop + 12);
    std::string window;
    ASSERT_TRUE(Eventually([&] { return !(window = Window_Named(c.title)).empty(); }));
    EXPECT_EQ(Transient_For(server->display(), window), std::strtoul(frame.c_str(), nullptr, 10));
    const Geometry g = Geometry_Of(window);
    const bool beside = g.x >= main.x + main.w || g.x + g.w <= main.x;
    // Where a side has room (with a gap for the borders), the window is there.
    if (main.x + main.w + kGap + g.w <= 1280 || main.x - kGap >= g.w) {
      EXPECT_TRUE(beside) << g.x << " " << g.w;
    }
  }
  // The print window, at least, has the room.
  const Geometry print = Geometry_Of(Window_Named("^Printing Options$"));
  EXPECT_GE(print.x, main.x + main.w);
  EXPECT_LE(print.x + print.w, 1280);
}

}  // namespace
