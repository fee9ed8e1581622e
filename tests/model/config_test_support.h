// Shared fixture of the configuration tests: a fresh temporary directory as
// the current directory, hand-made per-file records, and a captured log.
#ifndef REDUDUV_TESTS_CONFIG_CONFIG_TEST_SUPPORT_H
#define REDUDUV_TESTS_CONFIG_CONFIG_TEST_SUPPORT_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/log.h"
#include "base/palette.h"
#include "model/config_file.h"
#include "model/configuration.h"
#include "model/gui_record.h"
#include "model/record_codec.h"
#include "model/startup.h"
#include "model/view.h"

using Bytes = std::vector<uint8_t>;

// The list is a static local of an inline function, so every source file including this header
// shares one list. Capture_Log is a plain function with no object to write into, so it appends
// here.
inline std::vector<std::string> &Logged() {
  static std::vector<std::string> lines;
  return lines;
}

inline void Capture_Log(const char *text) { Logged().push_back(text); }

// Assembles the low byte first. The top byte is widened to unsigned before its shift, because a
// value of 0x80 or more moved up 24 places would not fit a signed int. The caller must ensure that
// at + 3 lies inside b.
inline uint32_t Get_LE32(const Bytes &b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

inline void Put_LE32(Bytes &b, size_t at, int32_t v) {
  // Negative values become their two's complement pattern: -3 is 0xFFFFFFFD, stored as FD FF FF
  // FF.
  const uint32_t u = static_cast<uint32_t>(v);
  for (int k = 0; k < 4; k++) b[at + k] = static_cast<uint8_t>(u >> (8 * k));
}

inline double Get_LE_Double(const Bytes &b, size_t at) {
  uint64_t u = 0;
  for (int k = 0; k < 8; k++) u |= static_cast<uint64_t>(b[at + k]) << (8 * k);
  double d;
  std::memcpy(&d, &u, sizeof d);
  return d;
}

inline void Put_LE_Double(Bytes &b, size_t at, double d) {
  uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  for (int k = 0; k < 8; k++) b[at + k] = static_cast<uint8_t>(u >> (8 * k));
}

class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so this must be a writable array.
    char tmpl[] = "/tmp/reduduv_config_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    old_cwd_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    Fill_Color_Table();
    graphic_display_size = 512;
    batch_on = 0;
    CLI_config_file_name = nullptr;
    conf_reset = 0;
    Reset_Configuration();
    std::memset(&view, 0, sizeof view);
    Use_Files({3, 3});
    Logged().clear();
    Set_Log_Window(Capture_Log);
  }

  void TearDown() override {
    Set_Log_Window(nullptr);
    // Leave the temporary directory before deleting it, so that the process is not left in a
    // removed directory.
    std::filesystem::current_path(old_cwd_);
    std::filesystem::remove_all(dir_);
    // gui points into records_, which is destroyed with the fixture.
    gui = nullptr;
    number_of_hqms = 0;
    CLI_config_file_name = nullptr;
    batch_on = 0;
    conf_reset = 0;
  }

  // One zero-filled record per file with the given axis counts, and the
  // selection of a freshly loaded file.
  void Use_Files(const std::vector<int> &axis_counts) {
    // Discards all earlier selections and may move the storage, so gui is set again below.
    records_.assign(axis_counts.size(), GuiRecord{});
    for (size_t i = 0; i < axis_counts.size(); i++) {
      GuiRecord &r = records_[i];
      r.num_of_axes = axis_counts[i];
      r.show = 1;
      r.X_axis = 0;
      r.Y_axis = axis_counts[i] > 1 ? 1 : 0;
      // Picks the third axis or else the last one: 3 axes give 2, 2 give 1, 1 gives 0.
      r.Z_axis = axis_counts[i] > 2 ? 2 : axis_counts[i] - 1;
      r.color_index = COLOR_BLACK;
    }
    gui = records_.data();
    number_of_hqms = static_cast<int>(records_.size());
  }

  // The current records as the writer lays them out.
  Bytes Encoded_State() {
    Bytes b(CONFIGURATION_BLOCK_SIZE + VIEW_BLOCK_SIZE + SELECTION_BLOCK_SIZE * number_of_hqms);
    Encode_Configuration(configuration, b.data());
    Encode_View_State(view, b.data() + CONFIGURATION_BLOCK_SIZE);
    for (int i = 0; i < number_of_hqms; i++)
      Encode_Selection_Block(
          gui[i], b.data() + CONFIGURATION_BLOCK_SIZE + VIEW_BLOCK_SIZE + SELECTION_BLOCK_SIZE * i);
    return b;
  }

  static void Write_File(const std::string &path, const Bytes &b) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(b.data()), static_cast<std::streamsize>(b.size()));
  }

  static Bytes Read_File(const std::string &path) {
    // A file that cannot be opened gives an empty result, just like an empty file.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::string dir_;
  std::vector<GuiRecord> records_;

 private:
  std::filesystem::path old_cwd_;
};

#endif
