// The records' values read by the tokenizer, value after value, and the
// coordinate arrays they go into. Large record sections of a seekable
// source are handed to the parsers on every core (parallel_records.cpp).
#include <cstdlib>

#include "hqm_memory.h"
#include "reader.h"

namespace hqm_internal {

namespace {

// Coordinate arrays are grown as values arrive rather than sized from the
// declared record count, so that a file declaring billions of records but
// holding a few fails at its end of file without first claiming gigabytes.
// The first reservation is shared by all axes; growth never goes past the
// declared count, so a complete read ends with arrays of exactly that size.
enum : size_t { FIRST_COORDINATE_RESERVATION = size_t(1) << 20 };

size_t NextCapacity(size_t capacity, size_t wanted) {
  const size_t doubled = capacity * 2;
  return doubled < wanted ? doubled : wanted;
}

bool GrowCoordinates(DatasetReader &r, size_t capacity) {
  for (size_t a = 0; a < r.axes_obtained; ++a) {
    void *grown = realloc(r.evd->axis[a].coordinate, capacity * sizeof(Coordinate));
    if (grown == nullptr) {
      ReportError(&r.progress,
                  "HQM error: failed to allocate memory for coordinate %d of data records.\n",
                  static_cast<int>(a));
      return false;
    }
    r.evd->axis[a].coordinate = static_cast<Coordinate *>(grown);
  }
  r.coordinate_capacity = capacity;
  return true;
}

// A seekable source at least two bytes per value long (a digit and a
// separator) proves its declared count well enough to reserve every array
// whole: no growth.
bool SourceHoldsValues(const DatasetReader &r, size_t values) {
  if (r.seekable == nullptr) return false;
  const long long size = r.seekable->Size();
  return size >= 0 && values <= static_cast<size_t>(size) / 2;
}

// Whole arrays, so that the threads filling them can make their pages
// ready a range at a time.
bool ReserveWholeCoordinates(DatasetReader &r, size_t points) {
  const size_t bytes = points * sizeof(Coordinate);
  for (size_t a = 0; a < r.axes_obtained; ++a) {
    void *array = HQMAllocatePages(bytes);
    if (array == nullptr) return GrowCoordinates(r, points);
    free(r.evd->axis[a].coordinate);
    r.evd->axis[a].coordinate = static_cast<Coordinate *>(array);
  }
  r.coordinate_capacity = points;
  return true;
}

// Stores the value [begin, end) as value `point` of `axis`, after checking
// it against the axis's bounding box.
inline bool StoreValue(DatasetReader &r, AxisSpec &axis, size_t point, const char *begin,
                       const char *end) {
  if (axis.axis_type == HQM_TYPE_REAL) {
    const float value = HQMLeadingReal(begin, end);
    if (value < axis.range._reals.BBmin || value > axis.range._reals.BBmax) {
      ReportError(&r.progress,
                  "HQM error: real data point %4.2f is outside bounding box in line %lld.\n",
                  static_cast<double>(value), r.Line());
      return false;
    }
    axis.coordinate[point].real = value;
  } else if (axis.axis_type == HQM_TYPE_INTEGER) {
    const int32_t value = HQMLeadingInteger(begin, end);
    if (value < axis.range._ints.BBmin || value > axis.range._ints.BBmax) {
      ReportError(&r.progress,
                  "HQM error: integer data point %d is outside bounding box in line %lld.\n", value,
                  r.Line());
      return false;
    }
    axis.coordinate[point].integer = value;
  } else {
    const int32_t value = HQMLeadingInteger(begin, end);
    if (value < axis.range._bins.BBmin || value > axis.range._bins.BBmax) {
      ReportError(&r.progress, "HQM error: bin id %d is outside bounding box in line %lld.\n",
                  value, r.Line());
      return false;
    }
    axis.coordinate[point].integer = value;
  }
  return true;
}

}  // namespace

bool ReadRecords(DatasetReader &r) {
  EVD *evd = r.evd;
  const size_t points = static_cast<size_t>(evd->num_of_points);
  const size_t dims = static_cast<size_t>(evd->num_of_dimensions);
  if (points > 0 && SourceHoldsValues(r, points * dims)) {
    if (!ReserveWholeCoordinates(r, points)) return false;
  } else {
    size_t first = FIRST_COORDINATE_RESERVATION / dims;
    if (first < 1) first = 1;
    if (first > points) first = points > 0 ? points : 1;
    if (!GrowCoordinates(r, first)) return false;
  }

  // Values are numbered record by record: value v is point v / dims of axis
  // v % dims.
  const size_t values = points * dims;
  size_t next = 0;
  if (r.coordinate_capacity == points && points > 0) {
    // The rest of the piece holding "Records )" is the tokenizer's; the
    // pieces after it may go to every core.
    const char *begin, *end;
    while (next < values && r.tokens.ExtractTokenSpan(&begin, &end)) {
      if (!StoreValue(r, evd->axis[next % dims], next / dims, begin, end)) return false;
      ++next;
    }
    if (next < values && !ReadValuesOnEveryCore(r, values, &next)) return false;
  }
  for (size_t p = next / dims, first_axis = next % dims; p < points; ++p, first_axis = 0) {
    if (p == r.coordinate_capacity && !GrowCoordinates(r, NextCapacity(p, points))) return false;
    for (size_t a = first_axis; a < dims; ++a) {
      const char *begin, *end;
      if (!r.tokens.NextTokenSpan(r.source, &begin, &end)) return false;
      if (!StoreValue(r, evd->axis[a], p, begin, end)) return false;
    }
  }
  return true;
}

}  // namespace hqm_internal
