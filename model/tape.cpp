#include "model/tape.h"

#include <algorithm>
#include <cstdlib>

#include "model/configuration.h"
#include "model/gui_record.h"
#include "model/record_codec.h"
#include "model/startup.h"
#include "model/view.h"

static_assert(CONFIGURATION_BLOCK_SIZE + VIEW_BLOCK_SIZE == FRAME_HEADER_SIZE,
              "a frame begins with the configuration and the view");

int frame_size = FRAME_HEADER_SIZE;
uint8_t *tape = nullptr;

// Each frame's colourings, one record per file, live behind the 500 frames
// in the same allocation: the frames keep the layout of the configuration
// file's blocks, byte for byte as before colourings existed.
static long coloring_frame_size = 0;

int next_unrecorded_frame = 1;
int record_head_position = 1;
int record_left_mark = 1;
int record_right_mark = 1;
int record_fps = DEFAULT_RECORD_FPS;
int record_mode = RECORD_IDLE;
int pause_mode = 0;
struct itimerval frame_time = {};

void Reset_Recorder_State() {
  Erase_Tape();
  record_fps = DEFAULT_RECORD_FPS;
  record_mode = RECORD_IDLE;
  pause_mode = 0;
  Set_Frame_Time();
}

int Allocate_Tape() {
  Free_Tape();
  const long files = number_of_hqms > 0 ? number_of_hqms : 0;
  const long size = FRAME_HEADER_SIZE + long(SELECTION_BLOCK_SIZE) * files;
  // A frame size that does not fit its int would make every slot offset
  // wrong; such a run simply has no tape.
  if (size > 0x7fffffffL / TAPE_SLOTS) return 0;
  frame_size = static_cast<int>(size);
  coloring_frame_size = long(COLORING_RECORD_SIZE) * files;
  // Zeroed, so that nothing is ever read from memory never written.
  tape = static_cast<uint8_t *>(
      std::calloc(TAPE_SLOTS, static_cast<size_t>(frame_size + coloring_frame_size)));
  return tape ? 1 : 0;
}

void Free_Tape() {
  std::free(tape);
  tape = nullptr;
}

long Tape_Bytes() { return long(TAPE_SLOTS) * frame_size; }

static uint8_t *Slot(int k) {
  if (!tape || k < 1 || k >= TAPE_SLOTS) return nullptr;
  return tape + static_cast<size_t>(k) * static_cast<size_t>(frame_size);
}

// Frame k's colouring record of file i.
static uint8_t *Coloring_Slot(int k, int i) {
  return tape + size_t(TAPE_SLOTS) * size_t(frame_size) + size_t(k) * size_t(coloring_frame_size) +
         size_t(COLORING_RECORD_SIZE) * size_t(i);
}

void Store_Frame(int k) {
  uint8_t *slot = Slot(k);
  if (!slot) return;
  Encode_Configuration(configuration, slot);
  Encode_View_State(view, slot + CONFIGURATION_BLOCK_SIZE);
  for (int i = 0; gui && i < number_of_hqms; i++) {
    Encode_Selection_Block(gui[i], slot + FRAME_HEADER_SIZE + SELECTION_BLOCK_SIZE * i);
    Encode_Coloring(gui[i].coloring, Coloring_Slot(k, i));
  }
}

// A slot never recorded holds zeros, which are no valid colouring (gamma 0):
// such a frame, like any record that fails the test, shows the defaults.
static void Load_Coloring(const uint8_t *record, FileColoring *coloring) {
  Decode_Coloring(record, coloring);
  if (!Coloring_Is_Valid(*coloring, nullptr)) *coloring = FileColoring();
}

void Load_Frame(int k) {
  const uint8_t *slot = Slot(k);
  if (!slot) return;
  Decode_Configuration(slot, &configuration);
  Decode_View_State(slot + CONFIGURATION_BLOCK_SIZE, &view);
  for (int i = 0; gui && i < number_of_hqms; i++) {
    Decode_Selection_Block(slot + FRAME_HEADER_SIZE + SELECTION_BLOCK_SIZE * i, &gui[i]);
    Load_Coloring(Coloring_Slot(k, i), &gui[i].coloring);
  }
}

void Keep_Tape_Invariants() {
  record_head_position = std::clamp(record_head_position, 1, std::max(next_unrecorded_frame, 1));
  record_right_mark = std::max(std::min(record_right_mark, next_unrecorded_frame - 1), 1);
  record_left_mark = std::clamp(record_left_mark, 1, record_right_mark);
}

void Advance_Record_Head(int p) {
  record_head_position = p + 1;
  next_unrecorded_frame = std::max(next_unrecorded_frame, p + 1);
  if (record_right_mark == p - 1) record_right_mark = p;
}

void Erase_Tape() {
  next_unrecorded_frame = record_head_position = 1;
  record_left_mark = record_right_mark = 1;
}

void Set_Frame_Time() {
  const int fps = std::clamp(record_fps, int(MIN_RECORD_FPS), int(MAX_RECORD_FPS));
  frame_time.it_interval.tv_sec = 0;
  frame_time.it_interval.tv_usec = 0;
  frame_time.it_value.tv_sec = 0;
  frame_time.it_value.tv_usec = 1000000 / fps;
}
