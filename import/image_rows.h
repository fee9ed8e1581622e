// An uncompressed image's rows straight from their source into a dataset:
// the pixel positions and the samples of every pixel, on every core (each
// thread fills whole rows of every column, so the page faults of the fresh
// columns are spread over the cores too).
#ifndef REDUDUV_IMPORT_IMAGE_ROWS_H
#define REDUDUV_IMPORT_IMAGE_ROWS_H

#include <cstddef>
#include <vector>

#include "import/byte_source.h"
#include "import/columns.h"
#include "import/samples.h"

// Rows [first_row, first_row + rows) stored one after another from offset.
struct RowRun {
  size_t offset, first_row, rows;
};

// The layout of the stored pixels: each of width * height pixels holds
// samples_per_pixel samples of the type, pixel after pixel; the first
// `channels` of them are the image's.
struct PixelLayout {
  size_t width, height, samples_per_pixel, channels;
  SampleType type;
};

// Fills x, y and the channels' columns (2, 3, ...) of the set, allocated for
// the image, from the runs, which together hold every row once in row order,
// and gives every column its range. False (with the report's error) when the
// source ends before a run.
bool Fill_Image_Rows(const ByteSource &source, const std::vector<RowRun> &runs,
                     const PixelLayout &layout, ColumnSet *set, ImportReport *report);

#endif
