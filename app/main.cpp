// reduduv: an interactive viewer for multi-dimensional point datasets.
#include <cstdlib>

#include "app/command_line.h"
#include "app/globals.h"
#include "shell/mmi.h"

int main(int argc, char **argv) {
  if (!Load_Command_Line(argc, argv)) {
    Release_Datasets();
    return START_UP_FAILURE_STATUS;
  }
  int result = Activate_MMI(&argc, argv);
  Release_Datasets();
  // A batch run that could not write its document, or a viewer whose window
  // could not be built, must not look like a success to whoever started it.
  if (result == 0) return START_UP_FAILURE_STATUS;
  return EXIT_SUCCESS;
}
