// Helpers for the dataset library's tests: reading a text through every kind
// of source the reader handles (a memory stream, read line by line, a
// regular file, read in blocks, bytes in memory, and a stream whose first
// bytes were taken before) with the messages on standard error caught.
#ifndef HQM_TEST_SUPPORT_H
#define HQM_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "hqm.h"
#include "hqm_source.h"
#include "support/hqm_fixtures.h"

struct ReadOutcome {
  int result;
  std::string message;  // everything written on standard error
};

// A record that is always released, also when an assertion fails.
struct ScopedEVD {
  EVD evd;
  ScopedEVD() { HQMInit(&evd); }
  ~ScopedEVD() { HQMFree(&evd); }
  EVD *operator->() { return &evd; }
  EVD *get() { return &evd; }
};

inline FILE *MemoryStream(const std::string &text) {
  return fmemopen(const_cast<char *>(text.data()), text.size(), "r");
}

inline FILE *FileStream(const std::string &text) {
  FILE *fp = std::tmpfile();
  if (fp == nullptr) return nullptr;
  fwrite(text.data(), 1, text.size(), fp);
  rewind(fp);
  return fp;
}

inline ReadOutcome ReadCapturing(FILE *fp, EVD *evd) {
  testing::internal::CaptureStderr();
  const int result = HQMRead(fp, evd);
  return {result, testing::internal::GetCapturedStderr()};
}

inline ReadOutcome ReadSourceCapturing(HQMSource *source, EVD *evd) {
  testing::internal::CaptureStderr();
  const int result = HQMReadSource(source, evd);
  return {result, testing::internal::GetCapturedStderr()};
}

// Whether two records hold the same dataset: every field, every value, the
// context in order.
inline testing::AssertionResult SameRecord(const EVD &expected, const EVD &got) {
  if (got.certified != expected.certified || got.num_of_dimensions != expected.num_of_dimensions ||
      got.num_of_points != expected.num_of_points)
    return testing::AssertionFailure() << "certified, axes or points differ";
  if (expected.certified == 0) return testing::AssertionSuccess();
  if (memcmp(&got.format_version, &expected.format_version, sizeof got.format_version) != 0)
    return testing::AssertionFailure() << "format versions differ";
  for (int a = 0; a < expected.num_of_dimensions; ++a) {
    const AxisSpec &e = expected.axis[a];
    const AxisSpec &g = got.axis[a];
    if (memcmp(&e, &g, offsetof(AxisSpec, coordinate)) != 0)
      return testing::AssertionFailure() << "axis " << a << " differs";
    if (memcmp(e.coordinate, g.coordinate, sizeof(Coordinate) * expected.num_of_points) != 0)
      return testing::AssertionFailure() << "values of axis " << a << " differ";
  }
  const ContextVariable *e = expected.context_list, *g = got.context_list;
  for (; e != nullptr && g != nullptr; e = e->next, g = g->next)
    if (strcmp(e->var, g->var) != 0 || strcmp(e->val, g->val) != 0)
      return testing::AssertionFailure() << "context " << e->var << " differs";
  if (e != nullptr || g != nullptr) return testing::AssertionFailure() << "contexts differ";
  return testing::AssertionSuccess();
}

// Reads `text` from bytes in memory (HQMMemorySource) and from its first
// half taken before the rest of a stream (HQMPrefixedSource); both must
// give `expected`, its message and its record.
inline void ExpectSourcesReadAlike(const std::string &text, const ReadOutcome &expected,
                                   const EVD &record) {
  EVD got;
  HQMMemorySource memory(text.data(), text.size());
  ReadOutcome out = ReadSourceCapturing(&memory, &got);
  EXPECT_EQ(out.result, expected.result) << text;
  EXPECT_EQ(out.message, expected.message) << text;
  EXPECT_TRUE(SameRecord(record, got)) << text;
  HQMFree(&got);

  const size_t half = text.size() / 2;
  const std::string rest = text.substr(half);
  FILE *stream = MemoryStream(rest);
  EXPECT_NE(stream, nullptr);
  if (stream == nullptr) return;
  {
    HQMStreamSource rest_of_stream(stream);
    HQMPrefixedSource prefixed(text.data(), half, &rest_of_stream);
    out = ReadSourceCapturing(&prefixed, &got);
  }
  fclose(stream);
  EXPECT_EQ(out.result, expected.result) << text;
  EXPECT_EQ(out.message, expected.message) << text;
  EXPECT_TRUE(SameRecord(record, got)) << text;
  HQMFree(&got);
}

// Reads `text` from a memory stream, from bytes in memory, from a prefix
// and a stream, and last from a regular file; all must give the same
// result and message. `evd` keeps the file's record; what it held before
// is released first (HQMRead itself only empties the record, as it may be
// handed one that was never initialised).
inline ReadOutcome ReadText(const std::string &text, EVD *evd) {
  HQMFree(evd);
  FILE *memory = MemoryStream(text);
  FILE *file = FileStream(text);
  EXPECT_NE(memory, nullptr);
  EXPECT_NE(file, nullptr);
  if (memory == nullptr || file == nullptr) return {-1, "no stream"};
  EVD by_lines;
  const ReadOutcome from_memory = ReadCapturing(memory, &by_lines);
  fclose(memory);
  ExpectSourcesReadAlike(text, from_memory, by_lines);
  HQMFree(&by_lines);
  const ReadOutcome from_file = ReadCapturing(file, evd);
  fclose(file);
  EXPECT_EQ(from_memory.result, from_file.result) << text;
  EXPECT_EQ(from_memory.message, from_file.message) << text;
  return from_file;
}

// `text` with the first `from` replaced by `to`.
inline std::string ReplaceFirst(std::string text, const std::string &from, const std::string &to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The worked example dataset, as text.
inline std::string ExampleText() { return EXAMPLE_HQM; }

#endif
