// The record window's callbacks, other than saving: settings, the
// recorder's buttons, stepping, the sliders and the marks.
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Value_Slider.H>
#include <FL/Fl_Window.H>

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "base/log.h"
#include "documents/movie_command.h"
#include "model/tape.h"
#include "windows/record_window.h"
#include "windows/recorder.h"

namespace {

// Fl_Widget::label() keeps the pointer and makes no copy, so both texts must outlive the button;
// as static arrays they do.
const char kPauseLabel[] = "  Pause  ";
const char kContinueLabel[] = "Continue";

void Set_Active(Fl_Widget *item, bool active) {
  if (!item) return;
  if (active)
    item->activate();
  else
    item->deactivate();
}

// Recording or playing: only "Stop" and "  Pause  " of the recorder's
// buttons can be used; stepping stays usable while playing.
void Show_Running(bool stepping) {
  for (Fl_Widget *item : std::initializer_list<Fl_Widget *>{
           record_record_button, record_play_button, record_save_marked_button,
           record_save_frames_button, record_fps_menu})
    Set_Active(item, false);
  // RecordFrame stores at the head, so a step while recording would move the place of the next
  // frame; stepping is off then.
  Set_Active(record_left1_button, stepping);
  Set_Active(record_right1_button, stepping);
  Set_Active(record_stop_button, true);
  Set_Active(record_pause_button, true);
}

// Rounds to the nearest frame, then limits it to 1..TAPE_SLOTS: 2.6 gives 3, and 0 gives 1.
int Slider_Value(Fl_Widget *item) {
  const long v = std::lround(static_cast<Fl_Value_Slider *>(item)->value());
  return static_cast<int>(std::clamp(v, 1L, long(TAPE_SLOTS)));
}

// The frame to show after a step: the head, or the last frame when the head
// stands on the first free one.
void Show_Head_Frame() {
  // Frames count from 1, so a value of 1 means an empty tape with nothing to show. With 6 as the
  // first free frame and the head on it, frame 5 is drawn.
  if (next_unrecorded_frame > 1)
    PlayNumberedFrame(std::min(record_head_position, next_unrecorded_frame - 1));
}

}  // namespace

void CB_Record_Window_Set_Convertor(Fl_Widget *item, void *) {
  Set_Movie_Text(record_command_template, static_cast<Fl_Input *>(item)->value());
}

void CB_Record_Window_Set_Output_Filename(Fl_Widget *item, void *) {
  Set_Movie_Text(movie_filename, static_cast<Fl_Input *>(item)->value());
}

void CB_Record_Window_Set_Output_Format(Fl_Widget *item, void *) {
  movie_format = static_cast<Fl_Choice *>(item)->value();
}

void CB_Record_Window_Set_Frames_As(Fl_Widget *item, void *) {
  // Whatever is not the PNG entry, including no entry at all (-1), counts as EPS.
  frames_as = static_cast<Fl_Choice *>(item)->value() == FRAMES_PNG ? FRAMES_PNG : FRAMES_EPS;
}

// "OK, proceed." is the default (Return); closing the notice cancels.
void CB_Record_Window_Set_FPS(Fl_Widget *item, void *) {
  Fl_Choice *choice = static_cast<Fl_Choice *>(item);
  const int answer = record_notice("Warnning: changing this value will erase any recorded data!!",
                                   "Cancel", "OK, proceed.", nullptr);
  if (answer != 1 || choice->value() < 0) {
    // The choice already shows the new entry when its callback runs, so a refusal must put the old
    // one back. Entry k stands for MIN_RECORD_FPS + k; setting it here does not call the callback
    // again.
    choice->value(record_fps - MIN_RECORD_FPS);
    return;
  }
  record_fps = choice->value() + MIN_RECORD_FPS;
  Erase_Tape();
  UpdateTapeParameters();
}

void CB_Record_Window_Record(Fl_Widget *, void *) {
  record_mode = RECORD_RECORDING;
  Show_Running(false);
  // Arm_Recorder_Timer reads frame_time as it schedules the step, so the time is set before
  // arming.
  Set_Frame_Time();
  Arm_Recorder_Timer(RecordFrame);
  LogMessage("Main window recording in progress...\n");
}

