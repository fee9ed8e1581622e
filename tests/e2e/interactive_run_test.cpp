// The interactive viewer driven as a person drives it: the real binary on a
// virtual X server of the test's own (TrueColor and 8-bit PseudoColor), with
// pointer and keys from xdotool and the canvas read back with xwd. It picks
// 3D in the "View Mode:" choice, orbits with a left drag, is hidden and
// shown again, and quits through the notice (after one "Cancel").
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/xvfb_server.h"
#include "support/run_process.h"

namespace {

// The frame's layout with the default sizes S = 512, W = 550.
constexpr int kFrameWidth = 1092;
constexpr int kControlRowY = 512 + 100 + 15;  // middle of the control row

std::string Find_Program(const char *name) {
  const char *path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::string candidate = dir + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

// Polls condition every 50 ms for at most seconds; true once it held.
bool Eventually(const std::function<bool()> &condition, double seconds = 15.0) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return condition();
}

// The viewer running in the background, its output going to files.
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

struct Geometry {
  int x = 0, y = 0, w = 0, h = 0;
};

class InteractiveRun : public ::testing::TestWithParam<int> {
 protected:
  std::unique_ptr<XvfbServer> server;
  std::string xdotool, xwd;
  TempDir dir;

  void SetUp() override {
    xdotool = Find_Program("xdotool");
    xwd = Find_Program("xwd");
    if (xdotool.empty() || xwd.empty()) GTEST_SKIP() << "xdotool and xwd are needed";
    server = std::make_unique<XvfbServer>(GetParam());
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

  // The viewer's windows other than the frame and the canvas: the notice.
  std::string Notice(pid_t pid, const std::string &frame, const std::string &canvas) {
    for (const std::string &w : Windows({"--pid", std::to_string(pid)}))
      if (w != frame && w != canvas) return w;
    return "";
  }

  // The canvas window's pixels as xwd dumps them (same window, same header).
  std::string Canvas_Picture(const std::string &canvas) {
    return Run_Process(xwd, {"-silent", "-id", canvas}).out;
  }

  void Click(const std::string &window, int x, int y) {
    Xdotool({"mousemove", "--window", window, std::to_string(x), std::to_string(y), "click", "1"});
  }
};

// True when the dump holds pixels of more than one value (xwd's header
// fields are big-endian 32-bit words).
bool Has_Drawing(const std::string &dump) {
  auto word = [&](int k) {
    const unsigned char *p = reinterpret_cast<const unsigned char *>(dump.data()) + 4 * k;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
  };
  if (dump.size() < 100) return false;
  const uint32_t header = word(0), bits = word(11), line = word(12), colors = word(19);
  const uint32_t width = word(4), height = word(5);
  const size_t data = header + 12 * size_t(colors), bytes = bits / 8;
  if (bytes == 0 || dump.size() < data + size_t(line) * height) return false;
  const std::string first = dump.substr(data, bytes);
  for (uint32_t y = 0; y < height; y++)
    for (uint32_t x = 0; x < width; x++)
      if (dump.compare(data + y * line + x * bytes, bytes, first) != 0) return true;
  return false;
}

TEST_P(InteractiveRun, ChooseOrbitExposeAndQuit) {
  Viewer viewer({std::string(REDUDUV_SOURCE_DIR) + "/examples/surface.hqm"}, dir);

  std::string frame, canvas;
  ASSERT_TRUE(Eventually([&] {
    const std::vector<std::string> found = Windows({"--name", "^reduduv v1\\.00$"});
    if (!found.empty()) frame = found[0];
    return !frame.empty() || !viewer.running();
  }));
  ASSERT_FALSE(frame.empty()) << "no main window; stderr: " << viewer.err();
  for (const std::string &w : Windows({"--pid", std::to_string(viewer.pid())})) {
    const Geometry g = Geometry_Of(w);
    if (w != frame && g.w == 512 && g.h == 512) canvas = w;
  }
  ASSERT_FALSE(canvas.empty()) << "no canvas window";

  // The first drawing, in 2.5D.
  std::string picture;
  ASSERT_TRUE(Eventually([&] { return Has_Drawing(picture = Canvas_Picture(canvas)); }));

  // "View Mode:" -> "3D": open the choice's list and take the entry below
  // the current "2.5D".
  const size_t windows_before = Windows({"--pid", std::to_string(viewer.pid())}).size();
  Click(frame, 110, kControlRowY);
  ASSERT_TRUE(Eventually([&] {
    return Windows({"--pid", std::to_string(viewer.pid())}).size() > windows_before;
  })) << "the choice's list did not open";
  Xdotool({"key", "Down", "Return"});
  std::string in_3d;
  ASSERT_TRUE(Eventually([&] { return (in_3d = Canvas_Picture(canvas)) != picture; }))
      << "the 3D view was not drawn";

  // A left drag orbits the camera: the picture changes.
  ASSERT_TRUE(Eventually([&] { return Canvas_Picture(canvas) == in_3d; }, 2.0));
  Xdotool({"mousemove", "--window", canvas, "256", "256", "mousedown", "1"});
  for (int step = 1; step <= 4; step++)
    Xdotool({"mousemove", "--window", canvas, std::to_string(256 + 15 * step),
             std::to_string(256 + 5 * step)});
  Xdotool({"mouseup", "1"});
  std::string orbited;
  ASSERT_TRUE(Eventually([&] { return (orbited = Canvas_Picture(canvas)) != in_3d; }))
      << "the drag did not move the camera";
  ASSERT_TRUE(Eventually([&] {
    const std::string now = Canvas_Picture(canvas);
    const bool settled = now == orbited;
    orbited = now;
    return settled;
  }));

  // Off the screen and back: the canvas shows the same picture again.
  Xdotool({"windowmove", frame, "-1200", "50"});
  Xdotool({"windowmove", frame, "50", "50"});
  EXPECT_TRUE(Eventually([&] { return Canvas_Picture(canvas) == orbited; }));

  // "Quit": "Cancel" keeps the viewer, "Quit" ends it with status 0.
  std::string notice;
  Click(frame, kFrameWidth - 30, kControlRowY);
  ASSERT_TRUE(Eventually([&] { return !(notice = Notice(viewer.pid(), frame, canvas)).empty(); }));
  Geometry g = Geometry_Of(notice);
  Xdotool({"mousemove", std::to_string(g.x + g.w - 60), std::to_string(g.y + g.h - 22), "click",
           "1"});
  ASSERT_TRUE(Eventually([&] { return Notice(viewer.pid(), frame, canvas).empty(); }));
  EXPECT_TRUE(viewer.running()) << "Cancel must not quit";
  EXPECT_EQ(Canvas_Picture(canvas), orbited);

  Click(frame, kFrameWidth - 30, kControlRowY);
  ASSERT_TRUE(Eventually([&] { return !(notice = Notice(viewer.pid(), frame, canvas)).empty(); }));
  g = Geometry_Of(notice);
  Xdotool({"mousemove", std::to_string(g.x + g.w - 134), std::to_string(g.y + g.h - 22),
           "click", "1"});
  ASSERT_TRUE(Eventually([&] { return !viewer.running(); })) << "Quit did not end the viewer";
  EXPECT_EQ(viewer.status(), 0);
  EXPECT_EQ(viewer.err(), "");
  // One bell per log line and nothing else on standard output.
  const std::string out = viewer.out();
  EXPECT_GE(out.size(), 2u);
  EXPECT_EQ(out.find_first_not_of('\a'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Screens, InteractiveRun, ::testing::Values(24, 8),
                         [](const ::testing::TestParamInfo<int> &info) {
                           return info.param == 8 ? std::string("PseudoColor8")
                                                  : std::string("TrueColor24");
                         });

}  // namespace
