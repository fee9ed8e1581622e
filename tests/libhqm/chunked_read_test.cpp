// Reading a file's records on every core: however the records are cut into
// chunks, the dataset, every message with its line number, and where the
// stream is left are those of reading a memory stream piece by piece.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "hqm_test_support.h"

namespace {

// Every read of a file is cut into `chunks` chunks while this lives.
struct ForcedChunks {
  explicit ForcedChunks(int chunks) { HQMSetReadChunks(chunks); }
  ~ForcedChunks() { HQMSetReadChunks(0); }
};

const int kChunkCounts[] = {1, 2, 3, 4, 5, 7, 8, 13, 64};

// What a read leaves behind: its result and message, the stream's position
// and the next token the tokenizer gives.
struct Reading {
  ReadOutcome outcome;
  long position;
  std::string next_token;
};

Reading ReadFrom(FILE *fp, EVD *evd) {
  Reading reading{ReadCapturing(fp, evd), ftell(fp), ""};
  char token[256];
  testing::internal::CaptureStderr();
  if (NextToken(fp, token)) reading.next_token = token;
  testing::internal::GetCapturedStderr();
  return reading;
}

void ExpectSameDataset(const EVD &expected, const EVD &got) {
  ASSERT_EQ(got.certified, expected.certified);
  if (expected.certified == 0) return;
  ASSERT_EQ(got.num_of_dimensions, expected.num_of_dimensions);
  ASSERT_EQ(got.num_of_points, expected.num_of_points);
  EXPECT_EQ(got.format_version, expected.format_version);
  for (int a = 0; a < expected.num_of_dimensions; ++a) {
    const AxisSpec &e = expected.axis[a];
    const AxisSpec &g = got.axis[a];
    EXPECT_STREQ(g.axis_label, e.axis_label);
    EXPECT_EQ(g.axis_type, e.axis_type);
    EXPECT_EQ(memcmp(&g.range, &e.range, sizeof e.range), 0) << "axis " << a;
    EXPECT_EQ(memcmp(g.coordinate, e.coordinate, sizeof(Coordinate) * expected.num_of_points), 0)
        << "axis " << a;
  }
}

// Reads `text` from a memory stream, piece by piece, and from a regular file
// cut into `chunks` chunks: the two reads must agree in everything.
void ExpectReadsAlike(const std::string &text, int chunks) {
  SCOPED_TRACE("cut into " + std::to_string(chunks) + " chunks");
  FILE *memory = MemoryStream(text);
  FILE *file = FileStream(text);
  ASSERT_NE(memory, nullptr);
  ASSERT_NE(file, nullptr);
  ScopedEVD by_pieces, by_chunks;
  const Reading expected = ReadFrom(memory, by_pieces.get());
  Reading got;
  {
    ForcedChunks forced(chunks);
    got = ReadFrom(file, by_chunks.get());
  }
  fclose(memory);
  fclose(file);
  EXPECT_EQ(got.outcome.result, expected.outcome.result);
  EXPECT_EQ(got.outcome.message, expected.outcome.message);
  EXPECT_EQ(got.position, expected.position);
  EXPECT_EQ(got.next_token, expected.next_token);
  ExpectSameDataset(by_pieces.evd, by_chunks.evd);
}

void ExpectReadsAlikeInAnyChunks(const std::string &text) {
  for (int chunks : kChunkCounts) ExpectReadsAlike(text, chunks);
}

// Three axes whose boxes hold any value the generator writes and any piece
// of one that a piece boundary cuts off.
std::string WideHeader(size_t records) {
  return "HQM 1.0\nLayout Dimensions = 3\n"
         "Axis: x Position Integer [-2000000000 2000000000] [-2000000000 2000000000]\n"
         "Axis: v Intensity Real [-1e30 1e30] [-1e30 1e30]\n"
         "Axis: t Orientation Quantized(Periodic,Uniform) [-2000000000 2000000000 0.0 0.5] "
         "[-2000000000 2000000000]\n"
         "End Dimensions End Layout\nData (" +
         std::to_string(records) + " Records)\n";
}

// One value of `axis` in one of the forms a file may hold it in.
std::string Value(std::mt19937 &random, int axis) {
  const int form = static_cast<int>(random() % 12);
  const int whole = static_cast<int>(random() % 2000001) - 1000000;
  char text[64];
  if (axis != 1) {
    switch (form) {
      case 0:
        snprintf(text, sizeof text, "+%d", whole < 0 ? -whole : whole);
        break;
      case 1:
        snprintf(text, sizeof text, "%08d", whole);
        break;
      case 2:
        snprintf(text, sizeof text, "%d.75", whole);  // the integer before the point
        break;
      default:
        snprintf(text, sizeof text, "%d", whole % 5000);
    }
    return text;
  }
  const double real = whole / 997.0;
  switch (form) {
    case 0:
      snprintf(text, sizeof text, "%.9g", real);
      break;
    case 1:
      snprintf(text, sizeof text, "%e", real);
      break;
    case 2:
      return "-0";
    case 3:
      return ".5";
    case 4:
      return "5.";
    case 5:
      return "abc";  // not a number: 0
    case 7:
      return "-0.00000000001234";  // more decimals than powers of ten a float holds
    case 6:
      snprintf(text, sizeof text, "%.12f", real);  // more digits than a float holds
      break;
    default:
      snprintf(text, sizeof text, "%.4f", real);
  }
  return text;
}

std::vector<std::string> Values(size_t records, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::string> values;
  for (size_t v = 0; v < records * 3; ++v) values.push_back(Value(random, static_cast<int>(v % 3)));
  return values;
}

// How the records' values are laid out in the text.
enum class Layout {
  kRecordALine,        // as HQMWrite writes them
  kCrLf,               // carriage return and line feed
  kTwoRecordsALine,    // records do not each start a line
  kValueALine,         // records span lines
  kLongLines,          // about 700 characters: pieces cut tokens
  kLinesAroundAPiece,  // lines of 253 to 257 characters
  kCommentsAndBlanks,  // comment lines, trailing comments, blank lines
  kOddBytes,           // zero bytes, form feeds, single-token characters
};

std::string LaidOut(const std::vector<std::string> &values, Layout layout) {
  std::string text;
  for (size_t v = 0; v < values.size(); ++v) {
    const bool record_end = v % 3 == 2;
    text += values[v];
    switch (layout) {
      case Layout::kRecordALine:
        text += record_end ? "\n" : "\t";
        break;
      case Layout::kCrLf:
        text += record_end ? "\r\n" : " ";
        break;
      case Layout::kTwoRecordsALine:
        text += v % 6 == 5 ? "\n" : " ";
        break;
      case Layout::kValueALine:
        text += "\n";
        break;
      case Layout::kLongLines:
        text += v % 120 == 119 ? "\n" : "  ";
        break;
      case Layout::kLinesAroundAPiece: {
        if (!record_end) {
          text += " ";
          break;
        }
        // Blanks up to a line of 253 + (record % 5) characters and its line
        // feed, the value itself at the end of the line.
        const size_t line_start = text.rfind('\n', text.size() - values[v].size() - 1);
        const size_t first = line_start == std::string::npos ? 0 : line_start + 1;
        const size_t length = 253 + (v / 3) % 5;
        const size_t used = text.size() - first;
        if (used < length) text.insert(text.size() - values[v].size(), length - used, ' ');
        text += "\n";
        break;
      }
      case Layout::kCommentsAndBlanks:
        if (!record_end) {
          text += " ";
        } else if (v % 21 == 2) {
          text += " # a remark ( with ) [ tokens ] = : , 1 2 3\n";
        } else if (v % 21 == 5) {
          text += "\n\n   \t \n#" + std::string(300, 'c') + " 1 2 3\n";
        } else {
          text += "\n";
        }
        break;
      case Layout::kOddBytes:
        if (v % 17 == 4) {
          text += std::string(" \0 1 2 3\n", 9);  // a zero byte ends the line's tokens
        } else if (v % 17 == 9) {
          text += "\f\v(";  // a single-token character is a value: 0
          text += record_end ? "\n" : " ";
        } else {
          text += record_end ? "\n" : "\t";
        }
        break;
    }
  }
  return text;
}

// All tokens of `body` as the reader cuts them, counted by the tokenizer
// itself after a read has set its comment and single-token characters.
size_t TokenCount(const std::string &body) {
  ScopedEVD evd;
  ReadCapturing(nullptr, evd.get());
  FILE *fp = MemoryStream(body);
  size_t count = 0;
  char token[256];
  testing::internal::CaptureStderr();
  while (NextToken(fp, token)) ++count;
  testing::internal::GetCapturedStderr();
  fclose(fp);
  return count;
}

// A complete dataset of the values laid out: the declared count is that of
// the tokens the reader will find, whatever the layout cut.
std::string Dataset(const std::vector<std::string> &values, Layout layout) {
  std::string body = LaidOut(values, layout) + "\n";
  size_t tokens = TokenCount(body);
  for (; tokens % 3 != 0; ++tokens) body += "7\n";
  return WideHeader(tokens / 3) + body + "End Data\n# the end\n";
}

TEST(ChunkedRead, EveryLayoutReadsAsPieceByPiece) {
  const Layout layouts[] = {Layout::kRecordALine,       Layout::kCrLf,
                            Layout::kTwoRecordsALine,   Layout::kValueALine,
                            Layout::kLongLines,         Layout::kLinesAroundAPiece,
                            Layout::kCommentsAndBlanks, Layout::kOddBytes};
  for (Layout layout : layouts) {
    SCOPED_TRACE("layout " + std::to_string(static_cast<int>(layout)));
    const std::string text = Dataset(Values(400, static_cast<unsigned>(layout)), layout);
    ScopedEVD evd;
    const ReadOutcome out = ReadText(text, evd.get());
    ASSERT_EQ(out.result, 1) << out.message;
    ExpectReadsAlikeInAnyChunks(text);
  }
}

// Files of 1 to 9 axes, Integer and Real by turns, their values in every
// form Value writes, a record a line and a value a line: the reader has a
// loop for each of the common numbers of axes and one for any other.
TEST(ChunkedRead, EveryNumberOfAxesReadsAsPieceByPiece) {
  for (size_t axes : {1, 2, 3, 4, 5, 9}) {
    std::string header = "HQM 1.0\nLayout Dimensions = " + std::to_string(axes) + "\n";
    for (size_t a = 0; a < axes; ++a)
      header += "Axis: a" + std::to_string(a) +
                (a % 2 == 1 ? " Intensity Real [-1e30 1e30] [-1e30 1e30]\n"
                            : " Position Integer [-2000000000 2000000000] "
                              "[-2000000000 2000000000]\n");
    header += "End Dimensions End Layout\nData (300 Records)\n";
    std::mt19937 random(static_cast<unsigned>(axes));
    std::string record_a_line, value_a_line;
    for (size_t r = 0; r < 300; ++r) {
      for (size_t a = 0; a < axes; ++a) {
        const std::string value = Value(random, a % 2 == 1 ? 1 : 0);
        record_a_line += value + (a + 1 == axes ? "\n" : "\t");
        value_a_line += value + "\n";
      }
    }
    for (const std::string &records : {record_a_line, value_a_line}) {
      SCOPED_TRACE(std::to_string(axes) + " axes");
      const std::string text = header + records + "End Data\n";
      ScopedEVD evd;
      const ReadOutcome out = ReadText(text, evd.get());
      ASSERT_EQ(out.result, 1) << out.message;
      ExpectReadsAlikeInAnyChunks(text);
    }
  }
}

// Lines written in one format after another, most of them alike but for
// their digits, which the reader takes by their shape. Now and then a digit
// becomes another token character, or a blank line, a comment or a line
// with a leading blank comes between: every such line, and the ones after
// it, must read as the tokenizer reads them.
std::string ShapedRecords(size_t records, unsigned seed) {
  // Lines of up to 65 bytes: the reader looks at the first 32 and, for a
  // longer line, at 32 more.
  const std::string tabs(5, '\t'), blanks(10, ' '), wide(23, ' ');
  const std::string formats[] = {"%d\t%.4f\t%d\n",
                                 "%6d %9.4f %6d\n",
                                 "%d %.2f %d\r\n",
                                 "%d .%03d %d\n",
                                 "%d %d. -%d\n",
                                 "%07d %.1f %d  \n",
                                 "%08d %.4f %d\n",
                                 "%d\t%.6f\t%d\n",
                                 "%7d" + tabs + "%7.2f" + tabs + "%7d\n",
                                 "%7d" + blanks + "%7.2f" + blanks + "%7d\n",
                                 "%7d" + wide + "%7.2f" + wide + "%d\n"};
  std::mt19937 random(seed);
  std::string text;
  size_t format = 0;
  for (size_t r = 0; r < records; ++r) {
    if (random() % 300 == 0) format = random() % (sizeof formats / sizeof formats[0]);
    const int whole = static_cast<int>(random() % 20000) - (format == 1 ? 10000 : 0);
    const double real = (static_cast<int>(random() % 2000000) - 1000000) / 997.0;
    const int small = static_cast<int>(random() % 1000);
    char line[96];
    const char *form = formats[format].c_str();
    if (format == 3 || format == 4)
      snprintf(line, sizeof line, form, whole, small, small);
    else
      snprintf(line, sizeof line, form, whole, real, small);
    std::string record = line;
    if (random() % 40 == 0) {
      const size_t at = random() % record.size();
      if (record[at] >= '0' && record[at] <= '9') record[at] = "+x.-5"[random() % 5];
    }
    switch (random() % 60) {
      case 0:
        text += "\n";
        break;
      case 1:
        text += "# 1 2 3\n";
        break;
      case 2:
        text += " ";
        break;
    }
    text += record;
  }
  return text;
}

TEST(ChunkedRead, ShapedLinesReadAsPieceByPiece) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::string text = WideHeader(4000) + ShapedRecords(4000, seed) + "End Data\n";
    ScopedEVD evd;
    const ReadOutcome out = ReadText(text, evd.get());
    ASSERT_EQ(out.result, 1) << out.message;
    ExpectReadsAlikeInAnyChunks(text);
  }
}

