// Tests that print, preview or export share one fixed temporary document
// path, and CTest runs test cases as parallel processes: each such test holds
// this lock (an flock on a file beside the path) for its whole run. The lock
// goes with the process, so a crashed test cannot leave it held.
#ifndef REDUDUV_TESTS_GUI_TMP_PRINT_FILE_LOCK_H
#define REDUDUV_TESTS_GUI_TMP_PRINT_FILE_LOCK_H

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

class TmpPrintFileLock {
 public:
  TmpPrintFileLock()
      : fd_(open("/tmp/hqm_tmp_print_file.test-lock", O_RDONLY | O_CREAT | O_CLOEXEC, 0666)) {
    if (fd_ >= 0) flock(fd_, LOCK_EX);
  }
  ~TmpPrintFileLock() {
    if (fd_ >= 0) close(fd_);
  }
  TmpPrintFileLock(const TmpPrintFileLock &) = delete;
  TmpPrintFileLock &operator=(const TmpPrintFileLock &) = delete;

 private:
  int fd_;
};

#endif
