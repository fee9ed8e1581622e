#include "base/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

bool Same_File(const struct stat &a, int fd) {
  struct stat b;
  return fstat(fd, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether what path leads to is written in place: anything that exists and
// is neither a regular file nor a folder (a FIFO, a device, a socket), and
// this process's own standard output or error whatever they are, which a
// rename would only take the name of.
bool Written_Directly(const char *path) {
  struct stat target;
  if (stat(path, &target) != 0) return false;
  if (Same_File(target, STDOUT_FILENO) || Same_File(target, STDERR_FILENO)) return true;
  return !S_ISREG(target.st_mode) && !S_ISDIR(target.st_mode);
}

FILE *Open_Directly(const char *path, Output_File::Waiting waiting) {
  int flags = O_WRONLY | O_CLOEXEC;
  if (waiting == Output_File::NEVER_WAIT) flags |= O_NONBLOCK;
  const int fd = open(path, flags);
  if (fd < 0) return nullptr;
  // Once open, writes wait for a slow reader rather than fail.
  if (waiting == Output_File::NEVER_WAIT) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FILE *stream = fdopen(fd, "wb");
  if (!stream) close(fd);
  return stream;
}

}  // namespace

bool Output_File::Open(const char *path, Waiting waiting) {
  Abandon();
  if (path && *path && Written_Directly(path)) {
    direct_ = Open_Directly(path, waiting);
    return direct_ != nullptr;
  }
  return replacement_.Open(path);
}

FILE *Output_File::stream() const { return direct_ ? direct_ : replacement_.stream(); }

bool Output_File::Commit() {
  if (!direct_) return replacement_.Commit();
  bool written = !std::ferror(direct_);
  if (std::fclose(direct_) != 0) written = false;
  direct_ = nullptr;
  return written;
}

void Output_File::Abandon() {
  if (direct_) std::fclose(direct_);
  direct_ = nullptr;
  replacement_.Abandon();
}
