// The configuration file: writing, reading with every result code, the
// messages, and the start-up choice of configuration.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>

#include "config_test_support.h"
#include "support/file_size_limit.h"

namespace {

using ConfigFileTest = ConfigTest;

const char kDefaultsMessage[] = "       Setting default configuration.\n";

std::string Read_Message(int code, const char *name) {
  char buffer[LOG_MSG_SIZE] = "untouched";
  Configuration_Read_Error(code, name, buffer);
  return buffer;
}

// A state unlike the defaults in every field, including bit patterns that
// only a byte-exact round trip keeps: a NaN with a payload, a negative zero,
// a subnormal number, and label bytes behind the terminator.
void Set_Unusual_State() {
  Configuration &c = configuration;
  c.frame_mode = 4;
  std::memcpy(c.origin_label, "Or\0igin garbage", 16);
  std::strcpy(c.X_axis_label, "fifteen chars!!");
  std::strcpy(c.Y_axis_label, "y");
  std::strcpy(c.Z_axis_label, "depth (m)");
  c.aspect_2D = 0.75;
  c.frame_type_2D = 1;
  c.segment_length = 0.37;
  c.order_25D = 1;
  c.projection_3D = 1;
  c.scale_Y_3D = 2.5;
  c.scale_Z_3D = 0.3;
  c.XYprojection = 2;
  c.XYprojection_color = 5;
  c.XYprojection_choice = 5;
  c.focal_length = 1.62;
  c.pixel_size = 0.0025;

  uint64_t payload = 0x7FF8000000001234ull;
  double nan_with_payload;
  std::memcpy(&nan_with_payload, &payload, sizeof payload);
  view.mode = 2;
  view.camera = {-0.0, 1e-310, nan_with_payload};
  view.view_direction = {0.6, 0.8, 0.0};
  view.image_center = {1.0 / 3, 2.0 / 3, -1.5};
  view.image_right = {0.0, -1.0, 0.0};
  view.image_up = {std::numeric_limits<double>::infinity(), 0.5, 0.25};
  view.azimuth = 0.7;
  view.elevation = -CAMERA_ANGLE_LIMIT;
  view.distance = 12.5;
  view.scale_3D = 3.25;
  view.center_2D = {100.5, -7.25};
  view.scale_2D = {2.0, 1.5};
  view.box_min = {-1, -2, -3};
  view.box_max = {4, 5, 6};
  view.box_center = {1.5, 1.5, 1.5};
  view.box_radius = 6.2;

  for (int i = 0; i < number_of_hqms; i++) {
    GuiRecord &g = gui[i];
    g.show = i % 2;
    g.X_axis = g.num_of_axes - 1;
    g.Y_axis = 0;
    g.Z_axis = g.num_of_axes > 1 ? 1 : 0;
    g.method = 1 + i % 5;
    g.method_choice = 1 + i % 5;
    g.color_choice = 1 + i % 7;
    g.color_index = mmi_color_table[g.color_choice];
  }
}

// Splits encoded state into its blocks for comparing them one by one.
Bytes Block(const Bytes &state, size_t begin, size_t size) {
  return Bytes(state.begin() + begin, state.begin() + begin + size);
}
const size_t kViewAt = CONFIGURATION_BLOCK_SIZE;
const size_t kSelectionsAt = CONFIGURATION_BLOCK_SIZE + VIEW_BLOCK_SIZE;
Bytes Configuration_Of(const Bytes &s) { return Block(s, 0, CONFIGURATION_BLOCK_SIZE); }
Bytes View_Of(const Bytes &s) { return Block(s, kViewAt, VIEW_BLOCK_SIZE); }
Bytes Selection_Of(const Bytes &s, int i) {
  return Block(s, kSelectionsAt + SELECTION_BLOCK_SIZE * i, SELECTION_BLOCK_SIZE);
}

TEST_F(ConfigFileTest, WriteThenReadRestoresEverythingBitForBit) {
  Use_Files({3, 5, 4});
  Set_Unusual_State();
  const Bytes written = Encoded_State();
  ASSERT_EQ(Write_Configuration_To_File("state.cnf"), CONFIG_WRITE_OK);
  EXPECT_EQ(Read_File("state.cnf"), written);  // 416 + 88 x 3 bytes

  Reset_Configuration();
  std::memset(&view, 0, sizeof view);
  Use_Files({3, 5, 4});
  ASSERT_EQ(Read_Configuration_From_File("state.cnf"), CONFIG_READ_OK);
  EXPECT_EQ(Encoded_State(), written);
}

TEST_F(ConfigFileTest, DefaultConfigurationFileBeginsWithVersionFrameModeAndOrigin) {
  ASSERT_EQ(Write_Configuration_To_File("default.cnf"), CONFIG_WRITE_OK);
  const Bytes b = Read_File("default.cnf");
  ASSERT_EQ(b.size(), 416u + 88u * 2);
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 14),
            (Bytes{0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0, 0, 0, 0, 0x4F, 0}));
}

