// Export of a marked section: frame files written from the frames, old ones
// removed only when asked, the converter's command run (and its failures
// reported as failures), names that reach the converter as one word,
// failures to write a frame, a whole tape of three files recorded, played
// and saved, and frames saved as PNG pictures.
#include "gui/record_fixture.h"
#include "support/run_process.h"
#include "support/same_text.h"

#include <sys/stat.h>

#include <FL/Fl_Text_Display.H>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "documents/eps.h"
#include "documents/tmp_document.h"
#include "gui/tmp_print_file_lock.h"
#include "model/config_file.h"
#include "support/png_pixels.h"
#include "windows/canvas_window.h"
#include "windows/control_panel.h"
#include "windows/log_window.h"
#include "windows/update_display.h"
#include "windows/view_commands.h"

namespace {

enum { CANCEL = 0, NO = 1, YES_REMOVE = 2 };

const char kTmp[] = "/tmp/hqm_tmp_print_file.ps";

class RecordExportTest : public RecordTest {
 protected:
  TmpPrintFileLock lock_;  // before anything touches the temporary path

  void SetUp() override {
    RecordTest::SetUp();
    Remove_Tmp();
  }
  void TearDown() override {
    Remove_Tmp();
    RecordTest::TearDown();
  }
  static void Remove_Tmp() {
    unlink(kTmp);
    rmdir(kTmp);
  }

  // Records frames 1..n, frame k with the canvas centre moved to 100 + k
  // (a picture of its own), and stops.
  void Record_Distinct_Frames(int n) {
    Change_View_Mode(VIEW_2D);
    Record_Session(n, [](int k) { view.center_2D.x = 101.0 + k; });
  }

  // The document that frame k gives, as the temporary document holds it.
  static std::string Document_Of_Frame(int k) {
    PlayNumberedFrame(k);
    EXPECT_EQ(Create_Tmp_Print_File(Update_Display_And), 1);
    const std::string doc = Read_File(kTmp);
    unlink(kTmp);
    return doc;
  }

  // A converter in the test's directory: writes its arguments one a line to
  // "args" and the frame files it found to "found", a movie at its last
  // argument (less a "MPG:" or "GIF:" before the name), then exits with
  // status.
  std::string Converter(int status = 0) {
    const std::string path = dir / "convert.sh";
    Write_File(path,
               "#!/bin/sh\n"
               ": > args\n"
               "for a in \"$@\"; do printf '%s\\n' \"$a\" >> args; movie=$a; done\n"
               "ls -a | grep -E '^\\.[0-9]{4}\\.(ps|png)$' > found\n"
               "movie=${movie#MPG:}; printf 'movie' > \"${movie#GIF:}\"\n"
               "exit " +
                   std::to_string(status) + "\n");
    EXPECT_EQ(chmod(path.c_str(), 0755), 0);
    return path;
  }

  // A converter that runs until the file "go" appears in the current
  // directory; a viewer that never lets its windows work while it waits
  // would never see it come, so it gives up after some 20 s (status 3).
  std::string Waiting_Converter() {
    const std::string path = dir / "wait.sh";
    Write_File(path,
               "#!/bin/sh\n"
               "n=0\n"
               "while [ ! -e go ]; do\n"
               "  n=$((n + 1)); [ $n -gt 1000 ] && exit 3\n"
               "  sleep 0.02\n"
               "done\n"
               "for a in \"$@\"; do movie=$a; done\n"
               "printf 'movie' > \"$movie\"\n");
    EXPECT_EQ(chmod(path.c_str(), 0755), 0);
    return path;
  }

  static void Save(Fl_Button *button, int answer) {
    Answers().push_back(answer);
    Press(button);
  }

  // Records frames 1..n of the data in view, frame k moved 25 (k - 1)
  // pixels to the left, and stops.
  void Record_Moving_Frames(int n) {
    Change_View_Mode(VIEW_2D);
    const Point2D center = view.center_2D, scale = view.scale_2D;
    Record_Session(n, [=](int k) { view.center_2D.x = center.x + 25.0 * k / scale.x; });
  }

  std::string Frame(int k, FrameFormat format = FRAMES_EPS) const {
    char name[16];
    std::snprintf(name, sizeof name, ".%04d.%s", k, format == FRAMES_PNG ? "png" : "ps");
    return dir / name;
  }

