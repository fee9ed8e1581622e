#include "import/table_cells.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "hqm_numbers.h"
#include "import/import.h"

namespace {

bool Ends_Cell(const char *p, const char *end, char separator) {
  return p == end || *p == separator || *p == '\n' || *p == '\r';
}

// A bare number at p (no blanks, no quotes) ended by the separator or the
// line's end. Returns where it ends, or nullptr for any other cell.
const char *Read_Plain_Cell(const char *p, const char *end, char separator, CellValue *value) {
  const char *start = p, *q = p;
  bool negative = false;
  if (q < end && (*q == '-' || *q == '+')) negative = *q++ == '-';
  int64_t v = 0;
  int digits = 0;
  for (; q < end && *q >= '0' && *q <= '9' && digits <= 10; q++, digits++) v = v * 10 + (*q - '0');
  if (digits > 0 && digits <= 10 && Ends_Cell(q, end, separator)) {
    if (negative) v = -v;
    if (v >= INT32_MIN && v <= INT32_MAX) {
      *value = {true, static_cast<int32_t>(v), 0.0};
      return q;
    }
  }
  // Not an integer of 32 bits: a short decimal, else whatever from_chars
  // reads up to the cell's end. One sign at most: "+-5" is no number.
  double d;
  const char *after_plus = start < end && *start == '+' ? start + 1 : start;
  if (after_plus != start && after_plus < end && *after_plus == '-') return nullptr;
  q = HQMShortDecimal(after_plus, end, &d);
  if (!q || !Ends_Cell(q, end, separator)) {
    for (q = start; !Ends_Cell(q, end, separator); q++)
      if (*q == ' ' || *q == '\t' || *q == '"') return nullptr;
    if (q == start || !Parse_Real({start, q}, &d)) return nullptr;
  }
  *value = {false, 0, d};
  return q;
}

}  // namespace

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
  // std::from_chars takes no '+': it is passed over here, but a second sign
  // after it makes no number.
  if (p < cell.end && *p == '+') {
    p++;
    if (p < cell.end && *p == '-') return false;
  }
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

const char *Read_Plain_Row(const char *p, const char *end, char separator, size_t columns,
                           CellValue *values) {
  for (size_t c = 0; c < columns; c++) {
    if (c > 0) {
      if (p == end || *p != separator) return nullptr;
      p++;
    }
    p = Read_Plain_Cell(p, end, separator, &values[c]);
    if (!p) return nullptr;
  }
  if (p == end) return p;
  if (*p == '\r') p++;
  if (p == end) return p;
  return *p == '\n' ? p + 1 : nullptr;
}
