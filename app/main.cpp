// reduduv: an interactive viewer for multi-dimensional point datasets.
#include <signal.h>

#include <cstdlib>

#include "app/activate_mmi.h"
#include "app/command_line.h"
#include "app/program_folder.h"
#include "documents/document.h"
#include "model/startup.h"

namespace {

void Ignore_Signal(int) {}

// A reader that went away (reduduv a.hqm | head -c 5, a closed terminal
// pipe) must not end the session: the bell and the messages then go nowhere
// and their writes fail with EPIPE instead of raising SIGPIPE, whose default
// ends the process. A handler that does nothing rather than SIG_IGN: an
// ignored signal stays ignored in the commands the viewer runs (printer,
// previewer, converter), a caught one is reset to its default in them.
void Survive_Closed_Pipes() {
  struct sigaction action = {};
  action.sa_handler = Ignore_Signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGPIPE, &action, nullptr);
}

}  // namespace

int main(int argc, char **argv) {
  Survive_Closed_Pipes();
  // Commands the viewer runs (the movie converter wrapper) may live beside
  // the executable rather than on the user's PATH.
  Add_Program_Folder_To_Path();
  batch_document_named = Prepare_Document;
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
