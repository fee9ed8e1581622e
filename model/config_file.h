// The binary configuration file: the configuration block (148 bytes), the
// view block (268 bytes), one 88-byte selection block per input file and,
// when some file's colouring is not the default, the colouring block
// (extension_block.h), all little-endian; and the start-up choice of
// configuration.
#ifndef REDUDUV_MODEL_CONFIG_FILE_H
#define REDUDUV_MODEL_CONFIG_FILE_H

#include <cstddef>

enum {
  CONFIG_READ_OPEN_FAILED = 0,
  CONFIG_READ_CONFIG_BLOCK = 1,
  CONFIG_READ_VERSION = 2,
  CONFIG_READ_VIEW_BLOCK = 3,
  CONFIG_READ_SELECTION_BLOCK = 4,
  CONFIG_READ_OK = 99
};

enum { CONFIG_WRITE_OPEN_FAILED = 0, CONFIG_WRITE_SHORT = 1, CONFIG_WRITE_OK = 2 };

// 1 when the start-up has no view to start from (no usable default file, or
// a named file without a complete view block): the view is fitted to the
// data after the first fetch.
extern int conf_reset;

int Read_Configuration_From_File(const char *path);
// Replaces the file at path with the three blocks (see file_replacement.h):
// CONFIG_WRITE_OPEN_FAILED when the name stands for something that is not a
// regular file or a link, or no file can be made in its folder;
// CONFIG_WRITE_SHORT when the writing failed, the earlier file then being
// kept as it was.
int Write_Configuration_To_File(const char *path);
void Configuration_Read_Error(int code, const char *file_name, char *buffer);

// A read takes each file's colouring along with its selection: from the
// colouring block, or the defaults when the file has none. A damaged block
// gives the defaults too; then this formats the one line that says so into
// buffer (LOG_MSG_SIZE bytes) and returns 1. It returns 0 when the last
// Read_Configuration_From_File found no damage.
int Configuration_Coloring_Warning(const char *file_name, char *buffer);

// Chooses the start-up configuration: the -c file, else ./.vozaderaz, else
// the defaults. An interactive caller refreshes its windows afterwards.
void Initialize_Configuration();

#endif
