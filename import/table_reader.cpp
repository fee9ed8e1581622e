// Delimited text tables (.csv, .tsv): an optional header row of labels,
// then one record per row. The separator (comma, tab, semicolon, or runs of
// blanks) is found from the first rows; '#' lines and blank lines are
// skipped; a cell may be quoted. Every cell must be a number.
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>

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

// A cell's value as read: an integer that fits 32 bits, or any other number.
struct CellValue {
  bool is_int;
  int32_t i;
  double d;
};

// The common row read in one pass: every cell a bare number between the
// separators (no blanks, no quotes), as many cells as columns. Reads the
// values into values and says true; says false, having read nothing that
// counts, for every other row, which the general path (Split, Parse_Int,
// Parse_Real) then reads with its exact rules and messages.
bool Read_Plain_Row(const Line &line, char separator, size_t columns, CellValue *values) {
  const char *p = line.begin, *end = line.end;
  for (size_t c = 0; c < columns; c++) {
    if (c > 0) {
      if (p == end || *p != separator) return false;
      p++;
    }
    const char *start = p, *q = p;
    bool negative = false;
    if (q < end && (*q == '-' || *q == '+')) negative = *q++ == '-';
    int64_t v = 0;
    int digits = 0;
    for (; q < end && *q >= '0' && *q <= '9' && digits <= 10; q++, digits++)
      v = v * 10 + (*q - '0');
    if (digits > 0 && digits <= 10 && (q == end || *q == separator)) {
      if (negative) v = -v;
      if (v >= INT32_MIN && v <= INT32_MAX) {
        values[c] = {true, static_cast<int32_t>(v), 0.0};
        p = q;
        continue;
      }
    }
    // Not an integer of 32 bits: the cell runs to the next separator.
    while (q < end && *q != separator) {
      if (*q == ' ' || *q == '\t' || *q == '"') return false;
      q++;
    }
    double d;
    if (q == start || !Parse_Real({start, q}, &d)) return false;
    values[c] = {false, 0, d};
    p = q;
  }
  return p == end;
}

// One column as its rows are read: 32-bit integers while every cell is one,
// then single-precision reals (the integers so far converted), with what the
// conversion of the text's values lost.
struct TableColumn {
  bool integer = true;
  std::vector<int32_t> ints;
  std::vector<float> reals;
  bool integral = true;  // no value has a fraction (or is NaN or infinite)
  bool beyond_32_bits = false, rounded = false, overflowed = false;

  void Add_Int(int32_t v) {
    if (integer)
      ints.push_back(v);
    else
      Add_Float(v);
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
    reals.reserve(ints.capacity());
    for (int32_t v : ints) Add_Float(v);
    std::vector<int32_t>().swap(ints);
  }
  // Appends the next stretch's values, which follow these.
  void Append(TableColumn *next) {
    if (integer && !next->integer) Become_Real();
    if (!integer && next->integer) next->Become_Real();
    if (integer)
      ints.insert(ints.end(), next->ints.begin(), next->ints.end());
    else
      reals.insert(reals.end(), next->reals.begin(), next->reals.end());
    integral = integral && next->integral;
    beyond_32_bits = beyond_32_bits || next->beyond_32_bits;
    rounded = rounded || next->rounded;
    overflowed = overflowed || next->overflowed;
  }
  size_t Size() const { return integer ? ints.size() : reals.size(); }

 private:
  void Add_Float(double v) {
    const float f = static_cast<float>(v);
    if (std::isfinite(v)) {
      if (!std::isfinite(f))
        overflowed = true;
      else if (static_cast<double>(f) != v)
        rounded = true;
    }
    reals.push_back(f);
  }
};

// The rows of one stretch of the file, which starts at a line start and ends
// after a line feed (or at the end of the file).
struct Chunk {
  const char *begin, *end;
  bool file_start;
  std::vector<TableColumn> columns;
  long long lines = 0;       // lines read (all of them when no row was refused)
  long long error_line = 0;  // the first refused row's, counted within the stretch; 0: none
  std::string error_rest;    // its reason after "line N"
  bool out_of_memory = false;
};

