// Construction of the record window: its items, rows and placement, and the
// counters it shows.
#include "windows/record_window.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Value_Slider.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>

#include <algorithm>
#include <cstdio>

#include "documents/movie_command.h"
#include "model/startup.h"
#include "model/tape.h"
#include "windows/main_window.h"
#include "windows/recorder.h"
#include "windows/secondary_window.h"
#include "windows/window_layout.h"

Fl_Window *record_window_frame = nullptr;
Fl_Group *record_window_panel = nullptr;
Fl_Box *record_convertor_text_label = nullptr;
Fl_Input *record_convertor_text = nullptr;
Fl_Box *record_output_filename_text_label = nullptr;
Fl_Input *record_output_filename_text = nullptr;
Fl_Choice *record_output_format_menu = nullptr;
Fl_Choice *record_fps_menu = nullptr;
Fl_Choice *record_frames_as_menu = nullptr;
Fl_Button *record_record_button = nullptr;
Fl_Button *record_stop_button = nullptr;
Fl_Button *record_pause_button = nullptr;
Fl_Button *record_play_button = nullptr;
Fl_Button *record_left1_button = nullptr;
Fl_Button *record_right1_button = nullptr;
Fl_Box *record_head_position_slider_label = nullptr;
Fl_Value_Slider *record_head_position_slider = nullptr;
Fl_Box *record_frames_recorded_label = nullptr;
Fl_Box *record_frames_recorded = nullptr;
Fl_Box *record_left_mark_slider_label = nullptr;
Fl_Value_Slider *record_left_mark_slider = nullptr;
Fl_Button *record_mark_left_button = nullptr;
Fl_Box *record_right_mark_slider_label = nullptr;
Fl_Value_Slider *record_right_mark_slider = nullptr;
Fl_Button *record_mark_right_button = nullptr;
Fl_Button *record_save_frames_button = nullptr;
Fl_Button *record_save_marked_button = nullptr;
Fl_Button *record_dismiss_button = nullptr;
Fl_Box *record_save_progress = nullptr;

RecordNotice record_notice = Show_Record_Notice;

