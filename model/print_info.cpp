/*
 * Holds the global print record and the routine that gives it its initial settings.
 */
#include "model/print_info.h"

#include <cstring>

PrintInfo print_info;

void Initialize_Print_Info(PrintInfo *info) {
  info->output_on = 0;
  info->destinations = DESTINATION_FILE;
  std::memset(info->printer_command, 0, sizeof info->printer_command);
  std::strcpy(info->printer_command, "lpr");
  std::memset(info->preview_command, 0, sizeof info->preview_command);
  std::strcpy(info->preview_command, "gv");
  std::memset(info->file_name, 0, sizeof info->file_name);
  std::strcpy(info->file_name, "unname.ps");
  // Nothing is closed here, so a document still open must be closed before the call.
  info->file = nullptr;
  info->line_width = 15;
  info->point_size = 3;
}
