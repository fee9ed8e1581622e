// Export of the marked section: every marked frame restored into the
// temporary document and copied to its frame file (or, as PNG, drawn in
// memory into it), then, for a movie, the converter command built from the
// template and run. Runs to its end inside the callback, as a busy period:
// the windows show the busy cursor, ignore the mouse and the keys (the
// record window's buttons are inactive), and repaint between frames and
// while the converter runs, the record window showing how far the save is.
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "base/log.h"
#include "documents/command_runner.h"
#include "documents/eps.h"
#include "documents/frame_files.h"
#include "documents/frame_picture.h"
#include "documents/movie_command.h"
#include "documents/tmp_document.h"
#include "model/tape.h"
#include "windows/busy_period.h"
#include "windows/record_window.h"
#include "windows/recorder.h"
#include "windows/update_display.h"

namespace {

enum { SAVE_CANCEL = 0, SAVE_KEEP_OLD = 1, SAVE_REMOVE_OLD = 2 };

void Beep_Times(int n) {
  for (int k = 0; k < n; k++) Beep();
}

// The record window's buttons are inactive while a save runs, and as they
// were afterwards.
class Buttons_Inactive {
 public:
  Buttons_Inactive() {
    if (!record_window_panel) return;
    for (int k = 0; k < record_window_panel->children(); k++) {
      Fl_Widget *item = record_window_panel->child(k);
      if (!dynamic_cast<Fl_Button *>(item)) continue;
      buttons_.emplace_back(item, item->active() != 0);
      item->deactivate();
    }
  }
  ~Buttons_Inactive() {
    for (const auto &[item, active] : buttons_)
      if (active) item->activate();
  }

 private:
  std::vector<std::pair<Fl_Widget *, bool>> buttons_;
};

// Writes the file name of frame k. An EPS frame is the temporary document
// of the restored frame, which also draws it on the canvas; a PNG frame is
// drawn in memory only.
bool Save_Frame(int k, const char *name, FrameFormat format) {
  if (format == FRAMES_PNG) {
    Restore_Frame(k);
    return Write_Frame_File_With(name, Write_View_Picture, nullptr);
  }
  // A copy that fails (a full disk, a directory of that name) is as much
  // a missing frame as one never started, and leaves no file behind.
  const bool written = PlayNumberedFrame(k) && Write_Frame_File(Tmp_Print_File_Descriptor(), name);
  Release_Tmp_Print_File();
  return written;
}

// Writes the frame files of the marked section, showing each frame's place
// in it before writing it. Returns 0 after reporting the first frame whose
// file could not be made.
int Write_Frame_Files(FrameFormat format) {
  const int count = record_right_mark - record_left_mark + 1;
  for (int k = record_left_mark; k <= record_right_mark; k++) {
    char progress[48];
    std::snprintf(progress, sizeof progress, "frame %d of %d", k - record_left_mark + 1, count);
    Show_Save_Progress(progress);
    Keep_Windows_Painted();
    char name[FRAME_FILE_NAME_SIZE];
    Frame_File_Name(k, name, format);
    if (!Save_Frame(k, name, format)) {
      std::snprintf(log_msg, sizeof log_msg,
                    "ERROR: failed to create frame file %s while saving. Saving terminated...\n",
                    name);
      LogMessage(log_msg);
      Beep_Times(3);
      return 0;
    }
  }
  return 1;
}

// The frame files, and the canvas showing the last frame restored: PNG
// frames leave the canvas alone while they are drawn.
int Save_Frame_Files(FrameFormat format) {
  const int saved = Write_Frame_Files(format);
  if (format == FRAMES_PNG) Update_Display();
  return saved;
}

// While the converter runs: its running time in the record window, the
// windows repainted, a tenth of a second at a time.
void Watch_Converter(void *start) {
  const auto elapsed = std::chrono::steady_clock::now() -
                       *static_cast<std::chrono::steady_clock::time_point *>(start);
  char progress[48];
  std::snprintf(
      progress, sizeof progress, "converting... %d s",
      static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(elapsed).count()));
  if (!record_save_progress || std::string(progress) != record_save_progress->label())
    Show_Save_Progress(progress);
  Paint_While_Waiting(0.1);
}

void Report_Failed_Conversion(const char *message, const char *command) {
  LogMessage(message);
  Beep();
  std::fprintf(stderr, "Failed command: %s\n", command);
}

// What a file was before the converter ran, to tell a movie it made from
// one an earlier save left.
struct File_State {
  bool exists = false;
  struct stat st = {};
};

File_State State_Of(const char *path) {
  File_State state;
  state.exists = stat(path, &state.st) == 0;
  return state;
}