TEST(ChunkedRead, ShapedLinesOutsideTheirBoxesOrPiecesReadAsPieceByPiece) {
  // Lines of one shape, one of them with a value outside its box.
  const std::string header =
      "HQM 1.0\nLayout Dimensions = 3\n"
      "Axis: x Position Integer [0 1500] [0 1500]\n"
      "Axis: v Intensity Real [0.0 1.0] [0.0 1.0]\n"
      "Axis: t Position Integer [0 999] [0 999]\n"
      "End Dimensions\nEnd Layout\nData (3000 Records)\n";
  for (const char *bad : {"1600\t0.5000\t500\n", "1200\t1.5000\t500\n"}) {
    std::string text = header;
    for (int r = 0; r < 3000; ++r) {
      char line[64];
      snprintf(line, sizeof line, "%d\t0.%04d\t%d\n", 1000 + r % 500, r % 10000, 100 + r % 900);
      text += r == 2100 ? bad : line;
    }
    text += "End Data\n";
    ExpectReadsAlikeInAnyChunks(text);
  }
  // Lines of 60 bytes, whose last value lies in the second 32: one line in
  // seven has a digit of it replaced.
  std::string long_lines = WideHeader(2000);
  for (int r = 0; r < 2000; ++r) {
    char line[96];
    snprintf(line, sizeof line, "%7d%24s%7.3f%14s%8d\n", 1000000 + r, "", 100 + r % 900 + 0.125, "",
             10000000 + r * 37);
    if (r % 7 == 3) line[52 + (r / 7) % 8] = "x.-+"[(r / 7) % 4];
    long_lines += line;
  }
  ExpectReadsAlikeInAnyChunks(long_lines + "End Data\n");
  // Lines of a shape after so many blanks that their pieces end within them.
  std::string text = WideHeader(400);
  for (int r = 0; r < 400; ++r) {
    if (r % 2 == 1) text += std::string(220 + r % 37, ' ');
    text +=
        "12345\t1.5" + std::to_string(100 + r % 900) + "\t" + std::to_string(100 + r % 900) + "\n";
  }
  ExpectReadsAlikeInAnyChunks(text + "End Data\n");
}

