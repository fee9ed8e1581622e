/*
 * Checks one file's colouring against the allowed values and against the defaults. The validity
 * test stops at the first broken rule and gives its reason, going from the single fields to the
 * rules that tie the limits and centre together.
 */
#include "model/file_coloring.h"

#include <cmath>

static bool Fail(const char **reason, const char *why) {
  if (reason) *reason = why;
  return false;
}

bool Coloring_Is_Valid(const FileColoring &c, const char **reason) {
  if (c.colormap < 0 || c.colormap >= FILE_COLORMAPS) return Fail(reason, "unknown colour map");
  if (c.limits_mode < LIMITS_Z_RANGE || c.limits_mode > LIMITS_AUTO)
    return Fail(reason, "unknown kind of limits");
  if (c.angle_coloring < ANGLE_COLOR_FILE || c.angle_coloring > ANGLE_COLOR_DIRECTED)
    return Fail(reason, "unknown colouring by angle");
  if (c.colorbar < COLORBAR_OFF || c.colorbar > COLORBAR_BOTTOM_RIGHT)
    return Fail(reason, "unknown colour bar corner");
  // Checked in every mode, so even limits that are not in use must be finite.
  if (!std::isfinite(c.low) || !std::isfinite(c.high) || !std::isfinite(c.center) ||
      !std::isfinite(c.gamma))
    return Fail(reason, "a value is not a finite number");
  if (!(c.gamma >= MIN_GAMMA_TENTHS / 10.0 && c.gamma <= MAX_GAMMA_TENTHS / 10.0))
    return Fail(reason, "gamma is not within 0.1 .. 10");
  // Outside manual mode the order of the limits is not checked.
  if (c.limits_mode == LIMITS_MANUAL && !(c.low < c.high))
    return Fail(reason, "the low limit is not below the high limit");
  if (c.limits_mode == LIMITS_MANUAL && Is_Diverging_Map(c.colormap) &&
      !(c.center >= c.low && c.center <= c.high))
    return Fail(reason, "the centre is outside the limits");
  return true;
}

bool Coloring_Is_Default(const FileColoring &c) {
  // Low, high and centre are left out: with the default map and limits mode they have no effect,
  // so leftover manual limits still count as default.
  const FileColoring d;
  return c.colormap == d.colormap && c.limits_mode == d.limits_mode && c.gamma == d.gamma &&
         c.angle_coloring == d.angle_coloring && c.colorbar == d.colorbar;
}
