// Commands run through the shell while the caller watches.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "documents/command_runner.h"
#include "support/run_process.h"

namespace {

// The watched form runs the command as the shell does and gives the same
// result; the watcher is called while the command runs, as often as it
// likes, and the command's end is noticed without it.
TEST(RunShellCommandWatched, GivesTheShellsResultAndCallsTheWatcherMeanwhile) {
  TempDir dir;
  const struct {
    std::string command;
    int result;
  } cases[] = {{"exit 0", 0},
               {"exit 7", 7},
               {"no-such-command-anywhere", SHELL_COMMAND_NOT_FOUND},
               {"kill -TERM $$", 128 + 15},
               {"printf '%s' \"a b\" > " + dir / "out", 0}};
  for (const auto &c : cases) {
    int calls = 0;
    const int result = Run_Shell_Command_Watched(
        c.command.c_str(), [](void *n) { ++*static_cast<int *>(n); }, &calls);
    EXPECT_EQ(result, c.result) << c.command;
    EXPECT_EQ(result, Run_Shell_Command(c.command.c_str())) << c.command;
  }
  EXPECT_EQ(Read_File(dir / "out"), "a b");

  // A command that ends only once the watcher has run: it ran while the
  // command did.
  struct Watch {
    std::string go;
    int calls = 0;
  } watch{dir / "go"};
  const std::string waits = "while [ ! -e '" + watch.go + "' ]; do sleep 0.01; done; exit 5";
  const int result = Run_Shell_Command_Watched(
      waits.c_str(),
      [](void *data) {
        Watch &w = *static_cast<Watch *>(data);
        if (w.calls++ == 0) Write_File(w.go, "");
        usleep(1000);
      },
      &watch);
  EXPECT_EQ(result, 5);
  EXPECT_GE(watch.calls, 1);
}

}  // namespace
