#include "base/file_replacement.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>

namespace {

// The folder part of path with its final slash; empty for a bare name.
std::string Folder_Of(const std::string &path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

uint64_t Random_Bits() {
  uint64_t bits = 0;
  if (getrandom(&bits, sizeof bits, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof bits))
    return bits;
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_nsec) * 0x9E3779B97F4A7C15u ^ static_cast<uint64_t>(getpid())
                                                                        << 32;
}

// Creates a new file named ".reduduv-" and six random characters in folder
// and opens it for writing. The creation is exclusive and follows no link,
// so nothing that was there already (someone's link or file) is written to:
// a name that is taken is simply tried anew. Returns the descriptor, or -1
// with errno set.
int Create_Temporary(const std::string &folder, std::string *name) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; attempt++) {
    uint64_t bits = Random_Bits();
    char suffix[7];
    for (int k = 0; k < 6; k++) {
      suffix[k] = kLetters[bits % 36];
      bits /= 36;
    }
    suffix[6] = '\0';
    *name = folder + ".reduduv-" + suffix;
    const int fd = open(name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

bool File_Replacement::Open(const char *path) {
  Abandon();
  if (!path || !*path) {
    errno = ENOENT;
    return false;
  }
  // What the name stands for now decides whether it may be replaced. A link
  // is not written through: the rename replaces the link itself. But a link
  // that leads to a folder, a device or a FIFO (/dev/stdout, say) is refused
  // as that would be, and stays.
  struct stat st, target;
  bool replaces_file = false;
  if (lstat(path, &st) == 0) {
    if (S_ISLNK(st.st_mode) && stat(path, &target) == 0 && !S_ISREG(target.st_mode)) st = target;
    if (S_ISDIR(st.st_mode)) {
      errno = EISDIR;
      return false;
    }
    if (S_ISREG(st.st_mode)) {
      // A file that could not have been written in place stays as it is.
      if (faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) != 0) return false;
      replaces_file = true;
    } else if (!S_ISLNK(st.st_mode)) {
      errno = EINVAL;  // a device, a FIFO, a socket
      return false;
    }
  } else if (errno != ENOENT) {
    return false;
  }

  const int fd = Create_Temporary(Folder_Of(path), &temporary_);
  if (fd < 0) {
    temporary_.clear();
    return false;
  }
  if (replaces_file) fchmod(fd, st.st_mode & 0777);
  stream_ = fdopen(fd, "wb");
  if (!stream_) {
    const int error = errno;
    close(fd);
    Abandon();
    errno = error;
    return false;
  }
  path_ = path;
  return true;
}

bool File_Replacement::Commit() {
  if (!stream_) return false;
  // The buffered tail is written only by the close, which may fail too.
  bool written = !std::ferror(stream_);
  if (std::fclose(stream_) != 0) written = false;
  stream_ = nullptr;
  if (written && rename(temporary_.c_str(), path_.c_str()) == 0) {
    temporary_.clear();
    return true;
  }
  Abandon();
  return false;
}

void File_Replacement::Abandon() {
  const int error = errno;
  if (stream_) std::fclose(stream_);
  stream_ = nullptr;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
  errno = error;
}