  // "Frames as: " chosen as a person chooses it.
  static void Choose_Frames_As(FrameFormat format) {
    ASSERT_TRUE(record_frames_as_menu->active());
    record_frames_as_menu->value(format);
    record_frames_as_menu->do_callback();
    ASSERT_EQ(frames_as, format);
  }
};

const char kSaving[] =
    "Saving is started in the foreground. Depending on the number of frames, this may take a "
    "few minutes...\n";
const char kConverting[] =
    "Frame files created successfully. Now converting to movie. Please wait...\n";

TEST_F(RecordExportTest, SavedFramesAreTheFramesDocuments) {
  Start();
  Record_Distinct_Frames(4);
  std::vector<std::string> documents = {""};
  for (int k = 1; k <= 4; k++) documents.push_back(Document_Of_Frame(k));
  ASSERT_NE(documents[2], documents[3]) << "frames that differ";
  Slide(record_left_mark_slider, 2);
  Slide(record_right_mark_slider, 3);
  Slide(record_head_position_slider, 4);
  Write_File(Frame(1), "old frame");
  Write_File(Frame(9), "old frame");

  const size_t mark = Log_Window_Text().size();
  Save(record_save_frames_button, NO);
  ASSERT_EQ(Notices().size(), 1u);
  EXPECT_EQ(Notices()[0].text,
            "Would you like to remove old frame files before saving new frames?");
  EXPECT_EQ(Notices()[0].b0, "Cancel");
  EXPECT_EQ(Notices()[0].b1, "No");
  EXPECT_EQ(Notices()[0].b2, "Yes. Remove!!");
  EXPECT_EQ(Log_Since(mark), std::string(kSaving) + "Frame files created successfully. Done.\n");
  EXPECT_SAME_TEXT(Read_File(Frame(2)), documents[2]);
  EXPECT_SAME_TEXT(Read_File(Frame(3)), documents[3]);
  EXPECT_FALSE(Exists(Frame(4)));
  EXPECT_SAME_TEXT(Read_File(Frame(1)), "old frame") << "kept when not asked to remove";
  EXPECT_EQ(record_mode, RECORD_IDLE);
  // The display stays on the last saved frame; head and marks stay.
  EXPECT_EQ(view.center_2D.x, 103.0);
  EXPECT_EQ(record_head_position, 4);
  EXPECT_EQ(record_left_mark, 2);
  EXPECT_EQ(record_right_mark, 3);

  Write_File(dir / ".vozaderaz.bak", "keep");
  Save(record_save_frames_button, YES_REMOVE);
  EXPECT_FALSE(Exists(Frame(1)));
  EXPECT_FALSE(Exists(Frame(9)));
  EXPECT_SAME_TEXT(Read_File(Frame(2)), documents[2]);
  EXPECT_SAME_TEXT(Read_File(Frame(3)), documents[3]);
  EXPECT_SAME_TEXT(Read_File(dir / ".vozaderaz.bak"), "keep");
}

// What a long save lets a person see, looked at from the event loop while
// it runs: each frame's place, then "converting...", in the record window;
// the log line and the place of the notice painted; the busy cursor on the
// windows; the record window's buttons inactive.
struct SaveWatch {
  std::vector<std::string> progress;  // each progress the record window showed
  std::string busy_cursor;
  bool checked_converting = false;
  std::string go;  // the file that lets the converter end
};

void Watch_Save(void *data) {
  SaveWatch &w = *static_cast<SaveWatch *>(data);
  const std::string now = record_save_progress->label() ? record_save_progress->label() : "";
  if (!now.empty() && (w.progress.empty() || w.progress.back() != now)) w.progress.push_back(now);
  if (!w.checked_converting && now.rfind("converting...", 0) == 0) {
    w.checked_converting = true;
    EXPECT_EQ(record_mode, RECORD_SAVING);
    const std::string log = Log_Window_Text();
    EXPECT_NE(log.find(kSaving), std::string::npos);
    EXPECT_NE(log.find(kConverting), std::string::npos);
    EXPECT_EQ(log_window->damage(), 0) << "the log shows its last line";
    EXPECT_EQ(main_window_frame->damage(), 0);
    EXPECT_FALSE(Shows_Notice_Picture(main_window_frame, 25, 545))
        << "where the notice was is painted again";
    for (Fl_Window *window :
         {main_window_frame, static_cast<Fl_Window *>(main_canvas), record_window_frame})
      EXPECT_EQ(Cursor_Over(window), w.busy_cursor) << window->label() << ": the busy cursor";
    for (int k = 0; k < record_window_panel->children(); k++) {
      Fl_Widget *item = record_window_panel->child(k);
      if (dynamic_cast<Fl_Button *>(item)) {
        EXPECT_FALSE(item->active()) << item->label();
      }
    }
    const double scale = view.scale_2D.x;
    Click_Item(zoomin_button);
    EXPECT_EQ(view.scale_2D.x, scale) << "a click on \"Zoom in x2\" is ignored meanwhile";
    Write_File(w.go, "");
  }
}

TEST_F(RecordExportTest, LongSaveShowsItsProgressAndKeepsTheWindowsPaintedAndBusy) {
  Start();
  Record_Distinct_Frames(3);
  record_window_frame->show();
  Settle();
  Set_Movie_Text(record_command_template, (Waiting_Converter() + " %frames %movie").c_str());
  ASSERT_STREQ(record_save_progress->label(), "");
  const std::vector<std::pair<Fl_Widget *, bool>> usable = {
      {record_record_button, true},      {record_stop_button, false},
      {record_play_button, true},        {record_save_frames_button, true},
      {record_save_marked_button, true}, {record_dismiss_button, true},
      {record_mark_left_button, true},   {record_mark_right_button, true}};
  for (const auto &[button, active] : usable) ASSERT_EQ(button->active() != 0, active);

  SaveWatch watch;
  watch.go = dir / "go";
  watch.busy_cursor = Busy_Cursor(main_window_frame);
  ASSERT_NE(Cursor_Over(main_window_frame), watch.busy_cursor) << "not busy before";
  // The notice goes, leaving its picture over the log until repainted.
  While_Notice() = [] { Leave_Notice_Picture(main_window_frame, 20, 540, 200, 40); };
  Fl::add_check(Watch_Save, &watch);  // at every turn of the event loop
  testing::internal::CaptureStderr();
  const size_t mark = Log_Window_Text().size();
  Save(record_save_marked_button, NO);
  testing::internal::GetCapturedStderr();
  Fl::remove_check(Watch_Save, &watch);

  EXPECT_TRUE(watch.checked_converting) << "the loop never ran while the converter did";
  ASSERT_GE(watch.progress.size(), 4u) << ::testing::PrintToString(watch.progress);
  EXPECT_EQ(watch.progress[0], "frame 1 of 3");
  EXPECT_EQ(watch.progress[1], "frame 2 of 3");
  EXPECT_EQ(watch.progress[2], "frame 3 of 3");
  for (size_t k = 3; k < watch.progress.size(); k++)
    EXPECT_EQ(watch.progress[k].rfind("converting...", 0), 0u) << watch.progress[k];
  EXPECT_EQ(Log_Since(mark), std::string(kSaving) + kConverting +
                                 "Movie file 'Noname.mpg' saved successfully!!\n"
                                 "Note: individual frame files are kept for backup as hidden "
                                 ".<nnnn>.ps files. Remove manually if no longer needed...\n")
      << "no progress in the log";

  // Afterwards: no progress, the buttons and the cursors as they were.
  EXPECT_STREQ(record_save_progress->label(), "");
  for (const auto &[button, active] : usable)
    EXPECT_EQ(button->active() != 0, active) << button->label();
  for (Fl_Window *window : {main_window_frame, record_window_frame})
    EXPECT_NE(Cursor_Over(window), watch.busy_cursor) << window->label();
  EXPECT_EQ(record_mode, RECORD_IDLE);
}

TEST_F(RecordExportTest, CancelLeavesEverythingAsItWas) {
  Start();
  Record_Distinct_Frames(2);
  Write_File(Frame(1), "old frame");
  const size_t mark = Log_Window_Text().size();
  const ViewState before = view;
  for (Fl_Button *button : {record_save_frames_button, record_save_marked_button})
    Save(button, CANCEL);
  EXPECT_EQ(Log_Since(mark), "");
  EXPECT_SAME_TEXT(Read_File(Frame(1)), "old frame");
  EXPECT_FALSE(Exists(Frame(2)));
  EXPECT_EQ(view.center_2D.x, before.center_2D.x);
  EXPECT_EQ(record_mode, RECORD_IDLE) << "the canvas is usable again";
}

TEST_F(RecordExportTest, CanvasIgnoresTheMouseWhileSaving) {
  Start();
  Record_Distinct_Frames(2);
  double during = 0;
  While_Notice() = [&] {
    EXPECT_EQ(record_mode, RECORD_SAVING);
    const double x = view.center_2D.x;
    Main_Canvas_Event_Handler(CanvasEvent{CANVAS_PRESS, 100, 100, 0, false});
    Main_Canvas_Event_Handler(CanvasEvent{CANVAS_DRAG, 150, 140, CANVAS_LEFT, false});
    during = view.center_2D.x - x;
  };
  Save(record_save_frames_button, CANCEL);
  EXPECT_EQ(during, 0.0);
}

TEST_F(RecordExportTest, MovieNameReachesTheConverterAsOneWord) {
  Start();
  Record_Distinct_Frames(3);
  const std::string name = "my 'best' movie $(touch x) `touch y`; touch z.mpg";
  Set_Movie_Text(record_command_template,
                 (Converter() + " %delay %fps %frames %format:%movie").c_str());
  Set_Movie_Text(movie_filename, name.c_str());
  Slide(record_right_mark_slider, 2);

  testing::internal::CaptureStderr();
  const size_t mark = Log_Window_Text().size();
  Save(record_save_marked_button, NO);
  const std::string err = testing::internal::GetCapturedStderr();

  EXPECT_SAME_TEXT(Read_File(dir / "args"), "20\n5\n.0001.ps\n.0002.ps\nMPG:" + name + "\n");
  EXPECT_SAME_TEXT(Read_File(dir / "found"), ".0001.ps\n.0002.ps\n") << "frames written first";
  for (const char *made : {"x", "y", "z"}) EXPECT_FALSE(Exists(dir / made)) << made;
  EXPECT_EQ(Log_Since(mark), std::string(kSaving) + kConverting + "Movie file '" + name +
                                 "' saved successfully!!\n"
                                 "Note: individual frame files are kept for backup as hidden "
                                 ".<nnnn>.ps files. Remove manually if no longer needed...\n");
  EXPECT_EQ(err, "command: " + dir / "convert.sh" +
                     " 20 5 .0001.ps .0002.ps  MPG:'my '\\''best'\\'' movie $(touch x) `touch y`; "
                     "touch z.mpg'\n");
  EXPECT_EQ(record_mode, RECORD_IDLE);
}

TEST_F(RecordExportTest, ConverterThatFailsIsReportedAsAFailure) {
  Start();
  Record_Distinct_Frames(2);
  const struct {
    std::string tmpl;
    int status;
  } cases[] = {{Converter(1) + " %frames %movie", 1},
               {"no-such-converter-anywhere %frames %movie", 127}};
  for (const auto &c : cases) {
    Set_Movie_Text(record_command_template, c.tmpl.c_str());
    testing::internal::CaptureStderr();
    const size_t mark = Log_Window_Text().size();
    Save(record_save_marked_button, NO);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string command =
        c.tmpl.substr(0, c.tmpl.find(" %")) + " .0001.ps .0002.ps  'Noname.mpg'";
    EXPECT_EQ(Log_Since(mark), std::string(kSaving) + kConverting +
                                   "ERROR: the frame-to-movie conversion failed with exit status " +
                                   std::to_string(c.status) + ". Saving terminated...\n");
    EXPECT_TRUE(Ends_With(err, "Failed command: " + command + "\n")) << err;
    EXPECT_NE(err.find("command: " + command + "\n"), std::string::npos) << err;
    EXPECT_EQ(record_mode, RECORD_IDLE);
  }
}

// A converter that ends well but leaves no movie (an empty template, a
// command that ignores the name, an empty file, a movie of an earlier save
// left as it was) is a failure, with one line naming the movie.
TEST_F(RecordExportTest, ConverterThatMakesNoMovieIsReportedAsAFailure) {
  Start();
  Record_Distinct_Frames(2);
  const struct {
    const char *tmpl, *movie_before;  // movie_before: null when there is none
  } cases[] = {{"", nullptr},
               {"true %frames %movie", nullptr},
               {": > Noname.mpg; true %movie", nullptr},
               {"true %frames %movie", "an earlier movie"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.tmpl);
    std::filesystem::remove(dir / "Noname.mpg");
    if (c.movie_before) Write_File(dir / "Noname.mpg", c.movie_before);
    Set_Movie_Text(record_command_template, c.tmpl);
    testing::internal::CaptureStderr();
    const size_t mark = Log_Window_Text().size();
    Save(record_save_marked_button, NO);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Log_Since(mark), std::string(kSaving) + kConverting +
                                   "ERROR: the frame-to-movie conversion made no movie file "
                                   "'Noname.mpg'. Saving terminated...\n");
    EXPECT_NE(err.find("Failed command: "), std::string::npos) << err;
    EXPECT_EQ(record_mode, RECORD_IDLE);
  }
}

