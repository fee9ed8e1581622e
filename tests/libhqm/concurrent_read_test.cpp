// Reads in several threads at once: each has a reader of its own, so two
// files read at the same time give exactly what they give one after the
// other -- the records, the messages, where each stream is left. The
// ThreadSanitizer pass of ./test runs these.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "hqm_test_support.h"

namespace {

// A file of `records` records of three axes whose values depend on `seed`;
// `bad_record` (if below `records`) has a value outside its box. Large
// ones are parsed on every core, so each read runs threads of its own.
std::string Dataset(int records, int seed, int bad_record) {
  std::string text =
      "HQM 1.0\nLayout Dimensions = 3\n"
      "Axis: x Position Integer [-1000000 1000000] [-1000000 1000000]\n"
      "Axis: v Intensity Real [-10 10] [-10 10]\n"
      "Axis: t Orientation Quantized(Periodic,Uniform) [0 15 0.0 0.5] [0 15]\n"
      "End Dimensions\nContext seed = " +
      std::to_string(seed) + " End Context\nEnd Layout\nData (" + std::to_string(records) +
      " Records)\n";
  for (int r = 0; r < records; ++r) {
    char line[64];
    snprintf(line, sizeof line, "%d %.4f %d\n", (r * seed) % 1000000,
             r == bad_record ? 12.5 : ((r + seed) % 2000) / 100.0 - 10.0, (r + seed) % 16);
    text += line;
  }
  return text + "End Data\nafter " + std::to_string(seed) + "\n";
}

struct Reading {
  ReadOutcome outcome;
  long position = 0;  // where the stream was left
  ScopedEVD record;
};

// Reads the file at `fp` without catching standard error: several threads
// may read at once, and the test catches their messages together.
void ReadFile(FILE *fp, Reading *reading) {
  reading->outcome.result = HQMRead(fp, reading->record.get());
  reading->position = ftell(fp);
}

void ReadMemory(const std::string *text, Reading *reading) {
  HQMMemorySource source(text->data(), text->size());
  reading->outcome.result = HQMReadSource(&source, reading->record.get());
  reading->position = static_cast<long>(source.Offset());
}

// Reads every text from a file of its own, first one after the other, then
// all at once in threads of their own (each text also from memory, in
// another thread, in the second round): every read must give what it gave
// alone, and the messages must be the same lines.
void ExpectConcurrentReadsAlike(const std::vector<std::string> &texts) {
  const size_t n = texts.size();
  std::vector<Reading> alone(n), together(n), from_memory(n);
  testing::internal::CaptureStderr();
  for (size_t i = 0; i < n; ++i) {
    FILE *fp = FileStream(texts[i]);
    ASSERT_NE(fp, nullptr);
    ReadFile(fp, &alone[i]);
    fclose(fp);
  }
  std::string alone_messages = testing::internal::GetCapturedStderr();

  std::vector<FILE *> files;
  for (const std::string &text : texts) files.push_back(FileStream(text));
  testing::internal::CaptureStderr();
  std::vector<std::thread> threads;
  for (size_t i = 0; i < n; ++i) {
    threads.emplace_back(ReadFile, files[i], &together[i]);
    threads.emplace_back(ReadMemory, &texts[i], &from_memory[i]);
  }
  for (std::thread &thread : threads) thread.join();
  std::string together_messages = testing::internal::GetCapturedStderr();
  for (FILE *fp : files) fclose(fp);

  for (size_t i = 0; i < n; ++i) {
    SCOPED_TRACE("text " + std::to_string(i));
    EXPECT_EQ(together[i].outcome.result, alone[i].outcome.result);
    EXPECT_EQ(together[i].position, alone[i].position);
    EXPECT_TRUE(SameRecord(alone[i].record.evd, together[i].record.evd));
    EXPECT_EQ(from_memory[i].outcome.result, alone[i].outcome.result);
    EXPECT_EQ(from_memory[i].position, alone[i].position);
    EXPECT_TRUE(SameRecord(alone[i].record.evd, from_memory[i].record.evd));
  }
  // Each message is one line written at once; the memory reads say each
  // file's message again.
  std::vector<std::string> expected, got;
  for (size_t at = 0, end; (end = alone_messages.find('\n', at)) != std::string::npos; at = end + 1)
    for (int copies = 0; copies < 2; ++copies)
      expected.push_back(alone_messages.substr(at, end - at));
  for (size_t at = 0, end; (end = together_messages.find('\n', at)) != std::string::npos;
       at = end + 1)
    got.push_back(together_messages.substr(at, end - at));
  std::sort(expected.begin(), expected.end());
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, expected);
}

TEST(ConcurrentRead, TwoLargeFilesReadAsOneAfterTheOther) {
  ExpectConcurrentReadsAlike({Dataset(60000, 7, -1), Dataset(50000, 11, -1)});
}

TEST(ConcurrentRead, AFailingReadBesideAGoodOne) {
  ExpectConcurrentReadsAlike({Dataset(60000, 7, -1), Dataset(60000, 3, 41234)});
  ExpectConcurrentReadsAlike({Dataset(20, 5, 7), Dataset(60000, 3, -1)});
}

TEST(ConcurrentRead, SmallFilesAndEmptyOnes) {
  ExpectConcurrentReadsAlike(
      {ExampleText(), "", Dataset(3, 2, -1), ExampleText().substr(0, 300), Dataset(400, 9, 200)});
}

// The tokenizer's state a read ends with is handed to the module-level
// tokenizer whole, whichever read ends last: never a mix of two.
TEST(ConcurrentRead, TheModuleTokenizerTakesOneReadsState) {
  const std::string one = ReplaceFirst(ExampleText(), "End Data\n", "End Data tail\n");
  const std::string other =
      "\n\n\n" + ReplaceFirst(ExampleText(), "End Data\n", "End Data other\n");
  FILE *first = FileStream(one);
  FILE *second = FileStream(other);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  Reading a, b;
  std::thread reading_one(ReadFile, first, &a);
  std::thread reading_other(ReadFile, second, &b);
  reading_one.join();
  reading_other.join();
  ASSERT_EQ(a.outcome.result, 1);
  ASSERT_EQ(b.outcome.result, 1);
  char token[256];
  ASSERT_EQ(ExtractNextToken(token), 1);
  const long long line = HQMLineNumber();
  if (std::string(token) == "tail")
    EXPECT_EQ(line, 16);
  else
    EXPECT_TRUE(std::string(token) == "other" && line == 19) << token << " in line " << line;
  fclose(first);
  fclose(second);
}

}  // namespace
