// The interactive viewer as a background process for end-to-end tests, with
// the helpers that drive it: finding a program on PATH, waiting for a
// condition, and reading pixels from an xwd dump.
#ifndef REDUDUV_TESTS_E2E_INTERACTIVE_VIEWER_H
#define REDUDUV_TESTS_E2E_INTERACTIVE_VIEWER_H

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/run_process.h"

inline std::string Find_Program(const char *name) {
  const char *path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::string candidate = dir + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

// Polls condition every 50 ms for at most seconds; true once it held.
inline bool Eventually(const std::function<bool()> &condition, double seconds = 15.0) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return condition();
}

// The viewer running in the background in directory dir, its output going to
// files there; killed when the object goes.
class Viewer {
 public:
  Viewer(const std::vector<std::string> &args, const TempDir &dir)
      : out_(dir / "stdout"), err_(dir / "stderr") {
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(dir.path().c_str()) != 0) _exit(126);
      if (!freopen(out_.c_str(), "w", stdout) || !freopen(err_.c_str(), "w", stderr)) _exit(126);
      std::vector<char *> argv = {const_cast<char *>(REDUDUV_BINARY)};
      for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
      argv.push_back(nullptr);
      execv(REDUDUV_BINARY, argv.data());
      _exit(127);
    }
  }
  ~Viewer() {
    if (running()) kill(pid_, SIGKILL);
    if (status_ == kRunning) waitpid(pid_, nullptr, 0);
  }
  Viewer(const Viewer &) = delete;
  Viewer &operator=(const Viewer &) = delete;

  pid_t pid() const { return pid_; }
  bool running() {
    if (status_ != kRunning) return false;
    int s = 0;
    if (waitpid(pid_, &s, WNOHANG) != pid_) return true;
    status_ = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    return false;
  }
  int status() const { return status_; }
  std::string out() const { return Read_File(out_); }
  std::string err() const { return Read_File(err_); }

 private:
  static constexpr int kRunning = -1000;
  pid_t pid_ = -1;
  int status_ = kRunning;
  std::string out_, err_;
};

// The pixels of an xwd dump (header fields are big-endian 32-bit words); a
// pixel is returned as its raw bytes, which is enough to compare pixels.
class XwdImage {
 public:
  explicit XwdImage(std::string dump) : dump_(std::move(dump)) {
    if (dump_.size() < 100) return;
    const uint32_t header = Word(0), colors = Word(19);
    width_ = Word(4);
    height_ = Word(5);
    bytes_ = Word(11) / 8;
    line_ = Word(12);
    data_ = header + 12 * size_t(colors);
    if (bytes_ == 0 || dump_.size() < data_ + size_t(line_) * height_) width_ = height_ = 0;
  }
  int width() const { return int(width_); }
  int height() const { return int(height_); }
  std::string Pixel(int x, int y) const {
    return dump_.substr(data_ + size_t(y) * line_ + size_t(x) * bytes_, bytes_);
  }

 private:
  uint32_t Word(int k) const {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(dump_.data()) + 4 * k;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
  }
  std::string dump_;
  uint32_t width_ = 0, height_ = 0, bytes_ = 0, line_ = 0;
  size_t data_ = 0;
};

#endif
