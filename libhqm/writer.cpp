// Writing a dataset in the text format.
#include <cstdio>

#include "hqm.h"
#include "nonuniform_bins.h"

using hqm_internal::ReportNonuniformBins;

namespace {

const char kRule[] = "#-----------------------------------------------\n";

// How reals are written: with four decimals (HQMWrite), or with the nine
// significant digits that read back as the same float (HQMWriteExact).
struct RealFormat {
  // Takes four doubles, in the order min, max, BBmin, BBmax.
  const char *range;  // two values
  const char *bins;   // the bin range of Quantized and Sampled axes
  const char *value;  // one value of a record
};
// Small values lose digits here: 0.00001 comes out as 0.0000.
const RealFormat kFourDecimals = {" \t[%6.4f %6.4f] \t[%6.4f %6.4f]\n",
                                  " \t[%d %d %6.4f %6.4f] \t[%d %d]\n", "\t%6.4f"};
// A float holding 0.1 comes out as 0.100000001 here, against 0.1000 with kFourDecimals.
const RealFormat kExactReals = {" \t[%.9g %.9g] \t[%.9g %.9g]\n",
                                " \t[%d %d %.9g %.9g] \t[%d %d]\n", "\t%.9g"};

// False makes WriteDataset stop at once; the lines written before this axis stay in the stream.
bool WriteAxis(FILE *fp, const AxisSpec &axis, int index, const RealFormat &format) {
  if (axis.coordinate == nullptr) {
    fprintf(stderr, "HQM error: EVD doesn't have a coordinate array for axis %d\n", index);
    return false;
  }
  const char *type_label = HQMAxisTypeLabel(axis.axis_type);
  if (type_label == nullptr) {
    fprintf(stderr, "HQM error: EVD has an unknown type code %d for axis %d\n", axis.axis_type,
            index);
    return false;
  }
  char modifiers[256];
  HQMAxisTypeModifierLabel(axis.axis_type_modifiers, modifiers);
  fprintf(fp, "    %s:\t%s\t%s", "Axis", axis.axis_label, axis.axis_class_label);
  fprintf(fp, "\t%s", type_label);
  // No separator is written between the type label and the modifiers, so one can only come from
  // the modifier text itself.
  fprintf(fp, "%s ", modifiers);
  // The axis type decides which member of range is read; the default branch serves the labelled
  // types that have no case of their own.
  switch (axis.axis_type) {
    case HQM_TYPE_INTEGER: {
      const MinMaxInt &range = axis.range._ints;
      fprintf(fp, " \t[%d %d] \t[%d %d]\n", range.min, range.max, range.BBmin, range.BBmax);
      return true;
    }
    case HQM_TYPE_REAL: {
      const MinMaxReal &range = axis.range._reals;
      fprintf(fp, format.range, static_cast<double>(range.min), static_cast<double>(range.max),
              static_cast<double>(range.BBmin), static_cast<double>(range.BBmax));
      return true;
    }
    case HQM_TYPE_ENUMERATED:
      fprintf(fp, " \t[Unsupported at this time]\n");
      return true;
    default: {  // Quantized or Sampled
      // A zero value and a step size describe bins only when they are evenly spaced, so an axis
      // without the uniform flag is refused.
      if ((axis.axis_type_modifiers & HQM_MOD_UNIFORM) == 0) {
        ReportNonuniformBins();
        return false;
      }
      const UniformBins &bins = axis.range._bins;
      fprintf(fp, format.bins, bins.min, bins.max, static_cast<double>(bins.zero_val),
              static_cast<double>(bins.step_size), bins.BBmin, bins.BBmax);
      return true;
    }
  }
}

// Returns 1 once everything is written, or 0 when it refuses. Both checks come before the first
// output, so an uncertified dataset or a null stream leaves nothing behind; the null stream gets
// no message.
int WriteDataset(FILE *fp, EVD *evd, const char *msg, const RealFormat &format) {
  if (evd == nullptr || evd->certified == 0 || evd->axis == nullptr) {
    fprintf(stderr, "HQM error: EVD is not certified\n");
    return 0;
  }
  if (fp == nullptr) return 0;
  fprintf(fp, "#! /usr/bin/reduduv\n");
  fprintf(fp, "%s %3.1lf\n", "HQM", static_cast<double>(evd->format_version));
  fputs(kRule, fp);
  fprintf(fp, "# %s \n", msg != nullptr ? msg : "");
  fputs(kRule, fp);
  fprintf(fp, "%s\n", "Layout");
  fprintf(fp, "\n");
  fprintf(fp, "  %s=%d\n", "Dimensions", evd->num_of_dimensions);
  for (int a = 0; a < evd->num_of_dimensions; ++a)
    if (!WriteAxis(fp, evd->axis[a], a, format)) return 0;
  fprintf(fp, "  %s %s\n", "End", "Dimensions");
  fprintf(fp, "\n");
  fprintf(fp, "  %s\n", "Context");
  for (const ContextVariable *cv = evd->context_list; cv != nullptr; cv = cv->next)
    fprintf(fp, "    %s\t= %s\n", cv->var, cv->val);
  fprintf(fp, "  %s %s\n", "End", "Context");
  fprintf(fp, "\n");
  fprintf(fp, "%s %s\n", "End", "Layout");
  fputs(kRule, fp);
  fprintf(fp, "# Data points \n");
  fputs(kRule, fp);
  fprintf(fp, "%s (%d %s)\n", "Data", evd->num_of_points, "Records");
  // Values are stored axis by axis but written point by point, so every coordinate array must hold
  // num_of_points entries.
  for (int p = 0; p < evd->num_of_points; ++p) {
    for (int a = 0; a < evd->num_of_dimensions; ++a) {
      const AxisSpec &axis = evd->axis[a];
      // Only real axes are read through the real member; the other types are written from the
      // integer member, whichever format was chosen.
      if (axis.axis_type == HQM_TYPE_REAL)
        fprintf(fp, format.value, static_cast<double>(axis.coordinate[p].real));
      else
        fprintf(fp, "\t%d", axis.coordinate[p].integer);
    }
    fprintf(fp, "\n");
  }
  fprintf(fp, "%s %s\n", "End", "Data");
  fputs(kRule, fp);
  fprintf(fp, "# End of file\n");
  fputs(kRule, fp);
  // The stream stays open and belongs to the caller; flushing hands on the buffered text before
  // the return.
  fflush(fp);
  return 1;
}

}  // namespace

int HQMWrite(FILE *fp, EVD *evd, const char *msg) {
  return WriteDataset(fp, evd, msg, kFourDecimals);
}

int HQMWriteExact(FILE *fp, EVD *evd, const char *msg) {
  return WriteDataset(fp, evd, msg, kExactReals);
}
