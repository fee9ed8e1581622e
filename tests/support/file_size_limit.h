// A full disk, as far as one process sees it: while the object lives, writes
// that would make a regular file longer than the limit fail (EFBIG). The soft
// file size limit is lowered and SIGXFSZ, which would otherwise end the
// process, is ignored; both are restored afterwards. Programs started
// meanwhile inherit both. Keep the scope small: it holds for every file the
// process writes, the test framework's own included.
#ifndef REDUDUV_TESTS_SUPPORT_FILE_SIZE_LIMIT_H
#define REDUDUV_TESTS_SUPPORT_FILE_SIZE_LIMIT_H

#include <signal.h>
#include <sys/resource.h>

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_limit_);
    saved_handler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_limit_;
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_limit_);
    signal(SIGXFSZ, saved_handler_);
  }
  FileSizeLimit(const FileSizeLimit &) = delete;
  FileSizeLimit &operator=(const FileSizeLimit &) = delete;

 private:
  rlimit saved_limit_;
  sighandler_t saved_handler_;
};

#endif
