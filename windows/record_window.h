// The record window: the recorder's control surface (record, stop, pause,
// play back and step through the tape; the head and the two marks of the
// section to work on; the frame rate) and the export of the marked section
// as frame files and a movie. Built hidden with the main window, which it
// also gives the tape; shown by "Record..." and hidden by "Dismiss".
#ifndef REDUDUV_WINDOWS_RECORD_WINDOW_H
#define REDUDUV_WINDOWS_RECORD_WINDOW_H

class Fl_Box;
class Fl_Button;
class Fl_Choice;
class Fl_Group;
class Fl_Input;
class Fl_Value_Slider;
class Fl_Widget;
class Fl_Window;

extern Fl_Window *record_window_frame;
extern Fl_Group *record_window_panel;
extern Fl_Box *record_convertor_text_label;
extern Fl_Input *record_convertor_text;
extern Fl_Box *record_output_filename_text_label;
extern Fl_Input *record_output_filename_text;
extern Fl_Choice *record_output_format_menu;
extern Fl_Choice *record_fps_menu;
extern Fl_Choice *record_frames_as_menu;  // "Frames as: " EPS or PNG
extern Fl_Button *record_record_button;
extern Fl_Button *record_stop_button;
extern Fl_Button *record_pause_button;
extern Fl_Button *record_play_button;
extern Fl_Button *record_left1_button;
extern Fl_Button *record_right1_button;
extern Fl_Box *record_head_position_slider_label;
extern Fl_Value_Slider *record_head_position_slider;
extern Fl_Box *record_frames_recorded_label;
extern Fl_Box *record_frames_recorded;
extern Fl_Box *record_left_mark_slider_label;
extern Fl_Value_Slider *record_left_mark_slider;
extern Fl_Button *record_mark_left_button;
extern Fl_Box *record_right_mark_slider_label;
extern Fl_Value_Slider *record_right_mark_slider;
extern Fl_Button *record_mark_right_button;
extern Fl_Button *record_save_frames_button;
extern Fl_Button *record_save_marked_button;
extern Fl_Button *record_dismiss_button;
extern Fl_Box *record_save_progress;

// Builds the window, hidden, centred over the main frame's selection panel
// and canvas (the main frame must exist), with the recorder and the movie
// settings at their initial values, and allocates the tape. Always 1: a
// tape that cannot be had leaves tape null, which the first canvas event
// reports.
int Create_Record_Window();

// Stops the timer, destroys the window and frees the tape (at Quit).
void Destroy_Record_Window();

// "Record...": shows the window (raises it when already shown).
void Show_Record_Window();

// The counters in the window: the next free frame as "%04d", the head and
// mark sliders; "Play marked" and both save buttons usable exactly when a
// frame exists and the recorder is idle. Nothing before the window exists.
void Show_Tape_Parameters();

// The progress of a save ("frame 12 of 70", "converting..."), shown right
// of "Dismiss" until the next call; an empty text clears it. Drawn at the
// next repaint.
void Show_Save_Progress(const char *text);

// A modal notice anchored at the pointer, with buttons b0, b1 and b2 (any
// may be null; laid out right to left, b1 the default): returns the number
// of the chosen button, 0 when the notice is closed. Tests replace it to
// answer without a person.
typedef int (*RecordNotice)(const char *text, const char *b0, const char *b1, const char *b2);
extern RecordNotice record_notice;
int Show_Record_Notice(const char *text, const char *b0, const char *b1, const char *b2);

void CB_Record_Window_Set_Convertor(Fl_Widget *item, void *);
void CB_Record_Window_Set_Output_Filename(Fl_Widget *item, void *);
void CB_Record_Window_Set_Output_Format(Fl_Widget *item, void *);
void CB_Record_Window_Set_FPS(Fl_Widget *item, void *);
void CB_Record_Window_Set_Frames_As(Fl_Widget *item, void *);
void CB_Record_Window_Record(Fl_Widget *item, void *);
// Also called by the recorder's steps at the end of the tape or section.
void CB_Record_Window_Stop(Fl_Widget *item, void *);
void CB_Record_Window_Pause(Fl_Widget *item, void *);
void CB_Record_Window_Play(Fl_Widget *item, void *);
void CB_Record_Window_Left1(Fl_Widget *item, void *);
void CB_Record_Window_Right1(Fl_Widget *item, void *);
void CB_Record_Window_Set_Mark(Fl_Widget *item, void *);
void CB_Record_Window_Mark_Here(Fl_Widget *item, void *);
void CB_Record_Window_Save(Fl_Widget *item, void *);
void CB_Record_Window_Dismiss(Fl_Widget *item, void *);

#endif
