// The executable's folder joins the end of the command search path, so that
// helpers installed beside reduduv are found without outranking the user's
// own programs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/program_folder.h"

namespace {

TEST(PathWithFolder, AppendsTheFolderOnceAndKeepsTheUsersEntriesFirst) {
  const struct {
    const char *path;  // null: PATH unset
    const char *folder;
    const char *expected;
  } cases[] = {
      {"/usr/bin:/bin", "/opt/r/build", "/usr/bin:/bin:/opt/r/build"},
      {nullptr, "/opt/r/build", "/opt/r/build"},
      // An empty PATH must not become ":folder", which searches the current
      // directory first.
      {"", "/opt/r/build", "/opt/r/build"},
      {"/opt/r/build:/usr/bin", "/opt/r/build", "/opt/r/build:/usr/bin"},
      {"/usr/bin:/opt/r/build", "/opt/r/build", "/usr/bin:/opt/r/build"},
      {"/usr/bin:/opt/r/build/", "/opt/r/build", "/usr/bin:/opt/r/build/"},
      // Entries are whole: a prefix or a longer name is another folder.
      {"/opt/r/build2:/opt/r", "/opt/r/build", "/opt/r/build2:/opt/r:/opt/r/build"},
      // A trailing ':' (the current directory) stays where the user put it.
      {"/usr/bin:", "/opt/r/build", "/usr/bin::/opt/r/build"},
      // A folder that cannot be written as one entry is left out.
      {"/usr/bin", "/opt/a:b", "/usr/bin"},
      {"/usr/bin", "", "/usr/bin"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.path ? c.path : "(unset)") + " + " + c.folder);
    EXPECT_EQ(Path_With_Folder(c.path, c.folder), c.expected);
  }
}

TEST(ProgramFolder, IsTheFolderOfTheRunningTestProgram) {
  std::string folder = Program_Folder();
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(folder) / "test_app"))
      << folder;
}

// Changes PATH for one test and puts the old value back.
class SavedPath : public ::testing::Test {
 protected:
  void SetUp() override {
    const char *path = std::getenv("PATH");
    was_set_ = path != nullptr;
    if (was_set_) saved_ = path;
  }
  void TearDown() override {
    if (was_set_) {
      setenv("PATH", saved_.c_str(), 1);
    } else {
      unsetenv("PATH");
    }
  }

 private:
  bool was_set_ = false;
  std::string saved_;
};

TEST_F(SavedPath, AddingTwiceAppendsTheProgramFolderOnce) {
  setenv("PATH", "/usr/bin:/bin", 1);
  Add_Program_Folder_To_Path();
  Add_Program_Folder_To_Path();
  EXPECT_EQ(std::string(std::getenv("PATH")), "/usr/bin:/bin:" + Program_Folder());
}

TEST_F(SavedPath, AnUnsetPathBecomesTheProgramFolder) {
  unsetenv("PATH");
  Add_Program_Folder_To_Path();
  ASSERT_NE(std::getenv("PATH"), nullptr);
  EXPECT_EQ(std::string(std::getenv("PATH")), Program_Folder());
}

}  // namespace
