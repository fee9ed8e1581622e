// Reading HQM text: the worked example, every failure message, and the
// format's edge cases. Every text is read both from a memory stream and from
// a regular file (see ReadText), which must agree.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// The two conditions are nested because a preprocessor that lacks __has_feature cannot parse
// __has_feature(...) even behind && in the same condition.
#define HQM_TEST_CLANG_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(HQM_TEST_CLANG_ASAN)
// From the sanitizer runtime (not every compiler ships its header).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "hqm_test_support.h"

namespace {

// Changes the first occurrence of `from` in its own copy of the text, so the caller's string stays
// as it was. A `from` that does not occur is recorded as a test failure and the text comes back
// unchanged; without that check a mistyped piece would let a case run on the unmodified file.
std::string Replace(std::string text, const std::string &from, const std::string &to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The state a failed read has to leave: not certified and with both pointers null, so that nothing
// read before the error remains reachable through the record.
void ExpectEmpty(const EVD &evd) {
  EXPECT_EQ(evd.certified, 0);
  EXPECT_EQ(evd.axis, nullptr);
  EXPECT_EQ(evd.context_list, nullptr);
}

TEST(Read, WorkedExample) {
  ScopedEVD evd;
  const ReadOutcome out = ReadText(ExampleText(), evd.get());
  ASSERT_EQ(out.result, 1) << out.message;
  EXPECT_EQ(out.message, "");
  EXPECT_EQ(evd->certified, 1);
  EXPECT_FLOAT_EQ(evd->format_version, 1.0f);
  // These two counts are asserted rather than expected because the lines below index axis[0] to
  // axis[2] and coordinate[0] and [1], which must exist.
  ASSERT_EQ(evd->num_of_dimensions, 3);
  ASSERT_EQ(evd->num_of_points, 2);

  const AxisSpec &x = evd->axis[0];
  EXPECT_STREQ(x.axis_label, "x");
  EXPECT_STREQ(x.axis_class_label, "Position");
  EXPECT_EQ(x.axis_type, HQM_TYPE_INTEGER);
  EXPECT_EQ(x.axis_type_modifiers, 0);
  EXPECT_EQ(x.range._ints.min, 0);
  EXPECT_EQ(x.range._ints.max, 99);
  EXPECT_EQ(x.range._ints.BBmin, 10);
  EXPECT_EQ(x.range._ints.BBmax, 20);
  EXPECT_EQ(x.range_min, 0.0f);
  EXPECT_EQ(x.range_max, 99.0f);
  // Half the distance between neighbouring values: 0.5 for integers, 0 for the real axis y, and
  // 0.25 for theta, whose step is 0.5.
  EXPECT_EQ(x.voronoi_r, 0.5f);

  const AxisSpec &y = evd->axis[1];
  EXPECT_STREQ(y.axis_label, "y");
  EXPECT_EQ(y.axis_type, HQM_TYPE_REAL);
  EXPECT_EQ(y.range._reals.min, 0.0f);
  EXPECT_EQ(y.range._reals.max, 1.0f);
  // The example's real values are sums of powers of two, so float holds them exactly and plain
  // equality is enough.
  EXPECT_EQ(y.range._reals.BBmin, 0.25f);
  EXPECT_EQ(y.range._reals.BBmax, 0.75f);
  EXPECT_EQ(y.range_min, 0.0f);
  EXPECT_EQ(y.range_max, 1.0f);
  EXPECT_EQ(y.voronoi_r, 0.0f);

  const AxisSpec &theta = evd->axis[2];
  EXPECT_STREQ(theta.axis_label, "theta");
  EXPECT_STREQ(theta.axis_class_label, "Orientation");
  EXPECT_EQ(theta.axis_type, HQM_TYPE_QUANTIZED);
  EXPECT_EQ(theta.axis_type_modifiers, HQM_MOD_PERIODIC | HQM_MOD_UNIFORM);
  EXPECT_EQ(theta.range._bins.min, 0);
  EXPECT_EQ(theta.range._bins.max, 7);
  EXPECT_EQ(theta.range._bins.zero_val, 0.0f);
  EXPECT_EQ(theta.range._bins.step_size, 0.5f);
  EXPECT_EQ(theta.range._bins.BBmin, 0);
  EXPECT_EQ(theta.range._bins.BBmax, 7);
  // The limits of a quantized axis reach half a step beyond the centres of its outer bins: 0.0 + 0
  // * 0.5 - 0.25 = -0.25 below, and 0.0 + 7 * 0.5 + 0.25 = 3.75 above.
  EXPECT_EQ(theta.range_min, -0.25f);
  EXPECT_EQ(theta.range_max, 3.75f);
  EXPECT_EQ(theta.voronoi_r, 0.25f);

  ASSERT_NE(evd->context_list, nullptr);
  EXPECT_STREQ(evd->context_list->var, "source");
  EXPECT_STREQ(evd->context_list->val, "camera1");
  EXPECT_EQ(evd->context_list->next, nullptr);

  // Coordinates are stored by axis and then by record, so x.coordinate[1] is the x value of the
  // second record. Integer and quantized axes use the integer member (a bin id for theta), real
  // axes the real member.
  EXPECT_EQ(x.coordinate[0].integer, 10);
  EXPECT_EQ(x.coordinate[1].integer, 20);
  EXPECT_EQ(y.coordinate[0].real, 0.25f);
  EXPECT_EQ(y.coordinate[1].real, 0.75f);
  EXPECT_EQ(theta.coordinate[0].integer, 0);
  EXPECT_EQ(theta.coordinate[1].integer, 7);
}

TEST(Read, WorkedExampleFailures) {
  ScopedEVD evd;
  // 21 lies within the axis range [0 99] but outside the bounding box [10 20], so it is the box
  // that decides whether a data point is accepted.
  ReadOutcome out = ReadText(Replace(ExampleText(), "  20  0.75  7", "  21  0.75  7"), evd.get());
  EXPECT_EQ(out.result, 0);
  EXPECT_EQ(out.message, "HQM error: integer data point 21 is outside bounding box in line 15.\n");
  ExpectEmpty(evd.evd);

  // With the last line gone the text ends after the second record. The message gives the number of
  // the last line that was read, 15, not the one after it.
  out = ReadText(Replace(ExampleText(), "End Data\n", ""), evd.get());
  EXPECT_EQ(out.result, 0);
  EXPECT_EQ(out.message, "HQM error: unexpected end of file in line 15\n");
  ExpectEmpty(evd.evd);
}

// A small valid file; failing cases change one piece of it.
//   1 HQM 1.0
//   2 Layout Dimensions = 1
//   3 Axis: x Position Integer [0 9] [0 9]
//   4 End Dimensions
//   5 End Layout
//   6 Data (1 Records)
//   7 5
//   8 End Data
const char kSmall[] =
    "HQM 1.0\n"
    "Layout Dimensions = 1\n"
    "Axis: x Position Integer [0 9] [0 9]\n"
    "End Dimensions\n"
    "End Layout\n"
    "Data (1 Records)\n"
    "5\n"
    "End Data\n";

// Holds bare pointers, so the strings behind them must live as long as the tests run. Literals do,
// and so do the namespace-scope strings used for the long tokens.
struct FailingCase {
  const char *from;  // text of kSmall to replace; empty: the whole file
  const char *to;
  const char *message;
};

class ReadFailure : public testing::TestWithParam<FailingCase> {};

TEST_P(ReadFailure, PrintsOneMessageAndLeavesNothing) {
  const FailingCase &c = GetParam();
  // An empty `from` needs its own branch: Replace would find it at position 0 and put `to` in
  // front of the text instead of using `to` as the whole file.
  const std::string text = *c.from == '\0' ? std::string(c.to) : Replace(kSmall, c.from, c.to);
  ScopedEVD evd;
  const ReadOutcome out = ReadText(text, evd.get());
  EXPECT_EQ(out.result, 0);
  // The whole captured output is compared, so a second message after the first one fails the case
  // too.
  EXPECT_EQ(out.message, c.message) << text;
  ExpectEmpty(evd.evd);
}

// One character more than a text field holds. TextFieldsOf63CharactersFit checks the other side of
// this limit, so the two must change together.
const std::string kLong64(64, 'a');
const std::string kLongLabel = "Axis: " + kLong64 + " Position Integer [0 9] [0 9]";
const std::string kLongContextName = "Context " + kLong64 + " = v End Context End Layout";
const std::string kLongContextValue = "Context k = " + kLong64 + " End Context End Layout";

INSTANTIATE_TEST_SUITE_P(
    Messages, ReadFailure,
    testing::Values(
        FailingCase{"", "", "HQM error: unexpected end of file in line 0\n"},
        FailingCase{"", "\n\n# only a comment\n", "HQM error: unexpected end of file in line 3\n"},
        FailingCase{"HQM 1.0", "HQX 1.0", "HQM error: found 'HQX' instead of 'HQM' in line 1 \n"},
        FailingCase{"HQM 1.0", "HQM",
                    "HQM error: found 'Dimensions' instead of 'Layout' in line 2 \n"},
        FailingCase{"Dimensions = 1", "Dimensions = 0",
                    "HQM error: number in 'Dimensions=0' in line 2 must greater than zero\n"},
        FailingCase{"Dimensions = 1", "Dimensions=-3",
                    "HQM error: number in 'Dimensions=-3' in line 2 must greater than zero\n"},
        FailingCase{"Dimensions = 1", "Dimensions : 1",
                    "HQM error: found ':' instead of '=' in line 2 \n"},
        FailingCase{"Integer", "Float", "HQM error: Unknown data type 'Float' in line 3.\n"},
        FailingCase{"Integer", "Integer(Sorted)",
                    "HQM error: Unknown type modifier 'Sorted' in line 3.\n"},
        FailingCase{"Integer", "Integer(Periodic Uniform)",
                    "HQM error: list of axis type modifiers in line 3 is incomplete\n"},
        FailingCase{"Integer [", "Integer(Periodic) { ",
                    "HQM error: found '{' instead of '[' in line 3 \n"},
        FailingCase{"[0 9] [0 9]", "[9 0] [0 9]", "HQM error: invalid range data in line 3.\n"},
        FailingCase{"Integer [0 9] [0 9]", "Real [1.0 0.0] [0 1]",
                    "HQM error: invalid range data in line 3.\n"},
        FailingCase{"Integer", "Enumerated",
                    "HQM error: Enumerated data type is currently unsupported.\n"},
        FailingCase{"Integer [0 9]", "Quantized [0 9 0.0 1.0]",
                    "HQM error: nonuniform quantized/sampled data type in line 3  not supported "
                    "yet.\n"},
        FailingCase{"Integer [0 9]", "Sampled(Periodic) [0 9 0.0 1.0]",
                    "HQM error: nonuniform quantized/sampled data type in line 3  not supported "
                    "yet.\n"},
        FailingCase{"Integer [0 9]", "Quantized(Uniform) [9 0 0.0 1.0]",
                    "HQM error: invalid range data in line 3.\n"},
        FailingCase{"Integer [0 9]", "Quantized(Uniform) [0 9 0.0 0]",
                    "HQM error: invalid step size in line 3.\n"},
        FailingCase{"Integer [0 9]", "Sampled(Uniform) [0 9 0.0 -0.5]",
                    "HQM error: invalid step size in line 3.\n"},
        FailingCase{"[0 9] [0 9]", "[0 9] [0 10]",
                    "HQM error: invalid bounding box data in line 3.\n"},
        FailingCase{"[0 9] [0 9]", "[0 9] [-1 9]",
                    "HQM error: invalid bounding box data in line 3.\n"},
        FailingCase{"Integer [0 9] [0 9]", "Real [0 1] [0 1.5]",
                    "HQM error: invalid bounding box data in line 3.\n"},
        FailingCase{"Integer [0 9] [0 9]", "Quantized(Uniform) [0 9 0 1] [0 12]",
                    "HQM error: invalid bounding box data in line 3.\n"},
        FailingCase{"[0 9] [0 9]", "[0 9 [0 9]",
                    "HQM error: found '[' instead of ']' in line 3 \n"},
        FailingCase{"[0 9] [0 9]", "[0 9] [0 9",
                    "HQM error: found 'End' instead of ']' in line 4 \n"},
        FailingCase{"End Dimensions", "End Dimension",
                    "HQM error: found 'Dimension' instead of 'Dimensions' in line 4 \n"},
        FailingCase{
            "End Layout", "Contex End Layout",
            "HQM error: either 'End' or 'Context' expected in line 5 instead of 'Contex'.\n"},
        FailingCase{"End Layout", "Context k v End Context End Layout",
                    "HQM error: found 'v' instead of '=' in line 5 \n"},
        FailingCase{"End Layout", "Context k = v End Layout",
                    "HQM error: found 'Layout' instead of 'Context' in line 5 \n"},
        FailingCase{"End Layout", "Context k = v End Context Layout",
                    "HQM error: found 'Layout' instead of 'End' in line 5 \n"},
        FailingCase{"End Layout", "End Data",
                    "HQM error: found 'Data' instead of 'Layout' in line 5 \n"},
        FailingCase{"Data (1 Records)", "Data (-1 Records)",
                    "HQM error: number of data records in line 6 cannot be less than 0.\n"},
        FailingCase{"Data (1 Records)", "Data (1 Record)",
                    "HQM error: found 'Record' instead of 'Records' in line 6 \n"},
        FailingCase{"Data (1 Records)", "Data 1 Records",
                    "HQM error: found '1' instead of '(' in line 6 \n"},
        FailingCase{"\n5\n", "\n10\n",
                    "HQM error: integer data point 10 is outside bounding box in line 7.\n"},
        FailingCase{
            "\n5\n", "\n-2147483649\n",
            "HQM error: integer data point -2147483648 is outside bounding box in line 7.\n"},
        FailingCase{"Integer [0 9] [0 9]", "Real [0 1] [0 1]",
                    "HQM error: real data point 5.00 is outside bounding box in line 7.\n"},
        FailingCase{"Integer [0 9] [0 9]\nEnd Dimensions\nEnd Layout\nData (1 Records)\n5",
                    "Real [0 1] [0.25 1]\nEnd Dimensions\nEnd Layout\nData (1 Records)\n0.125",
                    "HQM error: real data point 0.12 is outside bounding box in line 7.\n"},
        FailingCase{"Integer [0 9] [0 9]", "Sampled(Uniform) [0 9 0.0 2.0] [0 4]",
                    "HQM error: bin id 5 is outside bounding box in line 7.\n"},
        FailingCase{"5\nEnd Data\n", "5\n", "HQM error: unexpected end of file in line 7\n"},
        FailingCase{"5\nEnd Data\n", "5 6\nEnd Data\n",
                    "HQM error: found '6' instead of 'End' in line 7 \n"},
        FailingCase{"5\nEnd Data\n", "5\nEnd\n", "HQM error: unexpected end of file in line 8\n"},
        // Text fields hold 63 characters; a longer token is refused, not cut.
        FailingCase{"Axis: x Position Integer [0 9] [0 9]", kLongLabel.c_str(),
                    "HQM error: token 'aaaaaaaaaaaaaaaaaaaa...' in line 3 is longer than 63 "
                    "characters.\n"},
        FailingCase{"End Layout", kLongContextName.c_str(),
                    "HQM error: token 'aaaaaaaaaaaaaaaaaaaa...' in line 5 is longer than 63 "
                    "characters.\n"},
        FailingCase{"End Layout", kLongContextValue.c_str(),
                    "HQM error: token 'aaaaaaaaaaaaaaaaaaaa...' in line 5 is longer than 63 "
                    "characters.\n"}));

TEST(Read, VersionIsStoredAndKeywordsIgnoreCase) {
  ScopedEVD evd;
  // The whole file stands on one line, with a blank before the colon and none before the
  // parenthesis. Its context section closes at once, which is valid and leaves the list null.
  const std::string text =
      "hqm 2.5 LAYOUT dimensions = 1 axis : x position INTEGER [0 9] [0 9] end DIMENSIONS "
      "context End context end layout data(1 records) 5 END data";
  const ReadOutcome out = ReadText(text, evd.get());
  ASSERT_EQ(out.result, 1) << out.message;
  EXPECT_FLOAT_EQ(evd->format_version, 2.5f);
  EXPECT_STREQ(evd->axis[0].axis_class_label, "position");  // stored as written
  EXPECT_EQ(evd->context_list, nullptr);
}

TEST(Read, RangeOpeningTokenWithoutModifiers) {
  // Without a modifier list the token after the type word stands for "[" and
  // is not checked; with a list "[" is required (see the failure table).
  for (const char *axis : {"Integer { 0 9 ] [0 9]", "Integer 7 0 9 ] [0 9]"}) {
    ScopedEVD evd;
    const ReadOutcome out = ReadText(Replace(kSmall, "Integer [0 9] [0 9]", axis), evd.get());
    ASSERT_EQ(out.result, 1) << axis << out.message;
    // In the second variant "7" is taken as the opening token, so 0 and 9 remain as the limits. A
    // minimum of 7 would mean that the token had been read as a number.
    EXPECT_EQ(evd->axis[0].range._ints.min, 0);
    EXPECT_EQ(evd->axis[0].range._ints.max, 9);
  }
}

TEST(Read, EmptyBoundingBoxAndZeroRecords) {
  ScopedEVD evd;
  // The replacements work from the inside out: box, record count, then the record itself. A box of
  // [5 2] is accepted although a range of [9 0] is refused. No value lies between 5 and 2, so the
  // file can be valid only without records.
  const std::string text = Replace(Replace(Replace(kSmall, "[0 9] [0 9]", "[0 9] [5 2]"),
                                           "Data (1 Records)", "Data (0 Records)"),
                                   "5\nEnd Data", "End Data");
  const ReadOutcome out = ReadText(text, evd.get());
  ASSERT_EQ(out.result, 1) << out.message;
  EXPECT_EQ(evd->num_of_points, 0);
  EXPECT_EQ(evd->axis[0].range._ints.BBmin, 5);
  EXPECT_EQ(evd->axis[0].range._ints.BBmax, 2);
  // Even without records the axis has a coordinate array, so a null pointer does not stand for "no
  // points" here.
  EXPECT_NE(evd->axis[0].coordinate, nullptr);
}

TEST(Read, ContextPairsStayInFileOrder) {
  ScopedEVD evd;
  const std::string text =
      Replace(kSmall, "End Layout", "Context\n b = 2\n a=1 c = three\n End Context\nEnd Layout");
  const ReadOutcome out = ReadText(text, evd.get());
  ASSERT_EQ(out.result, 1) << out.message;
  // Joining the pairs into one string checks their order, their number and their contents in a
  // single comparison. The file has two pairs on one line and a line feed after "Context", neither
  // of which may matter.
  std::string pairs;
  for (const ContextVariable *cv = evd->context_list; cv != nullptr; cv = cv->next)
    pairs += std::string(cv->var) + "=" + cv->val + ";";
  EXPECT_EQ(pairs, "b=2;a=1;c=three;");
}

TEST(Read, ContextValueWithSingleTokenFails) {
  // "c = three=" reads "three" as the value, then "=" as the next name and
  // fails at the missing "=" after it.
  ScopedEVD evd;
  const ReadOutcome out = ReadText(
      Replace(kSmall, "End Layout", "Context c = three= End Context End Layout"), evd.get());
  EXPECT_EQ(out.message, "HQM error: found 'End' instead of '=' in line 5 \n");
}

TEST(Read, RecordLayoutDoesNotMatter) {
  const std::string head =
      "HQM 1.0 Layout Dimensions = 2 Axis: a Scalar Integer [0 9] [0 9] "
      "Axis: b Scalar Real [0 1] [0 1] End Dimensions End Layout Data (3 Records)\n";
  // The same six values as one record per line, one value per line, all on one line, and mixed
  // with other white space. In the last body the "9 9" after "#" must not be read as data, and the
  // carriage return, vertical tab and form feed only separate tokens.
  const char *bodies[] = {"1 0.5\n2 0.25\n3 1\n", "1\n0.5\n2\n0.25\n3\n1\n", "1 0.5 2 0.25 3 1\n",
                          "1 0.5 # comment 9 9\n2\t0.25\r\n\v\f3 1\n"};
  for (const char *body : bodies) {
    ScopedEVD evd;
    const ReadOutcome out = ReadText(head + body + "End Data\n", evd.get());
    ASSERT_EQ(out.result, 1) << body << out.message;
    // The last value of axis a and the middle one of axis b are enough to notice a shift: one
    // extra or missing token would move at least one of them.
    EXPECT_EQ(evd->axis[0].coordinate[2].integer, 3);
    EXPECT_EQ(evd->axis[1].coordinate[1].real, 0.25f);
  }
}

TEST(Read, TokensSplitAtSingleTokenCharacters) {
  ScopedEVD evd;
  // The two literals join without a blank, so the text contains "]End" as well as "Axis:x", ")["
  // and ")3". The split has to come from the punctuation alone.
  const std::string text =
      "HQM 1.0 Layout Dimensions=1 Axis:x Position Quantized(Periodic,Uniform)[0 7 0.0 0.5][0 7]"
      "End Dimensions End Layout Data(2 Records)3 4 End Data";
  const ReadOutcome out = ReadText(text, evd.get());
  ASSERT_EQ(out.result, 1) << out.message;
  // Both modifiers of the list set their bit, which together gives 3.
  EXPECT_EQ(evd->axis[0].axis_type_modifiers, 3);
  EXPECT_EQ(evd->axis[0].coordinate[1].integer, 4);
}

// Builds a file whose line 2 is `line2`; the next token after it is wrong.
std::string WithLongSecondLine(const std::string &line2) {
  return "HQM 1.0\n" + line2 + "\nLayoutX\n";
}

// Line numbers in messages count the pieces read, not the line feeds, so a line longer than 255
// characters advances the number more than once.
TEST(Read, LongLinesAreNumberedByPiecesOf255Characters) {
  struct {
    std::string text;
    std::string message;
  } cases[] = {
      // 254 characters and the line feed fit one piece.
      {WithLongSecondLine(std::string(254, ' ')),
       "HQM error: found 'LayoutX' instead of 'Layout' in line 3 \n"},
      // 255 characters: the line feed is a piece (a line) of its own.
      {WithLongSecondLine(std::string(255, ' ')),
       "HQM error: found 'LayoutX' instead of 'Layout' in line 4 \n"},
      {WithLongSecondLine(std::string(600, ' ')),
       "HQM error: found 'LayoutX' instead of 'Layout' in line 5 \n"},
      // A token across the piece boundary becomes two tokens.
      {"HQM 1.0\n" + std::string(250, ' ') + "Layout Dimensions\n",
       "HQM error: found 'Layou' instead of 'Layout' in line 2 \n"},
      // A comment cuts only the piece it stands in.
      {"HQM 1.0\n#" + std::string(300, 'x') + "\nLayout\n",
       "HQM error: found '" + std::string(46, 'x') + "' instead of 'Layout' in line 3 \n"},
  };
  for (const auto &c : cases) {
    ScopedEVD evd;
    const ReadOutcome out = ReadText(c.text, evd.get());
    EXPECT_EQ(out.result, 0);
    EXPECT_EQ(out.message, c.message);
  }
}

TEST(Read, LongNumberLineReadsInPieces) {
  // 300 zeros: the first piece gives one "0" token, the second another.
  ScopedEVD evd;
  // The zeros split into 255 and 45, so this line yields three tokens with the 7, and three
  // records are declared. Read as one token they would give only two values.
  const std::string text = Replace(Replace(kSmall, "Data (1 Records)", "Data (3 Records)"), "\n5\n",
                                   "\n" + std::string(300, '0') + " 7\n");
  const ReadOutcome out = ReadText(text, evd.get());
  ASSERT_EQ(out.result, 1) << out.message;
  EXPECT_EQ(evd->axis[0].coordinate[0].integer, 0);
  EXPECT_EQ(evd->axis[0].coordinate[1].integer, 0);
  EXPECT_EQ(evd->axis[0].coordinate[2].integer, 7);
}

TEST(Read, EveryReadStartsAfresh) {
  ScopedEVD evd;
  // The first read stops at "End Data" with "HQM" left unread on that line;
  // the next read must neither see that rest nor continue its numbering.
  ReadOutcome out = ReadText(Replace(kSmall, "End Data\n", "End Data HQM\n\n\n"), evd.get());
  ASSERT_EQ(out.result, 1) << out.message;
  out = ReadText("", evd.get());
  EXPECT_EQ(out.message, "HQM error: unexpected end of file in line 0\n");
  // The same record is used again after a success and a failure, and the reported line is the one
  // a first read would give.
  out = ReadText(Replace(kSmall, "\n5\n", "\n10\n"), evd.get());
  EXPECT_EQ(out.message, "HQM error: integer data point 10 is outside bounding box in line 7.\n");
  out = ReadText("HQM\n1.0 Layout Dims", evd.get());
  EXPECT_EQ(out.message, "HQM error: found 'Dims' instead of 'Dimensions' in line 2 \n");
}

TEST(Read, NothingAfterEndDataIsConsumed) {
  // Two datasets in one stream read one after the other, for both kinds of
  // stream: the block reader must give its read-ahead back.
  const std::string second = Replace(kSmall, "\n5\n", "\n8\n");
  const std::string text = std::string(kSmall) + second;
  // Both streams are opened before the first pass begins, because the list is built first. Each
  // pass closes its own.
  for (FILE *fp : {MemoryStream(text), FileStream(text)}) {
    ASSERT_NE(fp, nullptr);
    ScopedEVD first, next;
    ReadOutcome out = ReadCapturing(fp, first.get());
    ASSERT_EQ(out.result, 1) << out.message;
    // The first read must stop right after the line feed that follows "End Data". strlen leaves
    // out the terminating zero that sizeof would count, so it matches the bytes in the stream.
    EXPECT_EQ(ftell(fp), static_cast<long>(strlen(kSmall)));
    out = ReadCapturing(fp, next.get());
    ASSERT_EQ(out.result, 1) << out.message;
    // 8 occurs only in the second dataset, so this also shows that the first one was not read
    // again.
    EXPECT_EQ(next->axis[0].coordinate[0].integer, 8);
    fclose(fp);
  }
}

// The rest of the line has already been taken from the stream with its piece, yet NextToken on the
// same stream still returns it. A new read drops that rest instead, as EveryReadStartsAfresh
// checks.
TEST(Read, RestOfTheEndDataLineStaysWithTheTokenizer) {
  const std::string text = Replace(kSmall, "End Data\n", "End Data tail\nnext\n");
  for (FILE *fp : {MemoryStream(text), FileStream(text)}) {
    ASSERT_NE(fp, nullptr);
    ScopedEVD evd;
    ASSERT_EQ(ReadCapturing(fp, evd.get()).result, 1);
    // Large enough for the longest possible token: a piece has at most 255 characters, and the
    // terminating zero makes 256.
    char token[256];
    ASSERT_EQ(NextToken(fp, token), 1);
    EXPECT_STREQ(token, "tail");
    ASSERT_EQ(NextToken(fp, token), 1);
    EXPECT_STREQ(token, "next");
    fclose(fp);
  }
}

TEST(Read, IntegerConversion) {
  // Conversion takes an optional sign and the leading digits, stops at the first other character,
  // gives 0 without digits and clamps to the 32-bit limits. The long runs of zeros show that the
  // number of digits alone does not mean overflow. 18446744073709551617 is 2^64 + 1, which would
  // come out as 1 if a 64-bit sum were allowed to wrap.
  struct {
    const char *token;
    int32_t value;
  } cases[] = {
      {"12", 12},
      {"+7", 7},
      {"-0", 0},
      {"12abc", 12},
      {"1.9", 1},
      {"1e3", 1},
      {"abc", 0},
      {"-", 0},
      {"+", 0},
      {"0000000000000000000042", 42},
      {"-00000000000000000000000000000000007", -7},
      {"9999999999999999999", INT32_MAX},
      {"18446744073709551617", INT32_MAX},
      {"2147483647", INT32_MAX},
      {"2147483648", INT32_MAX},
      {"99999999999999999999999", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"-2147483649", INT32_MIN},
      {"-99999999999999999999999", INT32_MIN},
  };
  std::string body;
  for (const auto &c : cases) body += std::string(c.token) + "\n";
  // Range and box span every 32-bit value, so no case is turned away by the box check, not even
  // those clamped to a limit.
  const std::string text =
      "HQM 1.0 Layout Dimensions = 1 Axis: x Scalar Integer "
      "[-2147483648 2147483647] [-2147483648 2147483647] End Dimensions "
      "End Layout Data (" +
      std::to_string(std::size(cases)) + " Records)\n" + body + "End Data\n";
  ScopedEVD evd;
  const ReadOutcome out = ReadText(text, evd.get());
  ASSERT_EQ(out.result, 1) << out.message;
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(evd->axis[0].coordinate[i].integer, cases[i].value) << cases[i].token;
}

// What strtof gives for the leading decimal number of a token.
float DecimalValue(const char *token) {
  // strtof also accepts "inf", "nan" and hexadecimal numbers, which the reader does not, so these
  // are sorted out before it is called. After the sign there must be a digit, or a point followed
  // by a digit: "+.5" and "5." pass, "-inf" and "." give 0.
  const char *p = token;
  if (*p == '+' || *p == '-') ++p;
  if (!(std::isdigit(static_cast<unsigned char>(*p)) ||
        (*p == '.' && std::isdigit(static_cast<unsigned char>(p[1])))))
    return 0.0f;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) return 0.0f;  // only "0" is decimal
  // Starts from the token and not from p, which already stands behind the sign; otherwise "-0.75"
  // would lose its minus.
  return std::strtof(token, nullptr);
}

TEST(Read, RealConversionMatchesStrtofForDecimalText) {
  // Many tokens sit at rounding limits. 16777217 lies halfway between two floats and goes to the
  // even one, 16777216. 7e-46 falls to zero while 8e-46 rises to the smallest float. The last two
  // lie just below and just above 1 + 2^-24, the midpoint between 1 and the next float; rounding
  // to double first would turn the upper one into an exact tie and give 1.
  const char *tokens[] = {"0.25",
                          "-0.75",
                          "+.5",
                          "5.",
                          "1e3",
                          "1E-3",
                          "-0",
                          "-0.0",
                          "12abc",
                          "1e",
                          "1e+",
                          "1.5e+2x",
                          "0.1",
                          "0.3",
                          "16777216",
                          "16777217",
                          "16777219",
                          "123456789",
                          "0.123456789012345678901",
                          "3.4028235e38",
                          "3.4028236e38",
                          "-3.5e38",
                          "1e39",
                          "1e-38",
                          "1.17549435e-38",
                          "1e-45",
                          "7e-46",
                          "8e-46",
                          "1e-50",
                          "-1e-50",
                          "0e999999",
                          "1e999999",
                          "1e-999999",
                          "1000000000000000000000000000000",
                          "0.000000000000000000000000000001",
                          "2.7182818284590452353602874713527",
                          "9999999999999999999999.5",
                          "4.2e-7",
                          "65504.0001",
                          "0.30000000000000004",
                          "1.00000005960464477539062",
                          "1.000000059604644775390626"};
  std::string body;
  for (const char *t : tokens) body += std::string(t) + "\n";
  // 1e39 is beyond float, so range and box become minus to plus infinity. That lets tokens such as
  // "1e999999" through the box check, and their infinite values can be compared below.
  const std::string text =
      "HQM 1.0 Layout Dimensions = 1 Axis: x Scalar Real [-1e39 1e39] "
      "[-1e39 1e39] End Dimensions End Layout Data (" +
      std::to_string(std::size(tokens)) + " Records)\n" + body + "End Data\n";
  ScopedEVD evd;
  const ReadOutcome out = ReadText(text, evd.get());
  ASSERT_EQ(out.result, 1) << out.message;
  for (size_t i = 0; i < std::size(tokens); ++i) {
    const float expected = DecimalValue(tokens[i]);
    const float got = evd->axis[0].coordinate[i].real;
    // Comparing bytes instead of values tells -0.0 from 0.0, which == treats as equal. "-0" and
    // "-1e-50" depend on this.
    EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0)
        << tokens[i] << ": " << got << " != " << expected;
  }
}

