// Standard output or error may be a pipe whose reader has gone
// (reduduv a.hqm | head -c 5): writing to it must never end the viewer. The
// interactive viewer rings its bell on standard output with every log line;
// a batch run reports on standard error. Both go on, and the exit status
// says what happened.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "e2e/interactive_viewer.h"
#include "support/hqm_fixtures.h"
#include "support/run_process.h"

namespace {

// Runs the viewer in dir with standard error a pipe whose reader has gone;
// returns its exit status, 128 + the signal when a signal ended it.
int Run_With_Closed_Stderr(const std::vector<std::string> &args, const TempDir &dir) {
  const pid_t pid = fork();
  if (pid == 0) {
    int ends[2];
    const int null = open("/dev/null", O_RDWR);
    if (chdir(dir.path().c_str()) != 0 || null < 0 || pipe(ends) != 0) _exit(126);
    close(ends[0]);
    dup2(null, 0);
    dup2(null, 1);
    dup2(ends[1], 2);
    std::vector<char *> argv = {const_cast<char *>(REDUDUV_BINARY)};
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execv(REDUDUV_BINARY, argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

struct BatchCase {
  std::string output;
  int status;
  bool written;
};

void PrintTo(const BatchCase &c, std::ostream *os) { *os << c.output; }

class BatchWithClosedStderr : public ::testing::TestWithParam<BatchCase> {};

TEST_P(BatchWithClosedStderr, StillWritesTheDocumentAndSaysHowItWent) {
  TempDir dir;
  Write_File(dir / "a.hqm", EXAMPLE_HQM);
  EXPECT_EQ(Run_With_Closed_Stderr({"-p", GetParam().output, "a.hqm"}, dir), GetParam().status);
  EXPECT_EQ(Read_File(dir / GetParam().output).find("%%Trailer") != std::string::npos,
            GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(ClosedPipe, BatchWithClosedStderr,
                         ::testing::Values(BatchCase{"out.eps", 0, true},
                                           BatchCase{"no/such/folder/out.eps", 255, false}));

TEST_F(ViewerScreenTest, ClosedStandardOutputDoesNotEndTheSession) {
  Viewer viewer({std::string(REDUDUV_SOURCE_DIR) + "/examples/intensity.hqm"}, dir, true);
  const std::string frame = Main_Window(viewer);
  ASSERT_FALSE(frame.empty()) << "no main window; stderr: " << viewer.err();
  const std::string canvas = Canvas(viewer, frame);
  ASSERT_FALSE(canvas.empty()) << "no canvas window";
  // The first drawing comes after the start-up's log lines and their bells.
  ASSERT_TRUE(Eventually([&] { return Has_Drawing(XwdImage(Dump(canvas))); }));
  EXPECT_TRUE(viewer.running());

  const std::string notice = Open_Quit_Notice(viewer, frame, {frame, canvas});
  ASSERT_FALSE(notice.empty()) << "\"Quit\" did not ask";
  Click_Notice(notice, kNoticeQuit);
  ASSERT_TRUE(Eventually([&] { return !viewer.running(); })) << "Quit did not end the viewer";
  EXPECT_EQ(viewer.status(), 0);
  EXPECT_EQ(viewer.err(), "");
}

}  // namespace
