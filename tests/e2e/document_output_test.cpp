// Documents written to the names users give: batch documents and
// reduduv-import's -o file replace a regular file only once they are whole
// (a full disk leaves the older document, runs writing one name at once
// leave one whole document), while devices, FIFOs and standard output are
// written directly and never removed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/file_size_limit.h"
#include "support/hqm_fixtures.h"
#include "support/run_process.h"

namespace {

const int FAILURE = 255;

// A dataset of n points on a line: its documents grow with n.
std::string Line_Of_Points(int n) {
  std::string hqm =
      "HQM 1.0\nLayout\n  Dimensions = 3\n"
      "    Axis: x Position Integer [0 99999] [0 " +
      std::to_string(n - 1) +
      "]\n"
      "    Axis: y Position Integer [0 96] [0 96]\n"
      "    Axis: z Intensity Integer [0 255] [0 255]\n"
      "  End Dimensions\nEnd Layout\nData (" +
      std::to_string(n) + " Records)\n";
  for (int k = 0; k < n; k++)
    hqm += std::to_string(k) + " " + std::to_string(k % 97) + " " + std::to_string(k % 256) + "\n";
  return hqm + "End Data\n";
}

class DocumentOutput : public ::testing::Test {
 protected:
  void SetUp() override { Write_File(dir / "a.hqm", EXAMPLE_HQM); }
  ProcessResult Reduduv(const std::vector<std::string> &args) {
    return Run_Reduduv(args, "", dir.path());
  }
  ProcessResult Import(const std::vector<std::string> &args) {
    return Run_Process(REDUDUV_IMPORT_BINARY, args, "", dir.path());
  }
  ProcessResult Shell(const std::string &script) {
    return Run_Process("/bin/sh", {"-c", script}, "", dir.path());
  }
  // The names in the folder that a write left behind beside its document.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(dir.path())) {
      const std::string name = entry.path().filename();
      if (name.rfind(".reduduv-", 0) == 0) names.push_back(name);
    }
    return names;
  }
  // A private device node that refuses every write as a full disk does,
  // as /dev/full; false where nodes cannot be made (no privilege).
  bool Make_Full_Device(const std::string &path) {
    return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
  }
  TempDir dir;
};

bool Is_Char_Device(const std::string &path, bool follow) {
  struct stat st;
  return (follow ? stat(path.c_str(), &st) : lstat(path.c_str(), &st)) == 0 && S_ISCHR(st.st_mode);
}

