// Writing HQM text and the access functions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "hqm_test_support.h"
#include "support/same_text.h"

namespace {

// Checks how an EVD record becomes HQM text and how the access functions look up its context, axes
// and points. Records are read from text or filled in by hand after HQMAlloc, then passed to the
// function under test. The writing tests go through WriteToText, which gathers the result code,
// the text and the error message of one HQMWrite call. Many expected values rest on the shared
// example: axes x, y and theta (indexes 0 to 2) with the points (10, 0.25, bin 0) and (20, 0.75,
// bin 7).
const char kRule[] = "#-----------------------------------------------\n";

// What HQMWrite puts in the stream, with its messages on standard error.
struct WriteOutcome {
  int result;
  // After a failed write this holds whatever reached the stream before the stop, so tests can tell
  // how far the writer got.
  std::string text;
  std::string message;
};

// Writes into a memory stream instead of a file. A null evd is passed straight on, so the refusal
// of a missing record can be tested too.
WriteOutcome WriteToText(EVD *evd, const char *msg) {
  char *buffer = nullptr;
  size_t size = 0;
  FILE *fp = open_memstream(&buffer, &size);
  testing::internal::CaptureStderr();
  const int result = HQMWrite(fp, evd, msg);
  const std::string message = testing::internal::GetCapturedStderr();
  // The buffer and its size are only sure to be up to date after a flush or close, so the stream
  // is closed before the text is copied.
  fclose(fp);
  WriteOutcome out{result, std::string(buffer, size), message};
  // open_memstream allocates the buffer with malloc and leaves it to the caller; the string above
  // already holds a copy.
  free(buffer);
  return out;
}

// Returns void because ASSERT_EQ can only be used in such a function. A failed assertion leaves
// this helper alone, and the calling test carries on.
void ReadExample(EVD *evd) {
  const ReadOutcome out = ReadText(ExampleText(), evd);
  ASSERT_EQ(out.result, 1) << out.message;
}

TEST(Write, WorkedExampleGolden) {
  ScopedEVD evd;
  ReadExample(evd.get());
  // Tabs, doubled spaces and blank lines are all part of the expected text. Each axis line carries
  // two bracketed ranges, and for a quantized axis the first also holds the start and step: [0 7
  // 0.0000 0.5000] is bins 0 to 7, starting at 0 in steps of 0.5. The message passed to HQMWrite
  // appears in the first banner.
  const std::string expected = std::string("#! /usr/bin/reduduv\n") + "HQM 1.0\n" + kRule +
                               "# example \n" + kRule +
                               "Layout\n"
                               "\n"
                               "  Dimensions=3\n"
                               "    Axis:\tx\tPosition\tInteger  \t[0 99] \t[10 20]\n"
                               "    Axis:\ty\tPosition\tReal  \t[0.0000 1.0000] \t[0.2500 0.7500]\n"
                               "    Axis:\ttheta\tOrientation\tQuantized(Periodic,Uniform)  \t[0 7 "
                               "0.0000 0.5000] \t[0 7]\n"
                               "  End Dimensions\n"
                               "\n"
                               "  Context\n"
                               "    source\t= camera1\n"
                               "  End Context\n"
                               "\n"
                               "End Layout\n" +
                               kRule + "# Data points \n" + kRule +
                               "Data (2 Records)\n"
                               "\t10\t0.2500\t0\n"
                               "\t20\t0.7500\t7\n"
                               "End Data\n" +
                               kRule + "# End of file\n" + kRule;
  const WriteOutcome out = WriteToText(evd.get(), "example");
  EXPECT_EQ(out.result, 1);
  EXPECT_EQ(out.message, "");
  EXPECT_SAME_TEXT(out.text, expected);
}

TEST(Write, RoundTripKeepsIntegersAndFourDecimals) {
  ScopedEVD built;
  ASSERT_EQ(HQMAlloc(3, 3, built.get()), 1);
  AxisSpec *axis = built->axis;
  snprintf(axis[0].axis_label, HQM_TEXT_SIZE, "i");
  snprintf(axis[0].axis_class_label, HQM_TEXT_SIZE, "Scalar");
  axis[0].axis_type = HQM_TYPE_INTEGER;
  // The smallest 32-bit integer is spelled as a subtraction because 2147483648 does not fit in an
  // int. Both ends of the type must survive the trip through decimal text.
  axis[0].range._ints = {-2147483647 - 1, 2147483647, -2147483647 - 1, 2147483647};
  snprintf(axis[1].axis_label, HQM_TEXT_SIZE, "r");
  snprintf(axis[1].axis_class_label, HQM_TEXT_SIZE, "Intensity");
  axis[1].axis_type = HQM_TYPE_REAL;
  axis[1].range._reals = {-10.0f, 10.0f, -1.0f, 1.0f};
  snprintf(axis[2].axis_label, HQM_TEXT_SIZE, "s");
  snprintf(axis[2].axis_class_label, HQM_TEXT_SIZE, "Curvature");
  axis[2].axis_type = HQM_TYPE_SAMPLED;
  axis[2].axis_type_modifiers = HQM_MOD_UNIFORM;
  axis[2].range._bins = {-100, 100, 0.5f, 0.25f, -100, 100};
  const int32_t ints[] = {-2147483647 - 1, 0, 2147483647};
  // Reals are written with four decimals, so 0.123456 becomes 0.1235, and 0.99999 rounds up to
  // 1.0000, which still lies within the range of -1 to 1 set above.
  const float reals[] = {0.123456f, -1.0f, 0.99999f};
  const int32_t bins[] = {-100, 7, 100};
  for (int p = 0; p < 3; ++p) {
    axis[0].coordinate[p].integer = ints[p];
    axis[1].coordinate[p].real = reals[p];
    axis[2].coordinate[p].integer = bins[p];
  }
  ASSERT_EQ(HQMAddContext("owner", "me", built.get()), 1);
  // HQMWrite refuses a record without this mark, and HQMAlloc does not set it, so a record built
  // by hand has to be marked here.
  built->certified = 1;

  const WriteOutcome written = WriteToText(built.get(), "round trip");
  ASSERT_EQ(written.result, 1) << written.message;
  ScopedEVD read;
  const ReadOutcome out = ReadText(written.text, read.get());
  ASSERT_EQ(out.result, 1) << out.message;
  ASSERT_EQ(read->num_of_points, 3);
  // Only the integer and bin columns come back unchanged; the reals are compared below with their
  // rounded values.
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(read->axis[0].coordinate[p].integer, ints[p]);
    EXPECT_EQ(read->axis[2].coordinate[p].integer, bins[p]);
  }
  EXPECT_EQ(read->axis[1].coordinate[0].real, 0.1235f);
  EXPECT_EQ(read->axis[1].coordinate[1].real, -1.0f);
  EXPECT_EQ(read->axis[1].coordinate[2].real, 1.0f);
  EXPECT_EQ(read->axis[2].axis_type_modifiers, HQM_MOD_UNIFORM);
  EXPECT_EQ(read->axis[2].range._bins.step_size, 0.25f);
  EXPECT_STREQ(HQMGetContext("owner", read.get()), "me");
  // Writing the read record again gives the same text.
  EXPECT_SAME_TEXT(WriteToText(read.get(), "round trip").text, written.text);
}

