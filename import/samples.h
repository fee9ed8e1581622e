// Binary samples as files store them (.npy values, uncompressed TIFF
// samples): their type, and their conversion into a dataset's columns. The
// conversion keeps each value as the dataset's rules for its column kind do.
#ifndef REDUDUV_IMPORT_SAMPLES_H
#define REDUDUV_IMPORT_SAMPLES_H

#include <cstddef>

#include "import/columns.h"

struct SampleType {
  char kind = 0;      // 'b' bool, 'i' signed, 'u' unsigned, 'f' floating point
  int size = 0;       // bytes per value
  bool swap = false;  // stored in the other byte order than this machine's
};

// The column that holds samples of the type without loss where it can.
ColumnKind Column_Kind_Of(const SampleType &type);

// Where the samples of one gather lie in the bytes read and where they go:
// sample (first + r * row_step + c * col_step) of the bytes becomes value
// (r * out_row_step + c) of the output, for every r < rows and c < cols.
struct GatherPlan {
  size_t first, rows, cols, row_step, col_step, out_row_step;
};

// Samples gathered per block of rows: a block of the largest type fits the
// processor's second-level cache.
constexpr size_t BLOCK_SAMPLES = 16384;

// Converts the plan's samples into the column (of Column_Kind_Of(type)); the
// output starts at value out_first of the column.
void Fill_Column(ColumnSet *set, int column, size_t out_first, const SampleType &type,
                 const unsigned char *data, const GatherPlan &plan);

#endif