TEST(Read, NonDecimalRealsGiveZero) {
  // strtof would give 8 for "0x1p3" and 16 for "0x10"; here reading stops after the leading "0".
  // "e5" has an exponent but no digits before it, and "." has no digits at all.
  const char *tokens[] = {"inf",   "-inf", "nan", "NaN", "infinity",
                          "0x1p3", "0x10", ".",   "-.",  "e5"};
  std::string body;
  for (const char *t : tokens) body += std::string(t) + "\n";
  const std::string text =
      "HQM 1.0 Layout Dimensions = 1 Axis: x Scalar Real [-1 1] [-1 1] "
      "End Dimensions End Layout Data (" +
      std::to_string(std::size(tokens)) + " Records)\n" + body + "End Data\n";
  ScopedEVD evd;
  const ReadOutcome out = ReadText(text, evd.get());
  ASSERT_EQ(out.result, 1) << out.message;
  // Equality with 0.0f holds for -0.0 too, so the sign of the result for "-inf" or "-." is left
  // open.
  for (size_t i = 0; i < std::size(tokens); ++i)
    EXPECT_EQ(evd->axis[0].coordinate[i].real, 0.0f) << tokens[i];
}

TEST(Read, OverflowingRealsBecomeInfinite) {
  ScopedEVD evd;
  ReadOutcome out = ReadText(
      "HQM 1.0 Layout Dimensions = 1 Axis: x Scalar Real [-1e39 1e39] [0 1e40] End Dimensions "
      "End Layout Data (1 Records) 1e300 End Data",
      evd.get());
  ASSERT_EQ(out.result, 1) << out.message;
  // The largest float is about 3.4e38, so the limits of 1e39, the box end of 1e40 and the value
  // 1e300 all become infinite. The value then equals the upper end of its box and is accepted.
  EXPECT_TRUE(std::isinf(evd->axis[0].range._reals.min));
  EXPECT_TRUE(std::isinf(evd->axis[0].coordinate[0].real));
  // A finite box rejects such a value.
  out = ReadText(
      "HQM 1.0 Layout Dimensions = 1 Axis: x Scalar Real [-1e39 1e39] [0 1e30] End Dimensions "
      "End Layout Data (1 Records) 1e300 End Data",
      evd.get());
  // The number is printed at least four characters wide, so "inf" gets a blank in front, where
  // "5.00" in the failure table fills the width.
  EXPECT_EQ(out.message, "HQM error: real data point  inf is outside bounding box in line 1.\n");
}

