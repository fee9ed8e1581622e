// A document written to the name a user gave: a regular file (or a name not
// yet taken) is written whole or not at all, through File_Replacement, so a
// failed write (a full disk) leaves the earlier document as it was and runs
// writing the same name at once leave one whole document; a FIFO, a device
// or the process's own standard output or error (/dev/stdout, a link to a
// terminal) is written directly, since there is nothing to replace.
#ifndef REDUDUV_BASE_OUTPUT_FILE_H
#define REDUDUV_BASE_OUTPUT_FILE_H

#include <cstdio>

#include "base/file_replacement.h"

class Output_File {
 public:
  // never_wait: a FIFO without a reader is a failure (ENXIO) rather than a
  // wait for one, for a window that must not hang.
  enum Waiting { WAIT_FOR_READER, NEVER_WAIT };

  Output_File() = default;
  ~Output_File() { Abandon(); }
  Output_File(const Output_File &) = delete;
  Output_File &operator=(const Output_File &) = delete;

  // Opens path for writing. False, with errno set, when it cannot be: a
  // folder at the name (EISDIR), a missing folder, a file we may not write.
  bool Open(const char *path, Waiting waiting = WAIT_FOR_READER);

  FILE *stream() const;

  // Closes the stream and, for a regular file, puts the new content in
  // place. False when a write, the close or the rename failed; the earlier
  // file is then untouched and no file of this run's is left behind.
  bool Commit();

  // Closes the stream, leaving a replaced file as it was.
  void Abandon();

 private:
  File_Replacement replacement_;
  FILE *direct_ = nullptr;
};

#endif
