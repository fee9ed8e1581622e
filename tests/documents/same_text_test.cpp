// The comparison the document tests go through: a failure names the first
// differing line and the sizes of both sides, and stays short however long
// the texts are.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/same_text.h"

namespace {

// One pair of texts and the exact message their comparison must give. An empty message stands for
// equality, so it decides both the expected verdict and the expected wording.
struct TextCase {
  const char *name;
  std::string actual, expected;
  std::string message;  // "" when the texts are the same
};

TEST(SameText, NamesTheFirstDifferingLineAndBothSizes) {
  // A last line without its newline still counts as a line: "a\nb" has 2 lines in 3 bytes. The
  // case of odd bytes passes the length 6 because the NUL among them would otherwise end the
  // string early. In the long line, 250 x's and a newline make 251 bytes; 200 are shown, which
  // leaves 51.
  const TextCase cases[] = {
      {"equal", "a\nb\n", "a\nb\n", ""},
      {"third line", "a\nb\nX\nd\n", "a\nb\nc\nd\n",
       "got differs from want at line 3\n"
       "  expected: \"c\\n\"\n"
       "  got:      \"X\\n\"\n"
       "want has 4 lines (8 bytes), got has 4 lines (8 bytes)"},
      {"cut short", "a\n", "a\nb\n",
       "got differs from want at line 2\n"
       "  expected: \"b\\n\"\n"
       "  got:      <end of text>\n"
       "want has 2 lines (4 bytes), got has 1 lines (2 bytes)"},
      {"no newline at the end", "a\nb", "a\nb\n",
       "got differs from want at line 2\n"
       "  expected: \"b\\n\"\n"
       "  got:      \"b\"\n"
       "want has 2 lines (4 bytes), got has 2 lines (3 bytes)"},
      {"bytes that are not text", std::string("\x01\"\\\t\0\xff", 6), "",
       "got differs from want at line 1\n"
       "  expected: <end of text>\n"
       "  got:      \"\\x01\\\"\\\\\\t\\x00\\xff\"\n"
       "want has 0 lines (0 bytes), got has 1 lines (6 bytes)"},
      {"long line", std::string(250, 'x') + "\n", "\n",
       "got differs from want at line 1\n"
       "  expected: \"\\n\"\n"
       "  got:      \"" +
           std::string(200, 'x') +
           "\" ... (51 more)\n"
           "want has 1 lines (1 bytes), got has 1 lines (251 bytes)"},
  };
  for (const TextCase &c : cases) {
    const ::testing::AssertionResult r = Same_Text("got", "want", c.actual, c.expected);
    EXPECT_EQ(static_cast<bool>(r), c.message.empty()) << c.name;
    // Equal texts are checked here too: a success must carry no message.
    EXPECT_EQ(r.message(), c.message) << c.name;
  }
}

TEST(SameText, ComparesListsOfLines) {
  // List elements carry no newline of their own, so the message quotes them without one and gives
  // line counts but no bytes.
  const std::vector<std::string> want = {"a", "b"};
  EXPECT_TRUE(Same_Text("got", "want", want, want));
  const ::testing::AssertionResult r =
      Same_Text("got", "want", std::vector<std::string>{"a", "b", "c"}, want);
  EXPECT_FALSE(r);
  // The std::string makes this compare characters; two C strings would be compared by address.
  EXPECT_EQ(std::string(r.message()),
            "got differs from want at line 3\n"
            "  expected: <end of text>\n"
            "  got:      \"c\"\n"
            "want has 2 lines, got has 3 lines");
}

// Two documents of a few megabytes that differ in one line: the message
// names that line and nothing else of them.
TEST(SameText, MessageOfLongTextsStaysShort) {
  std::string expected;
  for (int k = 0; k < 200000; k++) expected += std::to_string(k) + " 256 point\n";
  std::string actual = expected;
  actual.replace(actual.find("\n100000 256 point\n"), 18, "\n100000 257 point\n");
  const ::testing::AssertionResult r = Same_Text("got", "want", actual, expected);
  EXPECT_FALSE(r);
  EXPECT_EQ(std::string(r.message()),
            "got differs from want at line 100001\n"
            "  expected: \"100000 256 point\\n\"\n"
            "  got:      \"100000 257 point\\n\"\n"
            "want has 200000 lines (3288890 bytes), got has 200000 lines (3288890 bytes)");
}

}  // namespace
