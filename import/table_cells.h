// The cells of a delimited text table's lines and the numbers they hold:
// the general rules (quotes, blanks around cells, every message's cell), and
// the common plain row read in one pass.
#ifndef REDUDUV_IMPORT_TABLE_CELLS_H
#define REDUDUV_IMPORT_TABLE_CELLS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The separator that stands for runs of spaces and tabs.
constexpr char BLANKS = ' ';

struct Line {
  const char *begin;
  const char *end;   // without the line feed and a carriage return before it
  long long number;  // from 1
};

struct Cell {
  const char *begin;
  const char *end;
};

// A cell's value as read: an integer that fits 32 bits, or any other number.
struct CellValue {
  bool is_int;
  int32_t i;
  double d;
};

inline bool Is_Blank(char c) { return c == ' ' || c == '\t'; }

// Splits a line into cells (blanks around a cell and its quotes removed).
// False when it has more than IMPORT_MAX_AXES cells.
bool Split(const Line &line, char separator, std::vector<Cell> *cells);

// An integer literal that fits 32 bits.
bool Parse_Int(const Cell &cell, int32_t *value);
// Any number std::from_chars reads (a leading '+' allowed, but not "+-");
// beyond double's range, the infinity or zero the text stands for.
bool Parse_Real(const Cell &cell, double *value);
bool Is_Number(const Cell &cell);

// A cell as a message quotes it: its first 32 characters.
std::string Shown(const Cell &cell);

// The common row read in one pass, from its first byte to the next line's:
// every cell a bare number between the separators (no blanks, no quotes), as
// many cells as columns. Reads the values into values and returns the next
// line's start; returns nullptr, having read nothing that counts, for every
// other line (blank and comment lines included), which the general path
// (Split, Parse_Int, Parse_Real) then reads with its exact rules and
// messages.
const char *Read_Plain_Row(const char *p, const char *end, char separator, size_t columns,
                           CellValue *values);

#endif
