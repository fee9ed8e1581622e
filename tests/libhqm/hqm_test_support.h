// Helpers for the dataset library's tests: reading a text through both kinds
// of stream the reader handles (a memory stream, read line by line, and a
// regular file, read in blocks) with the messages on standard error caught.
#ifndef HQM_TEST_SUPPORT_H
#define HQM_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "hqm.h"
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

// Reads `text` from a memory stream and from a regular file; both must give
// the same result and message. `evd` keeps the file's record; what it held
// before is released first (HQMRead itself only empties the record, as it
// may be handed one that was never initialised).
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
  HQMFree(&by_lines);
  const ReadOutcome from_file = ReadCapturing(file, evd);
  fclose(file);
  EXPECT_EQ(from_memory.result, from_file.result) << text;
  EXPECT_EQ(from_memory.message, from_file.message) << text;
  return from_file;
}

// The worked example dataset, as text.
inline std::string ExampleText() { return EXAMPLE_HQM; }

#endif