void CB_Record_Window_Stop(Fl_Widget *, void *) {
  // Disarming first leaves no pending step to record or draw a frame once the recorder is idle.
  Disarm_Recorder_Timer();
  record_mode = RECORD_IDLE;
  // Stop cannot be pressed while paused; should it come all the same, the
  // recorder must not stay paused with its button reading "Continue".
  pause_mode = 0;
  if (record_pause_button) record_pause_button->label(kPauseLabel);
  for (Fl_Widget *item : std::initializer_list<Fl_Widget *>{
           record_record_button, record_left1_button, record_right1_button, record_fps_menu})
    Set_Active(item, true);
  const bool frames = next_unrecorded_frame > 1;
  Set_Active(record_play_button, frames);
  Set_Active(record_save_marked_button, frames);
  Set_Active(record_save_frames_button, frames);
  Set_Active(record_stop_button, false);
  Set_Active(record_pause_button, false);
}

void CB_Record_Window_Pause(Fl_Widget *, void *) {
  if (record_mode != RECORD_RECORDING && record_mode != RECORD_PLAYING) return;
  // record_mode keeps its value through a pause, which is how "Continue" knows which step to arm
  // again.
  const bool recording = record_mode == RECORD_RECORDING;
  if (!pause_mode) {
    Disarm_Recorder_Timer();
    pause_mode = 1;
    record_pause_button->label(kContinueLabel);
    Set_Active(record_stop_button, false);
    LogMessage(recording ? "Record paused...\n" : "Playback paused...\n");
  } else {
    pause_mode = 0;
    record_pause_button->label(kPauseLabel);
    Set_Active(record_stop_button, true);
    // The step comes a full frame_time from now, not after the rest of the interval that the pause
    // cut short.
    Arm_Recorder_Timer(recording ? RecordFrame : PlaybackFrame);
    LogMessage(recording ? "Record resumed...\n" : "Playback resumed...\n");
  }
}

void CB_Record_Window_Play(Fl_Widget *, void *) {
  record_mode = RECORD_PLAYING;
  // Playback starts at the left mark wherever the head stood; with marks 3 and 5 it draws 3, 4 and
  // 5, then PlaybackFrame finds the head past the right mark.
  record_head_position = record_left_mark;
  Show_Running(true);
  Set_Frame_Time();
  LogMessage("Playback in progress...\n");
  Arm_Recorder_Timer(PlaybackFrame);
}

void CB_Record_Window_Left1(Fl_Widget *, void *) {
  // PlaybackFrame reads the same head, so a step during playback changes which frame it draws
  // next.
  if (record_head_position > 1) record_head_position--;
  UpdateTapeParameters();
  Show_Head_Frame();
}

void CB_Record_Window_Right1(Fl_Widget *, void *) {
  // The head may go one past the last recorded frame, onto the first free one, where recording
  // would append.
  if (record_head_position < next_unrecorded_frame) record_head_position++;
  UpdateTapeParameters();
  Show_Head_Frame();
}

void CB_Record_Window_Set_Mark(Fl_Widget *item, void *) {
  const int value = Slider_Value(item);
  if (item == record_head_position_slider)
    record_head_position = value;
  else if (item == record_left_mark_slider)
    record_left_mark = value;
  else if (item == record_right_mark_slider)
    record_right_mark = value;
  // The slider's value is stored as it comes; the invariants are restored here, before the head is
  // used to pick a frame.
  UpdateTapeParameters();
  if (item == record_head_position_slider) Show_Head_Frame();
}

void CB_Record_Window_Mark_Here(Fl_Widget *item, void *) {
  if (item == record_mark_left_button) {
    record_left_mark = record_head_position;
    // The marks may not cross: marking left at 8 with the right mark at 5 moves the right one to 8
    // too, a section of one frame.
    record_right_mark = std::max(record_right_mark, record_head_position);
  } else if (item == record_mark_right_button) {
    record_right_mark = record_head_position;
    record_left_mark = std::min(record_left_mark, record_head_position);
  }
  UpdateTapeParameters();
}

void CB_Record_Window_Dismiss(Fl_Widget *, void *) {
  // Only hides the window: the timer and record_mode are left alone, so a running recording or
  // playback goes on.
  if (record_window_frame) record_window_frame->hide();
}
