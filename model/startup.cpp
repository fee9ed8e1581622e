/*
 * Defines the start-up values with their defaults, which hold until the command line or the
 * loading replaces them.
 */
#include "model/startup.h"

EVD *evd = nullptr;
int number_of_hqms = 0;
char **in_file = nullptr;
BatchSpec batch = {};
int batch_on = 0;
int graphic_display_size = 512;
int selection_panel_width = 550;
char *CLI_config_file_name = nullptr;
const char *initial_cnf_file = "reduduv.cnf";
FILE *infp = nullptr;
int every_file_an_image = 0;
int batch_compact = 0;
int batch_scale = 1;
