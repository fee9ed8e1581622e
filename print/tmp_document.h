// The temporary document: the current view rendered into a fixed file, from
// which printing copies or prints, the previewer reads and frame export makes
// frame files.
#ifndef REDUDUV_PRINT_TMP_DOCUMENT_H
#define REDUDUV_PRINT_TMP_DOCUMENT_H

extern const char TMP_PRINT_FILE_PATH[];  // "/tmp/hqm_tmp_print_file.ps"

// Sets print_info.tmp_file_name, redraws the current view into a fresh
// document at that path and closes it. Returns 1 on success, 0 when the file
// could not be created or written (nothing is logged: the callers word it).
int Create_Tmp_Print_File();

#endif
