// The colouring block after the selection blocks of a configuration file:
// written only when a colouring is set, read back bit for bit, invisible to
// a reader of the older layout, recognised where a selection block would
// start, and never trusted when damaged.
#include <cmath>
#include <limits>

#include "config_test_support.h"
#include "model/extension_block.h"

namespace {

class ColoringBlockTest : public ConfigTest {
 protected:
  // Colourings unlike the defaults and unlike each other, with values only
  // a byte-exact round trip keeps.
  void Set_Colorings() {
    for (int i = 0; i < number_of_hqms; i++) {
      FileColoring &c = gui[i].coloring;
      c.colormap = 1 + i % (FILE_COLORMAPS - 1);
      c.limits_mode = LIMITS_MANUAL;
      c.low = -0.1 * (i + 1);
      c.high = 1.0 / 3 + i;
      c.center = c.colormap == PALETTE_COOL_WARM ? 0.25 : -0.0;
      c.gamma = 0.1 + i;
      c.angle_coloring = ANGLE_COLOR_AXIAL + i % 2;
      c.colorbar = COLORBAR_TOP_LEFT + i % 4;
    }
  }

  Bytes Colorings() const {
    Bytes b(COLORING_RECORD_SIZE * number_of_hqms);
    for (int i = 0; i < number_of_hqms; i++)
      Encode_Coloring(gui[i].coloring, b.data() + COLORING_RECORD_SIZE * i);
    return b;
  }

  static Bytes Coloring_Of(const GuiRecord &r) {
    Bytes b(COLORING_RECORD_SIZE);
    Encode_Coloring(r.coloring, b.data());
    return b;
  }

  static Bytes Default_Coloring() {
    GuiRecord r{};
    return Coloring_Of(r);
  }

  static Bytes Default_Colorings(int files) {
    Bytes b;
    for (int i = 0; i < files; i++) {
      const Bytes one = Default_Coloring();
      b.insert(b.end(), one.begin(), one.end());
    }
    return b;
  }

  static std::string Warning(const char *name) {
    char buffer[LOG_MSG_SIZE];
    return Configuration_Coloring_Warning(name, buffer) ? buffer : "";
  }
};

const size_t kHeader = COLORING_BLOCK_HEADER_SIZE;

size_t Block_At(int files) { return 416 + 88 * size_t(files); }

TEST_F(ColoringBlockTest, SetColoringsRoundTripBitForBit) {
  Use_Files({3, 5, 4});
  Set_Colorings();
  const Bytes state = Encoded_State();
  const Bytes colorings = Colorings();
  ASSERT_EQ(Write_Configuration_To_File("c.cnf"), CONFIG_WRITE_OK);
  const Bytes file = Read_File("c.cnf");
  ASSERT_EQ(file.size(), Block_At(3) + kHeader + 4 + 48 * 3);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + Block_At(3)), state)
      << "the blocks before it are as they were";
  EXPECT_EQ(Bytes(file.begin() + Block_At(3), file.begin() + Block_At(3) + 8),
            (Bytes{0x89, 'R', 'D', 'X', '\r', '\n', 0x1A, '\n'}));
  EXPECT_EQ(Get_LE32(file, Block_At(3) + 8), 1u) << "version";
  EXPECT_EQ(Get_LE32(file, Block_At(3) + 12), 4u + 48 * 3) << "body length";
  const Bytes body(file.begin() + Block_At(3) + kHeader, file.end());
  EXPECT_EQ(Get_LE32(file, Block_At(3) + 16), Coloring_Block_Checksum(body.data(), body.size()));
  EXPECT_EQ(Get_LE32(body, 0), 3u) << "files";
  EXPECT_EQ(Bytes(body.begin() + 4, body.end()), colorings);

  for (GuiRecord &r : records_) r.coloring = FileColoring();
  EXPECT_EQ(Read_Configuration_From_File("c.cnf"), CONFIG_READ_OK);
  EXPECT_EQ(Colorings(), colorings);
  EXPECT_EQ(Encoded_State(), state);
  EXPECT_EQ(Warning("c.cnf"), "");
}

TEST_F(ColoringBlockTest, ChecksumIsTheCrc32OfZlibAndPng) {
  const uint8_t text[] = "123456789";
  EXPECT_EQ(Coloring_Block_Checksum(text, 9), 0xCBF43926u);
  EXPECT_EQ(Coloring_Block_Checksum(text, 0), 0u);
}

