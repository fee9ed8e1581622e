// Frame file names, and the removal of old frame files that touches nothing
// else.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "record/frame_files.h"
#include "support/run_process.h"
#include "support/same_text.h"

namespace {

TEST(FrameFiles, NamesAreADotFourDigitsAndPs) {
  char name[FRAME_FILE_NAME_SIZE];
  const struct {
    int k;
    const char *name;
  } cases[] = {{1, ".0001.ps"}, {42, ".0042.ps"}, {499, ".0499.ps"}};
  // Each name made is also put to the recogniser, so the two functions cannot drift apart.
  for (const auto &c : cases) {
    Frame_File_Name(c.k, name);
    EXPECT_STREQ(name, c.name);
    EXPECT_TRUE(Is_Frame_File_Name(name)) << name;
  }
  // Near misses, each wrong in one way or another. The forms with a blank or a minus sign matter
  // because a number parser such as strtol would accept them.
  for (const char *other :
       {".0001.ps.bak", "0001.ps", ".001.ps", ".00001.ps", ".abcd.ps", ".0001.PS", ".0001-ps",
        ".0001.eps", ".vozaderaz", ".000a.ps", "", ". 001.ps", ".-001.ps"})
    EXPECT_FALSE(Is_Frame_File_Name(other)) << other;
  // Any four digits count, not just numbers the cases above produce.
  EXPECT_TRUE(Is_Frame_File_Name(".9999.ps"));
}

TEST(FrameFiles, RemovalDeletesOnlyFrameFiles) {
  TempDir dir;
  const char *frames[] = {".0001.ps", ".0002.ps", ".0499.ps", ".9999.ps"};
  const char *others[] = {".vozaderaz", ".0001.ps.bak", "0001.ps",  ".001.ps",
                          ".abcd.ps",   "movie.mpg",    ".00010.ps"};
  for (const char *name : frames) Write_File(dir / name, "frame");
  for (const char *name : others) Write_File(dir / name, "keep");
  // A folder whose name matches the pattern: the name alone must not decide.
  ASSERT_EQ(mkdir((dir / ".0003.ps").c_str(), 0755), 0);  // not a file: stays

  // The result counts the files removed, so the folder is not among the 4. Nothing left to remove
  // gives 0, an unreadable folder name -1.
  EXPECT_EQ(Remove_Frame_Files(dir.path().c_str()), 4);
  for (const char *name : frames) EXPECT_NE(access((dir / name).c_str(), F_OK), 0) << name;
  for (const char *name : others) EXPECT_SAME_TEXT(Read_File(dir / name), "keep") << name;
  struct stat st;
  EXPECT_EQ(stat((dir / ".0003.ps").c_str(), &st), 0);
  EXPECT_EQ(Remove_Frame_Files(dir.path().c_str()), 0);
  EXPECT_EQ(Remove_Frame_Files((dir / "missing").c_str()), -1);
}

}  // namespace
