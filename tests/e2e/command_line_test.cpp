// The command line as a user types it: options, texts, exit statuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/hqm_fixtures.h"
#include "support/run_process.h"
#include "support/same_text.h"

namespace {

// Starts the viewer as a separate process in a scratch directory and judges it from outside, by
// its exit status, its standard error and the document it writes. The fixture puts two small
// datasets in that directory, and Run hands over the words and the standard input. Help, version
// and refused words are compared with golden files or exact messages. Runs meant to succeed name
// an output file, so that they end by themselves instead of opening the viewer's window.
const int FAILURE = 255;  // exit status -1 as the shell sees it

// Reads from the source tree, not from the scratch directory the viewer runs in, so a run can't
// change the text it is compared with.
std::string Golden(const char *name) {
  return Read_File(std::string(REDUDUV_SOURCE_DIR) + "/tests/e2e/golden/" + name);
}

// GoogleTest builds a new fixture for each test, so out.eps from one test can't satisfy a check in
// another.
class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    Write_File(dir / "a.hqm", EXAMPLE_HQM);
    Write_File(dir / "b.hqm", EXAMPLE_HQM);
  }
  // Without input the process gets an empty standard input, so a run that falls back to reading it
  // meets the end of file at once.
  ProcessResult Run(const std::vector<std::string> &args, const std::string &input = "") {
    return Run_Reduduv(args, input, dir.path());
  }
  TempDir dir;
};

struct HelpCase {
  std::vector<std::string> args;
  const char *golden;
};

