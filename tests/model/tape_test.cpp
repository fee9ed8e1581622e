// The frame tape: frames stored and restored through the file layouts,
// slot addressing, the invariants of the counters and the head and mark
// arithmetic of a recording step.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "base/palette.h"
#include "model/configuration.h"
#include "model/gui_record.h"
#include "model/record_codec.h"
#include "model/startup.h"
#include "model/tape.h"
#include "model/view.h"

namespace {

using Bytes = std::vector<uint8_t>;

class TapeTest : public ::testing::Test {
 protected:
  std::vector<GuiRecord> records;

  void SetUp() override {
    Fill_Color_Table();
    graphic_display_size = 512;
    Reset_Configuration();
    view = ViewState{};
    Use_Files({3, 5, 2});
    Reset_Recorder_State();
  }
  void TearDown() override {
    Free_Tape();
    gui = nullptr;
    number_of_hqms = 0;
  }

  // Records of freshly loaded files with the given axis counts; their live
  // fields hold values that a restore must keep.
  void Use_Files(const std::vector<int> &axes) {
    records.assign(axes.size(), GuiRecord{});
    for (size_t i = 0; i < axes.size(); i++) {
      GuiRecord &r = records[i];
      r.num_of_axes = axes[i];
      r.show = 1;
      r.Y_axis = 1;
      r.Z_axis = axes[i] > 2 ? 2 : 1;
      r.color_index = COLOR_BLACK;
      r.dataset = reinterpret_cast<EVD *>(&records[i]);
      r.fetched_axes[1] = static_cast<int>(i) + 3;
    }
    gui = records.data();
    number_of_hqms = static_cast<int>(records.size());
    ASSERT_EQ(Allocate_Tape(), 1);
  }

  // The display state as the file layouts write it.
  static Bytes State() {
    Bytes b(FRAME_HEADER_SIZE + SELECTION_BLOCK_SIZE * number_of_hqms);
    Encode_Configuration(configuration, b.data());
    Encode_View_State(view, b.data() + CONFIGURATION_BLOCK_SIZE);
    for (int i = 0; i < number_of_hqms; i++)
      Encode_Selection_Block(gui[i], b.data() + FRAME_HEADER_SIZE + SELECTION_BLOCK_SIZE * i);
    return b;
  }

  static Bytes Slot(int k) {
    const uint8_t *s = tape + static_cast<size_t>(k) * frame_size;
    return Bytes(s, s + frame_size);
  }

