// Copies made without a shell: the name is the target whatever it holds, and
// a target that cannot be written is a failure.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "print/command_runner.h"
#include "support/run_process.h"

namespace {

TEST(CopyFile, CopiesToExactlyTheNameGivenOrFails) {
  TempDir dir;
  const std::string from = dir / "from.ps";
  Write_File(from, "%!PS\n");
  const std::string odd = dir / "-n; $(touch pwned) 'a'.ps";
  EXPECT_EQ(Copy_File(from.c_str(), odd.c_str()), 1);
  EXPECT_EQ(Read_File(odd), "%!PS\n");
  EXPECT_NE(access((dir / "pwned").c_str(), F_OK), 0);

  // A folder of that name is not a place to copy into.
  const std::string folder = dir / ".0002.ps";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  EXPECT_EQ(Copy_File(from.c_str(), folder.c_str()), 0);
  EXPECT_NE(access((folder + "/from.ps").c_str(), F_OK), 0);

  EXPECT_EQ(Copy_File((dir / "missing.ps").c_str(), (dir / "b.ps").c_str()), 0);
  EXPECT_EQ(Copy_File(from.c_str(), (dir / "no/such/folder.ps").c_str()), 0);
}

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