TEST(ChunkedRead, WhatFollowsTheRecordsReadsAsPieceByPiece) {
  const std::string records = LaidOut(Values(200, 7), Layout::kRecordALine);
  const std::string header = WideHeader(200);
  const std::string cases[] = {
      // End Data on the last record's line, text after it on that line.
      header + records.substr(0, records.size() - 1) + " End Data next tokens\n",
      // A second dataset right after the first.
      header + records + "End Data\n" + header + records + "End Data\n",
      // Fewer records than declared: the end of the file.
      WideHeader(201) + records,
      WideHeader(201) + records + "# only a comment\n\n",
      // More values than declared.
      WideHeader(199) + records + "End Data\n",
      // Nothing after the records.
      header + records,
      header + records + "End",
      header + records + "End Dat\n",
  };
  for (const std::string &text : cases) ExpectReadsAlikeInAnyChunks(text);
}

// Records of one line each, every line 24 characters long, in boxes that
// "5000" falls outside.
std::string NarrowDataset(size_t records, const std::vector<size_t> &bad_records) {
  std::string text =
      "HQM 1.0\nLayout Dimensions = 3\n"
      "Axis: x Position Integer [-1000 1000] [-1000 1000]\n"
      "Axis: v Intensity Real [-10 10] [-10 10]\n"
      "Axis: t Orientation Quantized(Periodic,Uniform) [0 15 0.0 0.5] [0 15]\n"
      "End Dimensions\nEnd Layout\nData (" +
      std::to_string(records) + " Records)\n";
  for (size_t r = 0; r < records; ++r) {
    char line[64];
    snprintf(line, sizeof line, "%6d %9.4f %6d\n", static_cast<int>(r % 1000) - 500,
             (r % 200) / 10.0 - 10.0, static_cast<int>(r % 16));
    text += line;
  }
  for (size_t bad : bad_records) {
    // Axis bad % 3 of the record gets 5000, outside every box.
    const size_t at = text.size() - (records - bad) * 24;
    if (bad % 3 == 0) text.replace(at, 6, "  5000");
    if (bad % 3 == 1) text.replace(at + 7, 9, "5000.0000");
    if (bad % 3 == 2) text.replace(at + 17, 6, "  5000");
  }
  return text + "End Data\n";
}

