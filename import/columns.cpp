/*
 * Collects the values an import reader decodes, column by column, and turns them into a certified
 * EVD. Allocate comes first: it checks the counts, obtains the arrays and writes the labels. The
 * reader then fills the columns and may record ranges through Widen and Add_Range, or Know_Range.
 * Finish comes last: it settles each axis as Integer or Real, takes the recorded range of an int32
 * or float column when its count matches the points, scans the values otherwise, and hands the
 * record over. The image helpers supply the column list, the size check and the pixel positions.
 */
#include "import/columns.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

#include "hqm_cores.h"
#include "hqm_memory.h"

namespace {

// A column's pages are mapped a slice at a time on every core.
constexpr size_t PREPARED_SLICE_BYTES = size_t(4) << 20;

// Moves a large column onto an array of hqm_memory.h whose pages are mapped
// up front, on every core: the readers fill their columns in many places,
// most of them on one thread, and a fault per page would otherwise be most
// of a reader's time. The memory is not zeroed (that would touch every page
// twice): every reader writes every value of every column it allocates.
// False when the memory is not there.
bool Place_On_Prepared_Pages(Coordinate **coordinates, size_t points) {
  const size_t bytes = points * sizeof(Coordinate);
  if (bytes < HQM_HUGE_PAGE_BYTES) return true;
  void *array = HQMAllocatePages(bytes);
  if (array == nullptr) return false;
  unsigned char *first = static_cast<unsigned char *>(array);
  // Rounds up, so a 10 MiB column gives 3 slices; the min below cuts the last one to 2 MiB.
  const size_t slices = (bytes + PREPARED_SLICE_BYTES - 1) / PREPARED_SLICE_BYTES;
  HQMRunOnEveryCore(slices, [&](int, size_t k) {
    const size_t begin = k * PREPARED_SLICE_BYTES;
    HQMPreparePages(first + begin, std::min(PREPARED_SLICE_BYTES, bytes - begin));
  });
  // The old array is freed only once the new one exists, so after a failure the column still
  // points at memory that HQMFree can release.
  std::free(*coordinates);
  *coordinates = static_cast<Coordinate *>(array);
  return true;
}

// Several columns may raise the same note; the reader of the report sees it once.
void Add_Note(ImportReport *report, const std::string &note) {
  for (const std::string &n : report->notes)
    if (n == note) return;
  report->notes.push_back(note);
}

// Cuts the text at HQM_TEXT_MAX bytes. The terminator may land on field[HQM_TEXT_MAX], so a field
// needs one byte more than that.
void Set_Text(char *field, const std::string &text) {
  const size_t length = std::min(text.size(), static_cast<size_t>(HQM_TEXT_MAX));
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

void Set_Integer_Range(AxisSpec *axis, int32_t min, int32_t max) {
  axis->axis_type = HQM_TYPE_INTEGER;
  axis->range._ints = {min, max, min, max};
  // These float copies can round: 16777217 becomes 16777216. The exact bounds are the ones in
  // _ints.
  axis->range_min = static_cast<float>(min);
  axis->range_max = static_cast<float>(max);
  axis->voronoi_r = 0.5f;
}

void Set_Real_Range(AxisSpec *axis, float min, float max) {
  axis->axis_type = HQM_TYPE_REAL;
  axis->range._reals = {min, max, min, max};
  axis->range_min = min;
  axis->range_max = max;
  axis->voronoi_r = 0.0f;
}

// Widens [*min, *max] by values[0 .. count - 1], four at a time in one
// vector of the processor's baseline width.
typedef int32_t Four_Ints __attribute__((vector_size(16)));

// Each comparison gives a mask per lane, and ?: picks lane by lane, so the vectors hold four
// independent minima and maxima that are folded together at the end. With count 10, two groups
// cover v[0] to v[7] and the last loop takes v[8] and v[9].
void Widen_Int_Range(const int32_t *v, size_t count, int32_t *min, int32_t *max) {
  constexpr size_t GROUP = sizeof(Four_Ints) / sizeof(int32_t);
  Four_Ints low = {*min, *min, *min, *min}, high = {*max, *max, *max, *max};
  size_t p = 0;
  for (; p + GROUP <= count; p += GROUP) {
    Four_Ints x;
    // Copied because v may start at any element, not only on a 16-byte boundary.
    std::memcpy(&x, v + p, sizeof x);
    low = x < low ? x : low;
    high = x > high ? x : high;
  }
  int32_t lo = *min, hi = *max;
  for (size_t j = 0; j < GROUP; j++) lo = std::min(lo, low[j]), hi = std::max(hi, high[j]);
  for (; p < count; p++) lo = std::min(lo, v[p]), hi = std::max(hi, v[p]);
  *min = lo;
  *max = hi;
}

// Widens [*min, *max] by the finite ones of values[0 .. count - 1]: NaN and
// infinities are kept in the data (nothing is drawn for them) but stay out of
// the range. Four running minima and maxima in one vector of the processor's
// baseline width, without branches.
typedef float Four_Floats __attribute__((vector_size(16)));

void Widen_Float_Range(const float *v, size_t count, float *min, float *max) {
  constexpr size_t GROUP = sizeof(Four_Floats) / sizeof(float);
  const Four_Floats largest = {FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX};
  const Four_Floats plus_infinity = {INFINITY, INFINITY, INFINITY, INFINITY};
  // Infinities are the neutral start: a lane that meets no finite value keeps them and changes
  // nothing when it is folded into *min and *max.
  Four_Floats low = plus_infinity, high = -plus_infinity;
  size_t p = 0;
  for (; p + GROUP <= count; p += GROUP) {
    Four_Floats x;
    std::memcpy(&x, v + p, sizeof x);
    // |x| <= FLT_MAX is false for NaN and the infinities, which then take no
    // part in either comparison.
    const Four_Floats magnitude = x < 0 ? -x : x;
    const auto finite = magnitude <= largest;
    // A value that is not finite is replaced by the neutral one for each side, so a lane holding
    // NaN leaves both low and high as they were.
    const Four_Floats for_low = finite ? x : plus_infinity, for_high = finite ? x : -plus_infinity;
    low = for_low < low ? for_low : low;
    high = for_high > high ? for_high : high;
  }
  float lo = *min, hi = *max;
  for (size_t j = 0; j < GROUP; j++) lo = std::min(lo, low[j]), hi = std::max(hi, high[j]);
  for (; p < count; p++)
    if (std::isfinite(v[p])) lo = std::min(lo, v[p]), hi = std::max(hi, v[p]);
  *min = lo;
  *max = hi;
}

void Finish_Ints(AxisSpec *axis, size_t points, const ColumnRange *known) {
  int32_t min = 0, max = 0;
  if (known) {
    min = static_cast<int32_t>(known->min);
    max = static_cast<int32_t>(known->max);
  } else if (points > 0) {
    // Walking the column as plain int32_t relies on Coordinate being exactly that wide.
    const int32_t *v = &axis->coordinate[0].integer;
    min = max = v[0];
    Widen_Int_Range(v, points, &min, &max);
  }
  Set_Integer_Range(axis, min, max);
}

void Finish_Floats(AxisSpec *axis, size_t points, const ColumnRange *known) {
  float min = INFINITY, max = -INFINITY;
  if (known) {
    min = static_cast<float>(known->min);
    max = static_cast<float>(known->max);
  } else {
    Widen_Float_Range(&axis->coordinate[0].real, points, &min, &max);
  }
  // Still inverted means no finite value was found, as in an empty column or one of NaN alone; the
  // axis then gets the range 0 to 0.
  if (min > max) min = max = 0.0f;
  Set_Real_Range(axis, min, max);
}

}  // namespace

bool ColumnSet::Allocate(const std::vector<ColumnSpec> &columns, long long points,
                         ImportReport *report) {
  specs_ = columns;
  if (columns.empty() || columns.size() > static_cast<size_t>(IMPORT_MAX_AXES)) {
    report->error = "needs 1 to " + std::to_string(IMPORT_MAX_AXES) + " axes, not " +
                    std::to_string(columns.size());
    return false;
  }
  // The count is passed to HQMAlloc as an int, so it must be bounded before the cast.
  if (points < 0 || points > INT_MAX) {
    report->error = "holds " + std::to_string(points) + " records, more than a dataset can hold";
    return false;
  }
  bool obtained = HQMAlloc(static_cast<int>(columns.size()), static_cast<int>(points), &evd_);
  for (size_t c = 0; obtained && c < columns.size(); c++)
    obtained = Place_On_Prepared_Pages(&evd_.axis[c].coordinate, static_cast<size_t>(points));
  if (!obtained) {
    HQMFree(&evd_);
    HQMInit(&evd_);
    report->error = "not enough memory for " + std::to_string(points) + " records";
    return false;
  }
  try {
    // Starts every range afresh, so that nothing recorded for an earlier allocation is mistaken
    // for this one.
    ranges_.assign(columns.size(), ColumnRange{});
    // Wide and double columns are decoded into doubles first, because whether they become Integer
    // or Real is known only once all their values are in. The other kinds leave their entry empty
    // and are written straight into the axis.
    wide_.resize(columns.size());
    for (size_t c = 0; c < columns.size(); c++)
      if (columns[c].kind == COLUMN_WIDE || columns[c].kind == COLUMN_DOUBLE)
        wide_[c].resize(static_cast<size_t>(points));
  } catch (const std::bad_alloc &) {
    report->error = "not enough memory for " + std::to_string(points) + " records";
    return false;
  }
  for (size_t c = 0; c < columns.size(); c++) {
    AxisSpec &axis = evd_.axis[c];
    Set_Text(axis.axis_label, columns[c].label);
    Set_Text(axis.axis_class_label, columns[c].class_label);
    axis.axis_type_modifiers = 0;
  }
  return true;
}

void Note_Real_Conversion(ImportReport *report, bool beyond_32_bits, bool rounded,
                          bool overflowed) {
  // The two precision notes exclude each other, the one about large integers going first; overflow
  // is reported in addition to either.
  if (beyond_32_bits)
    Add_Note(report, "integers beyond 32 bits are kept as reals, to 24 bits of precision");
  else if (rounded)
    Add_Note(report, "values are kept as single-precision reals, to 24 bits of precision");
  if (overflowed) Add_Note(report, "values beyond the single-precision range became infinite");
}

bool Is_Integral(double v) {
  // The cast to int64_t is defined only for values in its range, which this bound ensures: 2.5
  // becomes 2 and differs. From 2^52 up, a double has no fraction bits left, so any finite value
  // is integral. NaN fails both tests.
  if (std::fabs(v) < 0x1p52) return v == static_cast<double>(static_cast<int64_t>(v));
  return std::isfinite(v);
}

// Writes only to *range, so parts of a column can be scanned with a range each and joined
// afterwards by Add_Range. For a wide or double column only the count grows, as Finish scans those
// values itself.
void ColumnSet::Widen(int column, size_t first, size_t count, ColumnRange *range) const {
  ColumnRange &r = *range;
  if (specs_[static_cast<size_t>(column)].kind == COLUMN_INT32) {
    if (count == 0) return;
    const int32_t *v = Ints(column) + first;
    // An empty range has no bounds to widen yet, so the first value of the part starts them. This
    // is also why a count of 0 returned above.
    int32_t min = r.count ? static_cast<int32_t>(r.min) : v[0];
    int32_t max = r.count ? static_cast<int32_t>(r.max) : v[0];
    Widen_Int_Range(v, count, &min, &max);
    r.min = min;
    r.max = max;
  } else if (specs_[static_cast<size_t>(column)].kind == COLUMN_FLOAT) {
    float min = static_cast<float>(r.min), max = static_cast<float>(r.max);
    Widen_Float_Range(Floats(column) + first, count, &min, &max);
    r.min = min;
    r.max = max;
  }
  // Counts every value scanned, NaN included, since Known_Range compares the total with the number
  // of points.
  r.count += count;
}

void ColumnSet::Add_Range(int column, const ColumnRange &range) {
  ColumnRange &r = ranges_[static_cast<size_t>(column)];
  // An empty part is skipped so that its bounds, which describe no value, cannot enter the result.
  if (range.count == 0) return;
  if (r.count == 0) {
    r = range;
    return;
  }
  r.min = std::min(r.min, range.min);
  r.max = std::max(r.max, range.max);
  r.count += range.count;
}

// The bounds are taken on the caller's word and not compared with the values. Allocate must have
// run, because the count comes from its number of points.
void ColumnSet::Know_Range(int column, double min, double max) {
  ranges_[static_cast<size_t>(column)] = {min, max, static_cast<size_t>(evd_.num_of_points)};
}

const ColumnRange *ColumnSet::Known_Range(size_t column) const {
  const ColumnRange &r = ranges_[column];
  // A part that was never added leaves the count short; nullptr then makes Finish scan the whole
  // column.
  return r.count == static_cast<size_t>(evd_.num_of_points) && r.count > 0 ? &r : nullptr;
}

void ColumnSet::Finish(EVD *out, ImportReport *report) {
  const size_t points = static_cast<size_t>(evd_.num_of_points);
  for (size_t c = 0; c < specs_.size(); c++) {
    AxisSpec &axis = evd_.axis[c];
    switch (specs_[c].kind) {
      case COLUMN_INT32:
        Finish_Ints(&axis, points, Known_Range(c));
        break;
      case COLUMN_FLOAT:
        Finish_Floats(&axis, points, Known_Range(c));
        break;
      case COLUMN_WIDE:
      case COLUMN_DOUBLE: {
        const double *v = wide_[c].data();
        // Integers stay Integer where they fit; floating point stays Real.
        bool integral = specs_[c].kind == COLUMN_WIDE, beyond_32_bits = false;
        // One value with a fraction, or one NaN, makes the whole column Real. So 3 and 7 stay
        // Integer, while 3, 7 and 2.5 all become reals, and so do 3 and 3000000000, which exceeds
        // INT32_MAX.
        for (size_t p = 0; integral && p < points; p++) {
          if (!Is_Integral(v[p])) {
            integral = false;
            break;
          }
          if (v[p] < INT32_MIN || v[p] > INT32_MAX) beyond_32_bits = true;
        }
        if (integral && !beyond_32_bits) {
          int32_t *ints = &axis.coordinate[0].integer;
          for (size_t p = 0; p < points; p++) ints[p] = static_cast<int32_t>(v[p]);
          Finish_Ints(&axis, points, nullptr);
          break;
        }
        // A large value may have been met before a fraction ended the loop. Such a column is not
        // one of integers, so the note on integers must not appear.
        beyond_32_bits = beyond_32_bits && integral;
        float *reals = &axis.coordinate[0].real;
        bool rounded = false, overflowed = false;
        for (size_t p = 0; p < points; p++) {
          const float f = static_cast<float>(v[p]);
          // A finite 1e39 turns infinite and counts as overflow, 0.1 counts as rounded, and NaN or
          // an infinity in the input counts as neither.
          if (std::isfinite(v[p]) && !std::isfinite(f))
            overflowed = true;
          else if (std::isfinite(v[p]) && static_cast<double>(f) != v[p])
            rounded = true;
          reals[p] = f;
        }
        Note_Real_Conversion(report, beyond_32_bits, rounded, overflowed);
        Finish_Floats(&axis, points, nullptr);
        // Swapping with an empty vector releases the doubles now; clear() would keep their
        // capacity.
        std::vector<double>().swap(wide_[c]);
        break;
      }
    }
  }
  evd_.certified = 1;
  *out = evd_;
  // Resets the set's own record right after the assignment, so that the arrays now belong to *out
  // alone.
  HQMInit(&evd_);
}

// Writes only the given rows, so separate row ranges can be filled independently. Columns 0 and 1
// must be int32, as Image_Columns makes them. Points run row by row: at width 3, row 2 fills
// indices 6 to 8 with x 0, 1, 2 and y 2.
void Fill_Pixel_Rows(ColumnSet *set, size_t width, size_t first_row, size_t rows) {
  int32_t *x = set->Ints(0) + first_row * width;
  int32_t *y = set->Ints(1) + first_row * width;
  for (size_t row = first_row; row < first_row + rows; row++, x += width, y += width)
    for (size_t col = 0; col < width; col++) {
      x[col] = static_cast<int32_t>(col);
      y[col] = static_cast<int32_t>(row);
    }
}

void Fill_Pixel_Positions(ColumnSet *set, long long width, long long height) {
  Fill_Pixel_Rows(set, static_cast<size_t>(width), 0, static_cast<size_t>(height));
  // Their ranges need no pass over the values.
  set->Know_Range(0, 0, static_cast<double>(width - 1));
  // Valid because every row is filled above: a height of 480 gives y from 0 to 479.
  set->Know_Range(1, 0, static_cast<double>(height - 1));
}

long long Checked_Pixel_Count(long long width, long long height, long long max_pixels,
                              ImportReport *report) {
  if (width <= 0 || height <= 0) {
    report->error = "an image of " + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels has no pixel";
    return -1;
  }
  // Each side is tested first, so the product is formed only from factors no larger than
  // max_pixels. With a bound of 4194304, 2048 x 2048 passes and 2048 x 2049 is refused.
  if (width > max_pixels || height > max_pixels || width * height > max_pixels) {
    report->error = "an image of " + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels is larger than the " + std::to_string(max_pixels) +
                    " pixels reduduv opens";
    return -1;
  }
  return width * height;
}

// The positions always come first, since the pixel fillers address them as columns 0 and 1;
// channel c of the image is therefore column 2 + c. Numbered channels are labelled c0, c1 and so
// on.
std::vector<ColumnSpec> Image_Columns(int channels, ColumnKind kind, bool numbered) {
  std::vector<ColumnSpec> columns = {{"x", "Position", COLUMN_INT32},
                                     {"y", "Position", COLUMN_INT32}};
  if (numbered) {
    for (int c = 0; c < channels; c++)
      columns.push_back({"c" + std::to_string(c), "Intensity", kind});
  } else if (channels == 1) {
    columns.push_back({"value", "Intensity", kind});
  } else {
    static const char *const NAMES[3] = {"red", "green", "blue"};
    for (int c = 0; c < 3; c++) columns.push_back({NAMES[c], "Intensity", kind});
  }
  return columns;
}