// A write that fails part way (a full disk) leaves the older document and
// nothing of its own: for every format of batch documents and for an
// imported dataset.
TEST_F(DocumentOutput, AFailedWriteLeavesTheOlderDocument) {
  Write_File(dir / "many.hqm", Line_Of_Points(20000));
  const struct {
    const char *program, *name;
  } cases[] = {{"reduduv", "old.eps"},
               {"reduduv", "old.pdf"},
               {"reduduv", "old.svg"},
               {"reduduv", "old.png"},
               {"reduduv-import", "old.hqm"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string older(3000, 'o');
    Write_File(dir / c.name, older);
    ProcessResult r;
    {
      FileSizeLimit full(4096);
      r = std::string(c.program) == "reduduv" ? Reduduv({"-d", "1024", "-p", c.name, "many.hqm"})
                                              : Import({"many.hqm", "-o", c.name});
    }
    EXPECT_EQ(r.status, FAILURE) << r.err;
    EXPECT_NE(r.err.find(std::string("failed writing ") + c.name), std::string::npos) << r.err;
    EXPECT_EQ(Read_File(dir / c.name), older);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
  }
}

// Runs writing documents of different datasets to one name at once leave
// the whole document of one of them, never pieces of several.
TEST_F(DocumentOutput, RunsWritingOneNameAtOnceLeaveOneWholeDocument) {
  const int runs = 24;
  std::string script;
  for (int k = 0; k < runs; k++) {
    Write_File(dir / ("d" + std::to_string(k) + ".hqm"), Line_Of_Points(3000 + 500 * k));
    const std::string data = " d" + std::to_string(k) + ".hqm";
    script += "(" + std::string(REDUDUV_BINARY) + " -p own" + std::to_string(k) + ".eps" + data +
              " && " + REDUDUV_BINARY + " -p same.eps" + data + ") 2>/dev/null &\n";
  }
  script += "wait\n";
  ASSERT_EQ(Shell(script).status, 0);
  const std::string same = Read_File(dir / "same.eps");
  bool whole = false;
  for (int k = 0; k < runs && !whole; k++)
    whole = same == Read_File(dir / ("own" + std::to_string(k) + ".eps"));
  EXPECT_TRUE(whole) << same.size() << " bytes that are no run's document";
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

// A device node, or a link to one, is written in place and stays whatever
// the write did. The node itself is a private copy of /dev/full (a write
// that removed it must not take the system's); the links lead to that copy
// or, without the privilege to make one, to /dev/full.
TEST_F(DocumentOutput, DevicesAndLinksToThemAreWrittenInPlaceAndKept) {
  const bool own_node = Make_Full_Device(dir / "full");
  const std::string device = own_node ? "full" : "/dev/full";
  if (!Is_Char_Device(device[0] == '/' ? device : dir / device, true))
    GTEST_SKIP() << "no device that refuses writes";
  ASSERT_EQ(symlink(device.c_str(), (dir / "link.hqm").c_str()), 0);
  ASSERT_EQ(symlink(device.c_str(), (dir / "link.eps").c_str()), 0);
  const struct {
    std::vector<std::string> command;
    const char *name, *message;
    bool needs_own_node;
  } cases[] = {
      {{REDUDUV_IMPORT_BINARY, "a.hqm", "-o", "full"},
       "full",
       "reduduv-import: failed writing full\n",
       true},
      {{REDUDUV_IMPORT_BINARY, "a.hqm", "-o", "link.hqm"},
       "link.hqm",
       "reduduv-import: failed writing link.hqm\n",
       false},
      {{REDUDUV_BINARY, "-p", "full", "a.hqm"}, "full", "BATCH ERROR: failed writing full\n", true},
      {{REDUDUV_BINARY, "-p", "link.eps", "a.hqm"},
       "link.eps",
       "BATCH ERROR: failed writing link.eps\n",
       false},
  };
  for (const auto &c : cases) {
    if (c.needs_own_node && !own_node) continue;
    SCOPED_TRACE(c.name);
    const std::vector<std::string> args(c.command.begin() + 1, c.command.end());
    const ProcessResult r = Run_Process(c.command[0], args, "", dir.path());
    EXPECT_EQ(r.status, FAILURE);
    EXPECT_TRUE(Ends_With(r.err, c.message)) << r.err;
    if (own_node) {
      EXPECT_TRUE(Is_Char_Device(dir / "full", false)) << "the node is gone";
    }
    EXPECT_TRUE(Is_Char_Device(dir / c.name, true)) << "the name no longer leads to the device";
  }
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

// A FIFO gets the document as it is written, and standard output named by a
// link gets it where standard output goes: neither is replaced by a file.
TEST_F(DocumentOutput, FifosAndStandardOutputAreWrittenDirectly) {
  ASSERT_EQ(mkfifo((dir / "fifo.eps").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((dir / "fifo.hqm").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/proc/self/fd/1", (dir / "stdout.eps").c_str()), 0);
  const std::string reduduv = REDUDUV_BINARY, import = REDUDUV_IMPORT_BINARY;
  const ProcessResult r =
      Shell("cat fifo.eps > from-fifo.eps & " + reduduv +
            " -p fifo.eps a.hqm 2>/dev/null && wait && "
            "cat fifo.hqm > from-fifo.hqm & " +
            import + " a.hqm -o fifo.hqm && wait && " + reduduv +
            " -p stdout.eps a.hqm > from-stdout.eps 2>/dev/null && " + reduduv +
            " -p plain.eps a.hqm 2>/dev/null && " + import + " a.hqm -o plain.hqm");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string plain = Read_File(dir / "plain.eps");
  ASSERT_NE(plain.find("%%Trailer"), std::string::npos);
  EXPECT_EQ(Read_File(dir / "from-fifo.eps"), plain);
  EXPECT_EQ(Read_File(dir / "from-stdout.eps"), plain);
  EXPECT_EQ(Read_File(dir / "from-fifo.hqm"), Read_File(dir / "plain.hqm"));
  struct stat st;
  ASSERT_EQ(lstat((dir / "fifo.eps").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  ASSERT_EQ(lstat((dir / "stdout.eps").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

// A PNG side beyond the writer's 16-bit limit is refused with one line
// before anything is written: an older picture of that name stays.
TEST_F(DocumentOutput, APngSideBeyondTheLimitIsRefusedBeforeWriting) {
  const struct {
    const char *size, *scale;
    long side;
  } cases[] = {{"2048", "16", 32768}, {"32767", "2", 65534}, {"3000", "11", 33000}};
  Write_File(dir / "old.png", "an older picture");
  for (const auto &c : cases) {
    SCOPED_TRACE(c.side);
    const ProcessResult r = Reduduv({"-d", c.size, "--scale", c.scale, "-p", "big.png", "a.hqm"});
    EXPECT_EQ(r.status, FAILURE);
    EXPECT_TRUE(Ends_With(r.err, "BATCH ERROR: a PNG side of " + std::to_string(c.side) +
                                     " pixels is more than the 32767 the PNG writer can make; "
                                     "use a smaller -d or --scale\n"))
        << r.err;
    EXPECT_FALSE(Exists(dir / "big.png"));
    const ProcessResult over_old =
        Reduduv({"-d", c.size, "--scale", c.scale, "-p", "old.png", "a.hqm"});
    EXPECT_EQ(over_old.status, FAILURE);
    EXPECT_EQ(Read_File(dir / "old.png"), "an older picture");
  }
  EXPECT_EQ(Leftovers(), std::vector<std::string>{});
}

}  // namespace
