// The interactive viewer as a background process for end-to-end tests, with
// the helpers that drive it: finding a program on PATH, waiting for a
// condition, reading pixels from an xwd dump, and a fixture that gives each
// test an X server of its own with xdotool and xwd to work on it.
#ifndef REDUDUV_TESTS_E2E_INTERACTIVE_VIEWER_H
#define REDUDUV_TESTS_E2E_INTERACTIVE_VIEWER_H

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "e2e/xvfb_server.h"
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
// files there (standard output, unless closed_stdout, then a pipe whose
// reader has gone); killed when the object goes. program, when given, is
// what starts it (a script that ends by running the viewer in its place).
class Viewer {
 public:
  Viewer(const std::vector<std::string> &args, const TempDir &dir, bool closed_stdout = false)
      : Viewer(REDUDUV_BINARY, args, dir, closed_stdout) {}
  Viewer(const std::string &program, const std::vector<std::string> &args, const TempDir &dir,
         bool closed_stdout = false)
      : out_(dir / "stdout"), err_(dir / "stderr") {
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(dir.path().c_str()) != 0) _exit(126);
      if (!freopen(out_.c_str(), "w", stdout) || !freopen(err_.c_str(), "w", stderr)) _exit(126);
      int ends[2];
      if (closed_stdout && (pipe(ends) != 0 || dup2(ends[1], 1) < 0 || close(ends[0]) != 0))
        _exit(126);
      std::vector<char *> argv = {const_cast<char *>(program.c_str())};
      for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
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

// True when the picture holds pixels of more than one value.
inline bool Has_Drawing(const XwdImage &image) {
  if (image.width() == 0 || image.height() == 0) return false;
  const std::string first = image.Pixel(0, 0);
  for (int y = 0; y < image.height(); y++)
    for (int x = 0; x < image.width(); x++)
      if (image.Pixel(x, y) != first) return true;
  return false;
}

// The stretches [begin, end) of row y whose pixels differ from the one at its
// left end: the items the row of the window shows there. Stretches closer
// than 3 pixels are one; those narrower than min_width are left out.
inline std::vector<std::pair<int, int>> Items_On_Row(const XwdImage &image, int y,
                                                     int min_width = 15) {
  std::vector<std::pair<int, int>> items;
  if (y < 0 || y >= image.height()) return items;
  const std::string background = image.Pixel(0, y);
  for (int x = 0; x < image.width(); x++) {
    if (image.Pixel(x, y) == background) continue;
    if (!items.empty() && x - items.back().second < 3)
      items.back().second = x + 1;
    else
      items.push_back({x, x + 1});
  }
  std::vector<std::pair<int, int>> wide;
  for (const auto &item : items)
    if (item.second - item.first >= min_width) wide.push_back(item);
  return wide;
}

inline int Middle(const std::pair<int, int> &item) { return (item.first + item.second) / 2; }

// The main frame's layout with the default sizes S = 512, W = 550: its width,
// the top edge of the control row's items and a line through them.
constexpr int kFrameWidth = 1092;
constexpr int kControlTop = 512 + 100 + 2;
constexpr int kControlRowY = kControlTop + 12;

// The quit notice's buttons ("Quit" left of "Cancel"): their middles'
// distances from the notice's right edge; both sit 22 pixels above its bottom.
constexpr int kNoticeQuit = 134;
constexpr int kNoticeCancel = 60;

struct Geometry {
  int x = 0, y = 0, w = 0, h = 0;
};

// A test with an X server of its own (24 bits deep unless Depth() says
// otherwise) and the tools that drive the windows on it: xdotool for the
// pointer, the keys and the windows' places, xwd for their pixels. The test
// is skipped when a tool or Xvfb is missing.
class ViewerScreenTest : public ::testing::Test {
 protected:
  std::unique_ptr<XvfbServer> server;
  std::string xdotool, xwd;
  TempDir dir;  // the viewer's working directory

