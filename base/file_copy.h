// Copying a whole open file: the temporary document into the "To File:"
// name and into frame files.
#ifndef REDUDUV_BASE_FILE_COPY_H
#define REDUDUV_BASE_FILE_COPY_H

#include <cstdio>

// Writes every byte of the file open at descriptor from to the stream to,
// from the file's first byte whatever the descriptor's position (pread: the
// position stays). False when a read or a write failed; the caller still
// checks the stream's close.
bool Copy_Whole_File(int from, FILE *to);

#endif