TEST(Write, UncertifiedRecordWritesNothing) {
  ScopedEVD evd;
  ASSERT_EQ(HQMAlloc(1, 1, evd.get()), 1);
  WriteOutcome out = WriteToText(evd.get(), "x");
  EXPECT_EQ(out.result, 0);
  EXPECT_EQ(out.message, "HQM error: EVD is not certified\n");
  EXPECT_SAME_TEXT(out.text, "");
  // A null record is refused with the same message as one that lacks the mark.
  out = WriteToText(nullptr, "x");
  EXPECT_EQ(out.message, "HQM error: EVD is not certified\n");
}

TEST(Write, EmptyContextAndZeroPoints) {
  ScopedEVD evd;
  // The text has no line breaks and no Context section: the reader needs only white space between
  // tokens and accepts a layout without context.
  const ReadOutcome read = ReadText(
      "HQM 1.0 Layout Dimensions=1 Axis: x Position Integer [0 9] [0 9] End Dimensions End "
      "Layout Data (0 Records) End Data",
      evd.get());
  ASSERT_EQ(read.result, 1) << read.message;
  const WriteOutcome out = WriteToText(evd.get(), "empty");
  ASSERT_EQ(out.result, 1);
  // The writer puts out the Context section even when there are no variables, with nothing between
  // its two lines.
  EXPECT_NE(out.text.find("  Context\n  End Context\n\nEnd Layout\n"), std::string::npos);
  EXPECT_NE(out.text.find("Data (0 Records)\nEnd Data\n"), std::string::npos);
}

