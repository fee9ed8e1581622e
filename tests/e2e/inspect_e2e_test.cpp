// The readout, the wheel, the keys and the view history driven as a person
// drives them: the real viewer on a server of the test's own (TrueColor and
// 8-bit PseudoColor), the pointer, wheel and keys from xdotool, the status
// line read from a screenshot by OCR (tesseract) and the canvas by xwd.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/interactive_viewer.h"
#include "support/run_process.h"

namespace {

// Ranges 0..128 on both shown axes: the first view fits them at 4 pixels a
// unit, so (x, y) shows at canvas (4x, 512 - 4y).
const char kPoints[] =
    "HQM 1.0\n"
    "Layout\n"
    "  Dimensions = 3\n"
    "    Axis: x  Position  Integer  [0 128]     [10 80]\n"
    "    Axis: y  Position  Integer  [0 128]     [20 50]\n"
    "    Axis: v  Value     Real     [0.0 4.0]   [0.5 3.1416]\n"
    "  End Dimensions\n"
    "End Layout\n"
    "Data (3 Records)\n"
    "  10 20 0.5\n"
    "  50 50 1.25\n"
    "  80 30 3.14159265\n"
    "End Data\n";

// The status line's place in the frame: under the control row, as wide.
constexpr int kStatusTop = 512 + 135, kStatusHeight = 20, kStatusLeft = 10;
constexpr int kStatusWidth = 512 + 550 + 10;

// Lower case, without blanks: OCR reads blanks and the case of "x" loosely.
std::string Squeezed(const std::string &text) {
  std::string out;
  for (char c : text)
    if (!std::isspace(static_cast<unsigned char>(c)))
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

class InspectRun : public ViewerScreenTest, public ::testing::WithParamInterface<int> {
 protected:
  int Depth() const override { return GetParam(); }

  void SetUp() override {
    ViewerScreenTest::SetUp();
    if (IsSkipped()) return;
    tesseract = Find_Program("tesseract");
    convert = Find_Program("convert");
    if (tesseract.empty() || convert.empty())
      GTEST_SKIP() << "tesseract-ocr and imagemagick are installed by ./test";
    std::ofstream(dir / "points.hqm") << kPoints;
  }

  // The status line as OCR reads it from a screenshot of the frame, enlarged
  // four times, smoothly, in grey (tesseract reads small screen text
  // poorly), knowing which characters the line can hold.
  std::string Status_Text(const std::string &frame) {
    const std::string shot = dir / "frame.xwd", line = dir / "line.png";
    Run_Process(xwd, {"-silent", "-id", frame, "-out", shot});
    const std::string crop = std::to_string(kStatusWidth) + "x" + std::to_string(kStatusHeight) +
                             "+" + std::to_string(kStatusLeft) + "+" + std::to_string(kStatusTop);
    Run_Process(convert, {"xwd:" + shot, "-crop", crop, "+repage", "-resize", "400%", "-colorspace",
                          "Gray", line});
    return Squeezed(
        Run_Process(tesseract, {line, "-", "--psm", "7", "-c",
                                "tessedit_char_whitelist=xyvpointshqm.:=0123456789-e+ "})
            .out);
  }

  // True once OCR reads every one of the parts in the status line.
  bool Status_Shows(const std::string &frame, const std::vector<std::string> &parts,
                    std::string *seen) {
    return Eventually(
        [&] {
          *seen = Status_Text(frame);
          return std::all_of(parts.begin(), parts.end(), [&](const std::string &p) {
            return seen->find(Squeezed(p)) != std::string::npos;
          });
        },
        10.0);
  }

  void Move(const std::string &canvas, int x, int y) {
    Xdotool({"mousemove", "--window", canvas, std::to_string(x), std::to_string(y)});
  }

  // The canvas's picture once it stops changing.
  std::string Settled(const std::string &canvas) {
    std::string last = Dump(canvas);
    Eventually([&] {
      Pause_For(0.2);
      const std::string now = Dump(canvas);
      const bool same = now == last;
      last = now;
      return same;
    });
    return last;
  }

  static void Pause_For(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  }

  std::string tesseract, convert;
};

TEST_P(InspectRun, ReadsOutPointsZoomsAboutThePointerAndGoesBackAndForward) {
  Viewer viewer({"points.hqm"}, dir);
  const std::string frame = Main_Window(viewer);
  ASSERT_FALSE(frame.empty()) << "no main window; stderr: " << viewer.err();
  const std::string canvas = Canvas(viewer, frame);
  ASSERT_FALSE(canvas.empty());
  ASSERT_TRUE(Eventually([&] { return Has_Drawing(XwdImage(Dump(canvas))); }));

  // Over each point: its position and its axes.
  const struct {
    int x, y;
    std::vector<std::string> parts;
  } points[] = {
      {40, 432, {"x=10 y=20", "points.hqm: x=10 y=20 v=0.5"}},
      {200, 312, {"x=50 y=50", "points.hqm: x=50 y=50 v=1.25"}},
      {320, 392, {"x=80 y=30", "points.hqm: x=80 y=30 v=3.14159"}},
  };
  std::string seen;
  for (const auto &p : points) {
    Move(canvas, p.x, p.y);
    EXPECT_TRUE(Status_Shows(frame, p.parts, &seen)) << "OCR read: " << seen;
  }
  // Away from the canvas the line is empty.
  Xdotool({"mousemove", "--window", frame, "5", "5"});
  EXPECT_TRUE(Eventually([&] { return Status_Text(frame).find('=') == std::string::npos; }, 10.0))
      << Status_Text(frame);

  // Twenty wheel steps in, then twenty out: the point stays under the pointer.
  Move(canvas, 200, 312);
  const std::string fitted = Settled(canvas);
  Xdotool({"click", "--repeat", "20", "--delay", "30", "4"});
  EXPECT_TRUE(Status_Shows(frame, {"x=50 y=50", "points.hqm: x=50 y=50"}, &seen))
      << "after 20 steps in, OCR read: " << seen;
  const std::string zoomed = Settled(canvas);
  EXPECT_NE(zoomed, fitted);
  Xdotool({"click", "--repeat", "20", "--delay", "30", "5"});
  EXPECT_TRUE(Status_Shows(frame, {"x=50 y=50", "points.hqm: x=50 y=50"}, &seen))
      << "after 20 steps out, OCR read: " << seen;
  const std::string back_out = Settled(canvas);

  // The keys, with the pointer on the canvas. "+" zooms in by 2; "p" goes
  // back to the view before it, "n" forward again; Home shows all.
  Xdotool({"key", "plus"});
  const std::string doubled = Settled(canvas);
  EXPECT_NE(doubled, back_out);
  Xdotool({"key", "p"});
  EXPECT_TRUE(Eventually([&] { return Dump(canvas) == back_out; })) << "\"p\" did not go back";
  Xdotool({"key", "n"});
  EXPECT_TRUE(Eventually([&] { return Dump(canvas) == doubled; })) << "\"n\" did not go forward";
  Xdotool({"key", "alt+Left"});
  EXPECT_TRUE(Eventually([&] { return Dump(canvas) == back_out; })) << "Alt+Left";
  Xdotool({"key", "Right"});
  EXPECT_TRUE(Eventually([&] { return Dump(canvas) != back_out; })) << "Right did not pan";
  Xdotool({"key", "Home"});
  EXPECT_TRUE(Eventually([&] { return Dump(canvas) == fitted; })) << "Home did not show all";
}

INSTANTIATE_TEST_SUITE_P(Depths, InspectRun, ::testing::Values(24, 8),
                         [](const ::testing::TestParamInfo<int> &info) {
                           return std::to_string(info.param) + "bit";
                         });

}  // namespace
