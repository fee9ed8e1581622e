#include "app/activate_mmi.h"

#include "base/palette.h"
#include "model/startup.h"
#include "windows/main_window.h"

// The arguments were parsed by the start-up already; they are not handed to
// FLTK, whose own option parser would take the viewer's options and file
// names for errors.
int Activate_MMI(int *argc, char **argv) {
  (void)argc;
  (void)argv;
  Fill_Color_Table();
  if (batch_on) return Batch_Run();
  return Run_Interactive_Viewer();
}
