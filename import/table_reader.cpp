// Delimited text tables (.csv, .tsv): an optional header row of labels,
// then one record per row. The separator (comma, tab, semicolon, or runs of
// blanks) is found from the first rows; '#' lines and blank lines are
// skipped; a cell may be quoted. Every cell must be a number, and at least
// one row must hold them.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "hqm_cores.h"
#include "import/columns.h"
#include "import/table_cells.h"

namespace {

constexpr int SAMPLE_ROWS = 5;

class Lines {
 public:
  // Lines of [begin, end) numbered after lines_before; a byte order mark is
  // skipped only at the start of the file.
  Lines(const char *begin, const char *end, long long lines_before = 0, bool file_start = true)
      : p_(begin), end_(end), number_(lines_before) {
    if (file_start && end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
  }
  long long Number() const { return number_; }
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
  long long number_;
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

// Whether the cells are "0", "1", ... "n-1": the header pandas writes for a
// frame made from an array (DataFrame.to_csv) and that NumPy users copy.
bool Are_Column_Numbers(const std::vector<Cell> &cells) {
  for (size_t c = 0; c < cells.size(); c++)
    if (std::string(cells[c].begin, cells[c].end) != std::to_string(c)) return false;
  return true;
}

// Whether the row holds a cell that is not an integer literal.
bool Has_Non_Integer(const Line &line, char separator, std::vector<Cell> *cells) {
  Split(line, separator, cells);
  int32_t value;
  for (const Cell &cell : *cells)
    if (!Parse_Int(cell, &value)) return true;
  return false;
}

enum class FirstRow { DATA, LABELS, COLUMN_NUMBERS };

// What the first sampled row is: labels when a cell is not a number; the
// column numbers 0 ... n-1 when the rows sampled after it are of another
// kind (each holds a cell that is not an integer), since a table of
// integers may well start with those values as data; else data.
FirstRow Kind_Of_First_Row(const std::vector<Line> &sample, char separator,
                           const std::vector<Cell> &first) {
  for (const Cell &cell : first)
    if (!Is_Number(cell)) return FirstRow::LABELS;
  if (sample.size() < 2 || !Are_Column_Numbers(first)) return FirstRow::DATA;
  std::vector<Cell> cells;
  for (size_t i = 1; i < sample.size(); i++)
    if (!Has_Non_Integer(sample[i], separator, &cells)) return FirstRow::DATA;
  return FirstRow::COLUMN_NUMBERS;
}

// One column of one stretch as its rows are written into the dataset: 32-bit
// integers while every cell is one, then single-precision reals (the
// integers so far converted in place), with their range and what the
// conversion of the text's values lost.
struct StretchColumn {
  Coordinate *values = nullptr;  // the stretch's first
  size_t count = 0;
  bool integer = true;
  int32_t int_min = 0, int_max = 0;
  float real_min = INFINITY, real_max = -INFINITY;  // of the finite values
  bool integral = true;  // no value has a fraction (or is NaN or infinite)
  bool beyond_32_bits = false, rounded = false, overflowed = false;

  void Add_Int(int32_t v) {
    if (!integer) return Add_Float(v);
    if (count == 0 || v < int_min) int_min = v;
    if (count == 0 || v > int_max) int_max = v;
    values[count++].integer = v;
  }
  void Add_Real(double v) {
    if (integer) Become_Real();
    if (!Is_Integral(v))
      integral = false;
    else if (v < INT32_MIN || v > INT32_MAX)
      beyond_32_bits = true;
    Add_Float(v);
  }
  void Become_Real() {
    integer = false;
    const size_t ints = count;
    count = 0;
    for (size_t i = 0; i < ints; i++) Add_Float(values[i].integer);
  }

 private:
  void Add_Float(double v) {
    const float f = static_cast<float>(v);
    if (std::isfinite(v)) {
      if (!std::isfinite(f))
        overflowed = true;
      else if (static_cast<double>(f) != v)
        rounded = true;
    }
    if (std::isfinite(f)) {
      if (f < real_min) real_min = f;
      if (f > real_max) real_max = f;
    }
    values[count++].real = f;
  }
};

// The rows of one stretch of the file, which starts at a line start and ends
// after a line feed (or at the end of the file).
struct Stretch {
  const char *begin, *end;
  bool file_start;
  size_t first_row = 0;  // in the dataset: where its rows are written
  size_t most_rows = 0;  // its lines, room for that many rows
  std::vector<StretchColumn> columns;
  long long lines = 0;       // lines read (all of them when no row was refused)
  long long error_line = 0;  // the first refused row's, counted within the stretch; 0: none
  std::string error_rest;    // its reason after "line N"
  bool out_of_memory = false;
};

// Line feeds in [p, end), sixteen bytes at a time in one vector of the
// processor's baseline width.
size_t Count_Line_Feeds(const char *p, const char *end) {
  typedef unsigned char Sixteen_Bytes __attribute__((vector_size(16)));
  constexpr size_t GROUP = sizeof(Sixteen_Bytes);
  const Sixteen_Bytes line_feed = {'\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n',
                                   '\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n'};
  size_t count = 0;
  while (static_cast<size_t>(end - p) >= GROUP) {
    // Each lane counts the line feeds of at most 255 groups (a match
    // compares as all ones: subtracting it adds one).
    Sixteen_Bytes lanes = {};
    const size_t groups = std::min<size_t>(255, static_cast<size_t>(end - p) / GROUP);
    for (size_t g = 0; g < groups; g++, p += GROUP) {
      Sixteen_Bytes x;
      std::memcpy(&x, p, GROUP);
      lanes -= reinterpret_cast<Sixteen_Bytes>(x == line_feed);
    }
    for (size_t j = 0; j < GROUP; j++) count += lanes[j];
  }
  for (; p < end; p++) count += *p == '\n';
  return count;
}

void Count_Lines(Stretch *stretch) {
  const char *begin = stretch->begin, *end = stretch->end;
  stretch->most_rows = Count_Line_Feeds(begin, end) + (begin < end && end[-1] != '\n');
}

// The general path for one line: false, with the stretch's error, for a row
// that is refused (the whole table then is, so what it added does not count).
bool Read_Row(const Line &line, char separator, std::vector<Cell> *cells, Stretch *stretch) {
  const size_t columns = stretch->columns.size();
  const bool fits = Split(line, separator, cells);
  if (!fits || cells->size() != columns) {
    stretch->error_rest =
        " has " +
        (fits ? std::to_string(cells->size()) : "more than " + std::to_string(IMPORT_MAX_AXES)) +
        " cells where the first row has " + std::to_string(columns);
    return false;
  }
  for (size_t c = 0; c < columns; c++) {
    const Cell &cell = (*cells)[c];
    int32_t i;
    double v;
    if (cell.begin == cell.end) {
      stretch->error_rest = ", column " + std::to_string(c + 1) + ": the cell is empty";
      return false;
    }
    if (Parse_Int(cell, &i)) {
      stretch->columns[c].Add_Int(i);
    } else if (Parse_Real(cell, &v)) {
      stretch->columns[c].Add_Real(v);
    } else {
      stretch->error_rest =
          ", column " + std::to_string(c + 1) + ": '" + Shown(cell) + "' is not a number";
      return false;
    }
  }
  return true;
}

// Reads the stretch's rows into the dataset from row first_row on, at most
// most_rows of them.
void Read_Rows(Stretch *stretch, char separator, ColumnSet *set) {
  try {
    const size_t columns = stretch->columns.size();
    for (size_t c = 0; c < columns; c++)
      stretch->columns[c].values = set->Values(static_cast<int>(c)) + stretch->first_row;
    std::vector<Cell> cells;
    std::vector<CellValue> plain(columns);
    const char *p = stretch->begin, *end = stretch->end;
    if (stretch->file_start && end - p >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0) p += 3;
    long long number = 0;
    for (; p < end; number++) {
      if (separator != BLANKS) {
        const char *next = Read_Plain_Row(p, end, separator, columns, plain.data());
        if (next) {
          for (size_t c = 0; c < columns; c++) {
            if (plain[c].is_int)
              stretch->columns[c].Add_Int(plain[c].i);
            else
              stretch->columns[c].Add_Real(plain[c].d);
          }
          p = next;
          continue;
        }
      }
      const char *nl = static_cast<const char *>(std::memchr(p, '\n', end - p));
      Line line{p, nl ? nl : end, number + 1};
      p = nl ? nl + 1 : end;
      if (line.end > line.begin && line.end[-1] == '\r') line.end--;
      const char *q = line.begin;
      while (q < line.end && Is_Blank(*q)) q++;
      if (q == line.end || *q == '#') continue;
      if (!Read_Row(line, separator, &cells, stretch)) {
        stretch->error_line = line.number;
        break;
      }
    }
    stretch->lines = number;
  } catch (const std::bad_alloc &) {
    stretch->out_of_memory = true;
  }
}

// Stretches of [begin, end) for the threads, each but the last ending after
// a line feed. A small table is one stretch: threads would cost more than
// they save.
std::vector<Stretch> Stretches_Of(const char *begin, const char *end, bool file_start) {
  constexpr size_t MIN_STRETCH = size_t(1) << 19;
  const size_t size = static_cast<size_t>(end - begin);
  const size_t count = static_cast<size_t>(HQMCoreThreads(size / MIN_STRETCH));
  std::vector<Stretch> stretches;
  const char *start = begin;
  for (size_t k = 1; k <= count && start < end; k++) {
    const char *stop = end;
    if (k < count) {
      const char *nominal = std::max(start, begin + size / count * k);
      const char *nl = static_cast<const char *>(std::memchr(nominal, '\n', end - nominal));
      stop = nl ? nl + 1 : end;
    }
    Stretch stretch;
    stretch.begin = start;
    stretch.end = stop;
    stretch.file_start = file_start && start == begin;
    stretches.push_back(std::move(stretch));
    start = stop;
  }
  return stretches;
}

// Runs the work on every stretch, on every core.
template <typename Work>
void On_Every_Stretch(std::vector<Stretch> *stretches, Work work) {
  HQMRunOnEveryCore(stretches->size(), [&](int, size_t k) { work(&(*stretches)[k]); });
}

// The column's values once every stretch is read: its kind (real when any
// stretch's is), the stretches' rows moved up to follow each other, the
// range, and the notes of what the conversion lost.
void Finish_Column(std::vector<Stretch> *stretches, size_t c, ColumnSet *set,
                   ImportReport *report) {
  bool integer = true;
  for (Stretch &s : *stretches) integer = integer && s.columns[c].integer;
  StretchColumn all;
  all.integer = integer;
  all.values = set->Values(static_cast<int>(c));
  for (Stretch &s : *stretches) {
    StretchColumn &column = s.columns[c];
    if (!integer && column.integer) column.Become_Real();
    if (column.values != all.values + all.count)
      std::memmove(all.values + all.count, column.values, column.count * sizeof(Coordinate));
    if (column.count > 0) {
      if (all.count == 0 || column.int_min < all.int_min) all.int_min = column.int_min;
      if (all.count == 0 || column.int_max > all.int_max) all.int_max = column.int_max;
      all.real_min = std::min(all.real_min, column.real_min);
      all.real_max = std::max(all.real_max, column.real_max);
    }
    all.count += column.count;
    all.integral = all.integral && column.integral;
    all.beyond_32_bits = all.beyond_32_bits || column.beyond_32_bits;
    all.rounded = all.rounded || column.rounded;
    all.overflowed = all.overflowed || column.overflowed;
  }
  const int axis = static_cast<int>(c);
  set->Set_Kind(axis, integer ? COLUMN_INT32 : COLUMN_FLOAT);
  if (integer) {
    set->Know_Range(axis, all.int_min, all.int_max);
  } else {
    set->Know_Range(axis, all.real_min, all.real_max);
    Note_Real_Conversion(report, all.integral && all.beyond_32_bits, all.rounded, all.overflowed);
  }
}

}  // namespace

bool Read_Table(const unsigned char *data, size_t size, const ImportOptions &options, EVD *evd,
                ImportReport *report) {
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
  const FirstRow first_row =
      options.no_header ? FirstRow::DATA : Kind_Of_First_Row(sample, separator, cells);
  const bool header = first_row != FirstRow::DATA;
  const bool labels = first_row == FirstRow::LABELS;
  const size_t columns = cells.size();
  std::vector<ColumnSpec> specs;
  bool cut = false;
  for (size_t c = 0; c < columns; c++)
    specs.push_back(
        {labels ? Label_Of(cells[c], c, &cut) : "c" + std::to_string(c), "Scalar", COLUMN_INT32});
  if (cut) report->notes.push_back("labels longer than 63 characters are cut to 63");
  if (first_row == FirstRow::COLUMN_NUMBERS)
    report->notes.push_back(
        "the first row, column numbers from 0, is taken as a header (--no-header reads it as "
        "data)");

  // The data rows, after the header line when there is one, read in
  // stretches on every core.
  const char *data_begin = text, *text_end = text + size;
  long long lines_before = 0;
  if (header) {
    const char *nl =
        static_cast<const char *>(std::memchr(sample[0].end, '\n', text_end - sample[0].end));
    data_begin = nl ? nl + 1 : text_end;
    lines_before = sample[0].number;
  }
  // Each stretch counts its lines on its core, room for that many rows is
  // allocated, and each reads its rows straight into the dataset from the
  // row its stretch starts at (the page faults of the fresh columns are
  // spread over the cores too).
  std::vector<Stretch> stretches = Stretches_Of(data_begin, text_end, !header);
  On_Every_Stretch(&stretches, Count_Lines);
  size_t most_rows = 0;
  for (Stretch &stretch : stretches) {
    stretch.first_row = most_rows;
    most_rows += stretch.most_rows;
    stretch.columns.assign(columns, StretchColumn{});
  }
  ColumnSet set;
  if (!set.Allocate(specs, static_cast<long long>(most_rows), report)) return false;
  On_Every_Stretch(&stretches, [&](Stretch *stretch) { Read_Rows(stretch, separator, &set); });

  // The first refused row in file order wins; line numbers run on from one
  // stretch to the next.
  size_t rows = 0;
  for (const Stretch &stretch : stretches) {
    if (stretch.out_of_memory) throw std::bad_alloc();
    if (stretch.error_line) {
      report->error =
          "line " + std::to_string(lines_before + stretch.error_line) + stretch.error_rest;
      return false;
    }
    lines_before += stretch.lines;
    rows += stretch.columns.empty() ? 0 : stretch.columns[0].count;
  }
  if (rows == 0) {
    report->error = "the table holds no rows";
    return false;
  }
  set.Keep_Points(rows);
  for (size_t c = 0; c < columns; c++) Finish_Column(&stretches, c, &set, report);
  set.Finish(evd, report);
  return true;
}
