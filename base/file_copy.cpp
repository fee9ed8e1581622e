/*
 * Copies a file in blocks of up to 64 KiB, keeping its own offset.
 */
#include "base/file_copy.h"

#include <unistd.h>

#include <cerrno>

bool Copy_Whole_File(int from, FILE *to) {
  if (from < 0 || !to) return false;
  char buffer[1 << 16];
  off_t offset = 0;
  for (;;) {
    const ssize_t got = pread(from, buffer, sizeof buffer, offset);
    // A signal may interrupt the read; the same offset is tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    if (std::fwrite(buffer, 1, static_cast<size_t>(got), to) != static_cast<size_t>(got))
      return false;
    offset += got;
  }
}
