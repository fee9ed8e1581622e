// The built-in defaults of the configuration.
#include "config_test_support.h"

namespace {

using ConfigurationTest = ConfigTest;

// The record is filled with 0x5A before each reset, so a field the reset skipped would show that
// pattern instead of its default. Two display sizes are tried because the pixel size is derived
// from the display size.
TEST_F(ConfigurationTest, ResetGivesTheDefaults) {
  for (int size : {512, 256}) {
    graphic_display_size = size;
    std::memset(&configuration, 0x5A, sizeof configuration);
    Reset_Configuration();
    const Configuration &c = configuration;
    EXPECT_EQ(c.version, 1.0);
    EXPECT_EQ(c.frame_mode, 0);
    EXPECT_STREQ(c.origin_label, "O");
    EXPECT_STREQ(c.X_axis_label, "X");
    EXPECT_STREQ(c.Y_axis_label, "Y");
    EXPECT_STREQ(c.Z_axis_label, "Z");
    EXPECT_EQ(c.aspect_2D, 1.0);
    EXPECT_EQ(c.frame_type_2D, 0);
    EXPECT_EQ(c.segment_length, 0.1);
    EXPECT_EQ(c.order_25D, 0);
    EXPECT_EQ(c.projection_3D, 0);
    EXPECT_EQ(c.scale_Y_3D, 1.0);
    EXPECT_EQ(c.scale_Z_3D, 1.0);
    EXPECT_EQ(c.XYprojection, 0);
    EXPECT_EQ(c.XYprojection_color, 7);
    EXPECT_EQ(c.XYprojection_choice, 0);
    EXPECT_EQ(c.focal_length, 1.0);
    // One pixel is 1 / size: 1/512 = 0.001953125 and 1/256 = 0.00390625. Both are powers of two,
    // so the exact comparison holds.
    EXPECT_EQ(c.pixel_size, size == 512 ? 0.001953125 : 0.00390625);
  }
}

// Nothing of an earlier label survives, not even behind the terminator, so
// two resets give the same bytes on disk.
TEST_F(ConfigurationTest, ResetLeavesNothingOfEarlierLabels) {
  Bytes fresh(CONFIGURATION_BLOCK_SIZE);
  Encode_Configuration(configuration, fresh.data());
  // Fifteen characters and the NUL fill the 16 bytes. Writing "X" alone would leave 14 old bytes
  // behind its terminator, which only the comparison of the blocks can see.
  std::strcpy(configuration.X_axis_label, "fifteen chars!!");
  Reset_Configuration();
  EXPECT_STREQ(configuration.X_axis_label, "X");
  Bytes again(CONFIGURATION_BLOCK_SIZE);
  Encode_Configuration(configuration, again.data());
  EXPECT_EQ(again, fresh);
}

}  // namespace
