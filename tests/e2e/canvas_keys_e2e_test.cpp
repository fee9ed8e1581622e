// The canvas's keys with the pointer on the canvas, as a person presses them
// (xdotool) on the real viewer: after a click in the log, the arrows and
// Home still move the view, and after a click into a limit field "+" zooms
// the canvas while the field keeps its text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/interactive_viewer.h"
#include "support/run_process.h"

namespace {

// One file of three axes: its file row (the name field) starts 40 pixels
// down the frame; the log lies under the canvas, 70 pixels high.
constexpr int kNameX = 10 + 21 + 40;
constexpr int kNameY = 40 + 10;
constexpr int kLogY = 512 + 20 + 35;

class CanvasKeysRun : public ViewerScreenTest {
 protected:
  // The canvas's picture once a redraw has ended: the same in two looks a
  // moment apart (on a busy machine the server may still be drawing).
  std::string Settled(const std::string &canvas) {
    std::string last = Dump(canvas), now;
    Eventually([&] {
      now = Dump(canvas);
      const bool same = now == last;
      last = now;
      return same;
    });
    return now;
  }
  // Presses key with the pointer in the canvas's middle and waits until the
  // canvas shows another picture than before; false when it never does.
  bool Key_Changes_Canvas(const std::string &canvas, const std::string &key) {
    const std::string before = Settled(canvas);
    Xdotool({"mousemove", "--window", canvas, "256", "256"});
    Xdotool({"key", key});
    return Eventually([&] { return Dump(canvas) != before; });
  }
};

TEST_F(CanvasKeysRun, KeysOverTheCanvasAreTheCanvasesWhateverHasTheFocus) {
  const std::string example = std::string(REDUDUV_SOURCE_DIR) + "/examples/intensity.hqm";
  // The intensity method makes the file's limit fields usable.
  const ProcessResult made =
      Run_Process(REDUDUV_CONFIG_BINARY, {"--method", "intensity-pixel", example}, "", dir.path());
  ASSERT_EQ(made.status, 0) << made.err;
  Viewer viewer({example}, dir);
  const std::string frame = Main_Window(viewer);
  ASSERT_FALSE(frame.empty()) << "no main window; stderr: " << viewer.err();
  const std::string canvas = Canvas(viewer, frame);
  ASSERT_FALSE(canvas.empty()) << "no canvas window";
  ASSERT_TRUE(Eventually([&] { return Has_Drawing(Picture(canvas)); }))
      << "the first drawing never came";
  const std::string fitted = Settled(canvas);

  // The log takes the focus with a click, and would scroll with the keys.
  Click(frame, 300, kLogY);
  EXPECT_TRUE(Key_Changes_Canvas(canvas, "Left")) << "the arrow never reached the canvas";
  EXPECT_TRUE(Key_Changes_Canvas(canvas, "Home"));
  EXPECT_TRUE(Eventually([&] { return Dump(canvas) == fitted; })) << "Home shows all the data";

  // The low limit field: from the file's name, Tab past the colour menu.
  Click(frame, kNameX, kNameY);
  Xdotool({"key", "Tab", "Tab"});
  const size_t bells = viewer.out().size();
  EXPECT_TRUE(Key_Changes_Canvas(canvas, "plus")) << "\"+\" went into the field";
  // Return still ends the field's entry; its text is the limit it showed,
  // which it takes without a word. A "+" in it would be refused with a log
  // line and its bell. The arrow after it is handled after it.
  Xdotool({"key", "Return"});
  EXPECT_TRUE(Key_Changes_Canvas(canvas, "Right"));
  EXPECT_EQ(viewer.out().size(), bells) << "the field's entry was refused";
  EXPECT_TRUE(viewer.running());
}

}  // namespace
