// Frame file names, and the removal of old frame files that touches nothing
// else.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "documents/frame_files.h"
#include "support/file_size_limit.h"
#include "support/run_process.h"
#include "support/same_text.h"

namespace {

TEST(FrameFiles, NamesAreADotFourDigitsAndPs) {
  char name[FRAME_FILE_NAME_SIZE];
  const struct {
    int k;
    const char *name;
  } cases[] = {{1, ".0001.ps"}, {42, ".0042.ps"}, {499, ".0499.ps"}};
  for (const auto &c : cases) {
    Frame_File_Name(c.k, name);
    EXPECT_STREQ(name, c.name);
    EXPECT_TRUE(Is_Frame_File_Name(name)) << name;
  }
  for (const char *other :
       {".0001.ps.bak", "0001.ps", ".001.ps", ".00001.ps", ".abcd.ps", ".0001.PS", ".0001-ps",
        ".0001.eps", ".vozaderaz", ".000a.ps", "", ". 001.ps", ".-001.ps"})
    EXPECT_FALSE(Is_Frame_File_Name(other)) << other;
  EXPECT_TRUE(Is_Frame_File_Name(".9999.ps"));
}

TEST(FrameFiles, PngFramesAreADotFourDigitsAndPng) {
  char name[FRAME_FILE_NAME_SIZE];
  const struct {
    int k;
    const char *name;
  } cases[] = {{1, ".0001.png"}, {42, ".0042.png"}, {499, ".0499.png"}, {9999, ".9999.png"}};
  for (const auto &c : cases) {
    Frame_File_Name(c.k, name, FRAMES_PNG);
    EXPECT_STREQ(name, c.name);
    EXPECT_TRUE(Is_Frame_File_Name(name)) << name;
  }
  for (const char *other : {".0001.png.bak", "0001.png", ".001.png", ".00001.png", ".0001.PNG",
                            ".0001.pn", ".0001.pngs", ".000a.png", ".0001.", ".0001", "."})
    EXPECT_FALSE(Is_Frame_File_Name(other)) << other;
}

TEST(FrameFiles, RemovalDeletesOnlyFrameFiles) {
  TempDir dir;
  // Frames of both formats go, whichever the next save writes.
  const char *frames[] = {".0001.ps", ".0002.ps", ".0499.ps", ".9999.ps", ".0001.png", ".0042.png"};
  const char *others[] = {".vozaderaz", ".0001.ps.bak", "0001.ps",  ".001.ps",   ".abcd.ps",
                          "movie.mpg",  ".00010.ps",    "0001.png", ".0001.PNG", ".0001.png.bak"};
  for (const char *name : frames) Write_File(dir / name, "frame");
  for (const char *name : others) Write_File(dir / name, "keep");
  ASSERT_EQ(mkdir((dir / ".0003.ps").c_str(), 0755), 0);  // not a file: stays

  EXPECT_EQ(Remove_Frame_Files(dir.path().c_str()), 6);
  for (const char *name : frames) EXPECT_NE(access((dir / name).c_str(), F_OK), 0) << name;
  for (const char *name : others) EXPECT_SAME_TEXT(Read_File(dir / name), "keep") << name;
  struct stat st;
  EXPECT_EQ(stat((dir / ".0003.ps").c_str(), &st), 0);
  EXPECT_EQ(Remove_Frame_Files(dir.path().c_str()), 0);
  EXPECT_EQ(Remove_Frame_Files((dir / "missing").c_str()), -1);
}

// What may stand at a frame file's name when a frame is saved, and what the
// save makes of it. The current folder may be one others can write to: a
// link there is replaced by the frame, never written through. A frame that
// cannot be written (a folder in its place, a full disk) leaves no file of
// its own behind, and an older frame file of that name as it was.
struct FrameTarget {
  const char *what;
  const char *link_to;    // a link to this name in another folder stands at the name
  const char *old_frame;  // a file with this content stands at the name
  bool folder;            // a folder stands at the name
  long size_limit;        // bytes a file may have (a disk about full); 0: none
  bool written;           // the frame is written
};

void PrintTo(const FrameTarget &c, std::ostream *os) { *os << c.what; }

class FrameFileWrite : public ::testing::TestWithParam<FrameTarget> {};

TEST_P(FrameFileWrite, ReplacesOnlyWhatItMayAndLeavesNothingBehind) {
  const FrameTarget &c = GetParam();
  TempDir work, elsewhere;
  std::string document;
  for (int k = 0; document.size() < 20000; k++) document += std::to_string(k) + " point\n";
  Write_File(elsewhere / "document.ps", document);
  Write_File(elsewhere / "victim", "keep");
  const std::string frame = work / ".0001.ps";
  if (c.link_to) {
    ASSERT_EQ(symlink((elsewhere / c.link_to).c_str(), frame.c_str()), 0);
  }
  if (c.old_frame) Write_File(frame, c.old_frame);
  if (c.folder) {
    ASSERT_EQ(mkdir(frame.c_str(), 0755), 0);
  }

  int result;
  {
    std::unique_ptr<FileSizeLimit> full;
    if (c.size_limit) full = std::make_unique<FileSizeLimit>(c.size_limit);
    // The frame comes from the descriptor, whole, whatever its position and
    // whatever has become of the document's path since.
    const int document_fd = open((elsewhere / "document.ps").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(document_fd, 0);
    lseek(document_fd, 0, SEEK_END);
    std::filesystem::remove(elsewhere / "document.ps");
    Write_File(elsewhere / "document.ps", "another viewer's document");
    result = Write_Frame_File(document_fd, frame.c_str());
    close(document_fd);
  }
  EXPECT_EQ(result, c.written ? 1 : 0);
  struct stat st;
  ASSERT_EQ(lstat(frame.c_str(), &st) == 0, c.written || c.old_frame || c.folder);
  if (c.written) {
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(Read_File(frame), document);
  } else if (c.old_frame) {
    EXPECT_EQ(Read_File(frame), c.old_frame);
  } else if (c.folder) {
    EXPECT_TRUE(S_ISDIR(st.st_mode));
  }
  EXPECT_EQ(Read_File(elsewhere / "victim"), "keep");
  EXPECT_FALSE(Exists(elsewhere / "missing"));
  int entries = 0;
  for (const auto &entry : std::filesystem::directory_iterator(work.path())) {
    EXPECT_EQ(entry.path().filename(), ".0001.ps") << "left behind";
    entries++;
  }
  EXPECT_LE(entries, 1);
}

INSTANTIATE_TEST_SUITE_P(
    FrameFiles, FrameFileWrite,
    ::testing::Values(FrameTarget{"nothing", nullptr, nullptr, false, 0, true},
                      FrameTarget{"an old frame", nullptr, "old frame", false, 0, true},
                      FrameTarget{"a link to someone's file", "victim", nullptr, false, 0, true},
                      FrameTarget{"a link into nowhere", "missing", nullptr, false, 0, true},
                      FrameTarget{"a folder", nullptr, nullptr, true, 0, false},
                      FrameTarget{"nothing, on a full disk", nullptr, nullptr, false, 4096, false},
                      FrameTarget{"an old frame, on a full disk", nullptr, "old frame", false, 4096,
                                  false}));

}  // namespace