// Writes the example with one axis spoiled; the axis line is where it stops.
WriteOutcome WriteSpoiledExample(void (*spoil)(AxisSpec &)) {
  // The record is read afresh on every call, so damage done for one case cannot carry over into
  // the next.
  ScopedEVD evd;
  ReadExample(evd.get());
  // Axis 2 is theta, the last one, so the lines for x and y are already in the stream when the
  // writer meets the damage.
  spoil(evd->axis[2]);
  const WriteOutcome out = WriteToText(evd.get(), "spoiled");
  return out;
}

// A missing coordinate array and an unknown type code are found before any of the axis's line is
// written, so theta never appears. A quantized axis without the uniform modifier is found later,
// after its label, class and type are out, which leaves a partial line. In all three cases the
// result is 0.
TEST(Write, StopsAtAnAxisItCannotWrite) {
  WriteOutcome out = WriteSpoiledExample([](AxisSpec &axis) {
    free(axis.coordinate);
    // Cleared after the free so that the writer sees a missing array, not a dangling pointer.
    axis.coordinate = nullptr;
  });
  EXPECT_EQ(out.result, 0);
  EXPECT_EQ(out.message, "HQM error: EVD doesn't have a coordinate array for axis 2\n");
  EXPECT_NE(out.text.find("[0.2500 0.7500]\n"), std::string::npos);
  EXPECT_EQ(out.text.find("theta"), std::string::npos);

  out = WriteSpoiledExample([](AxisSpec &axis) { axis.axis_type = 9; });
  EXPECT_EQ(out.result, 0);
  EXPECT_EQ(out.message, "HQM error: EVD has an unknown type code 9 for axis 2\n");
  EXPECT_EQ(out.text.find("theta"), std::string::npos);

  out = WriteSpoiledExample([](AxisSpec &axis) { axis.axis_type_modifiers = HQM_MOD_PERIODIC; });
  EXPECT_EQ(out.result, 0);
  // The line number is the tokenizer's: the example's last line read.
  EXPECT_EQ(out.message,
            "HQM error: nonuniform quantized/sampled data type in line 16  not supported yet.\n");
  EXPECT_NE(out.text.find("theta\tOrientation\tQuantized(Periodic) "), std::string::npos);
  EXPECT_EQ(out.text.find("End Dimensions"), std::string::npos);
}

// Unlike the spoiled axes above, an enumerated axis does not stop the writer: a fixed note takes
// the place of its ranges and the result stays 1.
TEST(Write, EnumeratedAxisIsWrittenAsUnsupported) {
  const WriteOutcome out = WriteSpoiledExample([](AxisSpec &axis) {
    axis.axis_type = HQM_TYPE_ENUMERATED;
    axis.axis_type_modifiers = 0;
  });
  EXPECT_EQ(out.result, 1);
  EXPECT_NE(out.text.find("\tEnumerated  \t[Unsupported at this time]\n"), std::string::npos);
}

// Names are matched without regard to case. New variables go to the end of the list and duplicates
// are kept, so a lookup, which returns the first match, still finds camera1 after camera2 has been
// added.
TEST(Access, Context) {
  ScopedEVD evd;
  ReadExample(evd.get());
  EXPECT_EQ(HQMGetContext("source", nullptr), nullptr);
  EXPECT_STREQ(HQMGetContext("SOURCE", evd.get()), "camera1");
  EXPECT_EQ(HQMGetContext("lens", evd.get()), nullptr);

  ASSERT_EQ(HQMAddContext("lens", "50mm", evd.get()), 1);
  ASSERT_EQ(HQMAddContext("source", "camera2", evd.get()), 1);
  EXPECT_STREQ(HQMGetContext("lens", evd.get()), "50mm");
  EXPECT_STREQ(HQMGetContext("source", evd.get()), "camera1");  // the earlier one
  std::string order;
  for (const ContextVariable *cv = evd->context_list; cv != nullptr; cv = cv->next)
    order += std::string(cv->var) + ";";
  EXPECT_EQ(order, "source;lens;source;");

  // 64 characters is the shortest length refused, tried once as the name and once as the value; 63
  // characters for both are accepted further down.
  const std::string long_text(64, 'v');
  for (const auto &pair :
       {std::make_pair(long_text, std::string("v")), std::make_pair(std::string("n"), long_text)}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(HQMAddContext(pair.first.c_str(), pair.second.c_str(), evd.get()), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "HQM error: variable name or its value exceeds 64 chars\n");
  }
  EXPECT_EQ(HQMAddContext(std::string(63, 'n').c_str(), long_text.substr(1).c_str(), evd.get()), 1);
  int count = 0;
  for (const ContextVariable *cv = evd->context_list; cv != nullptr; cv = cv->next) ++count;
  // source, lens, the second source and the 63-character name make four; the two refused calls
  // added nothing.
  EXPECT_EQ(count, 4);
}