void Read_Rows(Chunk *chunk, char separator, size_t columns) {
  try {
    Lines lines(chunk->begin, chunk->end, 0, chunk->file_start);
    // No more rows than line feeds, plus one: reserved at once, the columns
    // never move while they grow (pages not reached are never touched).
    size_t most_rows = 1;
    for (const char *p = chunk->begin;
         (p = static_cast<const char *>(std::memchr(p, '\n', chunk->end - p))) != nullptr; p++)
      most_rows++;
    chunk->columns.assign(columns, TableColumn{});
    for (TableColumn &column : chunk->columns) column.ints.reserve(most_rows);
    std::vector<Cell> cells;
    std::vector<CellValue> plain(columns);
    Line line;
    while (lines.Next(&line)) {
      if (separator != BLANKS && Read_Plain_Row(line, separator, columns, plain.data())) {
        for (size_t c = 0; c < columns; c++) {
          if (plain[c].is_int)
            chunk->columns[c].Add_Int(plain[c].i);
          else
            chunk->columns[c].Add_Real(plain[c].d);
        }
        continue;
      }
      const bool fits = Split(line, separator, &cells);
      if (!fits || cells.size() != columns) {
        chunk->error_line = line.number;
        chunk->error_rest =
            " has " +
            (fits ? std::to_string(cells.size()) : "more than " + std::to_string(IMPORT_MAX_AXES)) +
            " cells where the first row has " + std::to_string(columns);
        break;
      }
      size_t c = 0;
      for (; c < columns; c++) {
        const Cell &cell = cells[c];
        int32_t i;
        double v;
        if (cell.begin == cell.end) {
          chunk->error_rest = ", column " + std::to_string(c + 1) + ": the cell is empty";
          break;
        }
        if (Parse_Int(cell, &i)) {
          chunk->columns[c].Add_Int(i);
        } else if (Parse_Real(cell, &v)) {
          chunk->columns[c].Add_Real(v);
        } else {
          chunk->error_rest =
              ", column " + std::to_string(c + 1) + ": '" + Shown(cell) + "' is not a number";
          break;
        }
      }
      if (c < columns) {
        chunk->error_line = line.number;
        break;
      }
    }
    chunk->lines = lines.Number();
  } catch (const std::bad_alloc &) {
    chunk->out_of_memory = true;
  }
}

// Stretches of [begin, end) for the threads, each but the last ending after
// a line feed. A small table is one stretch: threads would cost more than
// they save.
std::vector<Chunk> Chunks_Of(const char *begin, const char *end, bool file_start) {
  constexpr size_t MIN_CHUNK = size_t(1) << 19;
  const size_t size = static_cast<size_t>(end - begin);
  size_t count = std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()), 8);
  count = std::max<size_t>(1, std::min(count, size / MIN_CHUNK));
  std::vector<Chunk> chunks;
  const char *start = begin;
  for (size_t k = 1; k <= count && start < end; k++) {
    const char *stop = end;
    if (k < count) {
      const char *nominal = std::max(start, begin + size / count * k);
      const char *nl = static_cast<const char *>(std::memchr(nominal, '\n', end - nominal));
      stop = nl ? nl + 1 : end;
    }
    Chunk chunk;
    chunk.begin = start;
    chunk.end = stop;
    chunk.file_start = file_start && start == begin;
    chunks.push_back(std::move(chunk));
    start = stop;
  }
  return chunks;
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
  std::vector<Chunk> chunks = Chunks_Of(data_begin, text_end, !header);
  std::vector<std::thread> threads;
  for (size_t k = 1; k < chunks.size(); k++)
    threads.emplace_back(Read_Rows, &chunks[k], separator, columns);
  if (!chunks.empty()) Read_Rows(&chunks[0], separator, columns);
  for (std::thread &thread : threads) thread.join();

  // The first refused row in file order wins; line numbers run on from one
  // stretch to the next.
  std::vector<TableColumn> table(columns);
  for (size_t k = 0; k < chunks.size(); k++) {
    Chunk &chunk = chunks[k];
    if (chunk.out_of_memory) throw std::bad_alloc();
    if (chunk.error_line) {
      report->error = "line " + std::to_string(lines_before + chunk.error_line) + chunk.error_rest;
      return false;
    }
    lines_before += chunk.lines;
    for (size_t c = 0; c < columns; c++) {
      if (k == 0)
        std::swap(table[c], chunk.columns[c]);
      else
        table[c].Append(&chunk.columns[c]);
    }
    std::vector<TableColumn>().swap(chunk.columns);
  }

  const size_t rows = table.empty() ? 0 : table[0].Size();
  for (size_t c = 0; c < columns; c++)
    specs[c].kind = table[c].integer ? COLUMN_INT32 : COLUMN_FLOAT;
  ColumnSet set;
  if (!set.Allocate(specs, static_cast<long long>(rows), report)) return false;
  for (size_t c = 0; c < columns; c++) {
    TableColumn &column = table[c];
    const int axis = static_cast<int>(c);
    if (column.integer) {
      if (rows) std::memcpy(set.Ints(axis), column.ints.data(), rows * sizeof(int32_t));
    } else {
      if (rows) std::memcpy(set.Floats(axis), column.reals.data(), rows * sizeof(float));
      Note_Real_Conversion(report, column.integral && column.beyond_32_bits, column.rounded,
                           column.overflowed);
    }
    std::vector<int32_t>().swap(column.ints);
    std::vector<float>().swap(column.reals);
  }
  set.Finish(evd, report);
  return true;
}
