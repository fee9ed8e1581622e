#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include "app/globals.h"
#include "base/palette.h"
#include "shell/main_window.h"
#include "shell/mmi.h"

namespace {

// Builds the main window, runs the main loop until Quit has hidden every
// window, then releases everything. 0 when the window could not be built.
int Run_Interactive() {
  if (!Open_Display()) return 0;
  if (!Create_Main_Window()) {
    Destroy_Main_Window();
    return 0;
  }
  main_window_frame->show();
  Fl::run();
  Destroy_Main_Window();
  return 1;
}

}  // namespace

// The arguments were parsed by the start-up already; they are not handed to
// FLTK, whose own option parser would take the viewer's options and file
// names for errors.
int Activate_MMI(int *argc, char **argv) {
  (void)argc;
  (void)argv;
  Fill_Color_Table();
  if (batch_on) return Batch_Run();
  return Run_Interactive();
}