const char *const kNarrowMessages[] = {
    "HQM error: integer data point 5000 is outside bounding box in line %zu.\n",
    "HQM error: real data point 5000.00 is outside bounding box in line %zu.\n",
    "HQM error: bin id 5000 is outside bounding box in line %zu.\n"};

// The message about record `record` of NarrowDataset: 8 lines before the
// records.
std::string NarrowMessage(size_t record) {
  char message[128];
  snprintf(message, sizeof message, kNarrowMessages[record % 3], record + 9);
  return message;
}

std::string ChunkedMessage(const std::string &text, int chunks) {
  ForcedChunks forced(chunks);
  FILE *file = FileStream(text);
  ScopedEVD evd;
  const ReadOutcome out = ReadCapturing(file, evd.get());
  fclose(file);
  EXPECT_EQ(out.result, 0);
  return out.message;
}

TEST(ChunkedRead, BadValueInTheThirdOfEightChunks) {
  // 800 lines of 24 characters: the third chunk of eight holds records
  // 200 to 299.
  for (size_t bad : {250, 251, 252}) {
    const std::string text = NarrowDataset(800, {bad});
    EXPECT_EQ(ChunkedMessage(text, 8), NarrowMessage(bad));
    ExpectReadsAlike(text, 8);
  }
  EXPECT_EQ(NarrowMessage(250),
            "HQM error: real data point 5000.00 is outside bounding box in line 259.\n");
}