// Whether the converter left a movie at path: something there, not empty,
// and not the very file that was there before it ran, untouched.
bool Movie_Made(const char *path, const File_State &before) {
  const File_State after = State_Of(path);
  if (!after.exists || after.st.st_size == 0) return false;
  return !before.exists || after.st.st_ino != before.st.st_ino ||
         after.st.st_dev != before.st.st_dev || after.st.st_size != before.st.st_size ||
         after.st.st_mtim.tv_sec != before.st.st_mtim.tv_sec ||
         after.st.st_mtim.tv_nsec != before.st.st_mtim.tv_nsec;
}

// A message that names the frame files kept: ".<nnnn>.ps" or ".<nnnn>.png".
std::string Frames_Message(const char *before, FrameFormat format, const char *after) {
  return std::string(before) + ".<nnnn>" + Frame_File_Suffix(format) + after;
}

// Builds the converter's command from the template and runs it.
void Make_Movie(FrameFormat format) {
  LogMessage("Frame files created successfully. Now converting to movie. Please wait...\n");
  Show_Save_Progress("converting...");
  Keep_Windows_Painted();
  static char command[CONVERSION_COMMAND_SIZE];
  switch (Expand_Conversion_Command(record_command_template, record_fps, record_left_mark,
                                    record_right_mark, movie_format, movie_filename, command,
                                    format)) {
    case COMMAND_UNDEFINED_DIRECTIVE:
      LogMessage(Frames_Message("Undefined directive in conversion command. Saving terminated "
                                "but frame files ",
                                format, " are left for backup...\n")
                     .c_str());
      return;
    case COMMAND_TOO_LONG:
      LogMessage(Frames_Message("The conversion command is longer than 9999 characters. Saving "
                                "terminated but frame files ",
                                format, " are left for backup...\n")
                     .c_str());
      return;
    default:
      break;
  }
  std::fprintf(stderr, "command: %s\n", command);
  const File_State before = State_Of(movie_filename);
  auto start = std::chrono::steady_clock::now();
  const int status = Run_Shell_Command_Watched(command, Watch_Converter, &start);
  if (status == COMMAND_NOT_STARTED) {
    Report_Failed_Conversion(
        "ERROR: failed to run the frame-to-movie conversion. Saving terminated...\n", command);
    return;
  }
  if (status != 0) {
    // A converter that ran but failed made no movie: never report success.
    std::snprintf(log_msg, sizeof log_msg,
                  "ERROR: the frame-to-movie conversion failed with exit status %d. Saving "
                  "terminated...\n",
                  status);
    Report_Failed_Conversion(log_msg, command);
    return;
  }
  // The name may fill its 255 characters: too long for log_msg.
  if (!Movie_Made(movie_filename, before)) {
    // A converter that ends well without writing the movie (an empty
    // template, a command that ignores %movie) made nothing to report.
    Report_Failed_Conversion(("ERROR: the frame-to-movie conversion made no movie file '" +
                              std::string(movie_filename) + "'. Saving terminated...\n")
                                 .c_str(),
                             command);
    return;
  }
  LogMessage(("Movie file '" + std::string(movie_filename) + "' saved successfully!!\n").c_str());
  LogMessage(Frames_Message("Note: individual frame files are kept for backup as hidden ", format,
                            " files. Remove manually if no longer needed...\n")
                 .c_str());
  Beep();
}

}  // namespace

// "Save marked frames" writes the frame files only; "Save marked section to
// movie file" also runs the converter. "Yes. Remove!!" removes the old frame
// files of both formats, whichever the frames are saved as now: a movie made
// with "%frames" never mixes them, but a hand-written converter command
// that takes every frame file in the folder would.
void CB_Record_Window_Save(Fl_Widget *item, void *) {
  record_mode = RECORD_SAVING;
  const int answer =
      record_notice("Would you like to remove old frame files before saving new frames?", "Cancel",
                    "No", "Yes. Remove!!");
  if (answer != SAVE_KEEP_OLD && answer != SAVE_REMOVE_OLD) {
    record_mode = RECORD_IDLE;
    return;
  }
  {
    Busy_Period busy;  // also repaints where the notice was
    Buttons_Inactive inactive;
    if (answer == SAVE_REMOVE_OLD) Remove_Frame_Files(".");
    LogMessage(
        "Saving is started in the foreground. Depending on the number of frames, this may take a "
        "few minutes...\n");
    Keep_Windows_Painted();
    // The choice cannot change during the save; read once all the same, so
    // the frames, the command and the messages agree.
    const FrameFormat format = frames_as;
    if (Save_Frame_Files(format)) {
      if (item == record_save_frames_button) {
        LogMessage("Frame files created successfully. Done.\n");
      } else {
        Make_Movie(format);
      }
    }
    Show_Save_Progress("");
  }
  record_mode = RECORD_IDLE;
}
