// The viewer's entry point after start-up: the batch run or the interactive
// viewer.
#ifndef REDUDUV_APP_ACTIVATE_MMI_H
#define REDUDUV_APP_ACTIVATE_MMI_H

// Fills the colour table, then runs the batch run or the interactive viewer.
// Returns 1 after a successful batch run or after Quit; 0 when the batch run
// failed or the windows could not be built (the message is printed).
int Activate_MMI(int *argc, char **argv);

// Writes the document of the current configuration to batch.OutFile without
// any window. Returns 1 on success, 0 after a "BATCH ERROR: " line.
int Batch_Run();

#endif