TEST(ChunkedRead, FirstBadValueInFileOrderIsReported) {
  // Bad values in the third and the seventh chunk of eight, each on its
  // own, then both: the third chunk's is the one reported.
  EXPECT_EQ(ChunkedMessage(NarrowDataset(800, {650}), 8), NarrowMessage(650));
  EXPECT_EQ(ChunkedMessage(NarrowDataset(800, {250, 650}), 8), NarrowMessage(250));
  EXPECT_EQ(ChunkedMessage(NarrowDataset(800, {651, 652, 250}), 8), NarrowMessage(250));
  // Both in the same chunk.
  EXPECT_EQ(ChunkedMessage(NarrowDataset(800, {260, 270}), 8), NarrowMessage(260));
}

TEST(ChunkedRead, BadValuesAroundEveryChunkBoundary) {
  // Small enough that every record is next to a boundary for some count.
  const size_t records = 30;
  for (size_t bad = 0; bad < records; ++bad) {
    SCOPED_TRACE("bad record " + std::to_string(bad));
    const std::string text = NarrowDataset(records, {bad});
    for (int chunks : {2, 3, 5, 8, 13}) {
      EXPECT_EQ(ChunkedMessage(text, chunks), NarrowMessage(bad)) << chunks << " chunks";
    }
    ExpectReadsAlike(text, 7);
  }
}