namespace {

constexpr int kFieldColumns = 50;
constexpr int kFieldMaximum = MOVIE_TEXT_SIZE - 1;
constexpr int kSliderWidth = 300;

const char *const kMovieFormats[] = {"MPEG", "Animated GIF"};
const char *const kFrameRates[] = {"2", "3", "4", "5", "6", "7", "8", "9", "10"};
const char *const kFrameFormats[] = {"EPS", "PNG"};

// A field that hands its text over at every change, as typed.
Fl_Input *Add_Movie_Field(ItemRows &rows, const char *text, Fl_Callback *callback) {
  Fl_Input *field = Add_Text_Field(rows, nullptr, text, kFieldColumns, kFieldMaximum);
  field->when(FL_WHEN_CHANGED);
  field->callback(callback);
  return field;
}

// A button of the recorder that is usable only once there is a tape to
// work on.
Fl_Button *Add_Inactive_Button(ItemRows &rows, const char *label, Fl_Callback *callback) {
  Fl_Button *button = Add_Button(rows, label, callback);
  button->deactivate();
  return button;
}

// A slider of the tape's frames, 300 pixels wide with its value.
Fl_Value_Slider *Add_Frame_Slider(ItemRows &rows, int value) {
  return Add_Slider(rows, nullptr, kSliderWidth, 1, TAPE_SLOTS, value, CB_Record_Window_Set_Mark);
}

// Rows 1 to 3: the converter, the movie's name, its format, the rate and
// what the frames are saved as.
void Create_Movie_Rows(ItemRows &rows) {
  record_convertor_text_label = Add_Message(rows, "Frames-to-movie convertor: ", FL_HELVETICA_BOLD);
  record_convertor_text =
      Add_Movie_Field(rows, record_command_template, CB_Record_Window_Set_Convertor);
  rows.New_Row();
  record_output_filename_text_label = Add_Message(rows, "output file name: ", FL_HELVETICA_BOLD);
  rows.Skip_To(record_convertor_text->x());
  record_output_filename_text =
      Add_Movie_Field(rows, movie_filename, CB_Record_Window_Set_Output_Filename);
  rows.New_Row();
  record_output_format_menu = Add_Choice(rows, "Movie format: ", kMovieFormats, movie_format,
                                         CB_Record_Window_Set_Output_Format);
  record_fps_menu = Add_Choice(rows, "Frames/Second: ", kFrameRates, record_fps - MIN_RECORD_FPS,
                               CB_Record_Window_Set_FPS);
  record_frames_as_menu =
      Add_Choice(rows, "Frames as: ", kFrameFormats, frames_as, CB_Record_Window_Set_Frames_As);
  rows.New_Row();
}

// Row 4: the recorder's buttons; only "Record" can be used at first.
void Create_Recorder_Row(ItemRows &rows) {
  record_record_button = Add_Button(rows, "Record", CB_Record_Window_Record);
  record_stop_button = Add_Inactive_Button(rows, "Stop", CB_Record_Window_Stop);
  record_pause_button = Add_Inactive_Button(rows, "  Pause  ", CB_Record_Window_Pause);
  record_play_button = Add_Inactive_Button(rows, "Play marked", CB_Record_Window_Play);
  record_left1_button = Add_Inactive_Button(rows, "<1", CB_Record_Window_Left1);
  record_right1_button = Add_Inactive_Button(rows, "1>", CB_Record_Window_Right1);
  rows.New_Row();
}

// Rows 5 to 7: the head and the two marks, their sliders one above the
// other.
void Create_Slider_Rows(ItemRows &rows) {
  const int slider_x = kMargin + kItemGap +
                       std::max({Label_Width("Head position: ", FL_HELVETICA_BOLD),
                                 Label_Width("Start Mark: ", FL_HELVETICA_BOLD),
                                 Label_Width("End Mark: ", FL_HELVETICA_BOLD)});
  record_head_position_slider_label = Add_Message(rows, "Head position: ", FL_HELVETICA_BOLD);
  rows.Skip_To(slider_x);
  record_head_position_slider = Add_Frame_Slider(rows, record_head_position);
  record_frames_recorded_label = Add_Message(rows, "Next free frame: ");
  record_frames_recorded = Add_Message(rows, "0001", FL_HELVETICA_BOLD);
  // Room for any count: the message is rewritten as frames are recorded.
  record_frames_recorded->size(Label_Width("0000", FL_HELVETICA_BOLD) + 2, kItemHeight);
  rows.New_Row();
  record_left_mark_slider_label = Add_Message(rows, "Start Mark: ", FL_HELVETICA_BOLD);
  rows.Skip_To(slider_x);
  record_left_mark_slider = Add_Frame_Slider(rows, record_left_mark);
  record_mark_left_button =
      Add_Button(rows, "Set current position as left mark", CB_Record_Window_Mark_Here);
  rows.New_Row();
  record_right_mark_slider_label = Add_Message(rows, "End Mark: ", FL_HELVETICA_BOLD);
  rows.Skip_To(slider_x);
  record_right_mark_slider = Add_Frame_Slider(rows, record_right_mark);
  record_mark_right_button =
      Add_Button(rows, "Set current position as right mark", CB_Record_Window_Mark_Here);
  rows.New_Row();
}

// Row 8: export and "Dismiss".
void Create_Export_Row(ItemRows &rows) {
  record_save_frames_button =
      Add_Inactive_Button(rows, "Save marked frames", CB_Record_Window_Save);
  record_save_marked_button =
      Add_Inactive_Button(rows, "Save marked section to movie file", CB_Record_Window_Save);
  record_dismiss_button = Add_Button(rows, "Dismiss", CB_Record_Window_Dismiss);
  // A save's progress, from "Dismiss" to the window's right edge (the right
  // mark's button): empty until a save, and never wider than the window.
  record_save_progress = Add_Message(rows, "");
  const int w = Right(record_mark_right_button) - record_save_progress->x();
  record_save_progress->size(std::max(w, 0), kItemHeight);
}

// Centred over the selection panel's width and the canvas's height; each
// half truncated toward zero. The window is wider than the selection panel
// of the default size: it must not start left of the screen, where its
// labels could not be seen.
void Place_Frame() {
  const int main_x = main_window_frame ? main_window_frame->x() : 0;
  const int main_y = main_window_frame ? main_window_frame->y() : 0;
  const int x = main_x + (selection_panel_width - record_window_frame->w()) / 2;
  const int y = main_y + (graphic_display_size - record_window_frame->h()) / 2;
  record_window_frame->position(std::max(x, 0), std::max(y, 0));
}

void Set_Active(Fl_Widget *item, bool active) {
  if (active)
    item->activate();
  else
    item->deactivate();
}

}  // namespace

