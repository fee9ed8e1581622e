// The byte layout of the three stored blocks and the validation of what is
// decoded from them.
#include <cmath>
#include <limits>

#include "config_test_support.h"

namespace {

using RecordCodecTest = ConfigTest;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Encodes the global configuration as it stands at the call. The decoding tests start from such a
// block and overwrite only the bytes under test, so the other fields stay valid.
Bytes Encoded_Configuration() {
  Bytes b(CONFIGURATION_BLOCK_SIZE);
  Encode_Configuration(configuration, b.data());
  return b;
}

// The layout is little-endian: 1.0 is 0x3FF0000000000000, so its sign and exponent bytes come
// last. The 14 bytes compared are 8 of the version, 4 of the frame mode and the first 2 of the
// label.
TEST_F(RecordCodecTest, DefaultConfigurationBytes) {
  const Bytes b = Encoded_Configuration();
  const Bytes head(b.begin(), b.begin() + 14);
  EXPECT_EQ(head, (Bytes{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F,  // 1.0
                         0x00, 0x00, 0x00, 0x00,                          // frame mode 0
                         0x4F, 0x00}));                                   // "O"
}

// The fields are packed without padding: 8 bytes of version, 4 of frame mode and four labels of 16
// put aspect_2D at 76, which is not a multiple of 8. The block is therefore no memory image of an
// aligned structure. Each value set here is within its accepted range, since decoding would
// replace any other by a default.
TEST_F(RecordCodecTest, ConfigurationFieldsSitAtTheirOffsets) {
  Configuration &c = configuration;
  c.frame_mode = 5;
  std::strcpy(c.origin_label, "origin");
  std::strcpy(c.X_axis_label, "ex");
  std::strcpy(c.Y_axis_label, "why");
  std::strcpy(c.Z_axis_label, "zed");
  c.aspect_2D = 2.5;
  c.frame_type_2D = 1;
  c.segment_length = 0.25;
  c.order_25D = 1;
  c.projection_3D = 1;
  c.scale_Y_3D = 3.0;
  c.scale_Z_3D = 4.0;
  c.XYprojection = 2;
  c.XYprojection_color = 3;
  c.XYprojection_choice = 3;
  c.focal_length = 2.0;
  c.pixel_size = 0.125;
  const Bytes b = Encoded_Configuration();
  EXPECT_EQ(Get_LE_Double(b, 0), 1.0);
  EXPECT_EQ(Get_LE32(b, 8), 5u);
  EXPECT_STREQ(reinterpret_cast<const char *>(&b[12]), "origin");
  EXPECT_STREQ(reinterpret_cast<const char *>(&b[28]), "ex");
  EXPECT_STREQ(reinterpret_cast<const char *>(&b[44]), "why");
  EXPECT_STREQ(reinterpret_cast<const char *>(&b[60]), "zed");
  EXPECT_EQ(Get_LE_Double(b, 76), 2.5);
  EXPECT_EQ(Get_LE32(b, 84), 1u);
  EXPECT_EQ(Get_LE_Double(b, 88), 0.25);
  EXPECT_EQ(Get_LE32(b, 96), 1u);
  EXPECT_EQ(Get_LE32(b, 100), 1u);
  EXPECT_EQ(Get_LE_Double(b, 104), 3.0);
  EXPECT_EQ(Get_LE_Double(b, 112), 4.0);
  EXPECT_EQ(Get_LE32(b, 120), 2u);
  EXPECT_EQ(Get_LE32(b, 124), 3u);
  EXPECT_EQ(Get_LE32(b, 128), 3u);
  EXPECT_EQ(Get_LE_Double(b, 132), 2.0);
  EXPECT_EQ(Get_LE_Double(b, 140), 0.125);

  Configuration back;
  Decode_Configuration(b.data(), &back);
  EXPECT_EQ(std::memcmp(&back, &c, sizeof back), 0);
}

TEST_F(RecordCodecTest, ViewFieldsSitAtTheirOffsets) {
  // Every double of the view gets a distinct value: 1, 2, 3, ...
  double next = 1.0;
  // A negative mode shows that the sign survives the trip through an unsigned word.
  view.mode = -5;
  // Braced initialisers are evaluated from left to right, so x, y and z take consecutive numbers.
  // The order of these statements must follow the stored order, because the check below expects
  // double k to hold k + 1.
  for (Point3D *p :
       {&view.camera, &view.view_direction, &view.image_center, &view.image_right, &view.image_up})
    *p = {next++, next++, next++};
  view.azimuth = next++;
  view.elevation = next++;
  view.distance = next++;
  view.scale_3D = next++;
  view.center_2D = {next++, next++};
  view.scale_2D = {next++, next++};
  for (Point3D *p : {&view.box_min, &view.box_max, &view.box_center}) *p = {next++, next++, next++};
  view.box_radius = next++;

  Bytes b(VIEW_BLOCK_SIZE);
  Encode_View_State(view, b.data());
  EXPECT_EQ(static_cast<int32_t>(Get_LE32(b, 0)), -5);
  // The doubles follow the mode word without gaps, in field order.
  for (int k = 0; k < 33; k++) EXPECT_EQ(Get_LE_Double(b, 4 + 8 * k), k + 1.0) << k;
  // Five points, four scalars, two pairs, three box points and the radius make 15 + 4 + 4 + 9 + 1
  // = 33 doubles. The last starts at 4 + 8 * 32 = 260.
  EXPECT_EQ(Get_LE_Double(b, 260), 33.0);

  ViewState back;
  Decode_View_State(b.data(), &back);
  // The decoded view is compared by encoding it again, so padding bytes inside the structure play
  // no part.
  Bytes again(VIEW_BLOCK_SIZE);
  Encode_View_State(back, again.data());
  EXPECT_EQ(again, b);
}

// The pointer and the fetched axis are set to nonzero values on purpose: if either reached the
// block, one of the words 9 to 21 would not be zero.
TEST_F(RecordCodecTest, SelectionBlockHoldsWordsZeroToEightAndZeroes) {
  GuiRecord g{};
  int slots[6];
  g.show = 1;
  g.num_of_axes = 6;
  g.X_axis = 5;
  g.Y_axis = 4;
  g.Z_axis = 3;
  g.method = 4;
  g.method_choice = 4;
  g.color_index = 2;
  g.color_choice = 2;
  g.dataset = reinterpret_cast<EVD *>(slots);  // a pointer of this run
  g.fetched_axes[0] = 5;                       // what the running program fetched
  Bytes b(SELECTION_BLOCK_SIZE);
  Encode_Selection_Block(g, b.data());
  const uint32_t words[] = {1, 6, 5, 4, 3, 4, 4, 2, 2};
  for (int w = 0; w < 9; w++) EXPECT_EQ(Get_LE32(b, 4 * w), words[w]) << w;
  for (int w = 9; w < 22; w++) EXPECT_EQ(Get_LE32(b, 4 * w), 0u) << w;
}

// Integer fields of the configuration block: stored value -> value taken.
struct IntFieldCase {
  int offset;
  int stored;
  // A pointer to member lets one loop check a different field for each row.
  int Configuration::*field;
  int expected;
};

// The rows lie on both sides of a limit: frame mode 6 is the last one taken and 7 the first
// refused. A refused value becomes the default and is not clamped, so 9 gives 0 and not 6.
const IntFieldCase kIntFieldCases[] = {
    {8, 6, &Configuration::frame_mode, 6},
    {8, 7, &Configuration::frame_mode, 0},
    {8, 9, &Configuration::frame_mode, 0},
    {8, -1, &Configuration::frame_mode, 0},
    {84, 1, &Configuration::frame_type_2D, 1},
    {84, 2, &Configuration::frame_type_2D, 0},
    {96, 1, &Configuration::order_25D, 1},
    {96, -1, &Configuration::order_25D, 0},
    {100, 1, &Configuration::projection_3D, 1},
    {100, 5, &Configuration::projection_3D, 0},
    {120, 2, &Configuration::XYprojection, 2},
    {120, 3, &Configuration::XYprojection, 0},
    {128, 7, &Configuration::XYprojection_choice, 7},
    {128, 8, &Configuration::XYprojection_choice, 0},
    {128, -1, &Configuration::XYprojection_choice, 0},
};

TEST_F(RecordCodecTest, OutOfRangeIntegersFallBackToTheirDefaults) {
  for (const IntFieldCase &c : kIntFieldCases) {
    Bytes b = Encoded_Configuration();
    Put_LE32(b, c.offset, c.stored);
    Configuration decoded;
    Decode_Configuration(b.data(), &decoded);
    EXPECT_EQ(decoded.*(c.field), c.expected) << "offset " << c.offset << " value " << c.stored;
  }
}

struct RealFieldCase {
  int offset;
  double stored;
  double Configuration::*field;
  double expected;
};

// Positive finite values are kept even far from the default, such as 50.0 for a default of 0.1.
// The fallback of the pixel size depends on the display size, so 1.0 / 512 holds for a display of
// 512.
const RealFieldCase kRealFieldCases[] = {
    {76, 2.5, &Configuration::aspect_2D, 2.5},
    {76, kNaN, &Configuration::aspect_2D, 1.0},
    {76, kInf, &Configuration::aspect_2D, 1.0},
    {88, 50.0, &Configuration::segment_length, 50.0},
    {88, -1.0, &Configuration::segment_length, 0.1},
    {104, 0.0, &Configuration::scale_Y_3D, 1.0},
    {112, -kInf, &Configuration::scale_Z_3D, 1.0},
    {132, 0.02, &Configuration::focal_length, 0.02},
    {132, kNaN, &Configuration::focal_length, 1.0},
    {140, 0.0, &Configuration::pixel_size, 1.0 / 512},
    {140, -0.5, &Configuration::pixel_size, 1.0 / 512},
};

// NaN needs a check of its own kind: every ordered comparison with it is false, so a plain test
// for values <= 0 would let it through.
TEST_F(RecordCodecTest, NonFiniteOrNonPositiveRealsFallBackToTheirDefaults) {
  for (const RealFieldCase &c : kRealFieldCases) {
    Bytes b = Encoded_Configuration();
    Put_LE_Double(b, c.offset, c.stored);
    Configuration decoded;
    Decode_Configuration(b.data(), &decoded);
    EXPECT_EQ(decoded.*(c.field), c.expected) << "offset " << c.offset << " value " << c.stored;
  }
}

// The choice is settled before the colour, since an invalid colour is replaced by the one
// belonging to the choice. With choice 9 and colour -3 the choice falls back to 0, and choice 0
// then gives colour 7. With choice 7, which is valid, the same colour becomes 0.
TEST_F(RecordCodecTest, XYProjectionColourIsAlwaysAValidIndex) {
  struct Case {
    int choice, color, colors_in_map, expected_choice, expected_color;
  } cases[] = {
      {3, 3, 263, 3, 3},                           // consistent: kept
      {2, 100, 263, 2, 100},                       // a valid grey is kept even off the choice table
      {3, 999, 263, 3, 3},                         // invalid colour: the choice's colour
      {7, -3, 263, 7, 0},    {9, -3, 263, 0, 7},   // both invalid: Black
      {0, 262, 263, 0, 262}, {0, 262, 256, 0, 7},  // beyond the colour map of an 8-bit screen
  };
  for (const Case &c : cases) {
    // The count is the upper limit for the colour and must be set before decoding: 262 is the last
    // index of 263 colours but lies outside a map of 256.
    num_of_colors = c.colors_in_map;
    Bytes b = Encoded_Configuration();
    Put_LE32(b, 124, c.color);
    Put_LE32(b, 128, c.choice);
    Configuration decoded;
    Decode_Configuration(b.data(), &decoded);
    EXPECT_EQ(decoded.XYprojection_choice, c.expected_choice) << c.choice << " " << c.color;
    EXPECT_EQ(decoded.XYprojection_color, c.expected_color) << c.choice << " " << c.color;
  }
  // The count is a global and stands at 256 after the last case, so the colour table is filled
  // again before other tests run.
  Fill_Color_Table();
}

TEST_F(RecordCodecTest, LabelsAreAlwaysTerminated) {
  Bytes b = Encoded_Configuration();
  // All 16 bytes are taken by letters, so the decoder has to give up the last one for the
  // terminator, and 15 remain.
  std::memset(&b[12], 'A', 16);                 // no terminator at all
  std::memcpy(&b[28], "fifteen chars!!", 16);   // 15 characters and NUL
  // The literal is 2 + 1 + 12 characters and its own NUL, exactly 16 bytes. The escape ends at the
  // g, which is no octal digit.
  std::memcpy(&b[44], "AB\0garbage here", 16);  // bytes after the NUL
  Configuration decoded;
  Decode_Configuration(b.data(), &decoded);
  EXPECT_STREQ(decoded.origin_label, "AAAAAAAAAAAAAAA");
  EXPECT_STREQ(decoded.X_axis_label, "fifteen chars!!");
  EXPECT_STREQ(decoded.Y_axis_label, "AB");
  // What follows a terminator is carried along unchanged.
  EXPECT_EQ(std::memcmp(decoded.Y_axis_label, "AB\0garbage here", 16), 0);
}

// A selection taken into a live record with a given number of axes.
struct SelectionCase {
  const char *name;
  int num_of_axes;
  // The arrays fields and got in the test below list the members in this same order, so the three
  // must be changed together.
  int stored[7];  // X, Y, Z, method, method_choice, color_index, color_choice
  int expected[7];
};

// A bad axis falls back to its role's default 0, 1 or 2, limited to the last axis: with two axes a
// stored Z of 50 becomes 2 and then 1. The method is kept whatever its value, as 42 and -7 show,
// while its choice must be in range. A colour choice that cannot be used is looked up from the
// colour: colour 3 with choice 99 gives 3, and colour 100, which is not in the table, gives 0.
const SelectionCase kSelectionCases[] = {
    {"valid selection kept", 5, {4, 3, 2, 1, 1, 1, 1}, {4, 3, 2, 1, 1, 1, 1}},
    {"axes beyond the file, bad colour", 4, {50, -1, 3, 42, 6, -3, 5}, {0, 1, 3, 42, 0, 7, 0}},
    {"defaults limited to two axes", 2, {2, 2, 50, 5, 5, 3, 99}, {0, 1, 1, 5, 5, 3, 3}},
    {"one axis", 1, {1, 1, 1, 0, -1, 100, 8}, {0, 0, 0, 0, 0, 100, 0}},
    {"white found in the choice table", 4, {3, 2, 1, -7, 0, 0, -1}, {3, 2, 1, -7, 0, 0, 7}},
};

TEST_F(RecordCodecTest, SelectionsAreKeptWithinTheLiveFile) {
  for (const SelectionCase &c : kSelectionCases) {
    GuiRecord source{};
    source.show = 0;
    source.num_of_axes = 99;  // the writing run's count is not used
    int *fields[] = {&source.X_axis,      &source.Y_axis,        &source.Z_axis,
                     &source.method,      &source.method_choice, &source.color_index,
                     &source.color_choice};
    for (int k = 0; k < 7; k++) *fields[k] = c.stored[k];
    Bytes b(SELECTION_BLOCK_SIZE);
    Encode_Selection_Block(source, b.data());

    int slots[4];
    GuiRecord live{};
    // The live record starts with the opposite of the stored 0, so the check on show proves that
    // the flag is taken from the block.
    live.show = 1;
    live.num_of_axes = c.num_of_axes;
    // The pointer, the axis count and the fetched axes belong to the running program. They get
    // recognisable values here because decoding must leave them as they are.
    live.dataset = reinterpret_cast<EVD *>(slots);
    live.fetched_axes[2] = 1;
    Decode_Selection_Block(b.data(), &live);
    const int got[] = {live.X_axis,        live.Y_axis,      live.Z_axis,      live.method,
                       live.method_choice, live.color_index, live.color_choice};
    for (int k = 0; k < 7; k++) EXPECT_EQ(got[k], c.expected[k]) << c.name << " field " << k;
    EXPECT_EQ(live.show, 0) << c.name;
    EXPECT_EQ(live.num_of_axes, c.num_of_axes) << c.name;
    EXPECT_EQ(live.dataset, reinterpret_cast<EVD *>(slots)) << c.name;
    EXPECT_EQ(live.fetched_axes[2], 1) << c.name;
  }
}

}  // namespace