TEST_F(CommandLine, HelpAndVersionEndWithFailureStatus) {
  // The first word decides by its start: "-hello" gets the plain usage text, not the longer one of
  // "-h", while "-verbose" gets the version as "-v" does. The -P rows show that its keys are
  // case-sensitive, that Color may not be left out and that an output name must follow.
  const HelpCase cases[] = {
      {{"-h"}, "usage_with_long_options.txt"},  // the usage text, then the long options
      {{"-x"}, "usage.txt"},
      {{"-hello"}, "usage.txt"},
      {{"a.hqm", "-p", "out.eps"}, "usage.txt"},  // no dataset after the output name
      {{"a.hqm", "-c"}, "usage.txt"},
      {{"a.hqm", "-d"}, "usage.txt"},
      {{"a.hqm", "-s"}, "usage.txt"},
      {{"-P", "Mode=1:X=0:Y=1:Z=2:Method=0", "out.eps", "a.hqm"}, "usage.txt"},
      {{"-P", "mode=1:x=0:y=1:z=2:method=0:color=3", "out.eps", "a.hqm"}, "usage.txt"},
      {{"a.hqm", "-P", "Mode=1:X=0:Y=1:Z=2:Method=0:Color=3"}, "usage.txt"},
      {{"-v"}, "version.txt"},
      {{"-verbose", "a.hqm"}, "version.txt"},
  };
  for (const HelpCase &c : cases) {
    std::string words;
    for (const std::string &a : c.args) words += a + " ";
    SCOPED_TRACE(words);
    ProcessResult r = Run(c.args);
    EXPECT_EQ(r.status, FAILURE);
    EXPECT_SAME_TEXT(r.err, Golden(c.golden));
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(CommandLine, LoadsEveryFileInOrderWithOptionsAnywhere) {
  ProcessResult r = Run({"a.hqm", "-d", "300", "-p", "out.eps", "b.hqm"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::string document = Read_File(dir / "out.eps");
  EXPECT_NE(document.find("%%BoundingBox: 0 0 300 300\n"), std::string::npos);
  // Two points of each file, each drawn as a mark.
  size_t marks = 0;
  // The newline in the pattern counts only marks that end a line. Stepping one past each match
  // keeps find from returning the same place for ever. Two files of two points give 4.
  for (size_t at = 0; (at = document.find("colorellipse\n", at)) != std::string::npos; at++)
    marks++;
  EXPECT_EQ(marks, 4u);
}

TEST_F(CommandLine, ReadsStandardInputWhenNoFileIsNamed) {
  // -P, unlike -p, needs no file after the output name.
  ProcessResult r = Run({"-P", "Mode=0:X=0:Y=1:Z=2:Method=0:Color=0", "out.eps"}, EXAMPLE_HQM);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(Read_File(dir / "out.eps").find("colorellipse"), std::string::npos);

  r = Run({}, "");
  EXPECT_EQ(r.status, FAILURE);
  EXPECT_EQ(r.err,
            "HQM error: unexpected end of file in line 0\n"
            "REDUDUV error: can't read early vision data from stdin.\n"
            "               Data is either corrupted, empty or not an HQM format.\n");
}

TEST_F(CommandLine, StandardInputIsNotReadWhenAFileIsNamed) {
  // The input would fail to load if it were taken as a dataset, so status 0 shows that the named
  // file was used instead.
  ProcessResult r = Run({"-p", "out.eps", "a.hqm"}, "garbage that is not HQM");
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(CommandLine, MissingFileStopsBeforeLaterWords) {
  // Both outcomes exit with 255, so only the text tells them apart: had "-v" been reached, the
  // version text would be there.
  ProcessResult r = Run({"missing.hqm", "-v"});
  EXPECT_EQ(r.status, FAILURE);
  EXPECT_EQ(r.err, "REDUDUV error: can't open 'missing.hqm' for reading ...\n");
}

TEST_F(CommandLine, UnreadableFileGivesReaderLineThenTwoStartUpLines) {
  std::string broken = EXAMPLE_HQM;
  // Four characters replace four, so the line numbers in the expected message stay right. If the
  // fixture no longer held this text, replace would throw and fail the test.
  broken.replace(broken.find("  20  0.75"), 4, "  21");
  Write_File(dir / "broken.hqm", broken);
  ProcessResult r = Run({"a.hqm", "broken.hqm"});
  EXPECT_EQ(r.status, FAILURE);
  EXPECT_EQ(r.err,
            "HQM error: integer data point 21 is outside bounding box in line 15.\n"
            "REDUDUV error: can't read early vision data from broken.hqm..\n"
            "               File is either corrupted, empty or not an HQM format.\n");
}

TEST_F(CommandLine, BatchRequestsAreEchoed) {
  ProcessResult r = Run({"-p", "out.eps", "a.hqm"});
  EXPECT_EQ(r.status, 0) << r.err;
  // rfind from position 0 can match only at the very start, so this checks the first line and
  // leaves later ones free.
  EXPECT_EQ(r.err.rfind("INFO : Running in batch mode with OutFile=out.eps\n", 0), 0u) << r.err;

  r = Run({"-P", "Mode=1:X=0:Y=1:Z=2:Method=0:Color=3", "out.eps", "a.hqm"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.rfind("INFO : Setting batch mode withMode=1:X=0:Y=1:Z=2:Method=0:Color=3 "
                        "OutFile=out.eps\n",
                        0),
            0u)
      << r.err;
}

TEST_F(CommandLine, WindowSizesMustBeUsable) {
  for (const char *option : {"-d", "-s"}) {
    // One value below the range, one negative, one without digits and one above 32767. "-5" must
    // be taken as the option's value, not as another option.
    for (const char *value : {"0", "-5", "abc", "40000"}) {
      SCOPED_TRACE(std::string(option) + " " + value);
      ProcessResult r = Run({option, value, "a.hqm"});
      EXPECT_EQ(r.status, FAILURE);
      EXPECT_EQ(r.err, std::string("REDUDUV error: ") + option +
                           " needs a size from 1 to 32767 pixels, not '" + value + "'\n");
    }
  }
  // Leading blanks and trailing text are accepted, as in "  300px".
  ProcessResult r = Run({"-d", "  300px", "-s", "+200", "-p", "out.eps", "a.hqm"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The box is 300 wide although -s asks for 200: the document's size comes from -d.
  EXPECT_NE(Read_File(dir / "out.eps").find("%%BoundingBox: 0 0 300 300\n"), std::string::npos);
}

TEST_F(CommandLine, OverlongOutputNameIsRefused) {
  // 256 is the shortest length refused, one more than the 255 that the message allows.
  std::string name(256, 'n');
  ProcessResult r = Run({"-p", name, "a.hqm"});
  EXPECT_EQ(r.status, FAILURE);
  EXPECT_EQ(r.err, "REDUDUV error: output file name is longer than 255 characters\n");
}

}  // namespace
