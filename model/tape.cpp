#include "model/tape.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "model/configuration.h"
#include "model/extension_block.h"
#include "model/gui_record.h"
#include "model/record_codec.h"
#include "model/startup.h"
#include "model/view.h"

static_assert(CONFIGURATION_BLOCK_SIZE + VIEW_BLOCK_SIZE == FRAME_HEADER_SIZE,
              "a frame begins with the configuration and the view");

int frame_size = FRAME_HEADER_SIZE;
uint8_t *tape = nullptr;

// Each frame's settings beyond the specified blocks, as the sections of the
// configuration file's extension block: the frames keep the layout of the
// specified blocks, byte for byte.
static std::vector<std::vector<uint8_t>> frame_sections;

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
  // Zeroed, so that nothing is ever read from memory never written.
  tape = static_cast<uint8_t *>(std::calloc(TAPE_SLOTS, static_cast<size_t>(frame_size)));
  frame_sections.assign(tape ? TAPE_SLOTS : 0, std::vector<uint8_t>());
  return tape ? 1 : 0;
}

void Free_Tape() {
  std::free(tape);
  tape = nullptr;
  std::vector<std::vector<uint8_t>>().swap(frame_sections);
}

long Tape_Bytes() { return long(TAPE_SLOTS) * frame_size; }

static uint8_t *Slot(int k) {
  if (!tape || k < 1 || k >= TAPE_SLOTS) return nullptr;
  return tape + static_cast<size_t>(k) * static_cast<size_t>(frame_size);
}

// The sections a frame keeps: every one, default or not, so that playing it
// back restores exactly what was shown.
static std::vector<ExtensionSection> Frame_Sections() {
  return {{SECTION_COLORINGS, COLORINGS_SECTION_VERSION, Encode_Colorings(gui, number_of_hqms)}};
}

void Store_Frame(int k) {
  uint8_t *slot = Slot(k);
  if (!slot) return;
  Encode_Configuration(configuration, slot);
  Encode_View_State(view, slot + CONFIGURATION_BLOCK_SIZE);
  for (int i = 0; gui && i < number_of_hqms; i++)
    Encode_Selection_Block(gui[i], slot + FRAME_HEADER_SIZE + SELECTION_BLOCK_SIZE * i);
  frame_sections[size_t(k)] = Encode_Sections(Frame_Sections());
}

// File i's colouring in a colourings section; the defaults where the section
// holds none for it or its record fails the test (a slot never recorded
// holds no section at all).
static FileColoring Coloring_In(const ExtensionSection &colorings, int i) {
  FileColoring coloring;
  const size_t at = 4 + size_t(COLORING_RECORD_SIZE) * size_t(i);
  if (colorings.data.size() < at + COLORING_RECORD_SIZE) return coloring;
  Decode_Coloring(colorings.data.data() + at, &coloring);
  return Coloring_Is_Valid(coloring, nullptr) ? coloring : FileColoring();
}

void Load_Frame(int k) {
  const uint8_t *slot = Slot(k);
  if (!slot) return;
  Decode_Configuration(slot, &configuration);
  Decode_View_State(slot + CONFIGURATION_BLOCK_SIZE, &view);
  const std::vector<uint8_t> &body = frame_sections[size_t(k)];
  std::vector<ExtensionSection> sections;
  Decode_Sections(body.data(), body.size(), &sections);
  ExtensionSection colorings;
  for (const ExtensionSection &s : sections)
    if (s.id == SECTION_COLORINGS && s.version == COLORINGS_SECTION_VERSION) colorings = s;
  for (int i = 0; gui && i < number_of_hqms; i++) {
    Decode_Selection_Block(slot + FRAME_HEADER_SIZE + SELECTION_BLOCK_SIZE * i, &gui[i]);
    gui[i].coloring = Coloring_In(colorings, i);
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