// Bytes the allocator has handed out and not yet taken back.
size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__) || defined(HQM_TEST_CLANG_ASAN)
  // The sanitizer puts its own allocator in place of the C library's, so the library's statistics
  // would not show what the reader allocates.
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  // uordblks counts blocks in use inside the arenas, hblkhd those mapped directly from the system.
  // Large arrays usually come from the second kind, so without it the growth these tests look for
  // could go unnoticed.
  return info.uordblks + info.hblkhd;
#endif
}

// A stream that hands out its text a few bytes at a time and notes the
// most heap in use whenever the reader asks for more.
struct WatchedText {
  std::string text;
  // Never goes past text.size(), because WatchedRead advances by no more than what is left. The
  // unsigned subtraction there relies on this.
  size_t position = 0;
  size_t peak = 0;
};

ssize_t WatchedRead(void *cookie, char *buffer, size_t size) {
  WatchedText &w = *static_cast<WatchedText *>(cookie);
  // Sampled before any bytes are handed over, so each call sees what the reader has claimed for
  // the text it got earlier. Memory claimed and given back between two calls is not noticed.
  w.peak = std::max(w.peak, HeapInUse());
  // At most 16 bytes a call, however many are asked for, which keeps the samples close together.
  // At the end of the text n is 0, which the stream takes as end of file.
  const size_t n = std::min({size, size_t(16), w.text.size() - w.position});
  memcpy(buffer, w.text.data() + w.position, n);
  w.position += n;
  return static_cast<ssize_t>(n);
}

