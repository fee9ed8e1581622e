// Export of the marked section: every marked frame restored into the
// temporary document and copied to its frame file, then, for a movie, the
// converter command built from the template and run. Runs to its end inside
// the callback; the canvas ignores the mouse meanwhile.
#include <FL/Fl_Button.H>

#include <cstdio>
#include <string>

#include "base/log.h"
#include "print/command_runner.h"
#include "print/eps.h"
#include "print/tmp_document.h"
#include "record/frame_files.h"
#include "record/movie_command.h"
#include "record/record_window.h"
#include "record/recorder.h"
#include "record/tape.h"

namespace {

enum { SAVE_CANCEL = 0, SAVE_KEEP_OLD = 1, SAVE_REMOVE_OLD = 2 };

void Beep_Times(int n) {
  for (int k = 0; k < n; k++) Beep();
}

// Writes the frame files of the marked section. Returns 0 after reporting
// the first frame whose file could not be made.
int Save_Frame_Files() {
  for (int k = record_left_mark; k <= record_right_mark; k++) {
    char name[FRAME_FILE_NAME_SIZE];
    Frame_File_Name(k, name);
    // A copy that fails (a full disk, a directory of that name) is as much
    // a missing frame as one never started, and leaves no file behind.
    const bool written =
        PlayNumberedFrame(k) && Write_Frame_File(Tmp_Print_File_Descriptor(), name);
    Release_Tmp_Print_File();
    if (!written) {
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

void Report_Failed_Conversion(const char *message, const char *command) {
  LogMessage(message);
  Beep();
  std::fprintf(stderr, "Failed command: %s\n", command);
}

// Builds the converter's command from the template and runs it.
void Make_Movie() {
  LogMessage("Frame files created successfully. Now converting to movie. Please wait...\n");
  static char command[CONVERSION_COMMAND_SIZE];
  switch (Expand_Conversion_Command(record_command_template, record_fps, record_left_mark,
                                    record_right_mark, movie_format, movie_filename, command)) {
    case COMMAND_UNDEFINED_DIRECTIVE:
      LogMessage(
          "Undefined directive in conversion command. Saving terminated but frame files "
          ".<nnnn>.ps are left for backup...\n");
      return;
    case COMMAND_TOO_LONG:
      LogMessage(
          "The conversion command is longer than 9999 characters. Saving terminated but frame "
          "files .<nnnn>.ps are left for backup...\n");
      return;
    default:
      break;
  }
  std::fprintf(stderr, "command: %s\n", command);
  const int status = Run_Shell_Command(command);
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
  LogMessage(("Movie file '" + std::string(movie_filename) + "' saved successfully!!\n").c_str());
  LogMessage(
      "Note: individual frame files are kept for backup as hidden .<nnnn>.ps files. Remove "
      "manually if no longer needed...\n");
  Beep();
}

}  // namespace

// "Save marked frames" writes the frame files only; "Save marked section to
// movie file" also runs the converter.
void CB_Record_Window_Save(Fl_Widget *item, void *) {
  record_mode = RECORD_SAVING;
  const int answer =
      record_notice("Would you like to remove old frame files before saving new frames?", "Cancel",
                    "No", "Yes. Remove!!");
  if (answer != SAVE_KEEP_OLD && answer != SAVE_REMOVE_OLD) {
    record_mode = RECORD_IDLE;
    return;
  }
  if (answer == SAVE_REMOVE_OLD) Remove_Frame_Files(".");
  LogMessage(
      "Saving is started in the foreground. Depending on the number of frames, this may take a "
      "few minutes...\n");
  if (Save_Frame_Files()) {
    if (item == record_save_frames_button)
      LogMessage("Frame files created successfully. Done.\n");
    else
      Make_Movie();
  }
  record_mode = RECORD_IDLE;
}