// Default colourings leave the file exactly as before colourings existed,
// whatever the manual limits and centre hold (they are not in use then).
TEST_F(ColoringBlockTest, DefaultColoringsWriteNoBlock) {
  gui[1].coloring.low = 7;
  gui[1].coloring.high = 9;
  gui[1].coloring.center = 8;
  ASSERT_EQ(Write_Configuration_To_File("d.cnf"), CONFIG_WRITE_OK);
  EXPECT_EQ(Read_File("d.cnf"), Encoded_State());

  gui[1].coloring.colorbar = COLORBAR_BOTTOM_RIGHT;  // any one setting brings the block
  ASSERT_EQ(Write_Configuration_To_File("d.cnf"), CONFIG_WRITE_OK);
  EXPECT_EQ(Read_File("d.cnf").size(), Block_At(2) + kHeader + 4 + 48 * 2);
}

// A reader of the older layout reads the configuration, the view and one
// selection block per file and stops: what it reads of a file with the
// block is byte for byte the file without it.
TEST_F(ColoringBlockTest, OlderReadersSeeTheFileWithoutTheBlock) {
  ASSERT_EQ(Write_Configuration_To_File("plain.cnf"), CONFIG_WRITE_OK);
  Set_Colorings();
  ASSERT_EQ(Write_Configuration_To_File("colored.cnf"), CONFIG_WRITE_OK);
  const Bytes plain = Read_File("plain.cnf");
  const Bytes colored = Read_File("colored.cnf");
  ASSERT_GT(colored.size(), plain.size());
  EXPECT_EQ(Bytes(colored.begin(), colored.begin() + plain.size()), plain);
}

// A file without the block was written while every colouring was the
// default: the files whose selections it gives get the default colouring;
// files beyond the ones it gives keep theirs.
TEST_F(ColoringBlockTest, FileWithoutTheBlockGivesDefaultColorings) {
  Use_Files({3});
  ASSERT_EQ(Write_Configuration_To_File("one.cnf"), CONFIG_WRITE_OK);
  Use_Files({3, 3});
  Set_Colorings();
  const Bytes second = Coloring_Of(gui[1]);
  EXPECT_EQ(Read_Configuration_From_File("one.cnf"), CONFIG_READ_SELECTION_BLOCK);
  EXPECT_EQ(Coloring_Of(gui[0]), Default_Coloring());
  EXPECT_EQ(Coloring_Of(gui[1]), second);

  Set_Colorings();
  Write_File("two.cnf", Encoded_State());
  EXPECT_EQ(Read_Configuration_From_File("two.cnf"), CONFIG_READ_OK);
  EXPECT_EQ(Colorings(), Default_Colorings(2));
  EXPECT_EQ(Warning("two.cnf"), "");
}

// Written with N files, read with more: the block stands where selection
// block N would, and is read as the block, never as a selection. The read
// ends as a short file's does, with the same result and messages.
TEST_F(ColoringBlockTest, FileOfTwoInputsReadByARunOfThree) {
  Use_Files({3, 4});
  Set_Colorings();
  gui[0].show = 0;
  gui[1].X_axis = 3;
  const Bytes two = Encoded_State();
  const Bytes colorings = Colorings();
  ASSERT_EQ(Write_Configuration_To_File("two.cnf"), CONFIG_WRITE_OK);

  Use_Files({3, 4, 5});
  gui[2].X_axis = 4;
  gui[2].coloring.colormap = PALETTE_MAGMA;
  const Bytes before = Encoded_State();
  const Bytes third_selection(before.begin() + Block_At(2), before.end());
  const Bytes third_coloring = Coloring_Of(gui[2]);
  EXPECT_EQ(Read_Configuration_From_File("two.cnf"), CONFIG_READ_SELECTION_BLOCK);
  const Bytes now = Encoded_State();
  EXPECT_EQ(Bytes(now.begin(), now.begin() + Block_At(2)), two);
  EXPECT_EQ(Bytes(now.begin() + Block_At(2), now.end()), third_selection);
  const Bytes colorings_now = Colorings();
  EXPECT_EQ(Bytes(colorings_now.begin(), colorings_now.begin() + 2 * 48), colorings);
  EXPECT_EQ(Coloring_Of(gui[2]), third_coloring);

  // At start-up: the messages of a short file, nothing more.
  char name[] = "two.cnf";
  CLI_config_file_name = name;
  Initialize_Configuration();
  EXPECT_EQ(Logged(), (std::vector<std::string>{
                          "ERROR: failed reading one of the selection blocks from file two.cnf\n",
                          "       Setting default configuration.\n"}));
}

