/*
 * Works out the interval of values a file's colours span, from its manual limits or its Z axis,
 * and uses it to place the centre of a diverging map.
 */
#include "model/coloring_settings.h"

#include <cmath>

ValueLimits Z_Range_Limits(const GuiRecord &record) {
  ValueLimits limits;
  const EVD *dataset = record.dataset;
  if (!dataset || !dataset->axis || dataset->num_of_dimensions < 1) return limits;
  const AxisSpec &axis = dataset->axis[Valid_Axis_Index(record.Z_axis, dataset->num_of_dimensions)];
  limits.low = axis.range_min;
  limits.high = axis.range_max;
  limits.fixed =
      std::isfinite(limits.low) && std::isfinite(limits.high) && limits.low < limits.high;
  return limits;
}

ValueLimits File_Value_Limits(const GuiRecord &record, const FileColoring &coloring) {
  if (coloring.limits_mode == LIMITS_MANUAL) return ValueLimits{coloring.low, coloring.high, true};
  ValueLimits limits = Z_Range_Limits(record);
  // Automatic limits borrow the declared range only as a start, so Center_Within_Limits leaves
  // their centre alone.
  if (coloring.limits_mode != LIMITS_Z_RANGE) limits.fixed = false;
  return limits;
}

void Center_Within_Limits(const GuiRecord &record, FileColoring *coloring) {
  const ValueLimits limits = File_Value_Limits(record, *coloring);
  if (!Is_Diverging_Map(coloring->colormap) || !limits.fixed) return;
  // Written as a negation so that a NaN centre is moved too. With limits 2 and 6, a centre of 9
  // becomes 4.
  if (!(coloring->center >= limits.low && coloring->center <= limits.high))
    coloring->center =
        std::isfinite(limits.high - limits.low)
            ? limits.low + (limits.high - limits.low) / 2
            : limits.low / 2 + limits.high / 2;  // limits near the ends of the doubles
}
