#include "windows/recorder.h"

#include <FL/Fl.H>

#include <vector>

#include "base/log.h"
#include "documents/tmp_document.h"
#include "model/gui_record.h"
#include "model/startup.h"
#include "model/tape.h"
#include "model/view.h"
#include "windows/update_display.h"

namespace {

RecorderStep armed_step = nullptr;
RecorderListener tape_changed = nullptr, recorder_end = nullptr, frame_restored = nullptr;

void Announce(RecorderListener listener) {
  if (listener) listener();
}

void Recorder_Timeout(void *) {
  const RecorderStep step = armed_step;
  armed_step = nullptr;  // one-shot: the step re-arms it when it wants more
  if (step) step();
}

double Seconds(const timeval &t) { return t.tv_sec + t.tv_usec / 1e6; }

// What the extracted coordinates depend on: each file's switch and axes.
std::vector<int> Extraction_Key() {
  std::vector<int> key;
  for (int i = 0; gui && i < number_of_hqms; i++) {
    const GuiRecord &r = gui[i];
    key.insert(key.end(), {r.show, r.X_axis, r.Y_axis, r.Z_axis});
  }
  return key;
}

}  // namespace

void On_Tape_Changed(RecorderListener listener) { tape_changed = listener; }
void On_Recorder_End(RecorderListener listener) { recorder_end = listener; }
void On_Frame_Restored(RecorderListener listener) { frame_restored = listener; }

void Arm_Recorder_Timer(RecorderStep step) {
  Fl::remove_timeout(Recorder_Timeout);
  armed_step = step;
  if (step) Fl::add_timeout(Seconds(frame_time.it_value), Recorder_Timeout);
}

void Disarm_Recorder_Timer() { Arm_Recorder_Timer(nullptr); }

RecorderStep Armed_Recorder_Step() { return armed_step; }

void UpdateTapeParameters() {
  Keep_Tape_Invariants();
  Announce(tape_changed);
}

void Restore_Frame(int k) {
  const std::vector<int> extracted = Extraction_Key();
  Load_Frame(k);
  Announce(frame_restored);
  // A frame recorded with other files or axes shown than those last
  // extracted would otherwise be drawn from the wrong coordinates. The fetch
  // recomputes the box fields of the view, from the same ranges that gave
  // the recorded ones.
  if (Extraction_Key() != extracted) Fetch_Points_To_Display();
}

int PlayNumberedFrame(int k) {
  Restore_Frame(k);
  if (record_mode == RECORD_SAVING) return Create_Tmp_Print_File(Update_Display_And);
  Update_Display();
  return 1;
}

int RecordFrame() {
  if (record_head_position >= TAPE_SLOTS) {
    Announce(recorder_end);
    LogMessage("Reached end of tape. Must stop recording!!\n");
    return 0;
  }
  const int p = record_head_position;
  Store_Frame(p);
  Advance_Record_Head(p);
  UpdateTapeParameters();
  Arm_Recorder_Timer(RecordFrame);
  return 0;
}

int PlaybackFrame() {
  if (record_head_position > record_right_mark) {
    Announce(recorder_end);
    LogMessage("End of marked section. Playback stopped!!\n");
    return 0;
  }
  PlayNumberedFrame(record_head_position);
  record_head_position++;
  UpdateTapeParameters();
  Arm_Recorder_Timer(PlaybackFrame);
  return 0;
}