// Written with three files, read with two: the third selection block is
// skipped on the way to the block.
TEST_F(ColoringBlockTest, FileOfThreeInputsReadByARunOfTwo) {
  Use_Files({3, 4, 5});
  Set_Colorings();
  const Bytes colorings = Colorings();
  ASSERT_EQ(Write_Configuration_To_File("three.cnf"), CONFIG_WRITE_OK);
  Use_Files({3, 4});
  EXPECT_EQ(Read_Configuration_From_File("three.cnf"), CONFIG_READ_OK);
  EXPECT_EQ(Colorings(), Bytes(colorings.begin(), colorings.begin() + 2 * 48));
}

// ------------------------------------------------------------ damage ----

// Patches a file's block: at is the offset within the block.
Bytes Patch32(Bytes b, size_t at, uint32_t v) {
  Put_LE32(b, Block_At(2) + at, static_cast<int32_t>(v));
  return b;
}

// Writes a value into file 1's record and mends the checksum, so that only
// the value is wrong.
Bytes With_Value(Bytes b, size_t field, double value, bool is_int) {
  const size_t record = Block_At(2) + kHeader + 4 + 48;
  if (is_int)
    Put_LE32(b, record + field, static_cast<int32_t>(value));
  else
    Put_LE_Double(b, record + field, value);
  const size_t body = Block_At(2) + kHeader;
  Put_LE32(b, Block_At(2) + 16,
           static_cast<int32_t>(Coloring_Block_Checksum(b.data() + body, b.size() - body)));
  return b;
}

struct DamageCase {
  const char *name;
  Bytes (*damage)(Bytes file);
  const char *reason;  // in the log line
};

const DamageCase kDamageCases[] = {
    {"cut in the header", [](Bytes b) { return Bytes(b.begin(), b.begin() + Block_At(2) + 10); },
     "the block is cut short"},
    {"cut in the body",
     [](Bytes b) {
       b.pop_back();
       return b;
     },
     "the block is cut short"},
    {"marker's tail", [](Bytes b) { return Patch32(b, 4, 0x0A1A0A0Cu); }, "its marker is damaged"},
    {"version 0", [](Bytes b) { return Patch32(b, 8, 0); }, "unknown version 0"},
    {"length not of whole records", [](Bytes b) { return Patch32(b, 12, 4 + 48 * 2 - 1); },
     "its length is wrong"},
    {"length of more files than there are", [](Bytes b) { return Patch32(b, 12, 4 + 48 * 3); },
     "the block is cut short"},
    {"length of fewer files than counted", [](Bytes b) { return Patch32(b, 12, 4 + 48); },
     "its checksum does not match"},
    {"a flipped bit",
     [](Bytes b) {
       b[Block_At(2) + kHeader + 4 + 9] ^= 0x10;
       return b;
     },
     "its checksum does not match"},
    {"count unlike the length",
     [](Bytes b) {
       b = Patch32(b, kHeader, 1);
       const size_t body = Block_At(2) + kHeader;
       return Patch32(b, 16, Coloring_Block_Checksum(b.data() + body, b.size() - body));
     },
     "its length is wrong"},
    {"gamma 20", [](Bytes b) { return With_Value(b, 32, 20.0, false); },
     "file 2: gamma is not within 0.1 .. 10"},
    {"low NaN", [](Bytes b) { return With_Value(b, 8, std::nan(""), false); },
     "file 2: a value is not a finite number"},
    {"high infinite",
     [](Bytes b) { return With_Value(b, 16, std::numeric_limits<double>::infinity(), false); },
     "file 2: a value is not a finite number"},
    {"low above high", [](Bytes b) { return With_Value(b, 8, 99.0, false); },
     "file 2: the low limit is not below the high limit"},
    {"colour map 6", [](Bytes b) { return With_Value(b, 0, 6, true); },
     "file 2: unknown colour map"},
    {"limits mode -1", [](Bytes b) { return With_Value(b, 4, -1, true); },
     "file 2: unknown kind of limits"},
    {"angle colouring 3", [](Bytes b) { return With_Value(b, 40, 3, true); },
     "file 2: unknown colouring by angle"},
    {"colour bar 5", [](Bytes b) { return With_Value(b, 44, 5, true); },
     "file 2: unknown colour bar corner"},
};