TEST_F(ConfigFileTest, WriteResults) {
  EXPECT_EQ(Write_Configuration_To_File("ok.cnf"), CONFIG_WRITE_OK);
  EXPECT_EQ(Write_Configuration_To_File("no_such_directory/x.cnf"), CONFIG_WRITE_OPEN_FAILED);
  EXPECT_FALSE(std::filesystem::exists("no_such_directory"));
  EXPECT_EQ(Write_Configuration_To_File(dir_.c_str()), CONFIG_WRITE_OPEN_FAILED);
  // A disk without space: the loss shows only when the buffer is flushed.
  {
    FileSizeLimit full(100);
    EXPECT_EQ(Write_Configuration_To_File("full.cnf"), CONFIG_WRITE_SHORT);
  }
  EXPECT_FALSE(std::filesystem::exists("full.cnf"));
}

// The file is written under another name and renamed over the old one only
// once complete: a write that fails leaves the earlier file whole, and
// nothing half-written next to it.
TEST_F(ConfigFileTest, FailedWriteKeepsTheEarlierFile) {
  ASSERT_EQ(Write_Configuration_To_File("earlier.cnf"), CONFIG_WRITE_OK);
  const Bytes earlier = Read_File("earlier.cnf");
  ASSERT_EQ(chmod("earlier.cnf", 0640), 0);
  Set_Unusual_State();
  {
    FileSizeLimit full(100);
    EXPECT_EQ(Write_Configuration_To_File("earlier.cnf"), CONFIG_WRITE_SHORT);
  }
  EXPECT_EQ(Read_File("earlier.cnf"), earlier);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                          std::filesystem::directory_iterator()),
            1);

  // A complete write replaces it, keeping its permissions.
  EXPECT_EQ(Write_Configuration_To_File("earlier.cnf"), CONFIG_WRITE_OK);
  EXPECT_EQ(Read_File("earlier.cnf"), Encoded_State());
  struct stat st;
  ASSERT_EQ(stat("earlier.cnf", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// Saving in a folder others may write to: a link planted at the name is
// replaced by the file, and the file it points to is never written.
TEST_F(ConfigFileTest, LinkAtTheNameIsReplacedNotWrittenThrough) {
  Write_File("victim", Bytes{'k', 'e', 'e', 'p'});
  for (const char *name : {".vozaderaz", "reduduv.cnf"}) {
    ASSERT_EQ(symlink("victim", name), 0);
    ASSERT_EQ(symlink("no-such-file", (std::string(name) + ".dangling").c_str()), 0);
    EXPECT_EQ(Write_Configuration_To_File(name), CONFIG_WRITE_OK);
    EXPECT_EQ(Write_Configuration_To_File((std::string(name) + ".dangling").c_str()),
              CONFIG_WRITE_OK);
    for (const std::string &path : {std::string(name), std::string(name) + ".dangling"}) {
      struct stat st;
      ASSERT_EQ(lstat(path.c_str(), &st), 0);
      EXPECT_TRUE(S_ISREG(st.st_mode)) << path;
      EXPECT_EQ(Read_File(path), Encoded_State()) << path;
    }
  }
  EXPECT_EQ(Read_File("victim"), (Bytes{'k', 'e', 'e', 'p'}));
  EXPECT_FALSE(std::filesystem::exists("no-such-file"));
}

TEST_F(ConfigFileTest, ReadMessages) {
  EXPECT_EQ(Read_Message(0, "f.cnf"), "ERROR: failed openning configuration file f.cnf\n");
  EXPECT_EQ(Read_Message(1, "f.cnf"),
            "ERROR: failed reading configuration block from file f.cnf\n");
  EXPECT_EQ(Read_Message(2, "f.cnf"),
            "ERROR: version of configuration file f.cnf doesn't match that of viewer\n");
  EXPECT_EQ(Read_Message(3, "f.cnf"), "ERROR: failed reading viewing block from file f.cnf\n");
  EXPECT_EQ(Read_Message(4, "f.cnf"),
            "ERROR: failed reading one of the selection blocks from file f.cnf\n");
  EXPECT_EQ(Read_Message(99, "f.cnf"), "configuration read successfully from file f.cnf\n");
  EXPECT_EQ(Read_Message(5, "f.cnf"), "untouched");
  EXPECT_EQ(Read_Message(-1, "f.cnf"), "untouched");

  // A name too long for the log buffer is cut; the line keeps its line feed.
  const std::string long_name(400, 'n');
  const std::string message = Read_Message(0, long_name.c_str());
  EXPECT_EQ(message.size(), LOG_MSG_SIZE - 1u);
  EXPECT_EQ(message.rfind("ERROR: failed openning configuration file nnn", 0), 0u);
  EXPECT_EQ(message.back(), '\n');
}

// Each case cuts or patches a complete two-file file; the blocks read whole
// before the failure are taken, the others leave their records as they were.
struct ReadCase {
  const char *name;
  Bytes (*content)(Bytes full);
  int code;
  bool configuration_taken;
  bool view_taken;
  int selections_taken;
};

Bytes Cut(Bytes b, size_t size) {
  b.resize(size);
  return b;
}

Bytes With_Version(Bytes b, double version) {
  Put_LE_Double(b, 0, version);
  return b;
}

const ReadCase kReadCases[] = {
    {"empty file", [](Bytes b) { return Cut(b, 0); }, 1, false, false, 0},
    {"147 bytes", [](Bytes b) { return Cut(b, 147); }, 1, false, false, 0},
    {"version 2.0", [](Bytes b) { return With_Version(b, 2.0); }, 2, false, false, 0},
    {"version NaN",
     [](Bytes b) { return With_Version(b, std::numeric_limits<double>::quiet_NaN()); }, 2, false,
     false, 0},
    {"148 bytes", [](Bytes b) { return Cut(b, 148); }, 3, true, false, 0},
    {"415 bytes", [](Bytes b) { return Cut(b, 415); }, 3, true, false, 0},
    {"416 bytes", [](Bytes b) { return Cut(b, 416); }, 4, true, true, 0},
    {"one selection and a half", [](Bytes b) { return Cut(b, 416 + 88 + 44); }, 4, true, true, 1},
    {"complete", [](Bytes b) { return b; }, 99, true, true, 2},
    {"trailing bytes ignored", [](Bytes b) { return Cut(b, b.size() + 100); }, 99, true, true, 2},
};

TEST_F(ConfigFileTest, ReadResultsAndWhatIsTaken) {
  Set_Unusual_State();
  const Bytes file_state = Encoded_State();
  for (const ReadCase &c : kReadCases) {
    Reset_Configuration();
    std::memset(&view, 0, sizeof view);
    Use_Files({3, 3});
    const Bytes before = Encoded_State();
    Write_File("case.cnf", c.content(file_state));

    const int code = Read_Configuration_From_File("case.cnf");
    EXPECT_EQ(code, c.code) << c.name;
    const Bytes after = Encoded_State();
    const Bytes &expected_configuration = c.configuration_taken ? file_state : before;
    EXPECT_EQ(Configuration_Of(after), Configuration_Of(expected_configuration)) << c.name;
    EXPECT_EQ(View_Of(after), View_Of(c.view_taken ? file_state : before)) << c.name;
    for (int i = 0; i < 2; i++)
      EXPECT_EQ(Selection_Of(after, i),
                Selection_Of(i < c.selections_taken ? file_state : before, i))
          << c.name << " file " << i;
  }
  EXPECT_EQ(Read_Configuration_From_File("missing.cnf"), CONFIG_READ_OPEN_FAILED);
  EXPECT_EQ(Read_Configuration_From_File(dir_.c_str()), CONFIG_READ_OPEN_FAILED);
}

TEST_F(ConfigFileTest, FileOfThreeInputsReadByARunOfTwo) {
  Use_Files({3, 4, 5});
  Set_Unusual_State();
  const Bytes three = Encoded_State();
  ASSERT_EQ(Write_Configuration_To_File("three.cnf"), CONFIG_WRITE_OK);

  Use_Files({3, 4});
  ASSERT_EQ(Read_Configuration_From_File("three.cnf"), CONFIG_READ_OK);
  const Bytes now = Encoded_State();
  EXPECT_EQ(Selection_Of(now, 0), Selection_Of(three, 0));
  EXPECT_EQ(Selection_Of(now, 1), Selection_Of(three, 1));
}

TEST_F(ConfigFileTest, FileOfTwoInputsReadByARunOfThree) {
  Use_Files({3, 4});
  Set_Unusual_State();
  const Bytes two = Encoded_State();
  ASSERT_EQ(Write_Configuration_To_File("two.cnf"), CONFIG_WRITE_OK);

  Use_Files({3, 4, 5});
  gui[2].Z_axis = 4;
  gui[2].color_index = COLOR_CYAN;
  gui[2].color_choice = 6;
  const Bytes third_before = Selection_Of(Encoded_State(), 2);
  EXPECT_EQ(Read_Configuration_From_File("two.cnf"), CONFIG_READ_SELECTION_BLOCK);
  const Bytes now = Encoded_State();
  EXPECT_EQ(Configuration_Of(now), Configuration_Of(two));
  EXPECT_EQ(View_Of(now), View_Of(two));
  EXPECT_EQ(Selection_Of(now, 0), Selection_Of(two, 0));
  EXPECT_EQ(Selection_Of(now, 1), Selection_Of(two, 1));
  EXPECT_EQ(Selection_Of(now, 2), third_before);
}

TEST_F(ConfigFileTest, HostileFileIsTakenWithinRange) {
  Use_Files({4});
  Bytes b = Encoded_State();
  Put_LE32(b, 8, 9);                    // frame mode
  std::memset(&b[28], 'L', 16);         // X label without terminator
  Put_LE32(b, 124, -3);                 // XY projection colour
  Put_LE_Double(b, 140, 0.0);           // pixel size
  Put_LE32(b, kSelectionsAt + 8, 50);   // X axis
  Put_LE32(b, kSelectionsAt + 28, -3);  // colour index
  Put_LE32(b, kSelectionsAt + 32, 2);   // colour choice
  Write_File("hostile.cnf", b);

  ASSERT_EQ(Read_Configuration_From_File("hostile.cnf"), CONFIG_READ_OK);
  EXPECT_EQ(configuration.frame_mode, 0);
  EXPECT_STREQ(configuration.X_axis_label, "LLLLLLLLLLLLLLL");
  EXPECT_EQ(configuration.XYprojection_color, COLOR_BLACK);
  EXPECT_EQ(configuration.pixel_size, 1.0 / 512);
  EXPECT_EQ(gui[0].X_axis, 0);
  EXPECT_EQ(gui[0].color_index, COLOR_BLACK);
  EXPECT_EQ(gui[0].color_choice, 0);
}

// --- names that are not regular files ----------------------------------------

// What may stand at a configuration file's name instead of a file: a FIFO
// (which would block an open until a writer came), a link to one, and a
// device (a copy of /dev/zero's node in the test's folder, never a real
// device; making one needs root).
enum Node_Kind { NODE_FIFO, NODE_LINK_TO_FIFO, NODE_DEVICE };

const char *const kNodeNames[] = {"fifo", "link-to-fifo", "zero"};

void PrintTo(Node_Kind kind, std::ostream *os) { *os << kNodeNames[kind]; }

class NonRegularFileTest : public ConfigFileTest, public ::testing::WithParamInterface<Node_Kind> {
 protected:
  // Makes the node in the current folder; the test is skipped where it
  // cannot be made. A FIFO is held open for writing with a whole
  // configuration in it, so that a reader that did open it would read that
  // configuration instead of waiting for ever.
  void Make_Node(const Bytes &offered) {
    name = kNodeNames[GetParam()];
    if (GetParam() == NODE_DEVICE) {
      if (mknod(name.c_str(), S_IFCHR | 0600, makedev(1, 5)) != 0) {
        GTEST_SKIP() << "copies of device nodes can only be made as root";
      }
      return;
    }
    ASSERT_EQ(mkfifo(kNodeNames[NODE_FIFO], 0600), 0);
    fifo_writer_ = open(kNodeNames[NODE_FIFO], O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_EQ(write(fifo_writer_, offered.data(), offered.size()), ssize_t(offered.size()));
    if (GetParam() == NODE_LINK_TO_FIFO) {
      ASSERT_EQ(symlink(kNodeNames[NODE_FIFO], name.c_str()), 0);
    }
  }

  // Whether the node is still what Make_Node made.
  bool Node_Is_Intact() const {
    struct stat st;
    if (lstat(name.c_str(), &st) != 0) return false;
    switch (GetParam()) {
      case NODE_FIFO:
        return S_ISFIFO(st.st_mode);
      case NODE_LINK_TO_FIFO:
        return S_ISLNK(st.st_mode);
      case NODE_DEVICE:
        return S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, 5);
    }
    return false;
  }

  void TearDown() override {
    if (fifo_writer_ >= 0) close(fifo_writer_);
    ConfigFileTest::TearDown();
  }

  std::string name;

 private:
  int fifo_writer_ = -1;
};

TEST_P(NonRegularFileTest, IsNeverReadFrom) {
  Set_Unusual_State();
  const Bytes offered = Encoded_State();
  Reset_Configuration();
  std::memset(&view, 0, sizeof view);
  Use_Files({3, 3});
  const Bytes before = Encoded_State();
  Make_Node(offered);
  if (IsSkipped() || HasFatalFailure()) return;

  EXPECT_EQ(Read_Configuration_From_File(name.c_str()), CONFIG_READ_OPEN_FAILED);
  EXPECT_EQ(Encoded_State(), before);
  EXPECT_TRUE(Node_Is_Intact());
}

// Saving to such a name fails as a file that cannot be opened and leaves the
// node as it was: nothing is written to it, nothing replaces it (a link to a
// FIFO or a device, /dev/stdout say, stays a link).
TEST_P(NonRegularFileTest, IsNeverWrittenOrReplaced) {
  Make_Node(Encoded_State());
  if (IsSkipped() || HasFatalFailure()) return;
  std::set<std::string> before;
  for (const auto &entry : std::filesystem::directory_iterator("."))
    before.insert(entry.path().filename());

  EXPECT_EQ(Write_Configuration_To_File(name.c_str()), CONFIG_WRITE_OPEN_FAILED);
  EXPECT_TRUE(Node_Is_Intact());
  std::set<std::string> after;
  for (const auto &entry : std::filesystem::directory_iterator("."))
    after.insert(entry.path().filename());
  EXPECT_EQ(after, before) << "nothing left beside it";
}

// The start-up treats such a file as a file that cannot be opened: the
// interactive run says so and starts from the defaults.
TEST_P(NonRegularFileTest, AsTheDefaultFileStartsFromTheDefaults) {
  Set_Unusual_State();
  Make_Node(Encoded_State());
  if (IsSkipped() || HasFatalFailure()) return;
  ASSERT_EQ(rename(name.c_str(), ".vozaderaz"), 0);

  Initialize_Configuration();
  EXPECT_EQ(Logged(),
            (std::vector<std::string>{"ERROR: failed openning configuration file .vozaderaz\n",
                                      kDefaultsMessage}));
  EXPECT_EQ(conf_reset, 1);
}

INSTANTIATE_TEST_SUITE_P(ConfigFile, NonRegularFileTest,
                         ::testing::Values(NODE_FIFO, NODE_LINK_TO_FIFO, NODE_DEVICE));

// --- start-up choice --------------------------------------------------------

char cli_name[64];

void Name_On_Command_Line(const char *name) {
  std::snprintf(cli_name, sizeof cli_name, "%s", name);
  CLI_config_file_name = cli_name;
}

Bytes Default_Configuration_Block() {
  Configuration saved = configuration;
  Reset_Configuration();
  Bytes b(CONFIGURATION_BLOCK_SIZE);
  Encode_Configuration(configuration, b.data());
  configuration = saved;
  return b;
}

TEST_F(ConfigFileTest, StartWithoutAnyFileUsesDefaultsAndFitsTheView) {
  std::memset(&configuration, 0, sizeof configuration);
  view.mode = VIEW_3D;
  Initialize_Configuration();
  EXPECT_EQ(Logged(),
            (std::vector<std::string>{"ERROR: failed openning configuration file .vozaderaz\n",
                                      kDefaultsMessage}));
  EXPECT_EQ(Configuration_Of(Encoded_State()), Default_Configuration_Block());
  EXPECT_EQ(conf_reset, 1);
  EXPECT_EQ(view.mode, VIEW_25D);
}

// A batch run logs nothing about the default file; a file named on the
// command line that cannot be used is reported, and without its view block
// the view is fitted to the data (there is no earlier view to keep).
TEST_F(ConfigFileTest, BatchStartReportsOnlyAnUnusableNamedFile) {
  batch_on = 1;
  Initialize_Configuration();
  EXPECT_TRUE(Logged().empty());
  EXPECT_EQ(conf_reset, 1);
  EXPECT_EQ(view.mode, VIEW_25D);

  conf_reset = 0;
  view.mode = VIEW_3D;
  Name_On_Command_Line("bad.cnf");
  Write_File("bad.cnf", With_Version(Encoded_State(), 2.0));
  Initialize_Configuration();
  EXPECT_EQ(Logged(),
            (std::vector<std::string>{
                "ERROR: version of configuration file bad.cnf doesn't match that of viewer\n"}));
  EXPECT_EQ(conf_reset, 1);
  EXPECT_EQ(view.mode, VIEW_3D);  // the mode is the named file's business
}

TEST_F(ConfigFileTest, StartFromTheDefaultFile) {
  Set_Unusual_State();
  const Bytes saved = Encoded_State();
  ASSERT_EQ(Write_Configuration_To_File(".vozaderaz"), CONFIG_WRITE_OK);
  Reset_Configuration();
  std::memset(&view, 0, sizeof view);
  Use_Files({3, 3});

  Initialize_Configuration();
  EXPECT_EQ(Logged(),
            (std::vector<std::string>{"configuration read successfully from file .vozaderaz\n"}));
  EXPECT_EQ(Encoded_State(), saved);
  EXPECT_EQ(conf_reset, 0);
}

TEST_F(ConfigFileTest, MissingCommandLineFileDoesNotFallBackToTheDefaultFile) {
  Set_Unusual_State();
  ASSERT_EQ(Write_Configuration_To_File(".vozaderaz"), CONFIG_WRITE_OK);
  Name_On_Command_Line("missing.cnf");

  Initialize_Configuration();
  EXPECT_EQ(Logged(),
            (std::vector<std::string>{"ERROR: failed openning configuration file missing.cnf\n",
                                      kDefaultsMessage}));
  EXPECT_EQ(Configuration_Of(Encoded_State()), Default_Configuration_Block());
  EXPECT_EQ(view.mode, VIEW_3D) << "the mode is the named file's business";
}

// A named file that gave no complete view block leaves no view to draw: the
// view is fitted to the data, in batch and interactive runs alike. A file
// whose view block was read keeps its view, even when a selection is short.
TEST_F(ConfigFileTest, NamedFileWithoutACompleteViewBlockFitsTheView) {
  struct FitCase {
    const char *what;
    std::function<Bytes(Bytes)> damage;  // null: no file at all
    int fitted;
  };
  const FitCase cases[] = {
      {"missing file", nullptr, 1},
      {"configuration block cut", [](Bytes b) { return Cut(b, 147); }, 1},
      {"version 2.0", [](Bytes b) { return With_Version(b, 2.0); }, 1},
      {"configuration block only", [](Bytes b) { return Cut(b, 148); }, 1},
      {"view block cut", [](Bytes b) { return Cut(b, 415); }, 1},
      {"selection block cut", [](Bytes b) { return Cut(b, 416 + 44); }, 0},
      {"complete", [](Bytes b) { return b; }, 0},
  };
  Set_Unusual_State();
  const Bytes file_state = Encoded_State();
  for (const int batch : {0, 1}) {
    for (const FitCase &c : cases) {
      SCOPED_TRACE(std::string(c.what) + (batch ? " (batch)" : " (interactive)"));
      std::filesystem::remove("named.cnf");
      if (c.damage) Write_File("named.cnf", c.damage(file_state));
      Name_On_Command_Line("named.cnf");
      batch_on = batch;
      conf_reset = 0;
      Initialize_Configuration();
      EXPECT_EQ(conf_reset, c.fitted);
    }
  }
}

TEST_F(ConfigFileTest, StartFromTheCommandLineFile) {
  Set_Unusual_State();
  const Bytes saved = Encoded_State();
  ASSERT_EQ(Write_Configuration_To_File("mine.cnf"), CONFIG_WRITE_OK);
  Reset_Configuration();
  Name_On_Command_Line("mine.cnf");

  Initialize_Configuration();
  EXPECT_EQ(Logged(),
            (std::vector<std::string>{"configuration read successfully from file mine.cnf\n"}));
  EXPECT_EQ(Encoded_State(), saved);
  EXPECT_EQ(conf_reset, 0);
}

// A default file with fewer selections than the run has files: the
// configuration returns to its defaults, the view and the selections read
// stay, and the view mode is set to 2.5D for fitting.
TEST_F(ConfigFileTest, StartFromAShortDefaultFileKeepsWhatWasRead) {
  Use_Files({3, 4});
  Set_Unusual_State();
  const Bytes two = Encoded_State();
  ASSERT_EQ(Write_Configuration_To_File(".vozaderaz"), CONFIG_WRITE_OK);
  Use_Files({3, 4, 5});
  std::memset(&view, 0, sizeof view);
  const Bytes third_before = Selection_Of(Encoded_State(), 2);

  Initialize_Configuration();
  EXPECT_EQ(Logged(),
            (std::vector<std::string>{
                "ERROR: failed reading one of the selection blocks from file .vozaderaz\n",
                kDefaultsMessage}));
  const Bytes now = Encoded_State();
  EXPECT_EQ(Configuration_Of(now), Default_Configuration_Block());
  EXPECT_EQ(view.mode, VIEW_25D);
  view.mode = VIEW_3D;  // the rest of the view is the file's
  EXPECT_EQ(View_Of(Encoded_State()), View_Of(two));
  EXPECT_EQ(Selection_Of(now, 0), Selection_Of(two, 0));
  EXPECT_EQ(Selection_Of(now, 1), Selection_Of(two, 1));
  EXPECT_EQ(Selection_Of(now, 2), third_before);
  EXPECT_EQ(conf_reset, 1);
}

}  // namespace
