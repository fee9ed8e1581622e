// A file's colouring set in the selection panel as a person sets it: the
// real viewer on a virtual X server of the test's own, the gamma field
// reached from the file's name with Tab, a new gamma typed and ended with
// Return, the configuration saved to .vozaderaz from the configure window;
// the saved file then holds the colouring block with that gamma.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "e2e/interactive_viewer.h"
#include "model/file_coloring.h"
#include "model/record_codec.h"
#include "support/run_process.h"

namespace {

// One file of three axes: the panel's gaps are the full 5 pixels, so its
// file row (the name field, 21 pixels high) starts 40 pixels down the frame.
constexpr int kNameX = 10 + 21 + 40;
constexpr int kNameY = 40 + 10;
constexpr int kConfigureButtonRowFromBottom = 10 + 25;

class ColoringPanelRun : public ViewerScreenTest {};

TEST_F(ColoringPanelRun, GammaTypedInThePanelIsSavedWithTheFile) {
  const std::string example = std::string(REDUDUV_SOURCE_DIR) + "/examples/intensity.hqm";
  // The intensity method makes the file's limits and gamma usable.
  const ProcessResult made =
      Run_Process(REDUDUV_CONFIG_BINARY, {"--method", "intensity-pixel", example}, "", dir.path());
  ASSERT_EQ(made.status, 0) << made.err;
  ASSERT_EQ(Read_File(dir / ".vozaderaz").size(), 416u + 88) << "no colouring yet";

  Viewer viewer({example}, dir);
  const std::string frame = Main_Window(viewer);
  ASSERT_FALSE(frame.empty()) << "no main window; stderr: " << viewer.err();
  const std::string canvas = Canvas(viewer, frame);
  ASSERT_FALSE(canvas.empty()) << "no canvas window";
  ASSERT_TRUE(Eventually([&] { return Has_Drawing(Picture(canvas)); }))
      << "the first drawing never came";

  // The name field, then Tab past the colour menu, the two limits and
  // "Auto" to the gamma, whose text Tab selects whole.
  Click(frame, kNameX, kNameY);
  Xdotool({"key", "Tab", "Tab", "Tab", "Tab", "Tab"});
  Xdotool({"type", "2.5"});
  Xdotool({"key", "Return"});

  // "Configure...", then "Save to .vozaderaz".
  const std::vector<std::pair<int, int>> controls = Items_On_Row(Picture(frame), kControlTop);
  ASSERT_EQ(controls.size(), 9u);
  Click(frame, Middle(controls[4]), kControlRowY);
  std::string configure;
  ASSERT_TRUE(
      Eventually([&] { return !(configure = Window_Named("^Configuration Options$")).empty(); }));
  const XwdImage window = Picture(configure);
  const int button_row = window.height() - kConfigureButtonRowFromBottom;
  const std::vector<std::pair<int, int>> buttons = Items_On_Row(window, button_row);
  ASSERT_EQ(buttons.size(), 5u);
  Click(configure, Middle(buttons[1]), button_row + 12);

  const size_t with_block = 416 + 88 + 24 + COLORING_RECORD_SIZE;
  std::string saved;
  ASSERT_TRUE(Eventually([&] {
    return (saved = Read_File(dir / ".vozaderaz")).size() == with_block;
  })) << "saved "
      << saved.size() << " bytes";
  FileColoring coloring;
  Decode_Coloring(reinterpret_cast<const uint8_t *>(saved.data()) + 416 + 88 + 24, &coloring);
  EXPECT_EQ(coloring.gamma, 2.5);
  EXPECT_EQ(coloring.colormap, PALETTE_GREY);
  EXPECT_EQ(coloring.limits_mode, LIMITS_Z_RANGE);

  const std::string notice = Open_Quit_Notice(viewer, frame, {frame, canvas, configure});
  ASSERT_FALSE(notice.empty());
  Click_Notice(notice, kNoticeQuit);
  ASSERT_TRUE(Eventually([&] { return !viewer.running(); }));
  EXPECT_EQ(viewer.status(), 0);
  EXPECT_EQ(viewer.err(), "");
}

}  // namespace
