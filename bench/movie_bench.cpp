// movie_bench: how long the record window takes to export a marked section
// as an MPEG movie, with the frames saved as EPS (rendered afterwards by
// Ghostscript inside the converter) or as PNG (drawn in memory).
//
//   movie_bench eps|png FRAMES [reduduv arguments: -c CONFIG, -d SIZE, FILE...]
//
// Builds the main window on the display of DISPLAY as the viewer does and
// records FRAMES frames of the configuration's view, each moved two pixels
// to the left of the one before. Then it presses "Save marked section to
// movie file" as a person does (keeping old frame files: there are none,
// they are removed beforehand) with the default converter command, which
// must find reduduv-convert on PATH, and times the whole save: frame files
// and converter. Writes movie.mpg in the current folder and prints one line
//   seconds=<seconds> frames=<FRAMES> format=<eps|png> movie_bytes=<bytes>
// on standard output (after the log's BEL bytes); bench/run parses it.

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "app/command_line.h"
#include "base/palette.h"
#include "documents/frame_files.h"
#include "documents/movie_command.h"
#include "model/startup.h"
#include "model/tape.h"
#include "model/view.h"
#include "windows/main_window.h"
#include "windows/record_window.h"
#include "windows/recorder.h"

// After the viewer's headers: the X headers define macros such as Status.
#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include "bench_util.h"
#include "viewer_command_line.h"
#include "viewer_loop.h"

namespace {

constexpr char kMovie[] = "movie.mpg";

// The remove notice, answered "No": the frame files were removed already.
int Keep_Old_Frames(const char *, const char *, const char *, const char *) { return 1; }

// Records frames 1..n of the 2D view, each two pixels further right.
void Record_Frames(int n) {
  const Point2D center = view.center_2D, scale = view.scale_2D;
  record_record_button->do_callback();
  for (int k = 0; k < n; k++) {
    view.center_2D.x = center.x + 2.0 * k / scale.x;
    RecordFrame();
  }
  record_stop_button->do_callback();
}

long File_Size(const char *path) {
  struct stat st;
  return stat(path, &st) == 0 ? long(st.st_size) : -1;
}

int Fail(const char *message) {
  std::fprintf(stderr, "movie_bench: %s\n", message);
  return 1;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 4 || (std::strcmp(argv[1], "eps") != 0 && std::strcmp(argv[1], "png") != 0)) {
    std::fprintf(stderr, "usage: movie_bench eps|png FRAMES [-c CONFIG] [-d SIZE] FILE...\n");
    return 2;
  }
  const FrameFormat format = std::strcmp(argv[1], "png") == 0 ? FRAMES_PNG : FRAMES_EPS;
  const int frames = Parse_Runs(argv[2]);
  if (frames < 1 || frames >= TAPE_SLOTS) return Fail("FRAMES must be 1 to 499");

  if (!Load_Viewer_Command_Line(argc, argv, 3)) return 1;
  if (batch_on) return Fail("give no -p or -P: the export needs the windows");

  Fill_Color_Table();
  if (!Open_Display()) return 1;
  if (!Create_Main_Window()) {
    Destroy_Main_Window();
    return Fail("the main window could not be built");
  }
  if (!Show_Main_Window()) return Fail("the first canvas event never came");
  if (!tape) return Fail("no tape");

  Record_Frames(frames);
  if (record_left_mark != 1 || record_right_mark != frames) return Fail("the marks moved");
  frames_as = format;
  Set_Movie_Text(movie_filename, kMovie);
  record_notice = Keep_Old_Frames;
  Remove_Frame_Files(".");
  std::remove(kMovie);

  const auto start = std::chrono::steady_clock::now();
  record_save_marked_button->do_callback();
  const double seconds = Seconds_Since(start);

  const long movie_bytes = File_Size(kMovie);
  Remove_Frame_Files(".");
  Destroy_Main_Window();
  Release_Datasets();
  if (movie_bytes <= 0) return Fail("no movie was written (is reduduv-convert on PATH?)");
  std::printf("seconds=%.6f frames=%d format=%s movie_bytes=%ld\n", seconds, frames, argv[1],
              movie_bytes);
  std::fflush(stdout);
  return 0;
}
