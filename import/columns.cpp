#include "import/columns.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

namespace {

void Add_Note(ImportReport *report, const std::string &note) {
  for (const std::string &n : report->notes)
    if (n == note) return;
  report->notes.push_back(note);
}

void Set_Text(char *field, const std::string &text) {
  const size_t length = std::min(text.size(), static_cast<size_t>(HQM_TEXT_MAX));
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

void Set_Integer_Range(AxisSpec *axis, int32_t min, int32_t max) {
  axis->axis_type = HQM_TYPE_INTEGER;
  axis->range._ints = {min, max, min, max};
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

void Finish_Ints(AxisSpec *axis, size_t points) {
  const int32_t *v = &axis->coordinate[0].integer;
  int32_t min = 0, max = 0;
  if (points > 0) min = max = v[0];
  for (size_t p = 1; p < points; p++) {
    if (v[p] < min) min = v[p];
    if (v[p] > max) max = v[p];
  }
  Set_Integer_Range(axis, min, max);
}

// Ranges of a real axis come from its finite values; NaN and infinities are
// kept in the data (nothing is drawn for them) but stay out of the range.
void Finish_Floats(AxisSpec *axis, size_t points) {
  const float *v = &axis->coordinate[0].real;
  float min = INFINITY, max = -INFINITY;
  for (size_t p = 0; p < points; p++) {
    if (!std::isfinite(v[p])) continue;
    if (v[p] < min) min = v[p];
    if (v[p] > max) max = v[p];
  }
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
  if (points < 0 || points > INT_MAX) {
    report->error = "holds " + std::to_string(points) + " records, more than a dataset can hold";
    return false;
  }
  if (!HQMAlloc(static_cast<int>(columns.size()), static_cast<int>(points), &evd_)) {
    HQMInit(&evd_);
    report->error = "not enough memory for " + std::to_string(points) + " records";
    return false;
  }
  try {
    wide_.resize(columns.size());
    force_real_.assign(columns.size(), false);
    for (size_t c = 0; c < columns.size(); c++)
      if (columns[c].kind == COLUMN_WIDE) wide_[c].resize(static_cast<size_t>(points));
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

void ColumnSet::Finish(EVD *out, ImportReport *report) {
  const size_t points = static_cast<size_t>(evd_.num_of_points);
  for (size_t c = 0; c < specs_.size(); c++) {
    AxisSpec &axis = evd_.axis[c];
    switch (specs_[c].kind) {
      case COLUMN_INT32:
        Finish_Ints(&axis, points);
        break;
      case COLUMN_FLOAT:
        Finish_Floats(&axis, points);
        break;
      case COLUMN_WIDE: {
        const double *v = wide_[c].data();
        bool integral = true, beyond_32_bits = false;
        for (size_t p = 0; p < points; p++) {
          if (!std::isfinite(v[p]) || v[p] != std::floor(v[p])) {
            integral = false;
            break;
          }
          if (v[p] < INT32_MIN || v[p] > INT32_MAX) beyond_32_bits = true;
        }
        if (integral && !beyond_32_bits && !force_real_[c]) {
          int32_t *ints = &axis.coordinate[0].integer;
          for (size_t p = 0; p < points; p++) ints[p] = static_cast<int32_t>(v[p]);
          Finish_Ints(&axis, points);
          break;
        }
        beyond_32_bits = beyond_32_bits && integral;
        float *reals = &axis.coordinate[0].real;
        bool rounded = false, overflowed = false;
        for (size_t p = 0; p < points; p++) {
          const float f = static_cast<float>(v[p]);
          if (std::isfinite(v[p]) && !std::isfinite(f))
            overflowed = true;
          else if (std::isfinite(v[p]) && static_cast<double>(f) != v[p])
            rounded = true;
          reals[p] = f;
        }
        if (beyond_32_bits)
          Add_Note(report, "integers beyond 32 bits are kept as reals, to 24 bits of precision");
        else if (rounded)
          Add_Note(report, "values are kept as single-precision reals, to 24 bits of precision");
        if (overflowed)
          Add_Note(report, "values beyond the single-precision range became infinite");
        Finish_Floats(&axis, points);
        std::vector<double>().swap(wide_[c]);
        break;
      }
    }
  }
  evd_.certified = 1;
  *out = evd_;
  HQMInit(&evd_);
}

void Fill_Pixel_Positions(ColumnSet *set, long long width, long long height) {
  int32_t *x = set->Ints(0);
  int32_t *y = set->Ints(1);
  size_t p = 0;
  for (long long row = 0; row < height; row++)
    for (long long col = 0; col < width; col++, p++) {
      x[p] = static_cast<int32_t>(col);
      y[p] = static_cast<int32_t>(row);
    }
}

long long Checked_Pixel_Count(long long width, long long height, ImportReport *report) {
  if (width <= 0 || height <= 0) {
    report->error = "an image of " + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels has no pixel";
    return -1;
  }
  if (width > IMPORT_MAX_PIXELS || height > IMPORT_MAX_PIXELS ||
      width * height > IMPORT_MAX_PIXELS) {
    report->error = "an image of " + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels is larger than the " + std::to_string(IMPORT_MAX_PIXELS) +
                    " pixels reduduv opens";
    return -1;
  }
  return width * height;
}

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
