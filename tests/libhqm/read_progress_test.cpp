// The progress of a long read: a percentage on standard error, rewritten in
// place, only for a file of more than 100 MB and only on a terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "hqm_test_support.h"

namespace {

const char kHeader[] =
    "HQM 1.0 Layout Dimensions = 1 Axis: x Position Integer [0 9] [0 9] "
    "End Dimensions End Layout Data (3 Records)\n";

// A file of exactly `size` bytes, nearly all of it a hole the file system
// does not store: the header, lines of 32 KB of zero bytes (each of which
// ends its line's tokens), then the three records and End Data.
FILE *SparseDataset(long size, const std::string &records) {
  FILE *fp = std::tmpfile();
  if (fp == nullptr) return nullptr;
  const int fd = fileno(fp);
  const std::string tail = "\n" + records + "\nEnd Data\n";
  const long header = static_cast<long>(sizeof kHeader - 1);
  bool written = pwrite(fd, kHeader, header, 0) == header;
  for (long at = header + 32767; at < size - static_cast<long>(tail.size()); at += 32768)
    written = written && pwrite(fd, "\n", 1, at) == 1;
  const long tail_at = size - static_cast<long>(tail.size());
  written =
      written && pwrite(fd, tail.data(), tail.size(), tail_at) == static_cast<ssize_t>(tail.size());
  if (!written) {
    fclose(fp);
    return nullptr;
  }
  return fp;
}

// Reads fp with standard error on a terminal (a pseudo-terminal in raw
// mode); returns everything the read wrote there.
std::string ReadOnATerminal(FILE *fp, int *result) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  EXPECT_GE(master, 0);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return "no terminal";
  const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
  EXPECT_GE(terminal, 0);
  termios raw;
  tcgetattr(terminal, &raw);
  cfmakeraw(&raw);
  tcsetattr(terminal, TCSANOW, &raw);
  fflush(stderr);
  const int saved = dup(2);
  dup2(terminal, 2);
  ScopedEVD evd;
  *result = HQMRead(fp, evd.get());
  fflush(stderr);
  dup2(saved, 2);
  close(saved);
  close(terminal);
  std::string written;
  fcntl(master, F_SETFL, O_NONBLOCK);
  char buffer[4096];
  for (ssize_t got; (got = read(master, buffer, sizeof buffer)) > 0;) written.append(buffer, got);
  close(master);
  return written;
}

// The percentages of "\rreading  42%" updates, in order; the rest of the
// text (what follows the last update's clearing) in *after.
std::vector<int> Percentages(const std::string &written, std::string *after) {
  std::vector<int> percentages;
  size_t at = 0;
  while (written.compare(at, 9, "\rreading ") == 0) {
    percentages.push_back(atoi(written.c_str() + at + 9));
    at += 13;
  }
  *after = written.substr(at);
  return percentages;
}

const char kCleared[] = "\r            \r";

TEST(ReadProgress, ShownOnATerminalForAFileOfMoreThan100MB) {
  FILE *fp = SparseDataset(120000000, "1 2 3");
  ASSERT_NE(fp, nullptr);
  int result = 0;
  const std::string written = ReadOnATerminal(fp, &result);
  fclose(fp);
  EXPECT_EQ(result, 1);
  std::string after;
  const std::vector<int> percentages = Percentages(written, &after);
  ASSERT_GE(percentages.size(), 10u) << written;
  for (size_t i = 1; i < percentages.size(); ++i) EXPECT_LT(percentages[i - 1], percentages[i]);
  EXPECT_EQ(percentages.back(), 100);
  EXPECT_EQ(after, kCleared);
}

TEST(ReadProgress, MessageStartsOnACleanLine) {
  FILE *fp = SparseDataset(120000000, "1 2 30");
  ASSERT_NE(fp, nullptr);
  int result = 1;
  const std::string written = ReadOnATerminal(fp, &result);
  fclose(fp);
  EXPECT_EQ(result, 0);
  std::string after;
  EXPECT_FALSE(Percentages(written, &after).empty());
  const std::string message = "HQM error: integer data point 30 is outside bounding box in line ";
  EXPECT_EQ(after.compare(0, sizeof kCleared - 1, kCleared), 0) << after;
  EXPECT_EQ(after.compare(sizeof kCleared - 1, message.size(), message), 0) << after;
}

TEST(ReadProgress, NotShownForSmallerFilesOrOffATerminal) {
  // 100 MB exactly is not more than 100 MB.
  FILE *fp = SparseDataset(100000000, "1 2 3");
  ASSERT_NE(fp, nullptr);
  int result = 0;
  EXPECT_EQ(ReadOnATerminal(fp, &result), "");
  EXPECT_EQ(result, 1);
  fclose(fp);
  // Standard error in a file.
  fp = SparseDataset(120000000, "1 2 3");
  ASSERT_NE(fp, nullptr);
  ScopedEVD evd;
  const ReadOutcome out = ReadCapturing(fp, evd.get());
  fclose(fp);
  EXPECT_EQ(out.result, 1);
  EXPECT_EQ(out.message, "");
}

}  // namespace
