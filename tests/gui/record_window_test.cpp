// The record window on a real main window: its items, the tape it brings,
// the activity of its items in every recorder state, recording to the end of
// the tape, playback that brings back every window's state, pausing,
// stepping, the marks, the frame rate and the canvas during playback.
#include "gui/record_fixture.h"
#include "support/run_process.h"

#include <FL/Fl_Group.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "model/record_codec.h"
#include "windows/configure_window.h"
#include "windows/control_panel.h"
#include "windows/selection_panel.h"
#include "windows/view_commands.h"

namespace {

// The first column past the widget, as Bottom is the first row below it. Items touch when x equals
// this value, so a check with "greater than" demands a gap of at least one pixel, while the
// "greater or equal" used with Bottom lets rows touch.
int Right(const Fl_Widget *w) { return w->x() + w->w(); }
int Bottom(const Fl_Widget *w) { return w->y() + w->h(); }

// The display state as a frame holds it.
std::vector<uint8_t> Display_State() {
  // The layout is the configuration block, the view state, then one selection block per loaded
  // file, the same order as on the tape, so the result can be compared byte for byte with a
  // recorded frame. The buffer starts zeroed, which keeps two encodings of one state equal even in
  // bytes that no encoder writes.
  std::vector<uint8_t> b(FRAME_HEADER_SIZE + SELECTION_BLOCK_SIZE * number_of_hqms);
  Encode_Configuration(configuration, b.data());
  Encode_View_State(view, b.data() + CONFIGURATION_BLOCK_SIZE);
  for (int i = 0; i < number_of_hqms; i++)
    Encode_Selection_Block(gui[i], b.data() + FRAME_HEADER_SIZE + SELECTION_BLOCK_SIZE * i);
  return b;
}

using RecordWindowTest = RecordTest;

TEST_F(RecordWindowTest, IsBuiltHiddenWithItsItems) {
  Start({Example("surface.hqm"), Example("orientation.hqm")});
  ASSERT_NE(record_window_frame, nullptr);
  EXPECT_STREQ(record_window_frame->label(), "Record windows");
  EXPECT_FALSE(record_window_frame->shown());
  EXPECT_EQ(record_window_frame->parent(), nullptr) << "a window of its own";
  EXPECT_EQ(record_window_panel->x(), 0);
  EXPECT_EQ(record_window_panel->y(), 0);

  // Labels are compared exactly, so trailing spaces and the padding of "  Pause  " count. The
  // parent check matters too: an item outside the panel would escape the size checks below.
  const std::pair<Fl_Widget *, const char *> labels[] = {
      {record_convertor_text_label, "Frames-to-movie convertor: "},
      {record_output_filename_text_label, "output file name: "},
      {record_output_format_menu, "Movie format: "},
      {record_fps_menu, "Frames/Second: "},
      {record_record_button, "Record"},
      {record_stop_button, "Stop"},
      {record_pause_button, "  Pause  "},
      {record_play_button, "Play marked"},
      {record_left1_button, "<1"},
      {record_right1_button, "1>"},
      {record_head_position_slider_label, "Head position: "},
      {record_frames_recorded_label, "Next free frame: "},
      {record_frames_recorded, "0001"},
      {record_left_mark_slider_label, "Start Mark: "},
      {record_mark_left_button, "Set current position as left mark"},
      {record_right_mark_slider_label, "End Mark: "},
      {record_mark_right_button, "Set current position as right mark"},
      {record_save_frames_button, "Save marked frames"},
      {record_save_marked_button, "Save marked section to movie file"},
      {record_dismiss_button, "Dismiss"}};
  for (const auto &[item, label] : labels) {
    ASSERT_NE(item, nullptr) << label;
    EXPECT_STREQ(item->label(), label);
    EXPECT_EQ(item->parent(), record_window_panel) << label;
  }
  for (Fl_Widget *bold : {record_convertor_text_label, record_output_filename_text_label,
                          record_head_position_slider_label, record_frames_recorded,
                          record_left_mark_slider_label, record_right_mark_slider_label})
    EXPECT_EQ(bold->labelfont(), FL_HELVETICA_BOLD) << bold->label();
  EXPECT_EQ(record_frames_recorded_label->labelfont(), FL_HELVETICA);

  // 255 is the longest text the fields accept; the settings test below stores a name of just that
  // length and expects it back whole.
  for (Fl_Input *field : {record_convertor_text, record_output_filename_text}) {
    EXPECT_EQ(field->label(), nullptr);
    EXPECT_EQ(field->maximum_size(), 255);
  }
  EXPECT_STREQ(record_convertor_text->value(),
               "reduduv-convert -delay %delay %frames %format:%movie");
  EXPECT_STREQ(record_output_filename_text->value(), "Noname.mpg");
  EXPECT_EQ(record_output_filename_text->x(), record_convertor_text->x());

  // FLTK counts the terminating entry in a menu's size, so 3 means two formats, and the 10 below
  // means nine rates.
  ASSERT_EQ(record_output_format_menu->size(), 3);
  EXPECT_STREQ(record_output_format_menu->text(0), "MPEG");
  EXPECT_STREQ(record_output_format_menu->text(1), "Animated GIF");
  EXPECT_EQ(record_output_format_menu->value(), 0);
  ASSERT_EQ(record_fps_menu->size(), 10);
  // Entry k reads k + 2, giving "2" to "10". The selected index is therefore 3 when the rate is 5,
  // which is the index the frame rate test expects after a cancelled change.
  for (int k = 0; k < 9; k++) EXPECT_EQ(record_fps_menu->text(k), std::to_string(k + 2));
  EXPECT_STREQ(record_fps_menu->text(record_fps_menu->value()), "5");

  // The sliders reach 500 although 499 is the last frame that can be recorded: on a full tape the
  // head rests on 500, the free position after the last frame.
  for (Fl_Value_Slider *s :
       {record_head_position_slider, record_left_mark_slider, record_right_mark_slider}) {
    EXPECT_EQ(s->minimum(), 1);
    EXPECT_EQ(s->maximum(), 500);
    EXPECT_EQ(s->value(), 1);
    EXPECT_EQ(s->w(), 300);
    EXPECT_EQ(s->x(), record_head_position_slider->x());
    EXPECT_EQ(s->label(), nullptr);
  }

  // Rows top to bottom, each left to right, the panel and frame hugging them.
  const std::vector<std::vector<Fl_Widget *>> rows = {
      {record_convertor_text_label, record_convertor_text},
      {record_output_filename_text_label, record_output_filename_text},
      {record_output_format_menu, record_fps_menu},
      {record_record_button, record_stop_button, record_pause_button, record_play_button,
       record_left1_button, record_right1_button},
      {record_head_position_slider_label, record_head_position_slider, record_frames_recorded_label,
       record_frames_recorded},
      {record_left_mark_slider_label, record_left_mark_slider, record_mark_left_button},
      {record_right_mark_slider_label, record_right_mark_slider, record_mark_right_button},
      {record_save_frames_button, record_save_marked_button, record_dismiss_button,
       record_save_progress}};
  // These gather the rightmost and lowest edges of all listed items. The panel and the window must
  // match them exactly, so an item added to a row has to be listed here if it can widen or deepen
  // the window.
  int w = 0, h = 0;
  for (size_t r = 0; r < rows.size(); r++) {
    for (size_t k = 0; k < rows[r].size(); k++) {
      const Fl_Widget *item = rows[r][k];
      EXPECT_EQ(item->y(), rows[r][0]->y()) << item->label();
      if (r > 0) {
        EXPECT_GE(item->y(), Bottom(rows[r - 1][0])) << item->label();
      }
      if (k > 0) {
        EXPECT_GT(item->x(), Right(rows[r][k - 1])) << item->label();
      }
      w = std::max(w, Right(item));
      h = std::max(h, Bottom(item));
    }
    // A new row starts at the left edge; a choice's label lies left of it.
    const Fl_Widget *first = rows[r][0];
    // A choice's x() leaves out its label, which FLTK draws to its left, so the label's width is
    // taken off before comparing left edges. fl_width measures in the current font, hence the
    // fl_font call first. Five pixels of difference are allowed.
    int label_w = 0;
    if (first == record_output_format_menu) {
      fl_font(first->labelfont(), first->labelsize());
      label_w = static_cast<int>(fl_width(first->label()));
    }
    EXPECT_NEAR(first->x() - label_w, rows[0][0]->x(), 5) << r;
  }
  EXPECT_EQ(record_window_panel->w(), w);
  EXPECT_EQ(record_window_panel->h(), h);
  EXPECT_EQ(record_window_frame->w(), w);
  EXPECT_EQ(record_window_frame->h(), h);
  // The window is centred over an area 550 wide and 512 high when no size options are given. The
  // left edge is held at 0 or more: with the main window at x 20 and a record window 650 wide, 20
  // + (550 - 650) / 2 is -30, which becomes 0. The vertical position has no such limit.
  EXPECT_EQ(record_window_frame->x(), std::max(main_window_frame->x() + (550 - w) / 2, 0));
  EXPECT_EQ(record_window_frame->y(), main_window_frame->y() + (512 - h) / 2);

  // A save's progress: nothing until a save, up to the window's right edge
  // (which the right mark's button makes), room for the longest.
  EXPECT_STREQ(record_save_progress->label(), "");
  EXPECT_EQ(Right(record_save_progress), Right(record_mark_right_button));
  EXPECT_EQ(Right(record_save_progress), w);
  // The font must be set before fl_width is asked, or the texts would be measured in whatever font
  // was used last.
  fl_font(record_save_progress->labelfont(), record_save_progress->labelsize());
  for (const char *longest : {"frame 499 of 499", "converting... 999 s"})
    EXPECT_LE(fl_width(longest), record_save_progress->w()) << longest;
}

// "Frames as: " follows "Frames/Second: " on the third row, EPS at first,
// within the width the other rows give the window (which the test above
// holds to them), and can be chosen in every state of the recorder.
TEST_F(RecordWindowTest, FramesAsChoiceFollowsTheRate) {
  Start();
  ASSERT_NE(record_frames_as_menu, nullptr);
  EXPECT_STREQ(record_frames_as_menu->label(), "Frames as: ");
  EXPECT_EQ(record_frames_as_menu->parent(), record_window_panel);
  ASSERT_EQ(record_frames_as_menu->size(), 3);
  EXPECT_STREQ(record_frames_as_menu->text(0), "EPS");
  EXPECT_STREQ(record_frames_as_menu->text(1), "PNG");
  EXPECT_EQ(record_frames_as_menu->value(), 0);
  EXPECT_EQ(frames_as, FRAMES_EPS);
  EXPECT_EQ(record_frames_as_menu->y(), record_fps_menu->y());
  fl_font(record_frames_as_menu->labelfont(), record_frames_as_menu->labelsize());
  EXPECT_GT(record_frames_as_menu->x() - fl_width("Frames as: "), Right(record_fps_menu));
  EXPECT_LE(Right(record_frames_as_menu), record_window_panel->w());

  // Each entry starts from the state the one before it left, so the order matters: "Play marked"
  // can be pressed only because two frames were recorded and recording was stopped.
  const std::function<void()> states[] = {[] {},
                                          [] { Press(record_record_button); },
                                          [] { Record_Frames(2); },
                                          [] { Press(record_stop_button); },
                                          [] { Press(record_play_button); },
                                          [] { Press(record_stop_button); }};
  // The choice alternates, PNG in the first state, EPS in the second and so on, so every callback
  // has to change frames_as. A state in which the change was ignored would leave the previous
  // value and fail.
  int choice = FRAMES_EPS;
  for (const auto &enter : states) {
    enter();
    choice = choice == FRAMES_EPS ? FRAMES_PNG : FRAMES_EPS;
    ASSERT_TRUE(record_frames_as_menu->active()) << "mode " << record_mode;
    record_frames_as_menu->value(choice);
    record_frames_as_menu->do_callback();
    EXPECT_EQ(frames_as, choice);
  }
}

TEST_F(RecordWindowTest, IsCentredOverTheSelectionPanelAndCanvas) {
  // Build is called directly, since Start passes only file names and checks no placement under
  // size options. The window need not be shown: its position is already set after Build.
  ASSERT_EQ(Build({"-s", "900", "-d", "600", Example("surface.hqm")}), 1);
  const int w = record_window_frame->w(), h = record_window_frame->h();
  // A window narrower than 900 makes the centring offset positive, so the expected x can be
  // written without the limit at 0 that the default size needs.
  ASSERT_LT(w, 900);
  EXPECT_EQ(record_window_frame->x(), main_window_frame->x() + (900 - w) / 2);
  EXPECT_EQ(record_window_frame->y(), main_window_frame->y() + (600 - h) / 2);
}

TEST_F(RecordWindowTest, StartUpReportsTheTapeAndRecordOpensTheWindow) {
  Start({Example("surface.hqm"), Example("orientation.hqm")});
  ASSERT_NE(tape, nullptr);
  // A header of 416 bytes and 88 bytes for each of the two files make 592 bytes a frame; 500 of
  // these are the 296000 bytes reported in the log.
  EXPECT_EQ(frame_size, 416 + 2 * 88);
  EXPECT_NE(Log_Window_Text().find("   Allocated 256 gray levels for visualization.\n"
                                   "   Allocated record tape of 296000 bytes for up to 500 "
                                   "frames.\n"),
            std::string::npos)
      << Log_Window_Text();
  EXPECT_TRUE(record_window_button->active());
  Press(record_window_button);
  EXPECT_TRUE(record_window_frame->shown());
  Press(record_dismiss_button);
  EXPECT_FALSE(record_window_frame->shown());
}

TEST_F(RecordWindowTest, WithoutATapeTheRecordButtonIsInactive) {
  ASSERT_EQ(Build({Example("surface.hqm")}), 1);
  // The tape has to go after Build and before Show, because the log line and the button's state
  // checked below reflect whether a tape exists when the viewer starts.
  Free_Tape();  // as when the allocation failed
  Show();
  EXPECT_NE(Log_Window_Text().find("   Allocated 256 gray levels for visualization.\n"
                                   "ERROR: Failed to allocate record tape. Record feature "
                                   "disabled.\n"),
            std::string::npos)
      << Log_Window_Text();
  EXPECT_FALSE(record_window_button->active());
  // Press would fail on an inactive button, so the callback is called directly to check that it
  // refuses by itself to open the window without a tape.
  CB_Record_Window(record_window_button, nullptr);
  EXPECT_FALSE(record_window_frame->shown()) << "no tape, no window";
}

// Activity of the recorder's items, in this order: Record, Stop, Pause,
// Play marked, <1, 1>, Save marked frames, Save marked section, Frames/Second.
std::string Activity() {
  // One digit per item, '1' for usable: "100000001" means only Record and Frames/Second can be
  // used. FLTK's active() looks at the widget's own flag and not at its parents, so this also
  // works while the record window is hidden.
  std::string a;
  for (Fl_Widget *item : std::initializer_list<Fl_Widget *>{
           record_record_button, record_stop_button, record_pause_button, record_play_button,
           record_left1_button, record_right1_button, record_save_frames_button,
           record_save_marked_button, record_fps_menu})
    a += item->active() ? '1' : '0';
  return a;
}

// The text fields, "Movie format: ", the sliders, the mark buttons and
// "Dismiss" are usable in every state.
void Expect_Always_Usable(const char *state) {
  // The list type is spelled out because the items are pointers to different widget classes, from
  // which no common element type could be deduced.
  for (Fl_Widget *item : std::initializer_list<Fl_Widget *>{
           record_convertor_text, record_output_filename_text, record_output_format_menu,
           record_head_position_slider, record_left_mark_slider, record_right_mark_slider,
           record_mark_left_button, record_mark_right_button, record_dismiss_button})
    EXPECT_TRUE(item->active()) << state;
}

TEST_F(RecordWindowTest, ItemsAreUsableAsTheRecorderStateAllows) {
  Start();
  // The entries form one continuous run: each enter() acts on the state left by the previous
  // entry, so they cannot be reordered or removed singly. A null armed step means no timer step is
  // waiting, as when idle or paused.
  const struct {
    const char *state;
    std::function<void()> enter;
    int mode, pause;
    RecorderStep armed;
    const char *activity;
  } states[] = {
      {"idle at start", [] {}, 0, 0, nullptr, "100000001"},
      {"recording", [] { Press(record_record_button); }, 1, 0, RecordFrame, "011000000"},
      {"recording with frames", [] { Record_Frames(2); }, 1, 0, RecordFrame, "011000000"},
      {"recording paused", [] { Press(record_pause_button); }, 1, 1, nullptr, "001000000"},
      {"recording continued", [] { Press(record_pause_button); }, 1, 0, RecordFrame, "011000000"},
      {"idle with frames", [] { Press(record_stop_button); }, 0, 0, nullptr, "100111111"},
      {"playing", [] { Press(record_play_button); }, 2, 0, PlaybackFrame, "011011000"},
      {"playing paused", [] { Press(record_pause_button); }, 2, 1, nullptr, "001011000"},
      {"playing continued", [] { Press(record_pause_button); }, 2, 0, PlaybackFrame, "011011000"},
      {"end of section",
       [] {
         // Two frames were recorded, so the first two calls show them and the third finds the head
         // past the end mark and returns the recorder to idle.
         PlaybackFrame();
         PlaybackFrame();
         PlaybackFrame();
       },
       0, 0, nullptr, "100111111"},
      {"tape erased by a new rate",
       [] {
         // The notice is answered while the callback runs, so the answer must be queued first.
         // After erasing, playing and saving are off again, but unlike at the start the two step
         // buttons stay usable.
         Answers().push_back(1);
         record_fps_menu->value(0);
         record_fps_menu->do_callback();
       },
       0, 0, nullptr, "100011001"},
  };
  for (const auto &s : states) {
    s.enter();
    EXPECT_EQ(record_mode, s.mode) << s.state;
    EXPECT_EQ(pause_mode, s.pause) << s.state;
    // The test calls the steps itself and never runs the event loop here, so the armed step can be
    // checked without it firing in between.
    EXPECT_EQ(Armed_Recorder_Step(), s.armed) << s.state;
    EXPECT_EQ(Activity(), s.activity) << s.state;
    EXPECT_STREQ(record_pause_button->label(), s.pause ? "Continue" : "  Pause  ") << s.state;
    Expect_Always_Usable(s.state);
  }
}

TEST_F(RecordWindowTest, RecordingFollowsTheNavigationUntilTheEndOfTheTape) {
  Start();
  // The log's length before an action; Log_Since(mark) then returns just the text added after it.
  const size_t mark = Log_Window_Text().size();
  Press(record_record_button);
  EXPECT_EQ(Log_Since(mark), "Main window recording in progress...\n");
  // Frames are numbered from 1, so an empty entry at index 0 lets frames[k] stand for frame k.
  std::vector<std::vector<uint8_t>> frames = {{}};
  // Record_Frames calls this just before RecordFrame, so the state saved here is exactly the one
  // the next step must put on the tape.
  Record_Frames(2, [&](int k) {
    Zoom_In();  // the navigation between two steps is what each frame holds
    if (k == 1) Change_View_Mode(VIEW_3D);
    frames.push_back(Display_State());
  });
  // After two frames the head stands on the free frame 3, and the end mark has followed to the
  // last recorded frame, 2.
  EXPECT_EQ(next_unrecorded_frame, 3);
  EXPECT_EQ(record_head_position, 3);
  EXPECT_EQ(record_left_mark, 1);
  EXPECT_EQ(record_right_mark, 2);
  EXPECT_STREQ(record_frames_recorded->label(), "0003");
  EXPECT_EQ(record_head_position_slider->value(), 3);
  EXPECT_EQ(record_right_mark_slider->value(), 2);
  // Frame k lies at k * frame_size. With 500 places on the tape, frame 499 ends exactly at the
  // tape's end, and the first place belongs to no numbered frame.
  for (int k = 1; k <= 2; k++)
    EXPECT_EQ(std::vector<uint8_t>(tape + k * frame_size, tape + (k + 1) * frame_size), frames[k]);

  // 2 + 496 make 498 frames, leaving room for one. Writing frame 499 does not yet stop the
  // recorder; the call after it finds no room, adds nothing and stops.
  Record_Frames(496);
  EXPECT_EQ(next_unrecorded_frame, 499);
  EXPECT_EQ(record_mode, RECORD_RECORDING);
  RecordFrame();  // frame 499, the last
  EXPECT_EQ(record_mode, RECORD_RECORDING);
  EXPECT_EQ(Armed_Recorder_Step(), RecordFrame);
  const size_t before_end = Log_Window_Text().size();
  RecordFrame();
  EXPECT_EQ(Log_Since(before_end), "Reached end of tape. Must stop recording!!\n");
  EXPECT_EQ(record_mode, RECORD_IDLE);
  EXPECT_EQ(Armed_Recorder_Step(), nullptr);
  EXPECT_EQ(next_unrecorded_frame, 500);
  EXPECT_EQ(record_head_position, 500);
  EXPECT_EQ(record_right_mark, 499);
  EXPECT_STREQ(record_frames_recorded->label(), "0500");
  EXPECT_EQ(Activity(), "100111111") << "stopped as the Stop button does";
}

TEST_F(RecordWindowTest, PlaybackBringsBackEveryWindowsState) {
  Start({Example("surface.hqm"), Example("orientation.hqm")});
  // Frame 1: as started. Frame 2: 2D, other frame mode, second file red and
  // on other axes. Frame 3: 3D, first file hidden.
  std::vector<std::vector<uint8_t>> frames = {{}};
  // Changes go through the windows' own callbacks where the windows show them, so that the items
  // and the state agree when the frame is taken.
  Record_Session(3, [&](int k) {
    if (k == 1) {
      Change_View_Mode(VIEW_2D);
      configuration.frame_mode = FRAME_AXES;
      CB_Change_Color_Selection(static_cast<Fl_Widget *>(selection_items[1].color_items[0]), 1);
      CB_Change_Radio_Selection(static_cast<Fl_Widget *>(selection_items[1].X_boxes[2]));
    } else if (k == 2) {
      Change_View_Mode(VIEW_3D);
      // Calling the callback directly does not flip the button as a click would, so its value is
      // set by hand first.
      static_cast<Fl_Button *>(selection_items[0].file_toggle)->value(0);
      CB_Change_File_Selection(static_cast<Fl_Widget *>(selection_items[0].file_toggle));
    }
    frames.push_back(Display_State());
  });
  // Moves the display away from the recorded states, so a match during playback has to come from
  // the tape and not from what was left on display.
  Change_View_Mode(VIEW_25D);  // somewhere else again
  configuration.frame_mode = FRAME_NONE;

  const size_t mark = Log_Window_Text().size();
  Press(record_play_button);
  EXPECT_EQ(record_head_position, 1);
  EXPECT_EQ(Log_Since(mark), "Playback in progress...\n");
  // Each step shows the frame under the head and then moves the head on by one, so after frame k
  // the head is at k + 1.
  for (int k = 1; k <= 3; k++) {
    PlaybackFrame();
    EXPECT_EQ(Display_State(), frames[k]) << k;
    EXPECT_EQ(record_head_position, k + 1);
    EXPECT_EQ(view_mode_menu->value(), view.mode) << k;
    EXPECT_EQ(view_frame_menu->value(), configuration.frame_mode) << k;
    for (int i = 0; i < 2; i++) {
      EXPECT_EQ(static_cast<Fl_Button *>(selection_items[i].file_toggle)->value(), gui[i].show)
          << k;
      EXPECT_EQ(static_cast<Fl_Choice *>(selection_items[i].color_items[0])->value(),
                gui[i].color_choice);
      EXPECT_EQ(static_cast<Fl_Button *>(selection_items[i].X_boxes[gui[i].X_axis])->value(), 1)
          << k;
    }
    // What is drawn comes from the frame's own axes.
    const ShownPoints shown = Shown_Points(&gui[1]);
    // Copied before the fetch so that the box from the tape can be compared with the box held
    // after it.
    const ViewState restored = view;
    Fetch_Points_To_Display();
    const ShownPoints fetched = Shown_Points(&gui[1]);
    for (int j = 0; j < shown.size(); j++)
      ASSERT_EQ(shown[j].x, fetched[j].x) << "frame " << k << " point " << j;
    EXPECT_EQ(restored.box_min.x, view.box_min.x) << k;
    EXPECT_EQ(restored.box_max.x, view.box_max.x) << k;
  }
  EXPECT_EQ(record_mode, RECORD_PLAYING);
  const size_t before_end = Log_Window_Text().size();
  // The head is now at 4, past the end mark 3. The next step only reports the end and stops; it
  // must not alter the display.
  const std::vector<uint8_t> last = Display_State();
  PlaybackFrame();
  EXPECT_EQ(Log_Since(before_end), "End of marked section. Playback stopped!!\n");
  EXPECT_EQ(record_mode, RECORD_IDLE);
  EXPECT_EQ(Display_State(), last) << "nothing more is shown";
}

TEST_F(RecordWindowTest, SectionOfOneFrameIsShownOnce) {
  Start();
  // Frame k + 1 holds 100 + k, so each frame is recognisable: frame 3, the whole section below,
  // holds 102.
  Record_Session(4, [](int k) { view.center_2D.x = 100.0 + k; });
  Slide(record_left_mark_slider, 3);
  Slide(record_right_mark_slider, 3);
  Press(record_play_button);
  // No frame holds -1, so the value changes only if a step really shows a frame.
  view.center_2D.x = -1;
  PlaybackFrame();
  EXPECT_EQ(view.center_2D.x, 102.0);
  view.center_2D.x = -1;
  PlaybackFrame();
  EXPECT_EQ(view.center_2D.x, -1) << "shown once";
  EXPECT_EQ(record_mode, RECORD_IDLE);
}

TEST_F(RecordWindowTest, PausingAndContinuingKeepTheHead) {
  Start();
  const struct {
    const char *paused, *resumed;
    RecorderStep step;
  } modes[] = {{"Record paused...\n", "Record resumed...\n", RecordFrame},
               {"Playback paused...\n", "Playback resumed...\n", PlaybackFrame}};
  // The second round needs the first: it stops the recording that is still running and plays its
  // three frames. The heads kept are 4 while recording and 2 after one played frame.
  for (const auto &m : modes) {
    if (m.step == RecordFrame) {
      Press(record_record_button);
      Record_Frames(3);
    } else {
      Press(record_stop_button);
      Press(record_play_button);
      PlaybackFrame();
    }
    const int head = record_head_position;
    size_t mark = Log_Window_Text().size();
    Press(record_pause_button);
    EXPECT_EQ(Log_Since(mark), m.paused);
    EXPECT_EQ(Armed_Recorder_Step(), nullptr);
    // A paused recorder has to be continued before it can be stopped.
    EXPECT_FALSE(record_stop_button->active());
    mark = Log_Window_Text().size();
    Press(record_pause_button);
    EXPECT_EQ(Log_Since(mark), m.resumed);
    EXPECT_EQ(Armed_Recorder_Step(), m.step);
    EXPECT_TRUE(record_stop_button->active());
    EXPECT_EQ(record_head_position, head);
  }
}

TEST_F(RecordWindowTest, StepsSlidersAndMarksMoveTheHeadAndShowItsFrame) {
  Start();
  Record_Session(5, [](int k) { view.center_2D.x = 100.0 + k; });  // frame k: 99 + k
  ASSERT_EQ(record_head_position, 6);

  // Each step starts from the head the previous one left. Frames 1 to 5 hold 100 to 104 and 6 is
  // the free frame, which shows frame 5; stepping back from 6 to 5 therefore shows 104 both times.
  const struct {
    std::function<void()> act;
    int head;
    double shown;  // view.center_2D.x afterwards
  } steps[] = {
      {[] { Press(record_right1_button); }, 6, 104},  // on the free frame: the last is shown
      {[] { Press(record_left1_button); }, 5, 104},
      {[] { Press(record_left1_button); }, 4, 103},
      {[] { Slide(record_head_position_slider, 2); }, 2, 101},
      {[] { Slide(record_head_position_slider, 400); }, 6, 104},  // moved back to the free frame
      {[] { Slide(record_head_position_slider, 1); }, 1, 100},
      {[] { Press(record_left1_button); }, 1, 100},
      {[] { Press(record_right1_button); }, 2, 101},
  };
  for (const auto &s : steps) {
    // Reset before each step, so that the frame must be shown again even where the head stays put,
    // as when stepping left from 1.
    view.center_2D.x = -1;
    s.act();
    EXPECT_EQ(record_head_position, s.head);
    EXPECT_EQ(record_head_position_slider->value(), s.head);
    EXPECT_EQ(view.center_2D.x, s.shown) << "head " << s.head;
  }

  // Mark sliders move only marks; the start mark never passes the end mark.
  Slide(record_right_mark_slider, 3);
  // With the end mark at 3, a start mark of 4 is cut back to 3 and the slider is moved back with
  // it. The end mark is likewise held to the last recorded frame, 300 becoming 5.
  Slide(record_left_mark_slider, 4);
  EXPECT_EQ(record_left_mark, 3);
  EXPECT_EQ(record_left_mark_slider->value(), 3);
  Slide(record_right_mark_slider, 300);
  EXPECT_EQ(record_right_mark, 5);
  EXPECT_EQ(record_right_mark_slider->value(), 5);
  EXPECT_EQ(record_head_position, 2);

  // "Set current position as ..." marks: head 2, marks 3..5.
  Press(record_mark_left_button);
  EXPECT_EQ(record_left_mark, 2);
  EXPECT_EQ(record_right_mark, 5);
  Slide(record_head_position_slider, 4);
  Press(record_mark_right_button);
  EXPECT_EQ(record_left_mark, 2);
  EXPECT_EQ(record_right_mark, 4);
  // Unlike the slider, the button moves the other mark out of the way: with the head at 1 and the
  // start mark at 2, setting the end mark to 1 pulls the start mark down to 1 too.
  Slide(record_head_position_slider, 1);
  Press(record_mark_right_button);
  EXPECT_EQ(record_left_mark, 1);
  EXPECT_EQ(record_right_mark, 1);
  // The free frame holds no data, so 6 becomes 5, and the end mark is raised from 1 to 5 so that
  // it does not lie before the start mark.
  Slide(record_head_position_slider, 6);
  Press(record_mark_left_button);  // the free frame: both marks on the last frame
  EXPECT_EQ(record_left_mark, 5);
  EXPECT_EQ(record_right_mark, 5);
}

TEST_F(RecordWindowTest, NewFrameRateErasesTheTapeOnlyWhenConfirmed) {
  Start();
  Record_Session(3);
  // Cancel (or closing the notice): the old rate shows again.
  for (int answer : {0, 0}) {
    Answers().push_back(answer);
    // The menu already shows the new rate when its callback runs, so after a cancel the callback
    // must put index 3, the rate 5, back while leaving the three frames alone.
    record_fps_menu->value(5);  // "7"
    record_fps_menu->do_callback();
    EXPECT_EQ(record_fps_menu->value(), 3);
    EXPECT_EQ(record_fps, 5);
    EXPECT_EQ(next_unrecorded_frame, 4);
  }
  ASSERT_EQ(Notices().size(), 2u);
  EXPECT_EQ(Notices()[0].text, "Warnning: changing this value will erase any recorded data!!");
  EXPECT_EQ(Notices()[0].b0, "Cancel");
  EXPECT_EQ(Notices()[0].b1, "OK, proceed.");
  EXPECT_EQ(Notices()[0].b2, "");

  // Answer 1 is the second button, "OK, proceed.". The new rate is taken, and the free frame, the
  // head and both marks all return to 1.
  Answers().push_back(1);
  record_fps_menu->value(1);  // "3"
  record_fps_menu->do_callback();
  EXPECT_EQ(record_fps, 3);
  EXPECT_EQ(next_unrecorded_frame, 1);
  EXPECT_EQ(record_head_position, 1);
  EXPECT_EQ(record_left_mark, 1);
  EXPECT_EQ(record_right_mark, 1);
  EXPECT_STREQ(record_frames_recorded->label(), "0001");
  EXPECT_FALSE(record_play_button->active());
  EXPECT_FALSE(record_save_frames_button->active());
  EXPECT_FALSE(record_save_marked_button->active());
  Press(record_record_button);
  // One frame at 3 per second lasts 1000000 / 3 microseconds, cut to 333333, so recording uses the
  // new rate.
  EXPECT_EQ(frame_time.it_value.tv_usec, 333333);
  Record_Frames(1);
  Press(record_stop_button);
  EXPECT_TRUE(record_play_button->active()) << "a new frame makes them usable again";
  EXPECT_TRUE(record_save_marked_button->active());
}

TEST_F(RecordWindowTest, SettingsTakeEveryChangeOfTheirItems) {
  Start();
  // Setting a field's value from code does not run its callback in FLTK, so the test runs it, as
  // an edit would.
  record_convertor_text->value("my-convert %frames %movie");
  record_convertor_text->do_callback();
  EXPECT_STREQ(record_command_template, "my-convert %frames %movie");
  const std::string long_name(255, 'n');
  record_output_filename_text->value(long_name.c_str());
  record_output_filename_text->do_callback();
  EXPECT_EQ(movie_filename, long_name);
  record_output_format_menu->value(1);
  record_output_format_menu->do_callback();
  EXPECT_EQ(movie_format, MOVIE_FORMAT_GIF);
  EXPECT_EQ(movie_filename, long_name) << "the name is not changed";
  // The callbacks above were run by hand; this checks that FLTK itself will run one on every edit.
  // The mask allows other conditions to be set as well.
  EXPECT_EQ(record_convertor_text->when() & FL_WHEN_CHANGED, FL_WHEN_CHANGED);
}

TEST_F(RecordWindowTest, CanvasIgnoresTheMouseWhilePlaying) {
  Start();
  Record_Session(2);
  Change_View_Mode(VIEW_2D);
  Press(record_play_button);
  // No playback step runs between this copy and the checks, so any difference would come from the
  // mouse events alone.
  const Point2D center = view.center_2D;
  Main_Canvas_Event_Handler(CanvasEvent{CANVAS_PRESS, 100, 100, 0, false});
  Main_Canvas_Event_Handler(CanvasEvent{CANVAS_DRAG, 150, 140, CANVAS_LEFT, false});
  EXPECT_EQ(view.center_2D.x, center.x);
  EXPECT_EQ(view.center_2D.y, center.y);
  // The same press and drag are repeated when idle. That they now move the centre shows that
  // playing, and not the events themselves, kept it still before.
  Press(record_stop_button);
  Main_Canvas_Event_Handler(CanvasEvent{CANVAS_PRESS, 100, 100, 0, false});
  Main_Canvas_Event_Handler(CanvasEvent{CANVAS_DRAG, 150, 140, CANVAS_LEFT, false});
  EXPECT_NE(view.center_2D.x, center.x) << "idle again: navigation works";
}

TEST_F(RecordWindowTest, DismissHidesTheWindowAndRecordingGoesOn) {
  Start();
  Press(record_window_button);
  Press(record_record_button);
  Press(record_dismiss_button);
  EXPECT_FALSE(record_window_frame->shown());
  // Hiding the window must leave both the mode and the armed step as they were, so recording needs
  // no visible window.
  EXPECT_EQ(Armed_Recorder_Step(), RecordFrame);
  EXPECT_EQ(record_mode, RECORD_RECORDING);
}

// The real timer: no step is called by the test. Waits for a bounded number
// of loop rounds, not for a time.
TEST_F(RecordWindowTest, TimerDrivesRecordingAndPlayback) {
  Start();
  // The rate change asks for confirmation even on an empty tape; the fixture's check for unused
  // answers would fail if no notice came.
  Answers().push_back(1);
  record_fps_menu->value(8);  // 10 frames per second
  record_fps_menu->do_callback();
  Press(record_record_button);
  // Ends as soon as three frames are recorded, or after 500 rounds if the timer never fires.
  // Fl::wait returns early when something happens, so a round may be much shorter than 0.05
  // seconds.
  for (int i = 0; i < 500 && next_unrecorded_frame < 4; i++) Fl::wait(0.05);
  Press(record_stop_button);
  EXPECT_GE(next_unrecorded_frame, 4) << "the timer recorded frames";
  // The count is read after Stop because more than three frames may have been recorded. Playback
  // must run through all of them and leave the head just past the last.
  const int frames = next_unrecorded_frame - 1;
  Press(record_play_button);
  for (int i = 0; i < 2000 && record_mode == RECORD_PLAYING; i++) Fl::wait(0.05);
  EXPECT_EQ(record_mode, RECORD_IDLE);
  EXPECT_EQ(record_head_position, frames + 1);
  EXPECT_TRUE(Ends_With(Log_Window_Text(), "End of marked section. Playback stopped!!\n"));
}

}  // namespace
