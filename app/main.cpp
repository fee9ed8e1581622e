// reduduv: an interactive viewer for multi-dimensional point datasets.
#include <cstdlib>

#include "app/command_line.h"
#include "app/globals.h"
#include "app/program_folder.h"
#include "shell/mmi.h"

int main(int argc, char **argv) {
  // Commands the viewer runs (the movie converter wrapper) may live beside
  // the executable rather than on the user's PATH.
  Add_Program_Folder_To_Path();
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
