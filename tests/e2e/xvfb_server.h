// A virtual X server of the test's own, so tests can choose the screen depth
// and drive the pointer without meeting other tests' windows.
#ifndef REDUDUV_TESTS_E2E_XVFB_SERVER_H
#define REDUDUV_TESTS_E2E_XVFB_SERVER_H

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

class XvfbServer {
 public:
  // Starts "Xvfb :N -screen 0 1280x1024x<depth>". display() is empty when
  // the server is not installed or did not come up. The server does not
  // reset when its last client leaves: a client connecting during a reset
  // (the viewer starting while a short xdotool call ends) would be refused.
  //
  // N is chosen from the process id rather than left to the server
  // (-displayfd alone): servers of tests running side by side would otherwise
  // take turns on the lowest numbers, and a server still shutting down can
  // remove the socket of a new one that took its number.
  //
  // With memory_limit (bytes) the server's address space is limited to it,
  // so that it refuses large requests (a pixmap of gigabytes) as a server
  // short of memory does.
  //
  // shared_memory says what becomes of a client's shared memory segments
  // (MIT-SHM): usable, unknown to the server (no such extension), or
  // refused (the server lives in an IPC namespace of its own, where our
  // segments do not exist, as for a server on another machine; display()
  // is empty when no namespace can be made).
  enum Shared_Memory { SHM_USABLE, SHM_ABSENT, SHM_REFUSED };
  explicit XvfbServer(int depth, long memory_limit = 0, Shared_Memory shared_memory = SHM_USABLE)
      : memory_limit_(memory_limit), shared_memory_(shared_memory) {
    const int base = 200 + static_cast<int>(getpid() % 600) * 10;
    for (int n = base; n < base + 10 && display_.empty(); n++) {
      const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
      if (access(lock.c_str(), F_OK) == 0) continue;
      if (!Start(n, depth)) return;  // no Xvfb at all
    }
  }

  ~XvfbServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }

  XvfbServer(const XvfbServer &) = delete;
  XvfbServer &operator=(const XvfbServer &) = delete;

  const std::string &display() const { return display_; }

 private:
  // False when Xvfb cannot be run.
  bool Start(int number, int depth) {
    int ready[2];
    if (pipe(ready) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      if (memory_limit_ > 0) {
        const rlimit limit = {static_cast<rlim_t>(memory_limit_),
                              static_cast<rlim_t>(memory_limit_)};
        setrlimit(RLIMIT_AS, &limit);
      }
      if (shared_memory_ == SHM_REFUSED && unshare(CLONE_NEWIPC) != 0) _exit(126);
      const std::string display = ":" + std::to_string(number);
      const std::string fd = std::to_string(ready[1]);
      const std::string screen = "1280x1024x" + std::to_string(depth);
      // "-extension MIT-SHM" turns the extension off; otherwise the words
      // end before it.
      const char *no_shm = shared_memory_ == SHM_ABSENT ? "-extension" : nullptr;
      execlp("Xvfb", "Xvfb", display.c_str(), "-displayfd", fd.c_str(), "-screen", "0",
             screen.c_str(), "-nolisten", "tcp", "-noreset", no_shm, "MIT-SHM",
             static_cast<char *>(nullptr));
      _exit(127);
    }
    close(ready[1]);
    if (pid_ > 0) display_ = Read_Display(ready[0]);
    close(ready[0]);
    if (!display_.empty()) return true;
    int status = 0;
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, &status, 0);
    }
    pid_ = -1;
    return !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
  }

  // The server writes its display number and a line feed once it accepts
  // connections; end of file means it failed.
  static std::string Read_Display(int fd) {
    std::string number;
    pollfd p{fd, POLLIN, 0};
    while (poll(&p, 1, 10000) > 0) {
      char c;
      if (read(fd, &c, 1) != 1) return "";
      if (c == '\n') return number.empty() ? "" : ":" + number;
      number += c;
    }
    return "";
  }

  long memory_limit_;
  Shared_Memory shared_memory_;
  pid_t pid_ = -1;
  std::string display_;
};

#endif
