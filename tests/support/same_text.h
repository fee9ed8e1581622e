// Comparing whole documents, file contents and other long texts. A failure
// names the first line that differs (its number, the expected and the
// actual line) and how many lines each side has, instead of printing both
// texts whole: GoogleTest's diff of two texts of a megabyte or more takes
// gigabytes of memory.
//
//   EXPECT_SAME_TEXT(Read_File(path), expected) << "more context";
//   EXPECT_SAME_TEXT(Document(), (std::vector<std::string>{...}));  // lines
#ifndef REDUDUV_TESTS_SUPPORT_SAME_TEXT_H
#define REDUDUV_TESTS_SUPPORT_SAME_TEXT_H

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#define EXPECT_SAME_TEXT(actual, expected) EXPECT_PRED_FORMAT2(Same_Text, actual, expected)
#define ASSERT_SAME_TEXT(actual, expected) ASSERT_PRED_FORMAT2(Same_Text, actual, expected)

namespace same_text {

// A line as C source would write it, cut after kShown characters.
inline std::string Shown(const std::string &line) {
  constexpr size_t kShown = 200;
  std::string shown = "\"";
  for (size_t k = 0; k < line.size() && k < kShown; k++) {
    const unsigned char c = static_cast<unsigned char>(line[k]);
    if (c == '"' || c == '\\') {
      shown += '\\';
      shown += static_cast<char>(c);
    } else if (c == '\t') {
      shown += "\\t";
    } else if (c == '\n') {
      shown += "\\n";
    } else if (c < 0x20 || c >= 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      shown += hex;
    } else {
      shown += static_cast<char>(c);
    }
  }
  shown += '"';
  if (line.size() > kShown) shown += " ... (" + std::to_string(line.size() - kShown) + " more)";
  return shown;
}

// Lines of a text: its newlines, and one more for a last line without one.
inline size_t Count_Lines(const std::string &text) {
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  return lines + (!text.empty() && text.back() != '\n');
}

inline std::string Shown_Line(const std::vector<std::string> &lines, size_t index) {
  return index < lines.size() ? Shown(lines[index]) : "<end of text>";
}

inline ::testing::AssertionResult Difference(const char *actual_expression,
                                             const char *expected_expression, size_t line_index,
                                             const std::string &expected_line,
                                             const std::string &actual_line,
                                             const std::string &sizes) {
  return ::testing::AssertionFailure()
         << actual_expression << " differs from " << expected_expression << " at line "
         << line_index + 1 << "\n  expected: " << expected_line << "\n  got:      " << actual_line
         << "\n"
         << sizes;
}

}  // namespace same_text

// Texts: lines end with '\n' (the last may have none); a missing or extra
// newline counts as a difference of that line.
inline ::testing::AssertionResult Same_Text(const char *actual_expression,
                                            const char *expected_expression,
                                            const std::string &actual,
                                            const std::string &expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  size_t at = 0, line = 0;
  // Whole lines in common.
  for (;;) {
    const size_t end_actual = actual.find('\n', at), end_expected = expected.find('\n', at);
    if (end_actual == std::string::npos || end_actual != end_expected ||
        actual.compare(at, end_actual - at, expected, at, end_expected - at) != 0)
      break;
    at = end_actual + 1;
    line++;
  }
  auto line_at = [at](const std::string &text) -> std::string {
    if (at >= text.size()) return "<end of text>";
    const size_t end = text.find('\n', at);
    return same_text::Shown(
        text.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at));
  };
  const std::string sizes = std::string(expected_expression) + " has " +
                            std::to_string(same_text::Count_Lines(expected)) + " lines (" +
                            std::to_string(expected.size()) + " bytes), " + actual_expression +
                            " has " + std::to_string(same_text::Count_Lines(actual)) + " lines (" +
                            std::to_string(actual.size()) + " bytes)";
  return same_text::Difference(actual_expression, expected_expression, line, line_at(expected),
                               line_at(actual), sizes);
}

// Texts given as their lines (without newlines).
inline ::testing::AssertionResult Same_Text(const char *actual_expression,
                                            const char *expected_expression,
                                            const std::vector<std::string> &actual,
                                            const std::vector<std::string> &expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  size_t line = 0;
  while (line < actual.size() && line < expected.size() && actual[line] == expected[line]) line++;
  const std::string sizes = std::string(expected_expression) + " has " +
                            std::to_string(expected.size()) + " lines, " + actual_expression +
                            " has " + std::to_string(actual.size()) + " lines";
  return same_text::Difference(actual_expression, expected_expression, line,
                               same_text::Shown_Line(expected, line),
                               same_text::Shown_Line(actual, line), sizes);
}

#endif
