// The header of a dataset: format, axes with their ranges and bounding
// boxes, and the context variables, up to and including "End Layout".
#include <cstdlib>
#include <cstring>

#include "ascii_case.h"
#include "reader.h"

namespace hqm_internal {

namespace {

// Reads tokens strictly in file order through one DatasetReader and fills its EVD as they arrive.
// ReadLayout drives the work: the dimension count comes first, then ReadAxis runs for each
// declared axis, then the context variables if there are any. Within an axis the order matters,
// since the type selects how the range is read and the range limits the bounding box. The first
// failure returns false up the whole chain and leaves what was read so far in the record, with
// axes_obtained telling how many axis entries exist.
enum : size_t { FIRST_AXIS_RESERVATION = 16 };

// Text fields of the record take a token whole or not at all: a longer
// token is refused rather than cut.
bool FitsTextField(DatasetReader &r) {
  if (strlen(r.token) <= HQM_TEXT_MAX) return true;
  ReportError(&r.progress,
              "HQM error: token '%.20s...' in line %lld is longer than %d characters.\n", r.token,
              r.Line(), HQM_TEXT_MAX);
  return false;
}

// The field needs room for HQM_TEXT_MAX characters and the terminating zero. It is written only
// after the length check, so a refused token leaves it unchanged.
bool TextToken(DatasetReader &r, char *field) {
  if (!Token(r) || !FitsTextField(r)) return false;
  memcpy(field, r.token, strlen(r.token) + 1);
  return true;
}

// The axis array grows as axis descriptions arrive, so that a file
// declaring billions of axes but holding a few fails at its end of file
// without first claiming gigabytes, and ends with exactly the declared
// number.
bool ObtainAxis(DatasetReader &r, int index) {
  const size_t wanted = static_cast<size_t>(index) + 1;
  if (wanted <= r.axes_obtained) return true;
  // Doubling keeps the number of reallocations small, and the cap makes the last step exact: 40
  // declared axes are obtained as 16, 32 and then 40.
  size_t capacity = r.axes_obtained == 0 ? FIRST_AXIS_RESERVATION : r.axes_obtained * 2;
  if (capacity > static_cast<size_t>(r.declared_dimensions))
    capacity = static_cast<size_t>(r.declared_dimensions);
  // The result goes into a separate pointer because a failed realloc leaves the old array
  // allocated, and the record must still own it. A successful one may move the array, so no
  // AxisSpec reference may be kept across this call.
  void *grown = realloc(r.evd->axis, capacity * sizeof(AxisSpec));
  if (grown == nullptr) {
    ReportError(&r.progress, "HQM error: failed to allocate memory for %d axes\n",
                r.declared_dimensions);
    return false;
  }
  r.evd->axis = static_cast<AxisSpec *>(grown);
  // realloc leaves the added entries uninitialised. Zeroing them makes their coordinate pointers
  // null, so the record can be freed before any coordinates exist.
  memset(r.evd->axis + r.axes_obtained, 0, (capacity - r.axes_obtained) * sizeof(AxisSpec));
  r.axes_obtained = capacity;
  return true;
}

// Starts just after "(" and also consumes the "[" that follows ")", so ReadRange begins at the
// same place with or without a list. "(Periodic,Uniform) [" sets the bits 1 and 2, giving 3. An
// empty list is refused, as ")" is no modifier.
bool ReadModifiers(DatasetReader &r, AxisSpec &axis) {
  for (;;) {
    if (!Token(r)) return false;
    const int modifier = HQMAxisTypeModifier(r.token);
    if (modifier == 0) {
      ReportError(&r.progress, "HQM error: Unknown type modifier '%s' in line %lld.\n", r.token,
                  r.Line());
      return false;
    }
    axis.axis_type_modifiers |= modifier;
    if (!Token(r)) return false;
    if (strcmp(r.token, ")") == 0) return Expect(r, "[");
    if (strcmp(r.token, ",") != 0) {
      ReportError(&r.progress,
                  "HQM error: list of axis type modifiers in line %lld is incomplete\n", r.Line());
      return false;
    }
  }
}

bool InvalidRange(DatasetReader &r) {
  ReportError(&r.progress, "HQM error: invalid range data in line %lld.\n", r.Line());
  return false;
}

bool InvalidBoundingBox(DatasetReader &r) {
  ReportError(&r.progress, "HQM error: invalid bounding box data in line %lld.\n", r.Line());
  return false;
}

// Needs the type and the modifiers already set. Besides the range in its own form, it derives
// range_min, range_max and voronoi_r as floats, so that these exist for every supported type.
bool ReadRange(DatasetReader &r, AxisSpec &axis) {
  switch (axis.axis_type) {
    case HQM_TYPE_INTEGER: {
      MinMaxInt &range = axis.range._ints;
      if (!IntegerToken(r, &range.min) || !IntegerToken(r, &range.max)) return false;
      if (range.min > range.max) return InvalidRange(r);
      // Integers beyond 2^24 may be rounded here; the exact limits remain in range._ints.
      axis.range_min = static_cast<float>(range.min);
      axis.range_max = static_cast<float>(range.max);
      axis.voronoi_r = 0.5f;
      return true;
    }
    case HQM_TYPE_REAL: {
      MinMaxReal &range = axis.range._reals;
      if (!RealToken(r, &range.min) || !RealToken(r, &range.max)) return false;
      if (range.min > range.max) return InvalidRange(r);
      axis.range_min = range.min;
      axis.range_max = range.max;
      axis.voronoi_r = 0.0f;
      return true;
    }
    case HQM_TYPE_ENUMERATED:
      ReportError(&r.progress, "HQM error: Enumerated data type is currently unsupported.\n");
      return false;
    default: {  // Quantized or Sampled
      if ((axis.axis_type_modifiers & HQM_MOD_UNIFORM) == 0) {
        ReportError(&r.progress,
                    "HQM error: nonuniform quantized/sampled data type in line %lld  not "
                    "supported yet.\n",
                    r.Line());
        return false;
      }
      UniformBins &bins = axis.range._bins;
      if (!IntegerToken(r, &bins.min) || !IntegerToken(r, &bins.max)) return false;
      if (bins.min > bins.max) return InvalidRange(r);
      if (!RealToken(r, &bins.zero_val) || !RealToken(r, &bins.step_size)) return false;
      // Written as a negation so that a NaN would be refused along with zero and negative steps.
      if (!(bins.step_size > 0.0f)) {
        ReportError(&r.progress, "HQM error: invalid step size in line %lld.\n", r.Line());
        return false;
      }
      // The range reaches half a step beyond the centres of the outer bins. Bins 0 to 9 with
      // zero_val 1 and step_size 0.5 give 0.75 to 5.75, and voronoi_r is 0.25. The 0.5 makes the
      // sum a double, so a bin id at the end of the int32_t range cannot overflow.
      axis.range_min = static_cast<float>(bins.zero_val + (bins.min - 0.5) * bins.step_size);
      axis.range_max = static_cast<float>(bins.zero_val + (bins.max + 0.5) * bins.step_size);
      axis.voronoi_r = bins.step_size / 2.0f;
      return true;
    }
  }
}

bool ReadBoundingBox(DatasetReader &r, AxisSpec &axis) {
  if (axis.axis_type == HQM_TYPE_REAL) {
    MinMaxReal &range = axis.range._reals;
    if (!RealToken(r, &range.BBmin) || !RealToken(r, &range.BBmax)) return false;
    if (range.BBmin < range.min || range.BBmax > range.max) return InvalidBoundingBox(r);
    return true;
  }
  // Integer, and the bin ids of Quantized and Sampled axes.
  const bool integer = axis.axis_type == HQM_TYPE_INTEGER;
  // The box is compared as integers in the member ReadRange filled, so for binned axes its limits
  // are bin ids, not the values they stand for.
  int32_t *min = integer ? &axis.range._ints.min : &axis.range._bins.min;
  int32_t *max = integer ? &axis.range._ints.max : &axis.range._bins.max;
  int32_t *bbmin = integer ? &axis.range._ints.BBmin : &axis.range._bins.BBmin;
  int32_t *bbmax = integer ? &axis.range._ints.BBmax : &axis.range._bins.BBmax;
  if (!IntegerToken(r, bbmin) || !IntegerToken(r, bbmax)) return false;
  if (*bbmin < *min || *bbmax > *max) return InvalidBoundingBox(r);
  return true;
}

bool ReadAxis(DatasetReader &r, int index) {
  if (!ObtainAxis(r, index)) return false;
  // Taken only after ObtainAxis, which may have moved the array.
  AxisSpec &axis = r.evd->axis[index];
  if (!Expect(r, "Axis") || !Expect(r, ":")) return false;
  if (!TextToken(r, axis.axis_label) || !TextToken(r, axis.axis_class_label)) return false;
  if (!Token(r)) return false;
  axis.axis_type = HQMAxisType(r.token);
  if (axis.axis_type == 0) {
    ReportError(&r.progress, "HQM error: Unknown data type '%s' in line %lld.\n", r.token,
                r.Line());
    return false;
  }
  axis.axis_type_modifiers = 0;
  // Without a modifier list this token opens the range; it is not checked.
  if (!Token(r)) return false;
  if (strcmp(r.token, "(") == 0 && !ReadModifiers(r, axis)) return false;
  if (!ReadRange(r, axis)) return false;
  if (!Expect(r, "]") || !Expect(r, "[")) return false;
  if (!ReadBoundingBox(r, axis)) return false;
  return Expect(r, "]");
}

// Variables are put at the front of the list and the list is reversed once at the end, which gives
// file order without walking to the tail each time. The word "End" in any letter case closes the
// list, so no variable can have that name.
bool ReadContext(DatasetReader &r) {
  for (;;) {
    if (!Token(r)) return false;
    if (SameTextIgnoringCase(r.token, "End")) break;
    if (!FitsTextField(r)) return false;
    ContextVariable *cv = static_cast<ContextVariable *>(calloc(1, sizeof(ContextVariable)));
    if (cv == nullptr) {
      ReportError(&r.progress,
                  "HQM error: failed to allocated memory for context var '%s' in line %lld.\n",
                  r.token, r.Line());
      return false;
    }
    memcpy(cv->var, r.token, strlen(r.token) + 1);
    // Linked before the value is read, so that the record already owns the entry if the next
    // tokens fail.
    cv->next = r.evd->context_list;
    r.evd->context_list = cv;
    if (!Expect(r, "=") || !TextToken(r, cv->val)) return false;
  }
  r.evd->context_list = ReverseContextList(r.evd->context_list);
  // The second "End" belongs to "End Layout". Taking it here leaves ReadLayout with only "Layout"
  // to expect, whether or not there was a context section.
  return Expect(r, "Context") && Expect(r, "End");
}

}  // namespace

// The record must arrive with null axis and context_list pointers, since the first is passed to
// realloc and the second becomes the tail of the list.
bool ReadLayout(DatasetReader &r) {
  EVD *evd = r.evd;
  if (!Expect(r, "HQM") || !RealToken(r, &evd->format_version)) return false;
  if (!Expect(r, "Layout") || !Expect(r, "Dimensions") || !Expect(r, "=")) return false;
  if (!IntegerToken(r, &evd->num_of_dimensions)) return false;
  if (evd->num_of_dimensions <= 0) {
    ReportError(&r.progress,
                "HQM error: number in 'Dimensions=%d' in line %lld must greater than zero\n",
                evd->num_of_dimensions, r.Line());
    return false;
  }
  // Must be set before the first ObtainAxis call, which caps the array's size with it.
  r.declared_dimensions = evd->num_of_dimensions;
  if (!ObtainAxis(r, 0)) return false;
  for (int a = 0; a < r.declared_dimensions; ++a)
    if (!ReadAxis(r, a)) return false;
  if (!Expect(r, "End") || !Expect(r, "Dimensions")) return false;
  if (!Token(r)) return false;
  if (SameTextIgnoringCase(r.token, "Context")) {
    if (!ReadContext(r)) return false;
  } else if (!SameTextIgnoringCase(r.token, "End")) {
    ReportError(&r.progress,
                "HQM error: either 'End' or 'Context' expected in line %lld instead of '%s'.\n",
                r.Line(), r.token);
    return false;
  }
  return Expect(r, "Layout");
}

}  // namespace hqm_internal
