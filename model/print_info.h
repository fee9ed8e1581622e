// The print record: the document switch of the renderers, the open
// document and the printing settings of the print window and batch runs.
#ifndef REDUDUV_MODEL_PRINT_INFO_H
#define REDUDUV_MODEL_PRINT_INFO_H

#include <cstdio>

enum {
  // Holds whatever the print window's command field accepts (50 characters).
  PRINTER_COMMAND_SIZE = 51,
  PREVIEW_COMMAND_SIZE = 30,
  // Wide enough for any batch output name (-p takes up to 255 characters).
  PRINT_FILE_NAME_SIZE = 256,
  TMP_FILE_NAME_SIZE = 50
};

enum { DESTINATION_FILE = 1, DESTINATION_PRINTER = 2 };

struct PrintInfo {
  int output_on;     // renderers also write every primitive into file
  int destinations;  // DESTINATION_FILE | DESTINATION_PRINTER
  char printer_command[PRINTER_COMMAND_SIZE];
  char preview_command[PREVIEW_COMMAND_SIZE];
  char file_name[PRINT_FILE_NAME_SIZE];
  char tmp_file_name[TMP_FILE_NAME_SIZE];
  FILE *file;      // the open document, or null; see Flush_Print_Lines
  int line_width;  // tenths of a PostScript point
  int point_size;  // point mark radius is (point_size + 1) * 0.1
};

extern PrintInfo print_info;

// Sets every field to its initial value (tmp_file_name is kept).
void Initialize_Print_Info(PrintInfo *info);

#endif
