#include "documents/tmp_document.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "base/file_copy.h"
#include "base/output_file.h"
#include "documents/document.h"
#include "documents/eps.h"

const char TMP_PRINT_FILE_PATH[] = "/tmp/hqm_tmp_print_file.ps";
const char TMP_PRINT_FILE_LOCK_PATH[] = "/tmp/hqm_tmp_print_file.ps.lock";

namespace {

int lock_fd = -1;      // the lock file, locked while held
int document_fd = -1;  // this viewer's document

// Opens the lock file, making it when it is missing, without following a
// link or waiting on a FIFO planted at its path, and waits for the lock.
// Another user's lock file is opened for reading, which is all flock needs
// (a system that protects files in sticky folders refuses O_CREAT on it).
bool Take_Lock() {
  if (lock_fd >= 0) return true;
  const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  int fd = open(TMP_PRINT_FILE_LOCK_PATH, flags | O_CREAT, 0644);
  if (fd < 0 && errno == EACCES) fd = open(TMP_PRINT_FILE_LOCK_PATH, flags);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  while (flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      close(fd);
      return false;
    }
  }
  lock_fd = fd;
  return true;
}

// Opens a new file at path for reading and writing. The path lies in a
// directory that everyone can write to, so whatever is there (a link planted
// by someone to make us overwrite their victim, an old document) is removed
// first and the file is created afresh: O_EXCL refuses anything that
// appeared in between, O_NOFOLLOW any link. Returns -1 when no new file
// could be made (someone else's file that we may not remove, say).
int Create_Fresh_File(const char *path) {
  // What cannot be removed stays and makes the exclusive open fail.
  unlink(path);
  return open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// Writes the whole document through a stream on a second descriptor of the
// file, so that the first stays open for the copies.
bool Write_Into(int fd, const ViewRenderer &render_view) {
  const int stream_fd = dup(fd);
  if (stream_fd < 0) return false;
  FILE *document = fdopen(stream_fd, "w");
  if (!document) {
    close(stream_fd);
    return false;
  }
  Use_Document_Buffer(document);
  bool written = Write_Document(document, render_view);
  // A document cut short (a full /tmp) must not be printed as if whole.
  if (std::fclose(document) != 0) written = false;
  return written;
}

}  // namespace

int Create_Tmp_Print_File(const ViewRenderer &render_view) {
  // A document still held from an earlier use is this viewer's own.
  if (document_fd >= 0) {
    close(document_fd);
    document_fd = -1;
  }
  std::snprintf(print_info.tmp_file_name, sizeof print_info.tmp_file_name, "%s",
                TMP_PRINT_FILE_PATH);
  if (!Take_Lock()) return 0;
  document_fd = Create_Fresh_File(print_info.tmp_file_name);
  if (document_fd < 0 || !Write_Into(document_fd, render_view)) {
    if (document_fd >= 0) unlink(print_info.tmp_file_name);
    Release_Tmp_Print_File();
    return 0;
  }
  return 1;
}

int Tmp_Print_File_Descriptor() { return document_fd; }

namespace {

// The "To File:" file at exactly path (never in a folder of that name),
// its content made by write: a regular file is replaced only once it is
// whole, so a failed write leaves the earlier file as it was; a FIFO without
// a reader is a failure, not a hang.
int Write_Output_File(const char *path, bool (*write)(FILE *, const void *), const void *what) {
  if (!path || !*path) return 0;
  Output_File output;
  if (!output.Open(path, Output_File::NEVER_WAIT)) return 0;
  Use_Document_Buffer(output.stream());
  if (!write(output.stream(), what)) return 0;
  return output.Commit() ? 1 : 0;
}

bool Copy_Document(FILE *to, const void *from) {
  return Copy_Whole_File(*static_cast<const int *>(from), to);
}

}  // namespace

int Copy_Tmp_Print_File(const char *path) {
  if (document_fd < 0) return 0;
  return Write_Output_File(path, Copy_Document, &document_fd);
}

int Write_Print_File(const char *path, bool (*write)(FILE *, const void *), const void *what) {
  return Write_Output_File(path, write, what);
}

void Release_Tmp_Print_File() {
  if (document_fd >= 0) close(document_fd);
  document_fd = -1;
  if (lock_fd >= 0) close(lock_fd);  // closing the last descriptor unlocks
  lock_fd = -1;
}