// Whole records of plain values are read at once: a plain real outside
// its box (5000.000 is exactly a float's significand over a power of ten)
// still stops the chunk with the tokenizer's message.
TEST(ChunkedRead, PlainValuesOutsideTheirBoxesAreReported) {
  for (size_t bad : {250, 251, 252}) {
    std::string text = NarrowDataset(800, {bad});
    const size_t at = text.find("5000.0000");
    if (at != std::string::npos) text.replace(at, 9, " 5000.000");
    EXPECT_EQ(ChunkedMessage(text, 8), NarrowMessage(bad));
    ExpectReadsAlike(text, 8);
  }
}

// A line of records longer than a piece, its piece boundary falling at
// every place of a few values and the blanks between them: a record across
// the boundary is read as the tokenizer reads it, and the bad value after
// the line is on the line the pieces count.
TEST(ChunkedRead, RecordsAcrossAPieceBoundaryAreReadAsPieceByPiece) {
  const std::string record = "12 3.5 7 ";
  const int on_long_line = 60, after = 40;
  for (int pad = 0; pad < 12; ++pad) {
    SCOPED_TRACE("padding " + std::to_string(pad));
    std::string text =
        "HQM 1.0\nLayout Dimensions = 3\n"
        "Axis: x Position Integer [-1000 1000] [-1000 1000]\n"
        "Axis: v Intensity Real [-10 10] [-10 10]\n"
        "Axis: t Orientation Quantized(Periodic,Uniform) [0 15 0.0 0.5] [0 15]\n"
        "End Dimensions\nEnd Layout\nData (" +
        std::to_string(on_long_line + after) + " Records)\n" + std::string(pad, ' ');
    for (int r = 0; r < on_long_line; ++r) text += record;
    text += "\n";
    for (int r = 0; r < after; ++r) text += r == after - 2 ? "1 2.5 5000\n" : "1 2.5 3\n";
    text += "End Data\n";
    ExpectReadsAlikeInAnyChunks(text);
  }
}

TEST(ChunkedRead, LongLinesAcrossChunkBoundariesAreNumberedByPieces) {
  // Ten lines of 600 blanks (three pieces each) before the records; a bad
  // value in the last record but one.
  std::string text = NarrowDataset(40, {38});
  const size_t records_start = text.find("Records)\n") + 9;
  text.insert(records_start, std::string(600, ' ') + "\n");
  for (int i = 0; i < 9; ++i) text.insert(records_start, std::string(600, ' ') + "\n");
  for (int chunks : kChunkCounts) {
    EXPECT_EQ(ChunkedMessage(text, chunks),
              "HQM error: bin id 5000 is outside bounding box in line 77.\n")
        << chunks << " chunks";
  }
}

// The threads of this process.
size_t ThreadCount() {
  DIR *tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return 0;
  size_t count = 0;
  while (const dirent *entry = readdir(tasks))
    if (entry->d_name[0] != '.') ++count;
  closedir(tasks);
  return count;
}

// Reads `text` from a file in 16 chunks; returns the result.
int ReadInSixteenChunks(const std::string &text) {
  ForcedChunks forced(16);
  FILE *file = FileStream(text);
  ScopedEVD evd;
  const int result = ReadCapturing(file, evd.get()).result;
  fclose(file);
  return result;
}

TEST(ChunkedRead, NoThreadOutlivesARead) {
  const std::string good = NarrowDataset(2000, {});
  const std::string bad = NarrowDataset(2000, {1000});
  // A sanitizer starts a thread of its own with the first thread: count
  // after one read.
  ASSERT_EQ(ReadInSixteenChunks(good), 1);
  const size_t before = ThreadCount();
  ASSERT_GT(before, 0u);
  EXPECT_EQ(ReadInSixteenChunks(good), 1);
  EXPECT_EQ(ThreadCount(), before);
  EXPECT_EQ(ReadInSixteenChunks(bad), 0);
  EXPECT_EQ(ThreadCount(), before);
}

TEST(ChunkedRead, LargeFilesReadAsPieceByPieceInTheReadersOwnChunks) {
  // More than the megabyte above which a read uses every core on its own.
  const std::string good = Dataset(Values(60000, 3), Layout::kRecordALine);
  const std::string bad = NarrowDataset(50000, {49000});
  ASSERT_GT(good.size(), size_t(1) << 20);
  ASSERT_GT(bad.size(), size_t(1) << 20);
  ExpectReadsAlike(good, 0);
  ExpectReadsAlike(bad, 0);
  EXPECT_EQ(ChunkedMessage(bad, 0), NarrowMessage(49000));
}

}  // namespace
