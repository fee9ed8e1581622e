/*
 * Fills an image's dataset columns from uncompressed rows, splitting the height into bands that
 * threads handle independently. Adjacent runs are merged first, then each thread walks the shared
 * run list, reads the parts inside its band block by block, and writes positions and samples. The
 * threads share the set but write disjoint rows, keeping ranges and failure flags in their own
 * jobs. Those are combined only after all the work has ended.
 */
#include "import/image_rows.h"

#include <algorithm>

#include "hqm_cores.h"

namespace {

// Below this many pixels one thread fills the image: starting others would
// cost more than it saves.
constexpr size_t PARALLEL_MIN_PIXELS = size_t(1) << 18;

// Rows [first_row, end_row) of the image, filled by one thread.
struct RowsJob {
  size_t first_row = 0, end_row = 0;
  std::vector<ColumnRange> ranges;  // of the channels
  bool ended = false;
};

// Runs that continue each other in the source as one run: a file of many
// small strips, stored in order, is then read in large blocks.
std::vector<RowRun> Joined(const std::vector<RowRun> &runs, size_t row_bytes) {
  std::vector<RowRun> joined;
  for (const RowRun &run : runs) {
    if (!joined.empty()) {
      RowRun &last = joined.back();
      // Both the row numbers and the bytes must continue: with 100-byte rows, 4 rows from row 0 at
      // offset 8 join a run at row 4 only if its offset is 408.
      if (last.first_row + last.rows == run.first_row &&
          last.offset + last.rows * row_bytes == run.offset) {
        last.rows += run.rows;
        continue;
      }
    }
    joined.push_back(run);
  }
  return joined;
}

void Fill_Rows(const ByteSource &source, const std::vector<RowRun> &runs, const PixelLayout &l,
               ColumnSet *set, RowsJob *job) {
  const size_t row_samples = l.width * l.samples_per_pixel;
  const size_t row_bytes = row_samples * static_cast<size_t>(l.type.size);
  // The added one keeps a block at one whole row or more, even when a row exceeds BLOCK_SAMPLES.
  const size_t block_rows = BLOCK_SAMPLES / row_samples + 1;
  std::vector<unsigned char> buffer(block_rows * row_bytes);
  for (const RowRun &run : runs) {
    const size_t end = std::min(run.first_row + run.rows, job->end_row);
    // Clipping to the band makes runs outside it yield an empty loop.
    for (size_t r0 = std::max(run.first_row, job->first_row); r0 < end; r0 += block_rows) {
      const size_t n = std::min(block_rows, end - r0);
      const unsigned char *bytes =
          source.Bytes(run.offset + (r0 - run.first_row) * row_bytes, n * row_bytes, buffer.data());
      if (!bytes) {
        job->ended = true;
        return;
      }
      Fill_Pixel_Rows(set, l.width, r0, n);
      for (size_t ch = 0; ch < l.channels; ch++) {
        const int column = static_cast<int>(2 + ch);
        Fill_Column(set, column, r0 * l.width, l.type, bytes,
                    {ch, n, l.width, row_samples, l.samples_per_pixel, l.width});
        set->Widen(column, r0 * l.width, n * l.width, &job->ranges[ch]);
      }
    }
  }
}

}  // namespace

bool Fill_Image_Rows(const ByteSource &source, const std::vector<RowRun> &runs,
                     const PixelLayout &layout, ColumnSet *set, ImportReport *report) {
  const size_t row_bytes = layout.width * layout.samples_per_pixel * layout.type.size;
  const std::vector<RowRun> joined = Joined(runs, row_bytes);
  size_t threads = 1;
  if (layout.width * layout.height >= PARALLEL_MIN_PIXELS)
    threads = static_cast<size_t>(HQMCoreThreads(layout.height));
  threads = std::min(threads, layout.height);
  std::vector<RowsJob> jobs(threads);
  for (size_t k = 0; k < threads; k++) {
    // Each band starts where the previous one ends, so no row is lost to rounding: 10 rows over 4
    // threads split at 0, 2, 5, 7 and 10.
    jobs[k].first_row = layout.height * k / threads;
    jobs[k].end_row = layout.height * (k + 1) / threads;
    jobs[k].ranges.assign(layout.channels, ColumnRange{});
  }
  HQMRunOnEveryCore(threads,
                    [&](int, size_t k) { Fill_Rows(source, joined, layout, set, &jobs[k]); });

  for (const RowsJob &job : jobs)
    if (job.ended) return report->error = SOURCE_ENDED, false;
  for (const RowsJob &job : jobs)
    for (size_t ch = 0; ch < layout.channels; ch++)
      set->Add_Range(static_cast<int>(2 + ch), job.ranges[ch]);
  // Fill_Pixel_Rows leaves the position ranges unset, and they follow from the size alone.
  set->Know_Range(0, 0, static_cast<double>(layout.width - 1));
  set->Know_Range(1, 0, static_cast<double>(layout.height - 1));
  return true;
}
