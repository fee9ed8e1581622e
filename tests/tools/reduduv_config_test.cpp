// reduduv-config writes the configuration file that the viewer would save,
// and a batch run given that file draws the chosen view.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "base/palette.h"
#include "model/config_file.h"
#include "model/configuration.h"
#include "model/file_coloring.h"
#include "model/gui_record.h"
#include "model/record_codec.h"
#include "model/startup.h"
#include "model/view.h"
#include "support/coloring_fixture.h"
#include "support/eps_document.h"
#include "support/run_process.h"
#include "support/same_text.h"

namespace {

constexpr double DEGREE = 3.141592653589793 / 180.0;

// Three points on the diagonal of a 10 x 10 grid, z from 0 to 1.
const char GRID_HQM[] =
    "HQM 1.0\n"
    "Layout\n"
    "  Dimensions = 3\n"
    "    Axis: x  Position  Integer  [0 10]  [0 10]\n"
    "    Axis: y  Position  Integer  [0 10]  [0 10]\n"
    "    Axis: z  Intensity Real     [0.0 1.0]  [0.0 1.0]\n"
    "  End Dimensions\n"
    "End Layout\n"
    "Data (3 Records)\n"
    "  0 0 0.0\n"
    "  5 5 0.5\n"
    "  10 10 1.0\n"
    "End Data\n";

// Two axes only.
const char FLAT_HQM[] =
    "HQM 1.0\n"
    "Layout\n"
    "  Dimensions = 2\n"
    "    Axis: u  Position  Real  [-1.0 1.0]  [-1.0 1.0]\n"
    "    Axis: v  Position  Real  [-1.0 1.0]  [-1.0 1.0]\n"
    "  End Dimensions\n"
    "End Layout\n"
    "Data (2 Records)\n"
    "  -1.0 -1.0\n"
    "  1.0 1.0\n"
    "End Data\n";

int Count(const std::string &text, const std::string &part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
  return n;
}

// The three blocks of a configuration file, decoded.
struct ConfigFile {
  size_t size = 0;
  Configuration configuration = {};
  ViewState view = {};
  std::vector<GuiRecord> selections;
};

ConfigFile Decode(const std::string &bytes) {
  ConfigFile file;
  file.size = bytes.size();
  const uint8_t *p = reinterpret_cast<const uint8_t *>(bytes.data());
  if (bytes.size() < CONFIGURATION_BLOCK_SIZE + VIEW_BLOCK_SIZE) return file;
  Decode_Configuration(p, &file.configuration);
  Decode_View_State(p + CONFIGURATION_BLOCK_SIZE, &file.view);
  // The selection words are read raw: the decoder of the viewer would bend
  // axis indices to the live record's axis count.
  auto word = [&](size_t at, int k) {
    int32_t value;
    std::memcpy(&value, p + at + 4 * k, 4);  // little-endian machine, as the file
    return value;
  };
  for (size_t at = CONFIGURATION_BLOCK_SIZE + VIEW_BLOCK_SIZE;
       at + SELECTION_BLOCK_SIZE <= bytes.size(); at += SELECTION_BLOCK_SIZE) {
    GuiRecord g = {};
    g.show = word(at, 0);
    g.X_axis = word(at, 2);
    g.Y_axis = word(at, 3);
    g.Z_axis = word(at, 4);
    g.method = word(at, 5);
    g.method_choice = word(at, 6);
    g.color_index = word(at, 7);
    g.color_choice = word(at, 8);
    file.selections.push_back(g);
  }
  return file;
}

class ReduduvConfig : public ::testing::Test {
 protected:
  void SetUp() override {
    Write_File(dir / "grid.hqm", GRID_HQM);
    Write_File(dir / "flat.hqm", FLAT_HQM);
  }
  ProcessResult Config(const std::vector<std::string> &args) {
    return Run_Process(REDUDUV_CONFIG_BINARY, args, "", dir.path());
  }
  // Writes c.cnf with the options, then returns the batch document of it.
  std::string Document(std::vector<std::string> config_args,
                       const std::vector<std::string> &files) {
    config_args.insert(config_args.end(), {"-o", "c.cnf"});
    config_args.insert(config_args.end(), files.begin(), files.end());
    ProcessResult made = Config(config_args);
    EXPECT_EQ(made.status, 0) << made.err;
    std::vector<std::string> args = {"-c", "c.cnf", "-p", "out.eps"};
    args.insert(args.end(), files.begin(), files.end());
    ProcessResult r = Run_Reduduv(args, "", dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    return Read_File(dir / "out.eps");
  }
  ConfigFile Written(const std::vector<std::string> &args) {
    ProcessResult made = Config(args);
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.err, "");
    return Decode(Read_File(dir / ".vozaderaz"));
  }
  TempDir dir;
};

TEST_F(ReduduvConfig, WritesDefaultFileThatAPlainBatchRunFollows) {
  ConfigFile file =
      Written({"--mode", "2d", "--frame", "none", "grid.hqm", "flat.hqm", "--color", "blue"});
  EXPECT_EQ(file.size, 416u + 2 * 88u);
  EXPECT_EQ(file.view.mode, VIEW_2D);
  // No -c: the batch run reads .vozaderaz and keeps its fitted view.
  ProcessResult r = Run_Reduduv({"-p", "out.eps", "grid.hqm", "flat.hqm"}, "", dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  std::string data = Data_Lines(Read_File(dir / "out.eps"));
  EXPECT_EQ(Count(data, "setrgbcolor"), 2);
  EXPECT_NE(data.find("0.0000 0.0000 1.0000 setrgbcolor\n"), std::string::npos);
  EXPECT_EQ(Count(data, " point\n"), 5);
}

TEST_F(ReduduvConfig, TwoDimensionalViewIsFittedAndDrawnInTheChosenColour) {
  EXPECT_SAME_TEXT(
      Data_Lines(Document({"--mode", "2d", "--frame", "none", "--color", "red"}, {"grid.hqm"})),
      "1.0000 0.0000 0.0000 setrgbcolor\n"
      "  0 512 point\n"
      "256 256 point\n"
      "512   0 point\n");
}

TEST_F(ReduduvConfig, PerspectiveWithXYProjectionDrawsEveryPointTwice) {
  std::string same = Data_Lines(
      Document({"--mode", "3d", "--perspective", "--xy", "same", "--frame", "none"}, {"grid.hqm"}));
  EXPECT_EQ(Count(same, " point\n"), 6);
  std::string other = Data_Lines(
      Document({"--mode", "3d", "--perspective", "--xy", "cyan", "--frame", "none"}, {"grid.hqm"}));
  EXPECT_EQ(Count(other, " point\n"), 6);
  EXPECT_NE(other.find("0.0000 1.0000 1.0000 setrgbcolor\n"), std::string::npos);
}

TEST_F(ReduduvConfig, ConfigurationOptionsReachTheConfigurationBlock) {
  ConfigFile file = Written({"-d", "400", "--frame", "axes-nolabels", "--labels", "A,Bee",
                             "--down-right", "--segment-length", "0.5", "--order", "bottom-up",
                             "--perspective", "--xy", "purple", "--focal", "0.5", "grid.hqm"});
  const Configuration &c = file.configuration;
  EXPECT_EQ(c.frame_mode, 3);
  EXPECT_STREQ(c.origin_label, "A");
  EXPECT_STREQ(c.X_axis_label, "Bee");
  EXPECT_STREQ(c.Y_axis_label, "Y");
  EXPECT_STREQ(c.Z_axis_label, "Z");
  EXPECT_EQ(c.frame_type_2D, 1);
  EXPECT_EQ(c.segment_length, 0.5);
  EXPECT_EQ(c.order_25D, 1);
  EXPECT_EQ(c.projection_3D, 1);
  EXPECT_EQ(c.XYprojection, 2);
  EXPECT_EQ(c.XYprojection_choice, 5);
  EXPECT_EQ(c.XYprojection_color, 5);
  EXPECT_EQ(c.focal_length, 0.5);
  EXPECT_EQ(c.pixel_size, 1.0 / 400);
  EXPECT_EQ(file.view.mode, VIEW_25D);
  EXPECT_EQ(file.view.center_2D.x, 5.0);
  EXPECT_EQ(file.view.scale_2D.x, 40.0);  // 400 pixels over 10 data units
}

TEST_F(ReduduvConfig, FileOptionsApplyToTheLastFileOrBeforeAnyFileToAll) {
  ConfigFile file = Written({"--method", "intensity-pixel", "--color", "blue", "grid.hqm",
                             "grid.hqm", "--color", "green", "--axes", "y,0,z", "--hide",
                             "flat.hqm", "--method", "5", "--axes", "1,0,0"});
  ASSERT_EQ(file.selections.size(), 3u);
  const GuiRecord &a = file.selections[0], &b = file.selections[1], &f = file.selections[2];
  EXPECT_EQ(a.show, 1);
  EXPECT_EQ(a.method, METHOD_INTENSITY_PIXEL);
  EXPECT_EQ(a.method_choice, 2);
  EXPECT_EQ(a.color_index, 3);
  EXPECT_EQ(a.color_choice, 3);
  EXPECT_EQ(a.X_axis * 100 + a.Y_axis * 10 + a.Z_axis, 12);
  EXPECT_EQ(b.show, 0);
  EXPECT_EQ(b.method, METHOD_INTENSITY_PIXEL);
  EXPECT_EQ(b.color_index, 2);
  EXPECT_EQ(b.color_choice, 2);
  EXPECT_EQ(b.X_axis * 100 + b.Y_axis * 10 + b.Z_axis, 102);
  EXPECT_EQ(f.method, METHOD_ORIENTATION_ARROW);
  EXPECT_EQ(f.color_index, 3);
  EXPECT_EQ(f.X_axis * 100 + f.Y_axis * 10 + f.Z_axis, 100);
}

TEST_F(ReduduvConfig, CameraAnglesAndZoomChangeOnlyTheFittedView) {
  ConfigFile fitted = Written({"--mode", "3d", "grid.hqm"});
  EXPECT_DOUBLE_EQ(fitted.view.azimuth, -60 * DEGREE);
  EXPECT_DOUBLE_EQ(fitted.view.elevation, 20 * DEGREE);
  ConfigFile turned = Written({"--mode", "3d", "--azimuth", "30", "--elevation", "45", "grid.hqm"});
  EXPECT_DOUBLE_EQ(turned.view.azimuth, 30 * DEGREE);
  EXPECT_DOUBLE_EQ(turned.view.elevation, 45 * DEGREE);
  EXPECT_EQ(turned.view.distance, fitted.view.distance);
  EXPECT_EQ(turned.view.scale_3D, fitted.view.scale_3D);

  ConfigFile zoomed = Written({"--mode", "3d", "--zoom", "2", "grid.hqm"});
  EXPECT_DOUBLE_EQ(zoomed.view.distance, fitted.view.distance / 2);
  EXPECT_DOUBLE_EQ(zoomed.view.scale_3D, fitted.view.scale_3D * 2);
  ConfigFile plane = Written({"--mode", "2d", "--zoom", "0.5", "grid.hqm"});
  EXPECT_EQ(plane.view.scale_2D.x, 512 / 10.0 / 2);
  EXPECT_EQ(plane.view.scale_2D.y, 512 / 10.0 / 2);
}

TEST_F(ReduduvConfig, FileWithTwoAxesIsAccepted) {
  // Axes 0, 1, 1 by default: v is also the intensity.
  std::string data = Data_Lines(Document({"--method", "intensity-point"}, {"flat.hqm"}));
  EXPECT_NE(data.find("  0 512 0.0000 0.0000 0.0000 colorpoint\n"), std::string::npos) << data;
  EXPECT_NE(data.find("512   0 0.9961 0.9961 0.9961 colorpoint\n"), std::string::npos) << data;
}

struct Refusal {
  std::vector<std::string> args;
  const char *message;
};

TEST_F(ReduduvConfig, RefusesBadRequestsWithoutWritingAnything) {
  const Refusal refusals[] = {
      {{"--method", "sparkle", "grid.hqm"}, "--method needs 0 to 5 or one of point,"},
      {{"grid.hqm", "--axes", "0,1,3"},
       "grid.hqm has 3 axes (0 x, 1 y, 2 z), so there is no axis 3"},
      {{"flat.hqm", "--axes", "0,1,2"}, "flat.hqm has 2 axes"},
      {{"--axes", "x,y,w", "grid.hqm"}, "grid.hqm has no axis labelled 'w'"},
      {{"--axes", "0,1", "grid.hqm"}, "--axes needs three axes X,Y,Z"},
      {{"--color", "mauve", "grid.hqm"}, "--color needs one of black, red,"},
      {{"--frame", "7", "grid.hqm"}, "--frame needs 0 to 6 or one of box,"},
      {{"--mode", "4d", "grid.hqm"}, "--mode needs 2d, 2.5d or 3d, not '4d'"},
      {{"--labels", "sixteen-letters!", "grid.hqm"}, "longer than 15 characters"},
      {{"--segment-length", "0", "grid.hqm"}, "--segment-length needs a number from 0.01 to 1"},
      {{"--focal", "2.5", "grid.hqm"}, "--focal needs a number from 0.02 to 2"},
      {{"--zoom", "0", "grid.hqm"}, "--zoom needs a factor above 0"},
      {{"--azimuth", "10", "grid.hqm"}, "they need --mode 3d"},
      {{"-d", "0", "grid.hqm"}, "-d needs a size from 1 to 32767"},
      {{"--hide", "grid.hqm"}, "every file is hidden"},
      {{"--perspective=yes", "grid.hqm"}, "--perspective takes no value"},
      {{"--sparkle", "grid.hqm"}, "unknown option '--sparkle'"},
      {{"grid.hqm", "--method"}, "--method needs a value"},
      {{"--mode", "3d"}, "no dataset named"},
  };
  for (const Refusal &refusal : refusals) {
    SCOPED_TRACE(refusal.message);
    ProcessResult r = Config(refusal.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(refusal.message), std::string::npos) << r.err;
    EXPECT_SAME_TEXT(Read_File(dir / ".vozaderaz"), "");
  }
}

TEST_F(ReduduvConfig, UnreadableFilesFailWithStatusOne) {
  Write_File(dir / "bad.hqm", "HQM 1.0\nnonsense\n");
  for (const std::vector<std::string> &args :
       {std::vector<std::string>{"missing.hqm"}, {"bad.hqm"}, {"-o", "no/dir/c.cnf", "grid.hqm"}}) {
    ProcessResult r = Config(args);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("reduduv-config: "), std::string::npos);
  }
}

// A write that fails changes nothing at the output's name: an earlier file
// stays whole (here the disk is "full": the file size limit stops writes
// beyond 512 bytes, and the file of two datasets has 592), and a device node
// there (a copy of /dev/full's node in the test's folder, never the real
// one; making it needs root), or a link to one as /dev/stdout is, is
// neither written to nor removed. Nothing else is left in the folder.
struct FailedOutput {
  const char *name;
  bool device;         // a copy of /dev/full's node, "full", is made
  bool link;           // the name is a link to it
  const char *limits;  // shell commands run before reduduv-config
  const char *message;
};

void PrintTo(const FailedOutput &c, std::ostream *os) { *os << c.name; }

class ReduduvConfigFailedOutput : public ReduduvConfig,
                                  public ::testing::WithParamInterface<FailedOutput> {};

TEST_P(ReduduvConfigFailedOutput, LeavesWhatHadTheNameAsItWas) {
  const FailedOutput &c = GetParam();
  const std::string target = dir / c.name;
  std::set<std::string> expected_names = {"grid.hqm", "flat.hqm", c.name};
  if (c.device) {
    if (mknod((dir / "full").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
      GTEST_SKIP() << "copies of device nodes can only be made as root";
    expected_names.insert("full");
    if (c.link) {
      ASSERT_EQ(symlink("full", target.c_str()), 0);
    }
  } else {
    Write_File(target, "earlier content");
  }
  ProcessResult r = Run_Process("/bin/sh",
                                {"-c", std::string(c.limits) + "exec \"$0\" \"$@\"",
                                 REDUDUV_CONFIG_BINARY, "-o", c.name, "grid.hqm", "flat.hqm"},
                                "", dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, c.message);
  struct stat st;
  ASSERT_EQ(lstat(target.c_str(), &st), 0) << "the name is still there";
  if (c.link) {
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(lstat((dir / "full").c_str(), &st), 0);
  }
  if (c.device) {
    EXPECT_TRUE(S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, 7));
  } else {
    EXPECT_EQ(Read_File(target), "earlier content");
  }
  std::set<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
    names.insert(entry.path().filename());
  EXPECT_EQ(names, expected_names);
}

INSTANTIATE_TEST_SUITE_P(
    ReduduvConfig, ReduduvConfigFailedOutput,
    ::testing::Values(
        FailedOutput{"earlier.cnf", false, false, "trap '' XFSZ && ulimit -f 1 && ",
                     "reduduv-config: failed writing earlier.cnf; nothing was changed\n"},
        FailedOutput{"full", true, false, "",
                     "reduduv-config: can't open full for writing: not a regular file\n"},
        FailedOutput{"stdout", true, true, "",
                     "reduduv-config: can't open stdout for writing: not a regular file\n"}));

// ------------------------------------------------------------ colouring ----

// The colourings of the block after the n selection blocks; none when the
// file ends with them.
std::vector<FileColoring> Colorings_Of(const std::string &bytes, int files) {
  const size_t at = CONFIGURATION_BLOCK_SIZE + VIEW_BLOCK_SIZE + SELECTION_BLOCK_SIZE * files;
  std::vector<FileColoring> colorings;
  const size_t records = at + 24;  // marker, version, length, checksum, count
  for (int i = 0; i < files && records + COLORING_RECORD_SIZE * (i + 1) <= bytes.size(); i++) {
    colorings.emplace_back();
    Decode_Coloring(
        reinterpret_cast<const uint8_t *>(bytes.data()) + records + COLORING_RECORD_SIZE * i,
        &colorings.back());
  }
  return colorings;
}

struct ColoringCase {
  std::vector<std::string> args;
  std::vector<FileColoring> want;  // per file; none: no block written
};

const FileColoring kDefault;

TEST_F(ReduduvConfig, ColoringOptionsReachTheColoringBlock) {
  const ColoringCase cases[] = {
      {{"--colormap", "viridis", "--colorbar", "top-right", "grid.hqm"},
       {Make_Coloring(PALETTE_VIRIDIS, LIMITS_Z_RANGE, 0, 1, 0.5, 1, ANGLE_COLOR_FILE,
                      COLORBAR_TOP_RIGHT)}},
      // A diverging map without a centre is centred in its limits: the
      // manual ones, or the Z axis's range (here x, 0 to 10).
      {{"--colormap", "diverging", "--limits", "-1,3", "grid.hqm"},
       {Make_Coloring(PALETTE_COOL_WARM, LIMITS_MANUAL, -1, 3, 1, 1, 0, 0)}},
      {{"--colormap", "diverging", "--axes", "0,1,0", "grid.hqm"},
       {Make_Coloring(PALETTE_COOL_WARM, LIMITS_Z_RANGE, 0, 1, 5, 1, 0, 0)}},
      {{"--colormap=magma", "--auto-contrast", "--gamma", "2.5", "grid.hqm"},
       {Make_Coloring(PALETTE_MAGMA, LIMITS_AUTO, 0, 1, 0.5, 2.5, 0, 0)}},
      // The later of --limits and --auto-contrast wins.
      {{"--limits", "0.2,0.4", "--auto-contrast", "grid.hqm"},
       {Make_Coloring(PALETTE_GREY, LIMITS_AUTO, 0, 1, 0.5, 1, 0, 0)}},
      {{"--auto-contrast", "--limits=0.2,0.4", "grid.hqm"},
       {Make_Coloring(PALETTE_GREY, LIMITS_MANUAL, 0.2, 0.4, 0.5, 1, 0, 0)}},
      {{"--method", "orientation-arrow", "--color-by-angle", "directed", "grid.hqm"},
       {Make_Coloring(PALETTE_GREY, LIMITS_Z_RANGE, 0, 1, 0.5, 1, ANGLE_COLOR_DIRECTED, 0)}},
      // Before the first file for every file, after a file for that file;
      // the file's own option wins.
      {{"--colormap", "cividis", "--gamma", "0.1", "grid.hqm", "grid.hqm", "--colormap", "inferno",
        "--colorbar", "bottom_left"},
       {Make_Coloring(PALETTE_CIVIDIS, LIMITS_Z_RANGE, 0, 1, 0.5, 0.1, 0, 0),
        Make_Coloring(PALETTE_INFERNO, LIMITS_Z_RANGE, 0, 1, 0.5, 0.1, 0, COLORBAR_BOTTOM_LEFT)}},
      {{"grid.hqm", "--colourmap", "Diverging", "--centre", "0.25", "--colour-by-angle", "axial",
        "--colourbar", "Bottom right"},
       {Make_Coloring(PALETTE_COOL_WARM, LIMITS_Z_RANGE, 0, 1, 0.25, 1, ANGLE_COLOR_AXIAL,
                      COLORBAR_BOTTOM_RIGHT)}},
      // Settings that draw what the viewer drew before colourings existed
      // write no block at all.
      {{"--colormap", "gray", "--gamma", "1", "grid.hqm", "grid.hqm"}, {}},
  };
  for (const ColoringCase &c : cases) {
    std::string trace;
    for (const std::string &arg : c.args) trace += arg + " ";
    SCOPED_TRACE(trace);
    ProcessResult made = Config(c.args);
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.err, "");
    const std::string bytes = Read_File(dir / ".vozaderaz");
    const int files = Count(trace, ".hqm ");
    const size_t plain = 416 + 88 * size_t(files);
    if (c.want.empty()) {
      EXPECT_EQ(bytes.size(), plain);
      continue;
    }
    EXPECT_EQ(bytes.size(), plain + 24 + 48 * size_t(files));
    const std::vector<FileColoring> got = Colorings_Of(bytes, files);
    ASSERT_EQ(got.size(), c.want.size());
    for (size_t i = 0; i < got.size(); i++) {
      const FileColoring &g = got[i], &w = c.want[i];
      EXPECT_EQ(g.colormap, w.colormap) << i;
      EXPECT_EQ(g.limits_mode, w.limits_mode) << i;
      EXPECT_EQ(g.low, w.low) << i;
      EXPECT_EQ(g.high, w.high) << i;
      EXPECT_EQ(g.center, w.center) << i;
      EXPECT_EQ(g.gamma, w.gamma) << i;
      EXPECT_EQ(g.angle_coloring, w.angle_coloring) << i;
      EXPECT_EQ(g.colorbar, w.colorbar) << i;
    }
  }
}

TEST_F(ReduduvConfig, RefusesBadColoringsWithoutWritingAnything) {
  const Refusal refusals[] = {
      {{"--limits", "5,1", "grid.hqm"}, "--limits needs LOW below HIGH, not '5,1'"},
      {{"grid.hqm", "--limits", "1,1"}, "--limits needs LOW below HIGH, not '1,1'"},
      {{"--limits", "nan,1", "grid.hqm"},
       "--limits needs two finite numbers LOW,HIGH, not 'nan,1'"},
      {{"--limits", "0,inf", "grid.hqm"},
       "--limits needs two finite numbers LOW,HIGH, not '0,inf'"},
      {{"--limits", "0,1x", "grid.hqm"}, "--limits needs two finite numbers LOW,HIGH, not '0,1x'"},
      {{"--limits", "0", "grid.hqm"}, "--limits needs two numbers LOW,HIGH, not '0'"},
      {{"--limits", "0,1,2", "grid.hqm"}, "--limits needs two numbers LOW,HIGH, not '0,1,2'"},
      {{"--gamma", "0.05", "grid.hqm"}, "--gamma needs a number from 0.1 to 10, not '0.05'"},
      {{"--gamma", "10.5", "grid.hqm"}, "--gamma needs a number from 0.1 to 10, not '10.5'"},
      {{"--gamma", "nan", "grid.hqm"}, "--gamma needs a number from 0.1 to 10, not 'nan'"},
      {{"--center", "-inf", "grid.hqm"}, "--center needs a finite number, not '-inf'"},
      {{"--colormap", "diverging", "--limits", "0,1", "grid.hqm", "--center", "5"},
       "grid.hqm: the centre is outside the limits"},
      {{"--colormap", "diverging", "--center", "2", "grid.hqm"},
       "--center: 2 is outside the Z range 0 to 1 of grid.hqm"},
      {{"--colormap", "jet", "grid.hqm"},
       "--colormap needs one of grey, viridis, cividis, magma, inferno, diverging, not 'jet'"},
      {{"--color-by-angle", "sideways", "grid.hqm"},
       "--color-by-angle needs one of axial, directed, not 'sideways'"},
      {{"--colorbar", "middle", "grid.hqm"},
       "--colorbar needs one of top-left, top-right, bottom-left, bottom-right, not 'middle'"},
      {{"--auto-contrast=yes", "grid.hqm"}, "--auto-contrast takes no value"},
      {{"--colormaps", "viridis", "grid.hqm"}, "unknown option '--colormaps'"},
      {{"--color-by", "axial", "grid.hqm"}, "unknown option '--color-by'"},
      {{"grid.hqm", "--colorbar"}, "--colorbar needs a value"},
  };
  for (const Refusal &refusal : refusals) {
    SCOPED_TRACE(refusal.message);
    ProcessResult r = Config(refusal.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("reduduv-config: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(refusal.message), std::string::npos) << r.err;
    EXPECT_SAME_TEXT(Read_File(dir / ".vozaderaz"), "");
  }
}

// The whole path of a batch user: reduduv-config writes the colouring, the
// batch run takes the file without complaint, and the viewer's reader puts
// the colouring into the file's record.
TEST_F(ReduduvConfig, ColoringReachesTheBatchRunsRecords) {
  ProcessResult made = Config({"--method", "intensity-pixel", "--colormap", "viridis", "--colorbar",
                               "top-right", "-o", "c.cnf", "grid.hqm"});
  ASSERT_EQ(made.status, 0) << made.err;
  ProcessResult r = Run_Reduduv({"-c", "c.cnf", "-p", "out.eps", "grid.hqm"}, "", dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "INFO : Running in batch mode with OutFile=out.eps\n"
            "INFO : Output created successfully\n")
      << "no damaged block, no unusable file";
  EXPECT_NE(Read_File(dir / "out.eps"), "");

  Fill_Color_Table();
  graphic_display_size = 512;
  std::vector<GuiRecord> records(1, GuiRecord{});
  records[0].num_of_axes = 3;
  gui = records.data();
  number_of_hqms = 1;
  EXPECT_EQ(Read_Configuration_From_File((dir / "c.cnf").c_str()), CONFIG_READ_OK);
  EXPECT_EQ(records[0].method, METHOD_INTENSITY_PIXEL);
  EXPECT_EQ(records[0].coloring.colormap, PALETTE_VIRIDIS);
  EXPECT_EQ(records[0].coloring.colorbar, COLORBAR_TOP_RIGHT);
  EXPECT_EQ(records[0].coloring.limits_mode, LIMITS_Z_RANGE);
  gui = nullptr;
  number_of_hqms = 0;
}

}  // namespace