TEST_F(RecordExportTest, UndefinedDirectiveKeepsTheFramesAndRunsNothing) {
  Start();
  Record_Distinct_Frames(2);
  for (const char *tail : {" %frames %size %movie", " %frames %"}) {
    Set_Movie_Text(record_command_template, (Converter() + tail).c_str());
    const size_t mark = Log_Window_Text().size();
    Save(record_save_marked_button, NO);
    EXPECT_EQ(Log_Since(mark), std::string(kSaving) + kConverting +
                                   "Undefined directive in conversion command. Saving terminated "
                                   "but frame files .<nnnn>.ps are left for backup...\n");
    EXPECT_FALSE(Exists(dir / "args")) << "the converter did not run";
    EXPECT_TRUE(Exists(Frame(1)));
    EXPECT_TRUE(Exists(Frame(2)));
    EXPECT_EQ(record_mode, RECORD_IDLE);
  }
}

TEST_F(RecordExportTest, OverlongCommandIsRefused) {
  Start_Small(1);
  Record_Session(120);
  Slide(record_right_mark_slider, 120);
  // Ten lists of 120 frames: 10 800 characters.
  std::string tmpl = Converter();
  for (int k = 0; k < 10; k++) tmpl += " %frames";
  Set_Movie_Text(record_command_template, (tmpl + " %movie").c_str());
  const size_t mark = Log_Window_Text().size();
  Save(record_save_marked_button, NO);
  EXPECT_TRUE(Ends_With(Log_Since(mark),
                        "The conversion command is longer than 9999 characters. Saving terminated "
                        "but frame files .<nnnn>.ps are left for backup...\n"));
  EXPECT_FALSE(Exists(dir / "args"));
  EXPECT_TRUE(Exists(Frame(120)));
  EXPECT_EQ(record_mode, RECORD_IDLE);
}

