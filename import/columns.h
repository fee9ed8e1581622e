// Building a dataset column by column: what every reader of import/ shares.
// The EVD is allocated once for its final size; a column is written either
// straight into the dataset (32-bit integers, single-precision reals) or, for
// values the dataset may not hold exactly (doubles, 64-bit integers), into a
// side array that Finish converts with the dataset's rules.
#ifndef REDUDUV_IMPORT_COLUMNS_H
#define REDUDUV_IMPORT_COLUMNS_H

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "hqm.h"
#include "import/byte_source.h"
#include "import/import.h"

enum ColumnKind {
  COLUMN_INT32,  // values fit 32-bit integers: an Integer axis
  COLUMN_FLOAT,  // single-precision reals: a Real axis
  COLUMN_WIDE,   // integers held as doubles: Integer when every value fits 32 bits, else Real
  COLUMN_DOUBLE  // floating-point doubles: a Real axis, whole numbers or not
};

struct ColumnSpec {
  std::string label;
  const char *class_label;
  ColumnKind kind;
};

// The range of the values a reader has written so far, and how many.
struct ColumnRange {
  double min = INFINITY, max = -INFINITY;
  size_t count = 0;
};

class ColumnSet {
 public:
  ColumnSet() { HQMInit(&evd_); }
  ~ColumnSet() { HQMFree(&evd_); }
  ColumnSet(const ColumnSet &) = delete;
  ColumnSet &operator=(const ColumnSet &) = delete;

  // Allocates the dataset for the columns and points. False (with the
  // report's error) when the memory is not there.
  bool Allocate(const std::vector<ColumnSpec> &columns, long long points, ImportReport *report);

  int32_t *Ints(int column) { return &evd_.axis[column].coordinate[0].integer; }
  float *Floats(int column) { return &evd_.axis[column].coordinate[0].real; }
  const int32_t *Ints(int column) const { return &evd_.axis[column].coordinate[0].integer; }
  const float *Floats(int column) const { return &evd_.axis[column].coordinate[0].real; }
  double *Wide(int column) { return wide_[column].data(); }
  Coordinate *Values(int column) { return evd_.axis[column].coordinate; }

  // For a reader that learns only as it reads them which kinds its columns
  // are, and how many of the points it allocated hold records: the kind
  // between COLUMN_INT32 and COLUMN_FLOAT (which share their storage), and
  // the first `points` points kept (the rest left unused).
  void Set_Kind(int column, ColumnKind kind) { specs_[static_cast<size_t>(column)].kind = kind; }
  void Keep_Points(size_t points) { evd_.num_of_points = static_cast<int>(points); }

  // Widens the column's range by values [first, first + count), just written
  // (and still in the cache): a reader that covers every value of a column
  // this way spares Finish a second pass over it.
  void Widen_Range(int column, size_t first, size_t count) {
    Widen(column, first, count, &ranges_[static_cast<size_t>(column)]);
  }
  // The same into a range of the caller's: threads that fill parts of a
  // column each widen their own, then add them in order.
  void Widen(int column, size_t first, size_t count, ColumnRange *range) const;
  void Add_Range(int column, const ColumnRange &range);
  // Sets the range of a column whose every value the reader knows bounds.
  void Know_Range(int column, double min, double max);

  // Sets types, ranges and bounding boxes from the data, converts the wide
  // columns, adds the notes about converted values, and moves the certified
  // dataset into out.
  void Finish(EVD *out, ImportReport *report);

 private:
  EVD evd_;
  std::vector<ColumnSpec> specs_;
  std::vector<std::vector<double>> wide_;
  std::vector<ColumnRange> ranges_;

  const ColumnRange *Known_Range(size_t column) const;
};

// The notes of a column of doubles kept as single-precision reals: integers
// beyond 32 bits, values rounded, values beyond the range (each said once).
void Note_Real_Conversion(ImportReport *report, bool beyond_32_bits, bool rounded, bool overflowed);

// A finite double without a fraction. Every double of 2^52 or more is one;
// below, the conversion to a 64-bit integer and back is exact just then
// (cheaper than floor, a library call on the baseline processor).
bool Is_Integral(double v);

// The x and y columns of an image: x = column, y = row (growing downward).
void Fill_Pixel_Positions(ColumnSet *set, long long width, long long height);
// The same for rows [first_row, first_row + rows) alone, their ranges left
// to the caller.
void Fill_Pixel_Rows(ColumnSet *set, size_t width, size_t first_row, size_t rows);

// Pixel count of a width x height image, or -1 (with the report's error)
// when it is empty or larger than the readers accept.
long long Checked_Pixel_Count(long long width, long long height, long long max_pixels,
                              ImportReport *report);

// The axes of an image with the given channel kind: x, y and value, or red,
// green, blue (channels == 3), or c0, c1, ... (names set).
std::vector<ColumnSpec> Image_Columns(int channels, ColumnKind kind, bool numbered = false);

// Readers, each from bytes in memory (a .npy array and a TIFF image from a
// source, so that large arrays and images stream from their file). Each
// returns false with the report's error set.
bool Read_Npy(ByteSource *source, const ImportOptions &options, EVD *evd, ImportReport *report);
bool Read_Table(const unsigned char *data, size_t size, const ImportOptions &options, EVD *evd,
                ImportReport *report);
bool Read_Pnm(const unsigned char *data, size_t size, const ImportOptions &options, EVD *evd,
              ImportReport *report);
bool Read_Png(const unsigned char *data, size_t size, const ImportOptions &options, EVD *evd,
              ImportReport *report);
bool Read_Tiff(ByteSource *source, const ImportOptions &options, EVD *evd, ImportReport *report);
bool Read_Jpeg(const unsigned char *data, size_t size, const ImportOptions &options, EVD *evd,
               ImportReport *report);

#endif
