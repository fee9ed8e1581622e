// Copies made without a shell: the name is the target whatever it holds, and
// a target that cannot be written is a failure.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "print/command_runner.h"
#include "support/run_process.h"
#include "support/same_text.h"

namespace {

TEST(CopyFile, CopiesToExactlyTheNameGivenOrFails) {
  TempDir dir;
  const std::string from = dir / "from.ps";
  Write_File(from, "%!PS\n");
  const std::string odd = dir / "-n; $(touch pwned) 'a'.ps";
  EXPECT_EQ(Copy_File(from.c_str(), odd.c_str()), 1);
  EXPECT_SAME_TEXT(Read_File(odd), "%!PS\n");
  EXPECT_NE(access((dir / "pwned").c_str(), F_OK), 0);

  // A folder of that name is not a place to copy into.
  const std::string folder = dir / ".0002.ps";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  EXPECT_EQ(Copy_File(from.c_str(), folder.c_str()), 0);
  EXPECT_NE(access((folder + "/from.ps").c_str(), F_OK), 0);

  EXPECT_EQ(Copy_File((dir / "missing.ps").c_str(), (dir / "b.ps").c_str()), 0);
  EXPECT_EQ(Copy_File(from.c_str(), (dir / "no/such/folder.ps").c_str()), 0);
}

}  // namespace
