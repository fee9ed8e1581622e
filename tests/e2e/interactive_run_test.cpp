// The interactive viewer driven as a person drives it: the real binary on a
// virtual X server of the test's own (TrueColor and 8-bit PseudoColor), with
// pointer and keys from xdotool and the canvas read back with xwd. It picks
// 3D in the "View Mode:" choice, orbits with a left drag, is hidden and
// shown again, and quits through the notice (after one "Cancel").
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/interactive_viewer.h"
#include "support/run_process.h"

namespace {

class InteractiveRun : public ViewerScreenTest, public ::testing::WithParamInterface<int> {
 protected:
  int Depth() const override { return GetParam(); }
};

TEST_P(InteractiveRun, ChooseOrbitExposeAndQuit) {
  Viewer viewer({std::string(REDUDUV_SOURCE_DIR) + "/examples/surface.hqm"}, dir);

  const std::string frame = Main_Window(viewer);
  ASSERT_FALSE(frame.empty()) << "no main window; stderr: " << viewer.err();
  const std::string canvas = Canvas(viewer, frame);
  ASSERT_FALSE(canvas.empty()) << "no canvas window";

  // The first drawing, in 2.5D.
  std::string picture;
  ASSERT_TRUE(Eventually([&] { return Has_Drawing(XwdImage(picture = Dump(canvas))); }));

  // "View Mode:" -> "3D": open the choice's list and take the entry below
  // the current "2.5D".
  const size_t windows_before = Windows_Of(viewer).size();
  Click(frame, 110, kControlRowY);
  ASSERT_TRUE(Eventually([&] { return Windows_Of(viewer).size() > windows_before; }))
      << "the choice's list did not open";
  Xdotool({"key", "Down", "Return"});
  std::string in_3d;
  ASSERT_TRUE(Eventually([&] { return (in_3d = Dump(canvas)) != picture; }))
      << "the 3D view was not drawn";

  // A left drag orbits the camera: the picture changes.
  ASSERT_TRUE(Eventually([&] { return Dump(canvas) == in_3d; }, 2.0));
  Xdotool({"mousemove", "--window", canvas, "256", "256", "mousedown", "1"});
  for (int step = 1; step <= 4; step++)
    Xdotool({"mousemove", "--window", canvas, std::to_string(256 + 15 * step),
             std::to_string(256 + 5 * step)});
  Xdotool({"mouseup", "1"});
  std::string orbited;
  ASSERT_TRUE(Eventually([&] { return (orbited = Dump(canvas)) != in_3d; }))
      << "the drag did not move the camera";
  ASSERT_TRUE(Eventually([&] {
    const std::string now = Dump(canvas);
    const bool settled = now == orbited;
    orbited = now;
    return settled;
  }));

  // Off the screen and back: the canvas shows the same picture again.
  Xdotool({"windowmove", frame, "-1200", "50"});
  Xdotool({"windowmove", frame, "50", "50"});
  EXPECT_TRUE(Eventually([&] { return Dump(canvas) == orbited; }));

  // "Quit": "Cancel" keeps the viewer, "Quit" ends it with status 0.
  std::string notice = Open_Quit_Notice(viewer, frame, {frame, canvas});
  ASSERT_FALSE(notice.empty()) << "\"Quit\" did not ask";
  Click_Notice(notice, kNoticeCancel);
  ASSERT_TRUE(Eventually([&] { return Other_Window(viewer, {frame, canvas}).empty(); }));
  EXPECT_TRUE(viewer.running()) << "Cancel must not quit";
  EXPECT_EQ(Dump(canvas), orbited);

  notice = Open_Quit_Notice(viewer, frame, {frame, canvas});
  ASSERT_FALSE(notice.empty()) << "\"Quit\" did not ask";
  Click_Notice(notice, kNoticeQuit);
  ASSERT_TRUE(Eventually([&] { return !viewer.running(); })) << "Quit did not end the viewer";
  EXPECT_EQ(viewer.status(), 0);
  EXPECT_EQ(viewer.err(), "");
  // One bell per log line and nothing else on standard output.
  const std::string out = viewer.out();
  EXPECT_GE(out.size(), 2u);
  EXPECT_EQ(out.find_first_not_of('\a'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Screens, InteractiveRun, ::testing::Values(24, 8),
                         [](const ::testing::TestParamInfo<int> &info) {
                           return info.param == 8 ? std::string("PseudoColor8")
                                                  : std::string("TrueColor24");
                         });

}  // namespace
