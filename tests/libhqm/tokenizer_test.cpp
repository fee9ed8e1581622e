// The tokenizer on its own: token splitting, the single-token set, comments
// and keyword matching.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hqm_test_support.h"

namespace {

// All tokens of `text`, read with NextToken until the end of input.
std::vector<std::string> Tokens(const std::string &text) {
  FILE *fp = MemoryStream(text);
  std::vector<std::string> tokens;
  char token[256];
  testing::internal::CaptureStderr();
  while (NextToken(fp, token)) tokens.push_back(token);
  testing::internal::GetCapturedStderr();
  fclose(fp);
  return tokens;
}

class Tokenizer : public testing::Test {
 protected:
  void SetUp() override {
    // A read resets the module state and sets the reader's token set.
    ScopedEVD evd;
    ReadText("", evd.get());
  }
};

TEST_F(Tokenizer, SplitsAtWhiteSpaceAndSingleTokens) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Tokens("Dimensions=3"), (V{"Dimensions", "=", "3"}));
  EXPECT_EQ(Tokens("Quantized(Uniform)"), (V{"Quantized", "(", "Uniform", ")"}));
  EXPECT_EQ(Tokens(" a\tb\r\n\v\fc  [[x]]"), (V{"a", "b", "c", "[", "[", "x", "]", "]"}));
  EXPECT_EQ(Tokens("a # b c\nd#e\n#\nf"), (V{"a", "d", "f"}));
  EXPECT_EQ(Tokens("{x;y}"), (V{"{x;y}"}));
}

TEST_F(Tokenizer, SingleTokenSetCanBeChanged) {
  EXPECT_EQ(SetSingleTokens(";{"), 1);
  EXPECT_EQ(Tokens("a;b{c=d"), (std::vector<std::string>{"a", ";", "b", "{", "c=d"}));
  EXPECT_EQ(SetSingleTokens("a b"), 0);  // white space is refused
  EXPECT_EQ(SetSingleTokens("\t"), 0);
  EXPECT_EQ(SetSingleTokens(std::string(256, '+').c_str()), 0);
  EXPECT_EQ(Tokens("a;b"), (std::vector<std::string>{"a", ";", "b"}));  // unchanged
  EXPECT_EQ(SetSingleTokens(std::string(255, '+').c_str()), 1);
  EXPECT_EQ(SetSingleTokens(""), 1);
  EXPECT_EQ(Tokens("a=b(c)"), (std::vector<std::string>{"a=b(c)"}));
}

TEST_F(Tokenizer, CommentCharacterCanBeChanged) {
  SetCommentChar('%');
  EXPECT_EQ(Tokens("a # b % c\nd"), (std::vector<std::string>{"a", "#", "b", "d"}));
  SetCommentChar('#');
}

TEST_F(Tokenizer, EndOfInputMessageCountsLines) {
  const std::string text = "one\n\ntwo\n\n\n";
  FILE *fp = MemoryStream(text);
  char token[256];
  ASSERT_EQ(NextToken(fp, token), 1);
  ASSERT_EQ(NextToken(fp, token), 1);
  EXPECT_STREQ(token, "two");
  testing::internal::CaptureStderr();
  EXPECT_EQ(NextToken(fp, token), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "HQM error: unexpected end of file in line 5\n");
  fclose(fp);
}

TEST_F(Tokenizer, NextTokenIsIgnoresCaseAndReportsMismatch) {
  const std::string text = "layout LAYOUT Layouts";
  FILE *fp = MemoryStream(text);
  testing::internal::CaptureStderr();
  EXPECT_EQ(NextTokenIs(fp, "Layout"), 1);
  EXPECT_EQ(NextTokenIs(fp, "Layout"), 1);
  EXPECT_EQ(NextTokenIs(fp, "Layout"), 0);
  EXPECT_EQ(NextTokenIs(fp, "Layout"), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "HQM error: found 'Layouts' instead of 'Layout' in line 1 \n"
            "HQM error: unexpected end of file in line 1\n");
  fclose(fp);
}

// A stream of endless empty lines (/dev/zero) passes 2^31 lines within a
// minute or two: the count goes on past 32 bits and stops at its largest
// value, so that no message ever names a wrapped (negative) line.
struct LineCountCase {
  long long start;
  const char *line;  // the line the message names after three more
};

void PrintTo(const LineCountCase &c, std::ostream *os) { *os << "from line " << c.start; }

class LineCount : public Tokenizer, public testing::WithParamInterface<LineCountCase> {};

TEST_P(LineCount, MessagesNameTheLineWithoutWrapping) {
  HQMSetLineNumber(GetParam().start);
  FILE *fp = MemoryStream("\n\nthree\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(NextTokenIs(fp, "End"), 0);
  EXPECT_EQ(
      testing::internal::GetCapturedStderr(),
      std::string("HQM error: found 'three' instead of 'End' in line ") + GetParam().line + " \n");
  EXPECT_EQ(std::to_string(HQMLineNumber()), GetParam().line);
  fclose(fp);
}

INSTANTIATE_TEST_SUITE_P(
    Tokenizer, LineCount,
    testing::Values(LineCountCase{0, "3"},
                    LineCountCase{2147483646, "2147483649"},  // past the 32-bit maximum
                    LineCountCase{9223372036854775806, "9223372036854775807"},  // stops there
                    LineCountCase{9223372036854775807, "9223372036854775807"}));

TEST_F(Tokenizer, FilterLineCutsAtTheComment) {
  char line[256] = "  alpha beta # gamma";
  char *position = nullptr;
  FilterLine(line, &position);
  EXPECT_EQ(position, line);
  EXPECT_STREQ(line, "  alpha beta ");
}

}  // namespace
