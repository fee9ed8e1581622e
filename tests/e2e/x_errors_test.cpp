// X errors seen from outside: the real viewer on an X server of the test's
// own. A request the server refuses is reported in the viewer's words and
// the session goes on (a main window that another client destroyed); a
// canvas picture the server cannot make ends the start with one line and
// status -1 (255), and so does the loss of the connection.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/interactive_viewer.h"
#include "e2e/xvfb_server.h"
#include "support/run_process.h"

// After GoogleTest: the X headers define macros that clash with its names.
#include <X11/Xlib.h>

namespace {

const int FAILURE = 255;

std::string Example(const char *name) {
  return std::string(REDUDUV_SOURCE_DIR) + "/examples/" + name;
}

// Every line of text is one of the viewer's reports of a failed request.
bool Only_Reported_X_Errors(const std::string &text) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("REDUDUV error: X error ", 0) != 0 || !Ends_With(line, "; going on"))
      return false;
  return true;
}

using XErrors = ViewerScreenTest;

// Another client destroys the main window: the toolkit takes it for a close,
// so the viewer asks whether to quit; "Cancel" brings the window back with
// its picture, and the session goes on to a normal "Quit".
TEST_F(XErrors, MainWindowDestroyedFromOutsideIsNotTheEnd) {
  Viewer viewer({Example("intensity.hqm")}, dir);
  std::string frame = Main_Window(viewer);
  ASSERT_FALSE(frame.empty()) << "no main window; stderr: " << viewer.err();
  std::string canvas = Canvas(viewer, frame);
  ASSERT_FALSE(canvas.empty()) << "no canvas window";
  ASSERT_TRUE(Eventually([&] { return Has_Drawing(XwdImage(Dump(canvas))); }));

  Display *other = XOpenDisplay(server->display().c_str());
  ASSERT_NE(other, nullptr);
  XDestroyWindow(other, std::strtoul(frame.c_str(), nullptr, 10));
  XCloseDisplay(other);

  std::string notice;
  ASSERT_TRUE(Eventually([&] {
    return !(notice = Other_Window(viewer, {frame, canvas})).empty();
  })) << "no notice; status "
      << viewer.status() << ", stderr: " << viewer.err();
  Click_Notice(notice, kNoticeCancel);
  ASSERT_TRUE(Eventually([&] {
    frame = Window_Named("^reduduv v1\\.00$");
    return !frame.empty() || !viewer.running();
  }));
  ASSERT_TRUE(viewer.running()) << viewer.err();
  canvas = Canvas(viewer, frame);
  ASSERT_FALSE(canvas.empty()) << "no canvas window again";
  EXPECT_TRUE(Eventually([&] { return Has_Drawing(XwdImage(Dump(canvas))); }));

  notice = Open_Quit_Notice(viewer, frame, {frame, canvas});
  ASSERT_FALSE(notice.empty()) << "\"Quit\" did not ask";
  Click_Notice(notice, kNoticeQuit);
  ASSERT_TRUE(Eventually([&] { return !viewer.running(); })) << "Quit did not end the viewer";
  EXPECT_EQ(viewer.status(), 0);
  EXPECT_TRUE(Only_Reported_X_Errors(viewer.err())) << viewer.err();
}

// The server goes away under the viewer (here: its client is killed).
TEST_F(XErrors, LostConnectionEndsWithOneLine) {
  Viewer viewer({Example("intensity.hqm")}, dir);
  const std::string frame = Main_Window(viewer);
  ASSERT_FALSE(frame.empty()) << "no main window; stderr: " << viewer.err();
  Xdotool({"windowkill", frame});
  ASSERT_TRUE(Eventually([&] { return !viewer.running(); })) << "the viewer did not end";
  EXPECT_EQ(viewer.status(), FAILURE);
  EXPECT_EQ(viewer.err(),
            "REDUDUV error: lost the connection to the X display '" + server->display() + "'\n");
}

// A server with 1.5 GB of address space cannot make the 4 GB picture of a
// 32767-pixel canvas.
TEST(XErrorsAtStart, CanvasPictureTheServerCannotMakeIsOneLineAndStatusMinusOne) {
  XvfbServer server(24, 1536L << 20);
  if (server.display().empty()) GTEST_SKIP() << "Xvfb is not available";
  const char *saved = std::getenv("DISPLAY");
  const std::string old_display = saved ? saved : "";
  setenv("DISPLAY", server.display().c_str(), 1);
  ProcessResult r = Run_Reduduv({"-d", "32767", Example("intensity.hqm")});
  if (saved)
    setenv("DISPLAY", old_display.c_str(), 1);
  else
    unsetenv("DISPLAY");
  EXPECT_EQ(r.status, FAILURE);
  EXPECT_EQ(r.err,
            "REDUDUV error: the X server can't make the canvas picture of 32767 x 32767 pixels; "
            "try a smaller -d\n");
  EXPECT_EQ(r.out, "");
}

}  // namespace