// A damaged block gives every file whose selection was read the default
// colouring, and one line says so after the read's own message; the rest of
// the file is taken as usual.
TEST_F(ColoringBlockTest, DamagedBlockGivesDefaultsAndOneLogLine) {
  Set_Colorings();
  ASSERT_EQ(Write_Configuration_To_File("good.cnf"), CONFIG_WRITE_OK);
  const Bytes good = Read_File("good.cnf");
  const Bytes state = Encoded_State();
  char name[] = "bad.cnf";
  for (const DamageCase &c : kDamageCases) {
    Write_File("bad.cnf", c.damage(good));
    Set_Colorings();
    Logged().clear();
    CLI_config_file_name = name;
    Initialize_Configuration();
    EXPECT_EQ(Logged(),
              (std::vector<std::string>{
                  "configuration read successfully from file bad.cnf\n",
                  std::string("Warning: colour settings of configuration file bad.cnf are "
                              "damaged (") +
                      c.reason + "); using the defaults\n"}))
        << c.name;
    EXPECT_EQ(Colorings(), Default_Colorings(2)) << c.name;
    EXPECT_EQ(Encoded_State(), state) << c.name;
  }
}

TEST_F(ColoringBlockTest, DamagedBlockInBatchIsReportedOnStandardError) {
  Set_Colorings();
  ASSERT_EQ(Write_Configuration_To_File(".vozaderaz"), CONFIG_WRITE_OK);
  Bytes b = Read_File(".vozaderaz");
  b.back() ^= 1;
  Write_File(".vozaderaz", b);
  batch_on = 1;
  Set_Log_Window(nullptr);
  testing::internal::CaptureStderr();
  Initialize_Configuration();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning: colour settings of configuration file .vozaderaz are damaged (its checksum "
            "does not match); using the defaults\n");
}

// The block met where a third selection block would be, damaged: the read
// still ends as a short file's, the two files' colourings are the defaults.
TEST_F(ColoringBlockTest, DamagedBlockInPlaceOfASelection) {
  Set_Colorings();
  ASSERT_EQ(Write_Configuration_To_File("two.cnf"), CONFIG_WRITE_OK);
  Bytes b = Read_File("two.cnf");
  Put_LE32(b, Block_At(2) + 8, 0);
  Write_File("two.cnf", b);
  Use_Files({3, 3, 3});
  Set_Colorings();
  const Bytes third = Coloring_Of(gui[2]);
  EXPECT_EQ(Read_Configuration_From_File("two.cnf"), CONFIG_READ_SELECTION_BLOCK);
  EXPECT_EQ(Warning("two.cnf"),
            "Warning: colour settings of configuration file two.cnf are damaged (unknown version "
            "0); using the defaults\n");
  EXPECT_EQ(Coloring_Of(gui[0]), Default_Coloring());
  EXPECT_EQ(Coloring_Of(gui[1]), Default_Coloring());
  EXPECT_EQ(Coloring_Of(gui[2]), third);
}

// ---------------------------------------------------------- sections ----

// A block of sections: the colourings are taken wherever their section
// stands; a section of an unknown kind, or a colourings section of a newer
// version than this reader knows, is passed over without a word.
TEST_F(ColoringBlockTest, SectionsOfUnknownKindsOrNewerVersionsArePassedOver) {
  Set_Colorings();
  const Bytes state = Encoded_State(), colorings = Colorings();
  const std::vector<uint8_t> data = Encode_Colorings(gui, number_of_hqms);
  const ExtensionSection unknown{99, 1, {1, 2, 3, 4, 5}}, empty{1000, 7, {}};
  const ExtensionSection current{SECTION_COLORINGS, COLORINGS_SECTION_VERSION, data};
  const ExtensionSection newer{SECTION_COLORINGS, COLORINGS_SECTION_VERSION + 1, {9, 9}};
  const struct {
    const char *what;
    std::vector<ExtensionSection> sections;
    uint32_t block_version;
    bool colorings_taken;
  } cases[] = {
      {"unknown sections around the colourings", {unknown, current, empty}, 2, true},
      {"a block version not known yet", {current, unknown}, 5, true},
      {"a newer colourings section", {newer, unknown}, 2, false},
      {"nothing but unknown sections", {empty}, 2, false},
  };
  for (const auto &k : cases) {
    SCOPED_TRACE(k.what);
    Bytes block = Encode_Extension_Block(k.sections);
    Put_LE32(block, 8, int32_t(k.block_version));
    Bytes file = state;
    file.insert(file.end(), block.begin(), block.end());
    Write_File("s.cnf", file);
    Set_Colorings();
    for (GuiRecord &r : records_) r.coloring.gamma = 3;  // to see what is taken
    EXPECT_EQ(Read_Configuration_From_File("s.cnf"), CONFIG_READ_OK);
    EXPECT_EQ(Warning("s.cnf"), "");
    EXPECT_EQ(Colorings(), k.colorings_taken ? colorings : Default_Colorings(2));
  }
}