TEST_F(RecordExportTest, FrameThatCannotBeWrittenEndsTheSave) {
  Start();
  Record_Distinct_Frames(3);
  Set_Movie_Text(record_command_template, (Converter() + " %frames %movie").c_str());

  // The copy to frame 2 fails: a folder has its name.
  ASSERT_EQ(mkdir(Frame(2).c_str(), 0755), 0);
  testing::internal::CaptureStdout();
  size_t mark = Log_Window_Text().size();
  Save(record_save_marked_button, NO);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(Log_Since(mark), std::string(kSaving) +
                                 "ERROR: failed to create frame file .0002.ps while saving. "
                                 "Saving terminated...\n");
  ASSERT_GE(out.size(), 4u);
  EXPECT_EQ(out.substr(out.size() - 4), "\a\a\a\a") << "the line's bell and three more";
  EXPECT_TRUE(Exists(Frame(1)));
  EXPECT_FALSE(Exists(Frame(3)));
  EXPECT_FALSE(Exists(dir / "args")) << "no movie from missing frames";
  EXPECT_EQ(record_mode, RECORD_IDLE);
  rmdir(Frame(2).c_str());

  // The temporary document cannot be made: a directory in its place.
  Remove_Tmp();
  ASSERT_EQ(mkdir(kTmp, 0700), 0);
  mark = Log_Window_Text().size();
  Save(record_save_marked_button, YES_REMOVE);
  EXPECT_EQ(Log_Since(mark), std::string(kSaving) +
                                 "ERROR: failed to create frame file .0001.ps while saving. "
                                 "Saving terminated...\n");
  EXPECT_FALSE(Exists(Frame(1)));
  EXPECT_FALSE(Exists(dir / "args"));
  EXPECT_EQ(record_mode, RECORD_IDLE);
}

