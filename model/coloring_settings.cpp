#include "model/coloring_settings.h"

#include <cmath>

bool Z_Range_Of(const GuiRecord &record, double *low, double *high) {
  const EVD *dataset = record.dataset;
  if (!dataset || !dataset->axis || dataset->num_of_dimensions < 1) return false;
  const AxisSpec &axis = dataset->axis[Valid_Axis_Index(record.Z_axis, dataset->num_of_dimensions)];
  const double from = axis.range_min;
  const double to = axis.range_max;
  if (!std::isfinite(from) || !std::isfinite(to) || !(from < to)) return false;
  *low = from;
  *high = to;
  return true;
}

bool Known_Limits(const GuiRecord &record, const FileColoring &coloring, double *low,
                  double *high) {
  if (coloring.limits_mode == LIMITS_MANUAL) {
    *low = coloring.low;
    *high = coloring.high;
    return true;
  }
  if (coloring.limits_mode == LIMITS_Z_RANGE) return Z_Range_Of(record, low, high);
  return false;
}

void Center_Within_Limits(const GuiRecord &record, FileColoring *coloring) {
  double low, high;
  if (coloring->colormap != COLORMAP_DIVERGING || !Known_Limits(record, *coloring, &low, &high))
    return;
  if (!(coloring->center >= low && coloring->center <= high))
    coloring->center = low + (high - low) / 2;
}
