// Delimited text tables (.csv, .tsv): an optional header row of labels,
// then one record per row. The separator (comma, tab, semicolon, or runs of
// blanks) is found from the first rows; '#' lines and blank lines are
// skipped; a cell may be quoted. Every cell must be a number.
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "import/columns.h"

namespace {

constexpr char BLANKS = ' ';  // stands for "runs of spaces and tabs"
constexpr int SAMPLE_ROWS = 5;

struct Line {
  const char *begin;
  const char *end;   // without the line feed and a carriage return before it
  long long number;  // from 1
};

class Lines {
 public:
  Lines(const char *begin, const char *end) : p_(begin), end_(end) {
    if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
  }
  // The next line that is neither blank nor a comment.
  bool Next(Line *line) {
    while (p_ < end_) {
      const char *nl = static_cast<const char *>(std::memchr(p_, '\n', end_ - p_));
      const char *stop = nl ? nl : end_;
      line->begin = p_;
      line->end = stop;
      line->number = ++number_;
      p_ = nl ? nl + 1 : end_;
      if (line->end > line->begin && line->end[-1] == '\r') line->end--;
      const char *q = line->begin;
      while (q < line->end && (*q == ' ' || *q == '\t')) q++;
      if (q == line->end || *q == '#') continue;
      return true;
    }
    return false;
  }