// The most heap that reading `text` claimed beyond what was in use before.
size_t PeakHeapOfRead(const std::string &text, ReadOutcome *out) {
  WatchedText watched{text};
  // The fields are read, write, seek and close. With no seek function the stream cannot be
  // repositioned, so the reader is also tried here on input that behaves like a pipe.
  cookie_io_functions_t functions{WatchedRead, nullptr, nullptr, nullptr};
  FILE *fp = fopencookie(&watched, "r", functions);
  EXPECT_NE(fp, nullptr);
  // Taken after the text was copied and the stream opened, so neither counts as memory claimed by
  // the reader.
  const size_t before = HeapInUse();
  ScopedEVD evd;
  *out = ReadCapturing(fp, evd.get());
  fclose(fp);
  // The sizes are unsigned: if the heap never rose above its starting level, the difference would
  // wrap to a huge number, so 0 is returned instead.
  return watched.peak > before ? watched.peak - before : 0;
}

TEST(Read, HugeDeclaredCountsAreNotTrustedForAllocation) {
  // The arrays grow as data arrives: a file that declares far more than it
  // holds fails at its end without claiming memory for the declared size.
  const std::string axes =
      "Axis: a Scalar Integer [0 9] [0 9] Axis: b Scalar Integer [0 9] [0 9] "
      "Axis: c Scalar Real [0 9] [0 9] ";
  ReadOutcome out;
  // Three axes of 2147483647 values would need about 24 GiB even at four bytes a value, while the
  // file holds two records. The limit of 32 MiB below leaves room for a generous first reservation
  // but not for the declared size.
  size_t peak = PeakHeapOfRead("HQM 1.0 Layout Dimensions = 3 " + axes +
                                   "End Dimensions End Layout\n"
                                   "Data (2147483647 Records)\n1 2 3\n4 5 6\n",
                               &out);
  EXPECT_EQ(out.result, 0);
  EXPECT_EQ(out.message, "HQM error: unexpected end of file in line 4\n");
  EXPECT_LT(peak, size_t(32) << 20);

  // The same for the axes: three are given of the 2147483647 declared, so the reader looks for a
  // fourth "Axis" and meets "End". The limit here is 1 MiB.
  peak = PeakHeapOfRead("HQM 1.0 Layout Dimensions = 2147483647\n" + axes + "End Dimensions", &out);
  EXPECT_EQ(out.result, 0);
  EXPECT_EQ(out.message, "HQM error: found 'End' instead of 'Axis' in line 2 \n");
  EXPECT_LT(peak, size_t(1) << 20);
}

