// Number reading of the command line's -d, -s and -P values.
#include <gtest/gtest.h>

#include <climits>

#include "app/command_line.h"

namespace {

// Blanks before the number and one sign are accepted and text after it is ignored, but the sign
// must touch its digits: "- 5" reads as 0, as does a word without a number. Values beyond an int
// stop at INT_MAX or INT_MIN.
TEST(ParseLeadingInt, ReadsOnlyTheLeadingNumber) {
  const struct {
    const char *word;
    int value;
  } cases[] = {
      {"300", 300},
      {"  42xyz", 42},
      {"+7", 7},
      {"-12", -12},
      {"abc", 0},
      {"", 0},
      {"- 5", 0},
      {"99999999999", INT_MAX},
      {"-99999999999", INT_MIN},
  };
  for (const auto &c : cases) EXPECT_EQ(Parse_Leading_Int(c.word), c.value) << c.word;
}

// A blank may follow '=' ("Mode= 2"), yet the number must be followed directly by ':', so "Mode=1
// :" is refused. Free text may stand only after the last number, as in "Color=7 and more".
TEST(ParseBatchRequest, MatchesKeysExactlyAndIgnoresTrailingText) {
  int v[6] = {};
  ASSERT_TRUE(Parse_Batch_Request("Mode=1:X=0:Y=1:Z=2:Method=0:Color=3", v));
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v[3], 2);
  EXPECT_EQ(v[5], 3);
  ASSERT_TRUE(Parse_Batch_Request("Mode= 2:X=-1:Y=1:Z=2:Method=5:Color=7 and more", v));
  EXPECT_EQ(v[0], 2);
  EXPECT_EQ(v[1], -1);
  EXPECT_EQ(v[5], 7);

  const char *refused[] = {
      "Mode=1:X=0:Y=1:Z=2:Method=0",          // five fields
      "mode=1:X=0:Y=1:Z=2:Method=0:Color=3",  // keys are case sensitive
      "Mode=1:X=0:Y=1:Z=2:Method=0:Color=",   // number missing
      "Mode=1 :X=0:Y=1:Z=2:Method=0:Color=3",
  };
  for (const char *text : refused) EXPECT_FALSE(Parse_Batch_Request(text, v)) << text;
}

}  // namespace