int Show_Record_Notice(const char *text, const char *b0, const char *b1, const char *b2) {
  fl_message_hotspot(1);  // anchored at the pointer, where the click was
  return fl_choice("%s", b0, b1, b2, text);
}

namespace {
void Stop_At_End() { CB_Record_Window_Stop(nullptr, nullptr); }
}  // namespace

int Create_Record_Window() {
  Reset_Recorder_State();
  On_Tape_Changed(Show_Tape_Parameters);
  On_Recorder_End(Stop_At_End);
  Reset_Movie_Settings();

  Fl_Group *const outer = Fl_Group::current();
  Fl_Group::current(nullptr);  // a window of its own, not a subwindow
  record_window_frame = new Fl_Window(100, 100, "Record windows");
  if (main_window_frame) {
    record_window_frame->color(main_window_frame->color());
    record_window_frame->labelcolor(main_window_frame->labelcolor());
  }
  record_window_frame->callback(CB_Record_Window_Dismiss);  // closing hides
  record_window_panel = new Fl_Group(0, 0, 100, 100);
  ItemRows rows(kMargin, kMargin);
  Create_Movie_Rows(rows);
  Create_Recorder_Row(rows);
  Create_Slider_Rows(rows);
  Create_Export_Row(rows);
  record_window_panel->end();
  record_window_frame->end();
  // Panel and frame hug the items: no margin right of them or below beyond
  // the one the rows start at.
  Fit_To_Items(record_window_frame, record_window_panel, 0);
  Place_Frame();
  record_window_frame->xclass("reduduv");
  Fl_Group::current(outer);

  Allocate_Tape();
  return 1;
}

void Destroy_Record_Window() {
  Disarm_Recorder_Timer();
  On_Tape_Changed(nullptr);
  On_Recorder_End(nullptr);
  delete record_window_frame;
  record_window_frame = nullptr;
  record_window_panel = nullptr;
  record_convertor_text_label = record_output_filename_text_label = nullptr;
  record_convertor_text = record_output_filename_text = nullptr;
  record_output_format_menu = record_fps_menu = record_frames_as_menu = nullptr;
  record_record_button = record_stop_button = record_pause_button = nullptr;
  record_play_button = record_left1_button = record_right1_button = nullptr;
  record_head_position_slider_label = record_left_mark_slider_label = nullptr;
  record_right_mark_slider_label = nullptr;
  record_head_position_slider = record_left_mark_slider = record_right_mark_slider = nullptr;
  record_frames_recorded_label = record_frames_recorded = nullptr;
  record_mark_left_button = record_mark_right_button = nullptr;
  record_save_frames_button = record_save_marked_button = record_dismiss_button = nullptr;
  record_save_progress = nullptr;
  Free_Tape();
}

void Show_Record_Window() { Show_Secondary_Window(record_window_frame); }

void Show_Save_Progress(const char *text) {
  if (!record_save_progress) return;
  record_save_progress->copy_label(text);
  record_save_progress->redraw_label();  // with what lies under its old text
}

void Show_Tape_Parameters() {
  if (!record_window_frame) return;
  char counter[16];
  std::snprintf(counter, sizeof counter, "%04d", next_unrecorded_frame);
  record_frames_recorded->copy_label(counter);
  record_frames_recorded->redraw_label();
  record_head_position_slider->value(record_head_position);
  record_left_mark_slider->value(record_left_mark);
  record_right_mark_slider->value(record_right_mark);
  const bool usable = next_unrecorded_frame > 1 && record_mode == RECORD_IDLE;
  Set_Active(record_play_button, usable);
  Set_Active(record_save_marked_button, usable);
  Set_Active(record_save_frames_button, usable);
}
