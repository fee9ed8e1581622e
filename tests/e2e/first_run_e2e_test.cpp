// The first run: "./run" without arguments opens the intensity and the
// orientation examples in the view kept in examples/first-run.cnf (grey
// cells under red segments, the frame's labels inside the canvas), and
// without a display writes a batch document of each example instead. The
// script runs from a copy of the repository's layout whose set-up step does
// nothing and whose build holds the viewer under test. The configuration
// file is what the command in examples/README.md makes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "e2e/interactive_viewer.h"
#include "support/run_process.h"

namespace {

namespace fs = std::filesystem;

const std::string kSource = REDUDUV_SOURCE_DIR;
const char *const kExamples[] = {"cloud.hqm",       "intensity.hqm", "mixed.hqm",
                                 "orientation.hqm", "surface.hqm",   "first-run.cnf"};

// root/run as the repository has it, root/tools/setup.sh doing nothing,
// root/build/reduduv the viewer under test, root/examples a copy of the
// examples. Returns the script's path.
std::string Lay_Out_Repository(const TempDir &root) {
  fs::create_directories(root / "tools");
  fs::create_directories(root / "build");
  fs::create_directories(root / "examples");
  fs::copy_file(kSource + "/run", root / "run");
  Write_File(root / "tools/setup.sh", "#!/bin/sh\nexit 0\n");
  EXPECT_EQ(chmod((root / "run").c_str(), 0755), 0);
  EXPECT_EQ(chmod((root / "tools/setup.sh").c_str(), 0755), 0);
  fs::create_symlink(REDUDUV_BINARY, root / "build/reduduv");
  for (const char *name : kExamples)
    fs::copy_file(kSource + "/examples/" + name, root / ("examples/" + std::string(name)));
  return root / "run";
}

// The red, green and blue of a pixel of a 24-bit screen's dump.
struct Rgb {
  int r, g, b;
};
Rgb Rgb_Of(const std::string &pixel) {
  uint32_t v = 0;
  for (size_t k = 0; k < pixel.size() && k < 4; k++)
    v |= uint32_t(static_cast<unsigned char>(pixel[k])) << (8 * k);
  return {int(v >> 16 & 0xff), int(v >> 8 & 0xff), int(v & 0xff)};
}

class FirstRun : public ViewerScreenTest {};

TEST_F(FirstRun, RunWithoutArgumentsShowsGreyCellsUnderRedSegmentsWithLabels) {
  TempDir root;
  const std::string run = Lay_Out_Repository(root);
  Viewer viewer("/bin/sh", {run}, dir);
  const std::string frame = Main_Window(viewer);
  ASSERT_FALSE(frame.empty()) << "no main window; stderr: " << viewer.err();
  const std::string canvas = Canvas(viewer, frame);
  ASSERT_FALSE(canvas.empty());
  XwdImage picture = Picture(canvas);
  ASSERT_TRUE(Eventually([&] { return Has_Drawing(picture = Picture(canvas)); }));

  std::set<std::string> greys;
  int red = 0;
  std::vector<bool> dark_column(picture.width(), false);
  for (int y = 0; y < picture.height(); y++)
    for (int x = 0; x < picture.width(); x++) {
      const Rgb c = Rgb_Of(picture.Pixel(x, y));
      if (c.r == c.g && c.g == c.b) greys.insert(picture.Pixel(x, y));
      if (c.r > 200 && c.g < 60 && c.b < 60) red++;
      if (y >= 466 && y < 490 && c.r < 100 && c.g < 100 && c.b < 100) dark_column[x] = true;
    }
  EXPECT_GT(greys.size(), 50u) << "the intensity image as grey cells, not black dots";
  EXPECT_GT(red, 1000) << "the orientation field in red";
  // Below the box nothing but the labels "O" and "X" under its corners:
  // two marks of a letter's width, one in each half.
  std::vector<std::pair<int, int>> marks;
  for (int x = 0; x < picture.width(); x++) {
    if (!dark_column[x]) continue;
    if (!marks.empty() && marks.back().second == x)
      marks.back().second = x + 1;
    else
      marks.push_back({x, x + 1});
  }
  ASSERT_EQ(marks.size(), 2u) << "the labels O and X, and nothing else, under the box";
  EXPECT_LT(marks[0].second, picture.width() / 2);
  EXPECT_GT(marks[1].first, picture.width() / 2);
  for (const auto &m : marks) EXPECT_LT(m.second - m.first, 12);
  EXPECT_EQ(viewer.err(), "");
}

TEST(FirstRunWithoutDisplay, RunWritesABatchDocumentOfEachExample) {
  TempDir root;
  const std::string run = Lay_Out_Repository(root);
  const char *display = getenv("DISPLAY");
  const std::string saved = display ? display : "";
  unsetenv("DISPLAY");
  const ProcessResult result = Run_Process("/bin/sh", {run});
  if (display) setenv("DISPLAY", saved.c_str(), 1);
  ASSERT_EQ(result.status, 0) << result.err;
  for (const char *name : {"cloud", "intensity", "mixed", "orientation", "surface"}) {
    const std::string eps = root / ("build/examples/" + std::string(name) + ".eps");
    EXPECT_EQ(Read_File(eps).rfind("%!PS-Adobe-2.0 EPSF-2.0", 0), 0u) << eps;
    EXPECT_NE(result.err.find("Wrote " + eps + "\n"), std::string::npos) << result.err;
  }
}

TEST(FirstRunConfiguration, IsWhatTheDocumentedCommandMakes) {
  TempDir out;
  const ProcessResult made =
      Run_Process(REDUDUV_CONFIG_BINARY,
                  {"-o", out / "first-run.cnf", "--zoom", "0.7875", "--segment-length", "0.15",
                   "examples/intensity.hqm", "--method", "intensity-pixel",
                   "examples/orientation.hqm", "--method", "orientation-segment", "--color", "red"},
                  "", kSource);
  ASSERT_EQ(made.status, 0) << made.err;
  const std::string kept = Read_File(kSource + "/examples/first-run.cnf");
  EXPECT_EQ(kept.size(), 416u + 2 * 88u);
  EXPECT_TRUE(Read_File(out / "first-run.cnf") == kept)
      << "examples/first-run.cnf differs from what its command makes now";
}

}  // namespace
