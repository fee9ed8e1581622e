// redraw_bench: how long one interactive redraw of the viewer takes.
//
//   redraw_bench RUNS [--vary limits|gamma] [--readout] [reduduv arguments: -c CONFIG, -d SIZE,
//                FILE...]
//
// Builds the main window on the display of DISPLAY exactly as the viewer
// does, shows it and lets the first canvas event perform the deferred start
// (configuration, first fetch, first drawing). Then it redraws the view of
// the configuration RUNS times, each time as a user action does
// (Update_Display: render, copy the picture to the canvas window, flush)
// followed by XSync, so that the time includes the X server's drawing.
// With --vary, the first file is drawn in viridis and before each redraw
// its manual limits (limits) or its gamma (gamma) change, as a user's
// setting does: the redraw then also makes the file's new colour scale.
// With --readout, the value under the canvas centre is read out once after
// the first picture, as the pointer's first move over the canvas does: the
// readout's index then counts in the process's memory. Prints one line
//   median_s=<seconds> points=<all points> mode=<view mode> runs=<RUNS>
//   first_picture_s=<seconds from the process's start to the first picture
//                    reaching the server>
// on standard output (after the log's BEL bytes); bench/run parses it.

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "base/palette.h"
#include "model/gui_record.h"
#include "model/startup.h"
#include "model/view.h"
#include "render/readout.h"
#include "windows/main_window.h"
#include "windows/update_display.h"

// After the viewer's headers: the X headers define macros such as Status.
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include "bench_util.h"
#include "viewer_command_line.h"
#include "viewer_loop.h"

namespace {

enum Vary { VARY_NOTHING, VARY_LIMITS, VARY_GAMMA };

// The first file's colouring for redraw number k: every redraw a new one.
void Change_Coloring(Vary vary, int k) {
  if (vary == VARY_NOTHING || !gui || number_of_hqms < 1) return;
  FileColoring &c = gui[0].coloring;
  c.colormap = PALETTE_VIRIDIS;
  if (vary == VARY_LIMITS) {
    c.limits_mode = LIMITS_MANUAL;
    c.low = 0.01 * (k % 10);
    c.high = 1.0 - 0.01 * (k % 7);
  } else {
    c.gamma = k % 2 ? 0.8 + 0.01 * (k % 10) : 1.25 + 0.01 * (k % 10);
  }
}

double Timed_Redraw() {
  const auto start = std::chrono::steady_clock::now();
  Update_Display();
  XSync(fl_display, False);
  return Seconds_Since(start);
}

// The first picture: the moment the first redraw has reached the server,
// before what follows every redraw (the status line's readout, which builds
// its index when the pointer happens to lie over the canvas).
double first_picture = 0.0;
Display_Listener viewer_listener = nullptr;

void Note_First_Picture() {
  if (first_picture == 0.0) {
    XSync(fl_display, False);
    first_picture = Seconds_Since_Process_Start();
  }
  if (viewer_listener) viewer_listener();
}

int Fail(const char *message) {
  std::fprintf(stderr, "redraw_bench: %s\n", message);
  return 1;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: redraw_bench RUNS [-c CONFIG] [-d SIZE] FILE...\n");
    return 2;
  }
  const int runs = Parse_Runs(argv[1]);
  if (runs < 1) return Fail("RUNS must be a positive number");
  int first = 2;
  Vary vary = VARY_NOTHING;
  if (std::string(argv[first]) == "--vary") {
    if (argc < first + 3) return Fail("--vary needs limits or gamma, then the viewer's arguments");
    const std::string what = argv[first + 1];
    if (what != "limits" && what != "gamma") return Fail("--vary takes limits or gamma");
    vary = what == "limits" ? VARY_LIMITS : VARY_GAMMA;
    first += 2;
  }
  bool readout = false;
  if (first < argc && std::string(argv[first]) == "--readout") {
    readout = true;
    first++;
  }

  if (!Load_Viewer_Command_Line(argc, argv, first)) return 1;
  if (batch_on) return Fail("give no -p or -P: the redraw needs the window");

  long points = 0;
  for (int i = 0; i < number_of_hqms; i++) points += evd[i].num_of_points;

  Fill_Color_Table();
  if (!Open_Display()) return 1;
  if (!Create_Main_Window()) {
    Destroy_Main_Window();
    return Fail("the main window could not be built");
  }
  viewer_listener = On_Display_Updated(Note_First_Picture);
  if (!Show_Main_Window()) return Fail("the first canvas event never came");
  if (readout) Read_Out_At(graphic_display_size / 2, graphic_display_size / 2);

  Change_Coloring(vary, 0);
  Timed_Redraw();  // warms the caches and the server's pixmap
  std::vector<double> seconds;
  for (int r = 0; r < runs; r++) {
    Change_Coloring(vary, r + 1);
    seconds.push_back(Timed_Redraw());
  }

  std::printf("median_s=%.6f points=%ld mode=%d runs=%d first_picture_s=%.3f\n", Median(seconds),
              points, view.mode, runs, first_picture);
  std::fflush(stdout);
  Destroy_Main_Window();
  Release_Datasets();
  return 0;
}