TEST_F(ColoringBlockTest, SectionsAreWrittenOnlyBeyondTheColouringsAlone) {
  Set_Colorings();
  const std::vector<ExtensionSection> alone = Extension_Sections(gui, number_of_hqms);
  ASSERT_EQ(alone.size(), 1u);
  EXPECT_EQ(Get_LE32(Encode_Extension_Block(alone), 8), 1u) << "readable by every reader";
  std::vector<ExtensionSection> more = alone;
  more.push_back({42, 1, {7}});
  const Bytes block = Encode_Extension_Block(more);
  EXPECT_EQ(Get_LE32(block, 8), 2u);
  std::vector<ExtensionSection> back;
  ASSERT_TRUE(Decode_Sections(block.data() + kHeader, block.size() - kHeader, &back));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].data, alone[0].data);
  EXPECT_EQ(back[1].id, 42u);
  EXPECT_EQ(back[1].data, std::vector<uint8_t>{7});
}

// Sections whose lengths do not add up to the body are damage, as a body of
// colourings of the wrong length is.
TEST_F(ColoringBlockTest, SectionsRunningPastTheBodyAreDamage) {
  Set_Colorings();
  std::vector<ExtensionSection> sections = Extension_Sections(gui, number_of_hqms);
  sections.push_back({42, 1, {7, 7, 7}});
  for (size_t cut : {1u, 3u, 14u}) {
    SCOPED_TRACE(cut);
    Bytes block = Encode_Extension_Block(sections);
    block.resize(block.size() - cut);
    Put_LE32(block, 12, int32_t(block.size() - kHeader));
    Put_LE32(block, 16,
             int32_t(Coloring_Block_Checksum(block.data() + kHeader, block.size() - kHeader)));
    Bytes file = Encoded_State();
    file.insert(file.end(), block.begin(), block.end());
    Write_File("cut.cnf", file);
    EXPECT_EQ(Read_Configuration_From_File("cut.cnf"), CONFIG_READ_OK);
    EXPECT_EQ(Warning("cut.cnf"),
              "Warning: colour settings of configuration file cut.cnf are damaged (its length is "
              "wrong); using the defaults\n");
    EXPECT_EQ(Colorings(), Default_Colorings(2));
  }
}

// A length field that promises gigabytes costs nothing: the block is cut
// short where the file ends.
TEST_F(ColoringBlockTest, HugeLengthIsReadOnlyAsFarAsTheFileGoes) {
  Set_Colorings();
  ASSERT_EQ(Write_Configuration_To_File("huge.cnf"), CONFIG_WRITE_OK);
  Write_File("huge.cnf", Patch32(Read_File("huge.cnf"), 12, 4 + 48u * 80000000u));
  EXPECT_EQ(Read_Configuration_From_File("huge.cnf"), CONFIG_READ_OK);
  EXPECT_EQ(Warning("huge.cnf"),
            "Warning: colour settings of configuration file huge.cnf are damaged (the block is "
            "cut short); using the defaults\n");
}

TEST_F(ColoringBlockTest, LongNameKeepsTheWarningOneLine) {
  Set_Colorings();
  ASSERT_EQ(Write_Configuration_To_File("w.cnf"), CONFIG_WRITE_OK);
  Write_File("w.cnf", Patch32(Read_File("w.cnf"), 8, 0));
  Read_Configuration_From_File("w.cnf");
  const std::string name(400, 'n');
  const std::string line = Warning(name.c_str());
  EXPECT_EQ(line.size(), LOG_MSG_SIZE - 1u);
  EXPECT_EQ(line.back(), '\n');
  EXPECT_EQ(line.find('\n'), line.size() - 1);
}

}  // namespace
