// Start-up values: written only while the command line is parsed and the
// datasets are loaded; read-only for the rest of the run.
#ifndef REDUDUV_MODEL_STARTUP_H
#define REDUDUV_MODEL_STARTUP_H

#include <cstdio>

#include "hqm.h"

// The program's version, shown by -v and in the main window's title.
constexpr double REDUDUV_VERSION = 1.0;

// Exit status of every start-up failure, of -h and of -v, and of a viewer
// that lost its X display.
enum { START_UP_FAILURE_STATUS = -1 };

enum { BATCH_OUTFILE_SIZE = 256 };

// The batch request of -p / -P. The six integers of -P are stored and echoed
// only; the picture is governed by the configuration.
struct BatchSpec {
  int Mode, X, Y, Z, Method, Color;
  char OutFile[BATCH_OUTFILE_SIZE];
};

extern EVD *evd;            // loaded datasets, in command-line order
extern int number_of_hqms;  // how many are loaded
extern char **in_file;      // naming word of each dataset; null for stdin
extern BatchSpec batch;
extern int batch_on;                  // 1 in a batch run
extern int graphic_display_size;      // S: canvas side in pixels
extern int selection_panel_width;     // W
extern char *CLI_config_file_name;    // -c file, or null
extern const char *initial_cnf_file;  // shown in the configure window
extern FILE *infp;                    // stream of the file being read
extern int every_file_an_image;       // 1 when every loaded file was read as an image
extern int batch_compact;             // --compact: leave out elements painted over again
extern int batch_scale;               // --scale K: a PNG K times larger

#endif
