#include <cstdio>

#include "app/globals.h"
#include "shell/mmi.h"
#include "shell/palette.h"

int Activate_MMI(int *argc, char **argv) {
  (void)argc;
  (void)argv;
  Fill_Color_Table();
  if (batch_on) return Batch_Run();
  // The window system front end is not part of this build yet.
  std::fprintf(stderr,
               "INFO : %d dataset%s read; the interactive viewer is not available yet, "
               "use -p <out.eps> for a batch run\n",
               number_of_hqms, number_of_hqms == 1 ? "" : "s");
  return 1;
}