  virtual int Depth() const { return 24; }

  void SetUp() override {
    xdotool = Find_Program("xdotool");
    xwd = Find_Program("xwd");
    if (xdotool.empty() || xwd.empty()) GTEST_SKIP() << "xdotool and xwd are needed";
    server = std::make_unique<XvfbServer>(Depth());
    if (server->display().empty()) GTEST_SKIP() << "Xvfb is not available";
    setenv("DISPLAY", server->display().c_str(), 1);  // for the viewer and the tools
  }

  std::string Xdotool(const std::vector<std::string> &args) {
    return Run_Process(xdotool, args).out;
  }

  std::vector<std::string> Windows(const std::vector<std::string> &search) {
    std::vector<std::string> args = {"search", "--onlyvisible"};
    args.insert(args.end(), search.begin(), search.end());
    std::istringstream ids(Xdotool(args));
    std::vector<std::string> found;
    for (std::string id; ids >> id;) found.push_back(id);
    return found;
  }

  std::vector<std::string> Windows_Of(const Viewer &viewer) {
    return Windows({"--pid", std::to_string(viewer.pid())});
  }

  std::string Window_Named(const std::string &pattern) {
    const std::vector<std::string> found = Windows({"--name", pattern});
    return found.empty() ? "" : found[0];
  }

  // The viewer's visible windows other than the known ones.
  std::string Other_Window(const Viewer &viewer, const std::set<std::string> &known) {
    for (const std::string &w : Windows_Of(viewer))
      if (!known.count(w)) return w;
    return "";
  }

  // The viewer's main window once it shows; empty when the viewer ended or
  // never showed it.
  std::string Main_Window(Viewer &viewer) {
    std::string frame;
    Eventually([&] {
      frame = Window_Named("^reduduv v1\\.00$");
      return !frame.empty() || !viewer.running();
    });
    return frame;
  }

  // The canvas: the viewer's window of the default size S = 512.
  std::string Canvas(const Viewer &viewer, const std::string &frame) {
    for (const std::string &w : Windows_Of(viewer)) {
      const Geometry g = Geometry_Of(w);
      if (w != frame && g.w == 512 && g.h == 512) return w;
    }
    return "";
  }

  Geometry Geometry_Of(const std::string &window) {
    std::istringstream shell(Xdotool({"getwindowgeometry", "--shell", window}));
    Geometry g;
    for (std::string line; std::getline(shell, line);) {
      const size_t eq = line.find('=');
      if (eq == std::string::npos) continue;
      const std::string key = line.substr(0, eq);
      const int value = std::atoi(line.c_str() + eq + 1);
      if (key == "X") g.x = value;
      if (key == "Y") g.y = value;
      if (key == "WIDTH") g.w = value;
      if (key == "HEIGHT") g.h = value;
    }
    return g;
  }

  // The window's pixels as xwd dumps them: two dumps of the same window are
  // equal when its picture is.
  std::string Dump(const std::string &window) {
    return Run_Process(xwd, {"-silent", "-id", window}).out;
  }

  XwdImage Picture(const std::string &window) { return XwdImage(Dump(window)); }

  void Click(const std::string &window, int x, int y) {
    Xdotool({"mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1"});
  }

  // Presses "Quit" (the control row's last item) and returns the notice that
  // asks to confirm: the viewer's window other than the known ones; empty
  // when none showed.
  std::string Open_Quit_Notice(const Viewer &viewer, const std::string &frame,
                               const std::set<std::string> &known) {
    Click(frame, kFrameWidth - 30, kControlRowY);
    std::string notice;
    Eventually([&] { return !(notice = Other_Window(viewer, known)).empty(); });
    return notice;
  }

  // button: kNoticeQuit or kNoticeCancel.
  void Click_Notice(const std::string &notice, int button) {
    const Geometry g = Geometry_Of(notice);
    Click(notice, g.w - button, g.h - 22);
  }
};

#endif