TEST(Read, ManyPointsGrowToExactlyTheDeclaredCount) {
  // More records than the first reservation of the arrays holds.
  const int points = 700000;
  std::string text =
      "HQM 1.0 Layout Dimensions = 2 Axis: a Scalar Integer [0 999999] [0 999999] "
      "Axis: b Scalar Integer [0 9] [0 9] End Dimensions End Layout Data (" +
      std::to_string(points) + " Records)\n";
  // Axis a holds the record's own index and axis b its last digit, so a value that ended up in the
  // wrong place while the arrays grew can be recognised.
  for (int p = 0; p < points; ++p) text += std::to_string(p) + " " + std::to_string(p % 10) + "\n";
  text += "End Data\n";
  ScopedEVD evd;
  const ReadOutcome out = ReadText(text, evd.get());
  ASSERT_EQ(out.result, 1) << out.message;
  ASSERT_EQ(evd->num_of_points, points);
  // The step of 9973 gives 71 samples, and as it shares no factor with 10 they meet every value of
  // axis b. Asserting stops at the first wrong record instead of reporting dozens.
  for (int p = 0; p < points; p += 9973) {
    ASSERT_EQ(evd->axis[0].coordinate[p].integer, p);
    ASSERT_EQ(evd->axis[1].coordinate[p].integer, p % 10);
  }
  // Checked on its own because the steps above end at record 698110, short of the last one.
  EXPECT_EQ(evd->axis[0].coordinate[points - 1].integer, points - 1);
}

