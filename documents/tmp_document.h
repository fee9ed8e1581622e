// The temporary document: the current view rendered into a fixed file, from
// which printing copies or prints, the previewer reads and frame export makes
// frame files.
//
// The path is the same for every viewer of every user, so viewers take turns
// on a lock file beside it: a viewer holds the lock from creating its
// document until it has used it (Release_Tmp_Print_File), and makes its
// copies from the descriptor it wrote, never by opening the path again, so
// another viewer's document can never end up in them.
#ifndef REDUDUV_DOCUMENTS_TMP_DOCUMENT_H
#define REDUDUV_DOCUMENTS_TMP_DOCUMENT_H

#include <cstdio>

#include "documents/document.h"

extern const char TMP_PRINT_FILE_PATH[];       // "/tmp/hqm_tmp_print_file.ps"
extern const char TMP_PRINT_FILE_LOCK_PATH[];  // the same with ".lock"

// Takes the lock (waiting for another viewer that holds it), sets
// print_info.tmp_file_name, has render_view draw the current view into a
// fresh document at that path (and wherever else it draws: the canvas) and
// keeps it open for copying. Returns 1 on success, 0 when
// the lock or the file could not be had or the document not written
// (nothing is logged: the callers word it); the lock is then released.
int Create_Tmp_Print_File(const ViewRenderer &render_view);

// Descriptor of this viewer's document (opened for reading and writing), or
// -1 when it holds none.
int Tmp_Print_File_Descriptor();

// Copies this viewer's document to exactly the path (never into a folder of
// that name), creating or replacing the file there (base/output_file.h: a
// regular file only once the copy is whole). Returns 1 when every byte
// arrived; 0 otherwise, leaving whatever had the name as it was.
int Copy_Tmp_Print_File(const char *path);

// Writes a file at exactly the path as Copy_Tmp_Print_File does, its
// content made by write(stream, what) (a document of another format, a
// picture). Returns 1 when write succeeded and every byte arrived; 0
// otherwise, leaving whatever had the name as it was.
int Write_Print_File(const char *path, bool (*write)(FILE *, const void *), const void *what);

// Closes this viewer's document and lets the next viewer have the lock. The
// file stays at its path (the previewer reads it). Harmless when nothing is
// held.
void Release_Tmp_Print_File();

#endif