// A null label or class matches anything, but at least one must be given. When both are given,
// both must fit the same axis: y has class Position, so asking for y with Orientation gives -1.
// With several matches the lowest index wins, as "position" fits x and y and gives 0.
TEST(Access, GetAxis) {
  ScopedEVD evd;
  ReadExample(evd.get());
  EXPECT_EQ(HQMGetAxis(nullptr, nullptr, evd.get()), -1);
  EXPECT_EQ(HQMGetAxis(nullptr, "position", evd.get()), 0);
  EXPECT_EQ(HQMGetAxis("Y", nullptr, evd.get()), 1);
  EXPECT_EQ(HQMGetAxis("THETA", "orientation", evd.get()), 2);
  EXPECT_EQ(HQMGetAxis("y", "Orientation", evd.get()), -1);
  EXPECT_EQ(HQMGetAxis("z", nullptr, evd.get()), -1);
  EXPECT_EQ(HQMGetAxis("x", nullptr, nullptr), -1);
}

TEST(Access, GetAndFlattenPoint) {
  ScopedEVD evd;
  ReadExample(evd.get());
  // Starting from null makes HQMGetPoint allocate the array; later calls fill the same one, and
  // the caller frees it.
  Coordinate *point = nullptr;
  ASSERT_EQ(HQMGetPoint(1, evd.get(), &point), 1);
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point[0].integer, 20);
  EXPECT_EQ(point[1].real, 0.75f);
  EXPECT_EQ(point[2].integer, 7);
  Coordinate *same = point;
  ASSERT_EQ(HQMGetPoint(0, evd.get(), &point), 1);  // the array is reused
  EXPECT_EQ(point, same);
  EXPECT_EQ(point[0].integer, 10);
  // A marker value that no point holds, to show that an index out of range is refused before
  // anything is written.
  point[0].integer = -5;
  EXPECT_EQ(HQMGetPoint(2, evd.get(), &point), 0);
  EXPECT_EQ(HQMGetPoint(-1, evd.get(), &point), 0);
  EXPECT_EQ(point[0].integer, -5);  // untouched
  free(point);

  float *flat = nullptr;
  ASSERT_EQ(HQMFlattenPoint(1, evd.get(), &flat), 1);
  EXPECT_EQ(flat[0], 20.0f);
  EXPECT_EQ(flat[1], 0.75f);
  EXPECT_EQ(flat[2], 3.5f);  // bin 7 of step 0.5 from 0
  EXPECT_EQ(HQMFlattenPoint(2, evd.get(), &flat), 0);
  EXPECT_EQ(HQMFlattenPoint(-1, evd.get(), &flat), 0);
  EXPECT_EQ(flat[0], 20.0f);

  // Without the uniform modifier a bin has no value that can be computed from start and step, so
  // flattening fails at theta after x and y are done.
  evd->axis[2].axis_type_modifiers = HQM_MOD_PERIODIC;
  testing::internal::CaptureStderr();
  EXPECT_EQ(HQMFlattenPoint(0, evd.get(), &flat), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "HQM error: nonuniform quantized/sampled data type in line 16  not supported yet.\n");
  EXPECT_EQ(flat[0], 10.0f);  // axes before the failing one are written
  EXPECT_EQ(flat[1], 0.25f);
  // An enumerated axis also makes flattening fail, but without a message.
  evd->axis[2].axis_type = HQM_TYPE_ENUMERATED;
  testing::internal::CaptureStderr();
  EXPECT_EQ(HQMFlattenPoint(0, evd.get(), &flat), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  free(flat);

  // With no record the call fails before allocating, so the pointer stays null and there is
  // nothing to free.
  float *none = nullptr;
  EXPECT_EQ(HQMFlattenPoint(0, nullptr, &none), 0);
  EXPECT_EQ(none, nullptr);
}

// Reals are printed with five decimals here, against four in the written file. The lines follow
// the order of the calls, and the refused index 2 prints nothing.
TEST(Access, PrintPoint) {
  ScopedEVD evd;
  ReadExample(evd.get());
  testing::internal::CaptureStdout();
  EXPECT_EQ(HQMPrintPoint(1, evd.get()), 1);
  EXPECT_EQ(HQMPrintPoint(0, evd.get()), 1);
  EXPECT_EQ(HQMPrintPoint(2, evd.get()), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "[ 20  0.75000 7 ]\n[ 10  0.25000 0 ]\n");
}

}  // namespace