// The current folder may be one others can write to: a link planted at a
// frame's name is replaced by the frame, and the file it points to is never
// written.
TEST_F(RecordExportTest, LinkAtAFramesNameIsReplacedNotWrittenThrough) {
  Start();
  Record_Distinct_Frames(2);
  TempDir elsewhere;
  Write_File(elsewhere / "victim", "keep");
  ASSERT_EQ(symlink((elsewhere / "victim").c_str(), Frame(1).c_str()), 0);
  Slide(record_right_mark_slider, 1);
  const std::string frame = Document_Of_Frame(1);
  Save(record_save_frames_button, NO);
  EXPECT_TRUE(Ends_With(Log_Window_Text(), "Frame files created successfully. Done.\n"));
  struct stat st;
  ASSERT_EQ(lstat(Frame(1).c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(Read_File(Frame(1)), frame);
  EXPECT_EQ(Read_File(elsewhere / "victim"), "keep");
}

TEST_F(RecordExportTest, WholeTapeOfThreeFilesIsRecordedPlayedAndSaved) {
  Start_Small(3);
  EXPECT_EQ(frame_size, 416 + 3 * 88);
  Change_View_Mode(VIEW_2D);
  Press(record_record_button);
  Record_Frames(499, [](int k) {
    view.center_2D.x = k;
    gui[k % 3].color_choice = k % 8;
    gui[k % 3].color_index = mmi_color_table[k % 8];
  });
  RecordFrame();
  ASSERT_EQ(record_mode, RECORD_IDLE) << "end of tape";
  ASSERT_EQ(record_right_mark, 499);

  Press(record_play_button);
  int shown = 0;
  double last_x = -1;
  while (record_mode == RECORD_PLAYING && shown < 600) {
    PlaybackFrame();
    if (view.center_2D.x != last_x) shown++;
    last_x = view.center_2D.x;
  }
  EXPECT_EQ(shown, 499);
  EXPECT_EQ(view.center_2D.x, 498.0);

  Save(record_save_frames_button, NO);
  EXPECT_TRUE(Ends_With(Log_Window_Text(), "Frame files created successfully. Done.\n"));
  for (int k = 1; k <= 499; k++) ASSERT_TRUE(Exists(Frame(k))) << k;
  EXPECT_FALSE(Exists(Frame(500)));
  const std::string last = Read_File(Frame(499));
  EXPECT_TRUE(Ends_With(last, "end grestore showpage\n%%Trailer\n"));
}

// Frames saved as PNG are drawn in memory: each is, pixel for pixel, the
// picture a batch run makes of the same frame (its state handed over as a
// configuration file), and no EPS frame is written. The canvas shows the
// last saved frame afterwards, as after EPS frames.
TEST_F(RecordExportTest, PngFramesAreTheBatchPicturesOfTheirFrames) {
  Start();
  Record_Moving_Frames(4);
  std::vector<PngPixels> batch(5);
  for (int k = 2; k <= 3; k++) {
    PlayNumberedFrame(k);
    const std::string config = dir / ("frame" + std::to_string(k) + ".cnf");
    const std::string picture = dir / ("batch" + std::to_string(k) + ".png");
    ASSERT_EQ(Write_Configuration_To_File(config.c_str()), CONFIG_WRITE_OK);
    const ProcessResult r = Run_Reduduv({"-c", config, "-p", picture, Example("surface.hqm")});
    ASSERT_EQ(r.status, 0) << r.err;
    batch[k] = Read_Png_Pixels(picture);
    ASSERT_EQ(batch[k].width, 512);
  }
  ASSERT_NE(batch[2].rgb, batch[3].rgb) << "frames that differ";
  const ViewState last_saved = view;
  Slide(record_left_mark_slider, 2);
  Slide(record_right_mark_slider, 3);
  Slide(record_head_position_slider, 1);
  Choose_Frames_As(FRAMES_PNG);

  const size_t mark = Log_Window_Text().size();
  Save(record_save_frames_button, NO);
  EXPECT_EQ(Log_Since(mark), std::string(kSaving) + "Frame files created successfully. Done.\n");
  for (int k = 2; k <= 3; k++) {
    const PngPixels frame = Read_Png_Pixels(Frame(k, FRAMES_PNG));
    EXPECT_EQ(frame.width, 512) << k;
    EXPECT_EQ(frame.height, 512) << k;
    EXPECT_TRUE(frame.rgb == batch[k].rgb) << "frame " << k << " is its batch picture";
    EXPECT_FALSE(Exists(Frame(k))) << "no EPS frame " << k;
  }
  EXPECT_FALSE(Exists(Frame(1, FRAMES_PNG)));
  EXPECT_FALSE(Exists(Frame(4, FRAMES_PNG)));
  EXPECT_FALSE(Exists(kTmp)) << "no temporary document";
  EXPECT_EQ(view.center_2D.x, last_saved.center_2D.x);
  EXPECT_EQ(record_head_position, 1);
  EXPECT_EQ(record_mode, RECORD_IDLE);
}

// "Yes. Remove!!" removes the old frame files of both formats, whichever
// the frames are saved as, and nothing else.
TEST_F(RecordExportTest, RemovalTakesOldFramesOfBothFormats) {
  Start();
  Record_Distinct_Frames(2);
  Slide(record_right_mark_slider, 1);
  for (FrameFormat format : {FRAMES_PNG, FRAMES_EPS}) {
    SCOPED_TRACE(format);
    Choose_Frames_As(format);
    const FrameFormat other = format == FRAMES_PNG ? FRAMES_EPS : FRAMES_PNG;
    for (const std::string &old : {Frame(5), Frame(6, FRAMES_PNG), Frame(1, other)})
      Write_File(old, "old frame");
    for (const char *keep : {".0001.png.bak", "0002.png", ".0003.PNG"})
      Write_File(dir / keep, "keep");
    Save(record_save_frames_button, YES_REMOVE);
    for (const std::string &old : {Frame(5), Frame(6, FRAMES_PNG), Frame(1, other)})
      EXPECT_FALSE(Exists(old)) << old;
    for (const char *keep : {".0001.png.bak", "0002.png", ".0003.PNG"})
      EXPECT_SAME_TEXT(Read_File(dir / keep), "keep") << keep;
    EXPECT_TRUE(Exists(Frame(1, format)));
  }
}

// With PNG frames "%frames" names the PNG files, which are all written
// before the converter runs, and the messages name them too.
TEST_F(RecordExportTest, PngFramesReachTheConverterByTheirNames) {
  Start();
  Record_Distinct_Frames(3);
  Slide(record_right_mark_slider, 2);
  Choose_Frames_As(FRAMES_PNG);
  Set_Movie_Text(record_command_template,
                 (Converter() + " -delay %delay %frames %format:%movie").c_str());

  testing::internal::CaptureStderr();
  size_t mark = Log_Window_Text().size();
  Save(record_save_marked_button, NO);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_SAME_TEXT(Read_File(dir / "args"), "-delay\n20\n.0001.png\n.0002.png\nMPG:Noname.mpg\n");
  EXPECT_SAME_TEXT(Read_File(dir / "found"), ".0001.png\n.0002.png\n");
  EXPECT_EQ(
      err, "command: " + dir / "convert.sh" + " -delay 20 .0001.png .0002.png  MPG:'Noname.mpg'\n");
  EXPECT_EQ(Log_Since(mark), std::string(kSaving) + kConverting +
                                 "Movie file 'Noname.mpg' saved successfully!!\n"
                                 "Note: individual frame files are kept for backup as hidden "
                                 ".<nnnn>.png files. Remove manually if no longer needed...\n");

  std::filesystem::remove(dir / "args");
  Set_Movie_Text(record_command_template, (Converter() + " %frames %size %movie").c_str());
  mark = Log_Window_Text().size();
  Save(record_save_marked_button, NO);
  EXPECT_EQ(Log_Since(mark), std::string(kSaving) + kConverting +
                                 "Undefined directive in conversion command. Saving terminated "
                                 "but frame files .<nnnn>.png are left for backup...\n");
  EXPECT_FALSE(Exists(dir / "args"));
  EXPECT_TRUE(Exists(Frame(2, FRAMES_PNG)));
  EXPECT_EQ(record_mode, RECORD_IDLE);
}

// A PNG frame that cannot be written (a folder has its name) ends the save
// as an EPS frame does: no movie from missing frames, and the display is
// left on the frame that failed.
TEST_F(RecordExportTest, PngFrameThatCannotBeWrittenEndsTheSave) {
  Start();
  Record_Moving_Frames(3);
  Choose_Frames_As(FRAMES_PNG);
  Set_Movie_Text(record_command_template, (Converter() + " %frames %movie").c_str());
  ASSERT_EQ(mkdir(Frame(2, FRAMES_PNG).c_str(), 0755), 0);
  PlayNumberedFrame(2);
  const double failed_x = view.center_2D.x;
  PlayNumberedFrame(1);
  testing::internal::CaptureStdout();
  const size_t mark = Log_Window_Text().size();
  Save(record_save_marked_button, NO);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(Log_Since(mark), std::string(kSaving) +
                                 "ERROR: failed to create frame file .0002.png while saving. "
                                 "Saving terminated...\n");
  EXPECT_TRUE(Ends_With(out, "\a\a\a\a")) << "the line's bell and three more";
  EXPECT_TRUE(Exists(Frame(1, FRAMES_PNG)));
  EXPECT_FALSE(Exists(Frame(3, FRAMES_PNG)));
  EXPECT_FALSE(Exists(dir / "args")) << "no movie from missing frames";
  EXPECT_EQ(view.center_2D.x, failed_x);
  EXPECT_EQ(record_mode, RECORD_IDLE);
}

// The whole way from the window to the movie: PNG frames through the
// default converter command (reduduv-convert, from the build) make an MPEG
// of one picture per frame, and Ghostscript is never run: a "gs" that
// would leave a mark stands first on PATH.
TEST_F(RecordExportTest, PngFramesMakeAMovieWithoutGhostscript) {
  Start();
  Record_Distinct_Frames(4);
  Choose_Frames_As(FRAMES_PNG);
  ASSERT_STREQ(record_command_template, DEFAULT_RECORD_COMMAND_TEMPLATE);
  std::filesystem::create_directory(dir / "bin");
  Write_File(dir / "bin/gs", "#!/bin/sh\ntouch \"$0.ran\"\nexit 1\n");
  ASSERT_EQ(chmod((dir / "bin/gs").c_str(), 0755), 0);
  const char *path = std::getenv("PATH");
  const std::string saved_path = path ? path : "";
  const std::string converter_folder =
      std::filesystem::path(REDUDUV_CONVERT_SCRIPT).parent_path().string();
  setenv("PATH", (dir / "bin:" + converter_folder + ":" + saved_path).c_str(), 1);
  testing::internal::CaptureStderr();
  const size_t mark = Log_Window_Text().size();
  Save(record_save_marked_button, NO);
  const std::string err = testing::internal::GetCapturedStderr();
  setenv("PATH", saved_path.c_str(), 1);

  EXPECT_TRUE(Ends_With(Log_Since(mark),
                        "Movie file 'Noname.mpg' saved successfully!!\n"
                        "Note: individual frame files are kept for backup as "
                        "hidden .<nnnn>.png files. Remove manually if no longer "
                        "needed...\n"))
      << Log_Since(mark) << err;
  EXPECT_FALSE(Exists(dir / "bin/gs.ran")) << "Ghostscript ran";
  const ProcessResult frames =
      Run_Process("/bin/sh",
                  {"-c",
                   "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                   "stream=nb_read_frames -of csv=p=0 file:Noname.mpg"},
                  "", dir.path());
  EXPECT_EQ(frames.status, 0) << frames.err;
  EXPECT_EQ(std::atoi(frames.out.c_str()), 4);
}

}  // namespace