 private:
  const char *p_;
  const char *end_;
  long long number_ = 0;
};

// Separators outside quotes in a line, counted up to a limit.
int Count_Separators(const Line &line, char separator) {
  int count = 0;
  bool quoted = false;
  for (const char *p = line.begin; p < line.end && count <= IMPORT_MAX_AXES; p++) {
    if (*p == '"')
      quoted = !quoted;
    else if (*p == separator && !quoted)
      count++;
  }
  return count;
}

// The candidate found in the first row whose count the most sampled rows
// share (the first of equals in the order comma, tab, semicolon); runs of
// blanks when none is in the first row.
char Find_Separator(const std::vector<Line> &sample) {
  char best = BLANKS;
  size_t best_rows = 0;
  for (char candidate : {',', '\t', ';'}) {
    const int first = Count_Separators(sample[0], candidate);
    if (first == 0) continue;
    size_t rows = 1;
    for (size_t i = 1; i < sample.size(); i++)
      rows += Count_Separators(sample[i], candidate) == first;
    if (rows > best_rows) {
      best = candidate;
      best_rows = rows;
    }
  }
  return best;
}

struct Cell {
  const char *begin;
  const char *end;
};

bool Is_Blank(char c) { return c == ' ' || c == '\t'; }

// Splits a line into cells (blanks around a cell and its quotes removed).
// False when it has more than IMPORT_MAX_AXES cells.
bool Split(const Line &line, char separator, std::vector<Cell> *cells) {
  cells->clear();
  const char *p = line.begin;
  const char *end = line.end;
  if (separator == BLANKS) {
    for (;;) {
      while (p < end && Is_Blank(*p)) p++;
      if (p == end) return true;
      const char *start = p;
      while (p < end && !Is_Blank(*p)) p++;
      if (cells->size() == static_cast<size_t>(IMPORT_MAX_AXES)) return false;
      Cell cell{start, p};
      if (p - start >= 2 && *start == '"' && p[-1] == '"') cell = {start + 1, p - 1};
      cells->push_back(cell);
    }
  }
  for (;;) {
    while (p < end && Is_Blank(*p) && *p != separator) p++;
    const char *start = p;
    Cell cell;
    if (p < end && *p == '"') {
      const char *close = static_cast<const char *>(std::memchr(p + 1, '"', end - p - 1));
      const char *q = close ? close + 1 : end;
      while (q < end && Is_Blank(*q) && *q != separator) q++;
      if (close && (q == end || *q == separator)) {
        cell = {p + 1, close};
        p = q;
      } else {  // not a closed quote: the whole text is the cell (and no number)
        while (p < end && *p != separator) p++;
        cell = {start, p};
      }
    } else {
      while (p < end && *p != separator) p++;
      const char *stop = p;
      while (stop > start && Is_Blank(stop[-1])) stop--;
      cell = {start, stop};
    }
    if (cells->size() == static_cast<size_t>(IMPORT_MAX_AXES)) return false;
    cells->push_back(cell);
    if (p == end) return true;
    p++;  // the separator
  }
}

// An integer literal that fits 32 bits.
bool Parse_Int(const Cell &cell, int32_t *value) {
  const char *p = cell.begin;
  bool negative = false;
  if (p < cell.end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  if (p == cell.end || cell.end - p > 10) return false;
  long long v = 0;
  for (; p < cell.end; p++) {
    if (*p < '0' || *p > '9') return false;
    v = v * 10 + (*p - '0');
  }
  if (negative) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  *value = static_cast<int32_t>(v);
  return true;
}

bool Parse_Real(const Cell &cell, double *value) {
  const char *p = cell.begin;
  if (p < cell.end && *p == '+') p++;
  if (p == cell.end) return false;
  const std::from_chars_result r = std::from_chars(p, cell.end, *value);
  if (r.ptr != cell.end) return false;
  if (r.ec == std::errc::result_out_of_range) {
    // Beyond double's range: the value the text stands for is infinite or zero.
    const bool negative = *cell.begin == '-';
    bool tiny = false;
    for (const char *q = p; q < cell.end; q++)
      if ((*q == 'e' || *q == 'E') && q + 1 < cell.end && q[1] == '-') tiny = true;
    *value = tiny ? (negative ? -0.0 : 0.0) : (negative ? -HUGE_VAL : HUGE_VAL);
    return true;
  }
  return r.ec == std::errc();
}

bool Is_Number(const Cell &cell) {
  double v;
  return Parse_Real(cell, &v);
}

std::string Shown(const Cell &cell) {
  std::string text(cell.begin, cell.end);
  if (text.size() > 32) text = text.substr(0, 32) + "...";
  return text;
}

// A label usable in an HQM file: no blanks, no token characters of the format.
std::string Label_Of(const Cell &cell, size_t column, bool *cut) {
  std::string label(cell.begin, cell.end);
  if (label.empty()) return "c" + std::to_string(column);
  for (char &c : label)
    if (Is_Blank(c) || std::strchr("[],=():#", c) || static_cast<unsigned char>(c) < 32) c = '_';
  if (label.size() > HQM_TEXT_MAX) {
    label.resize(HQM_TEXT_MAX);
    *cut = true;
  }
  return label;
}

}  // namespace

bool Read_Table(const unsigned char *data, size_t size, EVD *evd, ImportReport *report) {
  const char *text = reinterpret_cast<const char *>(data);
  Lines lines(text, text + size);
  std::vector<Line> sample;
  Line line;
  while (static_cast<int>(sample.size()) < SAMPLE_ROWS && lines.Next(&line)) sample.push_back(line);
  if (sample.empty()) {
    report->error = "the table holds no rows";
    return false;
  }
  const char separator = Find_Separator(sample);

  std::vector<Cell> cells;
  if (!Split(sample[0], separator, &cells)) {
    report->error = "line " + std::to_string(sample[0].number) + " has more than " +
                    std::to_string(IMPORT_MAX_AXES) + " cells";
    return false;
  }
  bool header = false;
  for (const Cell &cell : cells)
    if (!Is_Number(cell)) header = true;
  const size_t columns = cells.size();
  std::vector<ColumnSpec> specs;
  bool cut = false;
  for (size_t c = 0; c < columns; c++)
    specs.push_back(
        {header ? Label_Of(cells[c], c, &cut) : "c" + std::to_string(c), "Scalar", COLUMN_WIDE});
  if (cut) report->notes.push_back("labels longer than 63 characters are cut to 63");

  std::vector<std::vector<double>> values(columns);
  std::vector<bool> integer(columns, true);
  size_t next_sample = header ? 1 : 0;
  for (;;) {
    // The sampled rows first, then the rest of the file.
    if (next_sample < sample.size())
      line = sample[next_sample++];
    else if (!lines.Next(&line))
      break;
    const bool fits = Split(line, separator, &cells);
    if (!fits || cells.size() != columns) {
      report->error =
          "line " + std::to_string(line.number) + " has " +
          (fits ? std::to_string(cells.size()) : "more than " + std::to_string(IMPORT_MAX_AXES)) +
          " cells where the first row has " + std::to_string(columns);
      return false;
    }
    for (size_t c = 0; c < columns; c++) {
      const Cell &cell = cells[c];
      int32_t i;
      double v;
      if (cell.begin == cell.end) {
        report->error = "line " + std::to_string(line.number) + ", column " +
                        std::to_string(c + 1) + ": the cell is empty";
        return false;
      }
      if (Parse_Int(cell, &i)) {
        v = i;
      } else if (Parse_Real(cell, &v)) {
        integer[c] = false;
      } else {
        report->error = "line " + std::to_string(line.number) + ", column " +
                        std::to_string(c + 1) + ": '" + Shown(cell) + "' is not a number";
        return false;
      }
      values[c].push_back(v);
    }
  }

  const size_t rows = values.empty() ? 0 : values[0].size();
  ColumnSet set;
  if (!set.Allocate(specs, static_cast<long long>(rows), report)) return false;
  for (size_t c = 0; c < columns; c++) {
    if (rows) std::memcpy(set.Wide(static_cast<int>(c)), values[c].data(), rows * sizeof(double));
    std::vector<double>().swap(values[c]);
    if (!integer[c]) set.Force_Real(static_cast<int>(c));
  }
  set.Finish(evd, report);
  return true;
}