TEST(Read, ManyAxes) {
  const int axes = 40;
  std::string text = "HQM 1.0 Layout Dimensions = " + std::to_string(axes) + "\n";
  for (int a = 0; a < axes; ++a)
    text += "Axis: a" + std::to_string(a) + " Scalar Integer [0 99] [0 99]\n";
  text += "End Dimensions End Layout Data (2 Records)\n";
  // The value for axis a in record p is a + p, so axis 39 holds 40 in the second record. Both
  // records and "End Data" share one line of 229 characters. With more axes the line could pass
  // 255, and a number cut at the piece boundary would read as two.
  for (int p = 0; p < 2; ++p)
    for (int a = 0; a < axes; ++a) text += std::to_string(a + p) + " ";
  text += "End Data";
  ScopedEVD evd;
  const ReadOutcome out = ReadText(text, evd.get());
  ASSERT_EQ(out.result, 1) << out.message;
  EXPECT_STREQ(evd->axis[axes - 1].axis_label, "a39");
  EXPECT_EQ(evd->axis[axes - 1].coordinate[1].integer, 40);
}

TEST(Read, TextFieldsOf63CharactersFit) {
  const std::string name(63, 'n');
  ScopedEVD evd;
  // The axis label, the class label and both sides of the context pair are filled to the limit at
  // once. The lines stay below 255 characters, so no name is cut by a piece boundary.
  const std::string text =
      Replace(Replace(kSmall, "Axis: x Position", "Axis: " + name + " " + name), "End Layout",
              "Context " + name + " = " + name + " End Context End Layout");
  const ReadOutcome out = ReadText(text, evd.get());
  ASSERT_EQ(out.result, 1) << out.message;
  EXPECT_EQ(evd->axis[0].axis_label, name);
  EXPECT_EQ(evd->axis[0].axis_class_label, name);
  EXPECT_EQ(evd->context_list->var, name);
  EXPECT_EQ(evd->context_list->val, name);
}

TEST(Read, BinaryBytesDoNotConfuseTheReader) {
  // A zero byte ends its line for the tokenizer, as it ends fgets's string.
  std::string text = kSmall;
  // The length is passed because a string built from the bare literal would end at the zero byte.
  // The six bytes are a blank, the zero and "junk", placed at the end of the axis line. If "junk"
  // were read as a token, it would stand where "End" is required and the read would fail.
  text.insert(text.find("\nEnd Dimensions"), std::string(" \0junk", 6));
  ScopedEVD evd;
  const ReadOutcome out = ReadText(text, evd.get());
  EXPECT_EQ(out.result, 1) << out.message;
}

TEST(Read, NullStream) {
  ScopedEVD evd;
  const ReadOutcome out = ReadCapturing(nullptr, evd.get());
  EXPECT_EQ(out.result, 0);
  EXPECT_EQ(out.message, "HQM error: unexpected end of file in line 0\n");
}

}  // namespace
