// The shell's entry point, the batch run and the common redraw.
#ifndef REDUDUV_SHELL_MMI_H
#define REDUDUV_SHELL_MMI_H

// Fills the colour table, then runs the batch run or the interactive viewer.
// Returns 1 after a successful batch run or after Quit; 0 when the batch run
// failed or the windows could not be built (the message is printed).
int Activate_MMI(int *argc, char **argv);

// Writes the document of the current configuration to batch.OutFile without
// any window. Returns 1 on success, 0 after a "BATCH ERROR: " line.
int Batch_Run();

// Runs the renderer of view.mode (other modes draw nothing).
void Render_Current_View();

// Renders the current view, then flushes the canvas when there is one, then
// tells the listener (if any) that the view was drawn anew.
void Update_Display();

// The interactive viewer follows every redraw: the status line reads out the
// new view under the pointer and the view history notes a finished view.
// Returns the listener it replaces (a benchmark puts itself in between).
using Display_Listener = void (*)();
Display_Listener On_Display_Updated(Display_Listener listener);

#endif
