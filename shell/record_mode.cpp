#include "shell/record_mode.h"

// Starts idle; being one global, all readers share its state.
int record_mode = RECORD_IDLE;