  // A display state that differs from the defaults in every record; seed
  // makes each call's state different from the others.
  void Change_State(int seed) {
    configuration.frame_mode = seed % 7;
    std::snprintf(configuration.X_axis_label, CONFIG_LABEL_SIZE, "x%d", seed);
    configuration.aspect_2D = 1.5 + seed;
    configuration.focal_length = 0.25 * (seed + 1);
    view.mode = seed % 3;
    view.azimuth = 0.125 * seed;
    view.center_2D = {double(seed), -2.0 * seed};
    view.box_radius = 7.0 + seed;
    for (GuiRecord &r : records) {
      r.show = seed % 2;
      r.X_axis = seed % r.num_of_axes;
      r.method = r.method_choice = seed % METHOD_CHOICES;
      r.color_choice = seed % COLOR_CHOICES;
      r.color_index = mmi_color_table[r.color_choice];
    }
  }
};

TEST_F(TapeTest, FrameHoldsTheThreeRecordsOfEveryFile) {
  EXPECT_EQ(frame_size, 416 + 88 * 3);
  EXPECT_EQ(Tape_Bytes(), 500L * (416 + 88 * 3));
  Use_Files({3});
  EXPECT_EQ(frame_size, 504);
  EXPECT_EQ(Tape_Bytes(), 252000L);
}

TEST_F(TapeTest, FramesRoundTripThroughTheirSlots) {
  std::vector<Bytes> states;
  for (int k = 1; k <= 3; k++) {
    Change_State(k);
    states.push_back(State());
    Store_Frame(k);
  }
  Store_Frame(499);  // the last slot
  const Bytes last = State();
  // Frame k sits at k x frame_size in the layouts of the files.
  for (int k = 1; k <= 3; k++) EXPECT_EQ(Slot(k), states[k - 1]) << k;
  EXPECT_EQ(Slot(499), last);
  EXPECT_EQ(Slot(0), Bytes(frame_size, 0)) << "slot 0 is never used";

  for (int k : {2, 1, 3}) {
    Change_State(9);
    Load_Frame(k);
    EXPECT_EQ(State(), states[k - 1]) << k;
  }
  for (size_t i = 0; i < records.size(); i++) {
    EXPECT_EQ(records[i].dataset, reinterpret_cast<EVD *>(&records[i])) << "live fields stay";
    EXPECT_EQ(records[i].fetched_axes[1], static_cast<int>(i) + 3);
  }
}

TEST_F(TapeTest, SlotsOutsideTheTapeAreNeverTouched) {
  const Bytes before(tape, tape + Tape_Bytes());
  Change_State(4);
  const Bytes state = State();
  for (int k : {0, -1, 500, 501}) Store_Frame(k);
  EXPECT_EQ(Bytes(tape, tape + Tape_Bytes()), before);
  for (int k : {0, -1, 500}) Load_Frame(k);
  EXPECT_EQ(State(), state);

  Free_Tape();
  Store_Frame(1);  // no tape: nothing happens
  Load_Frame(1);
  EXPECT_EQ(State(), state);
}

// Each frame holds every file's colouring beside the frame's own bytes:
// playback restores the colour maps, limits and bars, and the frame keeps
// the layout of the configuration file's first blocks.
TEST_F(TapeTest, FramesCarryEachFilesColoring) {
  std::vector<std::vector<FileColoring>> colorings;
  std::vector<Bytes> states;
  for (int k = 1; k <= 3; k++) {
    Change_State(k);
    for (size_t i = 0; i < records.size(); i++) {
      FileColoring &c = records[i].coloring;
      c.colormap = (k + int(i)) % FILE_COLORMAPS;
      c.limits_mode = LIMITS_MANUAL;
      c.low = -k;
      c.high = k + 0.5 * i;
      c.center = 0.0;
      c.gamma = 0.1 * (k + 1);
      c.angle_coloring = k % 3;
      c.colorbar = (k + int(i)) % 5;
    }
    colorings.push_back({});
    for (const GuiRecord &r : records) colorings.back().push_back(r.coloring);
    states.push_back(State());
    Store_Frame(k);
  }
  for (int k = 1; k <= 3; k++) EXPECT_EQ(Slot(k), states[k - 1]) << k;
  for (int k : {2, 3, 1}) {
    for (GuiRecord &r : records) r.coloring = FileColoring();
    Load_Frame(k);
    for (size_t i = 0; i < records.size(); i++) {
      const FileColoring &want = colorings[k - 1][i], &got = records[i].coloring;
      EXPECT_EQ(got.colormap, want.colormap) << k << " " << i;
      EXPECT_EQ(got.limits_mode, want.limits_mode);
      EXPECT_EQ(got.low, want.low);
      EXPECT_EQ(got.high, want.high);
      EXPECT_EQ(got.center, want.center);
      EXPECT_EQ(got.gamma, want.gamma);
      EXPECT_EQ(got.angle_coloring, want.angle_coloring);
      EXPECT_EQ(got.colorbar, want.colorbar);
    }
    EXPECT_EQ(State(), states[k - 1]);
  }
}

// A slot never recorded holds no colouring: it restores the defaults.
TEST_F(TapeTest, UnrecordedFrameRestoresDefaultColorings) {
  records[1].coloring.colormap = PALETTE_INFERNO;
  records[1].coloring.gamma = 3.0;
  Load_Frame(42);
  EXPECT_TRUE(Coloring_Is_Default(records[1].coloring));
  EXPECT_EQ(records[1].coloring.gamma, 1.0);
}

struct InvariantCase {
  int next, head, left, right;           // before
  int want_head, want_left, want_right;  // after
};

TEST_F(TapeTest, InvariantsHoldAfterEveryChange) {
  const InvariantCase cases[] = {
      {1, 1, 1, 1, 1, 1, 1},           // empty tape
      {1, 7, 5, 9, 1, 1, 1},           // nothing recorded: everything on frame 1
      {11, 11, 2, 10, 11, 2, 10},      // the head may stand on the first free frame
      {11, 40, 2, 10, 11, 2, 10},      // but not past it
      {11, 5, 3, 30, 5, 3, 10},        // the end mark on the last recorded frame at most
      {11, 5, 8, 4, 5, 4, 4},          // start mark beyond the end mark moves down
      {11, 5, 30, 30, 5, 10, 10},      // both marks past the end
      {2, 2, 1, 1, 2, 1, 1},           // one frame
      {500, 500, 1, 499, 500, 1, 499}  // a full tape
  };
  for (const InvariantCase &c : cases) {
    next_unrecorded_frame = c.next;
    record_head_position = c.head;
    record_left_mark = c.left;
    record_right_mark = c.right;
    Keep_Tape_Invariants();
    EXPECT_EQ(record_head_position, c.want_head) << c.next << " " << c.head;
    EXPECT_EQ(record_left_mark, c.want_left) << c.next << " " << c.left;
    EXPECT_EQ(record_right_mark, c.want_right) << c.next << " " << c.right;
    EXPECT_EQ(next_unrecorded_frame, c.next);
  }
}

// One recording step of the counters, as the recorder's timer makes it.
void Step() {
  const int p = record_head_position;
  Store_Frame(p);
  Advance_Record_Head(p);
  Keep_Tape_Invariants();
}

TEST_F(TapeTest, TwoFramesFromTheStartAreMarked) {
  Step();
  EXPECT_EQ(next_unrecorded_frame, 2);
  EXPECT_EQ(record_right_mark, 1);
  Step();
  EXPECT_EQ(next_unrecorded_frame, 3);
  EXPECT_EQ(record_head_position, 3);
  EXPECT_EQ(record_left_mark, 1);
  EXPECT_EQ(record_right_mark, 2) << "the end mark follows the recording";
}

TEST_F(TapeTest, RecordingAfterMovingTheHeadBackOverwrites) {
  std::vector<Bytes> states(12);
  for (int k = 1; k <= 10; k++) {
    Change_State(k);
    states[k] = State();
    Step();
  }
  ASSERT_EQ(next_unrecorded_frame, 11);
  ASSERT_EQ(record_right_mark, 10);
  record_head_position = 2;
  for (int k = 2; k <= 4; k++) {
    Change_State(20 + k);
    states[k] = State();
    Step();
  }
  EXPECT_EQ(next_unrecorded_frame, 11) << "the later frames stay";
  EXPECT_EQ(record_head_position, 5);
  EXPECT_EQ(record_right_mark, 10);
  for (int k = 1; k <= 10; k++) EXPECT_EQ(Slot(k), states[k]) << k;
}

TEST_F(TapeTest, EndMarkFollowsOnlyFromTheFrameJustBefore) {
  for (int k = 0; k < 10; k++) Step();
  // The end mark moved back: recording at the end leaves it.
  record_right_mark = 5;
  Step();
  EXPECT_EQ(record_right_mark, 5);
  // An end mark just before the head follows it, even inside the tape.
  record_head_position = 7;
  record_right_mark = 6;
  Step();
  EXPECT_EQ(record_right_mark, 7);
}

TEST_F(TapeTest, NewFrameRateEmptiesTheTapeAndSetsTheInterval) {
  for (int k = 0; k < 4; k++) Step();
  Erase_Tape();
  EXPECT_EQ(next_unrecorded_frame, 1);
  EXPECT_EQ(record_head_position, 1);
  EXPECT_EQ(record_left_mark, 1);
  EXPECT_EQ(record_right_mark, 1);
  const struct {
    int fps;
    long usec;
  } rates[] = {{2, 500000}, {3, 333333}, {5, 200000}, {7, 142857}, {10, 100000}};
  for (const auto &r : rates) {
    record_fps = r.fps;
    Set_Frame_Time();
    EXPECT_EQ(frame_time.it_value.tv_sec, 0);
    EXPECT_EQ(frame_time.it_value.tv_usec, r.usec) << r.fps;
    EXPECT_EQ(frame_time.it_interval.tv_sec, 0) << "one-shot";
    EXPECT_EQ(frame_time.it_interval.tv_usec, 0) << "one-shot";
  }
}

}  // namespace
