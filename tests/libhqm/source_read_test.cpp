// Reading from the sources a caller gives: bytes in memory, and the first
// bytes of a stream taken before (to recognise its format) followed by the
// rest of it. Whatever the source, whole or damaged, a text reads as a
// regular file reads it: the same record, the same message, and nothing
// taken beyond the piece holding "End Data".
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "hqm_test_support.h"

namespace {

// The reads a text is given here, each of a source of another kind.
struct SourceReads {
  ReadOutcome file, memory, prefixed;
  ScopedEVD file_record, memory_record, prefixed_record;
};

// Reads `text` from a regular file, from memory, and from its first
// `prefix` bytes followed by a stream of the rest.
void ReadEveryWay(const std::string &text, size_t prefix, SourceReads *reads) {
  FILE *file = FileStream(text);
  ASSERT_NE(file, nullptr);
  reads->file = ReadCapturing(file, reads->file_record.get());
  fclose(file);
  HQMMemorySource memory(text.data(), text.size());
  reads->memory = ReadSourceCapturing(&memory, reads->memory_record.get());
  const std::string rest = text.substr(prefix);
  FILE *stream = MemoryStream(rest);
  ASSERT_NE(stream, nullptr);
  {
    HQMStreamSource rest_of_stream(stream);
    HQMPrefixedSource prefixed(text.data(), prefix, &rest_of_stream);
    reads->prefixed = ReadSourceCapturing(&prefixed, reads->prefixed_record.get());
  }
  fclose(stream);
}

void ExpectReadsAlike(const std::string &text, size_t prefix) {
  SCOPED_TRACE("prefix of " + std::to_string(prefix) + " bytes");
  SourceReads reads;
  ReadEveryWay(text, prefix, &reads);
  EXPECT_EQ(reads.memory.result, reads.file.result);
  EXPECT_EQ(reads.memory.message, reads.file.message);
  EXPECT_TRUE(SameRecord(reads.file_record.evd, reads.memory_record.evd));
  EXPECT_EQ(reads.prefixed.result, reads.file.result);
  EXPECT_EQ(reads.prefixed.message, reads.file.message);
  EXPECT_TRUE(SameRecord(reads.file_record.evd, reads.prefixed_record.evd));
}

TEST(SourceRead, APrefixOfAnyLengthReadsAsTheWholeStream) {
  const std::string text = ExampleText();
  for (size_t prefix = 0; prefix <= text.size(); ++prefix) {
    ExpectReadsAlike(text, prefix);
    if (HasFailure()) break;
  }
}

// A line longer than a piece, its pieces cut across the prefix's end: the
// pieces, and so the line numbers of messages, are the whole stream's.
TEST(SourceRead, PiecesAcrossThePrefixAreTheWholeStreams) {
  std::string text = ExampleText();
  text.insert(text.find("  10  0.25"), std::string(600, ' ') + "\n");
  const std::string bad = ReplaceFirst(text, "  20  0.75", "  20  0.95");
  for (size_t prefix : {250u, 254u, 255u, 256u, 400u, 509u, 510u, 511u, 700u}) {
    SourceReads reads;
    ReadEveryWay(bad, prefix, &reads);
    EXPECT_EQ(reads.prefixed.message,
              "HQM error: real data point 0.95 is outside bounding box in line 18.\n");
    ExpectReadsAlike(text, prefix);
  }
}

// Damaged copies of the example: cut at every length, and every byte
// replaced by bytes that mean something to the tokenizer. Every source must
// say what a regular file says.
TEST(SourceRead, DamagedTextsReadAsFromAFile) {
  const std::string text = ExampleText();
  for (size_t length = 0; length < text.size(); ++length) {
    SCOPED_TRACE("cut to " + std::to_string(length) + " bytes");
    ExpectReadsAlike(text.substr(0, length), length / 2);
    if (HasFailure()) return;
  }
  for (size_t at = 0; at < text.size(); ++at) {
    for (char flipped : {'\0', '\n', '#', '['}) {
      SCOPED_TRACE("byte " + std::to_string(at) + " replaced");
      std::string damaged = text;
      damaged[at] = flipped;
      ExpectReadsAlike(damaged, at);
      if (HasFailure()) return;
    }
  }
}

// Headers that promise more or fewer records, or other axes, than the
// records hold.
TEST(SourceRead, HeadersThatLieReadAsFromAFile) {
  const std::string text = ExampleText();
  const std::vector<std::string> lies = {
      ReplaceFirst(text, "Data (2 Records)", "Data (3 Records)"),
      ReplaceFirst(text, "Data (2 Records)", "Data (1 Records)"),
      ReplaceFirst(text, "Data (2 Records)", "Data (2000000000 Records)"),
      ReplaceFirst(text, "Dimensions = 3", "Dimensions = 4"),
      ReplaceFirst(text, "Dimensions = 3", "Dimensions = 2"),
      ReplaceFirst(text, "[10 20]", "[10 15]"),
  };
  for (const std::string &lie : lies)
    for (size_t prefix : {size_t(0), lie.size() / 3, lie.size() - 5, lie.size()})
      ExpectReadsAlike(lie, prefix);
}

// Two datasets one after the other in a stream whose first bytes were
// taken before: each read takes its own dataset, whether it lies in the
// prefix, in the rest or across both.
TEST(SourceRead, NothingAfterEndDataIsTakenFromAPrefixedStream) {
  const std::string first = ExampleText();
  const std::string second = ReplaceFirst(first, "  20  0.75  7", "  19  0.5  6");
  const std::string text = first + second + "tail\n";
  for (size_t prefix : {size_t(10), first.size() - 3, first.size(), first.size() + 40,
                        text.size() - 2, text.size()}) {
    SCOPED_TRACE("prefix of " + std::to_string(prefix) + " bytes");
    const std::string rest = text.substr(prefix);
    FILE *stream = MemoryStream(rest);
    ASSERT_NE(stream, nullptr);
    ScopedEVD one, two;
    std::string tail;
    {
      HQMStreamSource rest_of_stream(stream);
      HQMPrefixedSource prefixed(text.data(), prefix, &rest_of_stream);
      ASSERT_EQ(ReadSourceCapturing(&prefixed, one.get()).result, 1);
      ASSERT_EQ(ReadSourceCapturing(&prefixed, two.get()).result, 1);
      char piece[256];
      while (prefixed.ReadPiece(piece, sizeof piece) != nullptr) tail += piece;
    }
    fclose(stream);
    EXPECT_EQ(one->axis[0].coordinate[1].integer, 20);
    EXPECT_EQ(two->axis[0].coordinate[1].integer, 19);
    EXPECT_EQ(tail, "tail\n");
  }
}

// Bytes in memory are read ahead and parsed on every core as a file is,
// and left right after the piece holding "End Data".
TEST(SourceRead, LargeTextInMemoryReadsAsAFile) {
  std::string text =
      "HQM 1.0 Layout Dimensions = 2\n"
      "Axis: x Position Integer [0 99999] [0 99999]\n"
      "Axis: v Intensity Real [-1 1] [-1 1]\n"
      "End Dimensions End Layout Data (100000 Records)\n";
  for (int r = 0; r < 100000; ++r) {
    char line[64];
    snprintf(line, sizeof line, "%d\t%.4f\n", r, (r % 20000) / 10000.0 - 1.0);
    text += line;
  }
  text += "End Data\nnext";
  ASSERT_GT(text.size(), size_t(1) << 20);
  for (int chunks : {0, 5}) {
    HQMSetReadChunks(chunks);
    FILE *file = FileStream(text);
    ASSERT_NE(file, nullptr);
    ScopedEVD from_file, from_memory;
    const ReadOutcome file_read = ReadCapturing(file, from_file.get());
    const long file_position = ftell(file);
    fclose(file);
    HQMMemorySource memory(text.data(), text.size());
    const ReadOutcome memory_read = ReadSourceCapturing(&memory, from_memory.get());
    HQMSetReadChunks(0);
    ASSERT_EQ(file_read.result, 1) << file_read.message;
    EXPECT_EQ(memory_read.result, 1) << memory_read.message;
    EXPECT_TRUE(SameRecord(from_file.evd, from_memory.evd));
    EXPECT_EQ(memory.Offset(), file_position);
    EXPECT_EQ(static_cast<size_t>(file_position), text.size() - 4);
  }
}

TEST(SourceRead, NoSourceIsAnEmptyOne) {
  ScopedEVD evd;
  const ReadOutcome out = ReadSourceCapturing(nullptr, evd.get());
  EXPECT_EQ(out.result, 0);
  EXPECT_EQ(out.message, "HQM error: unexpected end of file in line 0\n");
}

}  // namespace
