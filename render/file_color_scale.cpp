/*
 * Resolves a record's colouring settings into a palette map, value limits and a colour scale.
 * File_Palette_Map and File_Color_Scale take the settings through Drawn_Coloring, so they work
 * with the defaults when validation fails. File_Limits uses the colouring its caller passes as it
 * is, and looks automatic limits up in a cache shared by all records.
 */
#include "render/file_color_scale.h"

#include "model/coloring_settings.h"
#include "render/auto_contrast.h"
#include "render/fetch_cache.h"

namespace {

// Automatic limits of a file's points; none when no value is finite.
struct AutoLimits {
  bool found;
  double low, high;
};

FetchCache<AutoLimits> auto_limits;

}  // namespace

FileColoring Drawn_Coloring(const GuiRecord *r) {
  if (r && Coloring_Is_Valid(r->coloring, nullptr)) return r->coloring;
  return FileColoring();
}

bool Is_Intensity_Method(int method) {
  return method == METHOD_INTENSITY_POINT || method == METHOD_INTENSITY_PIXEL ||
         method == METHOD_INTENSITY_DISK;
}

bool Is_Orientation_Method(int method) {
  return method == METHOD_ORIENTATION_SEGMENT || method == METHOD_ORIENTATION_ARROW;
}

int File_Palette_Map(const GuiRecord *r) {
  const FileColoring c = Drawn_Coloring(r);
  if (Is_Intensity_Method(r->method)) return c.colormap;
  // Angles wrap around, so a cyclic map gives both ends of the range the same colour.
  if (Is_Orientation_Method(r->method) && c.angle_coloring != ANGLE_COLOR_FILE)
    return PALETTE_TWILIGHT;
  return -1;
}

void File_Limits(const GuiRecord *r, const FileColoring &coloring, double *low, double *high) {
  // These limits stand unless the mode is automatic and a finite value is found, so both outputs
  // are set either way.
  const ValueLimits limits = File_Value_Limits(*r, coloring);
  *low = limits.low;
  *high = limits.high;
  if (coloring.limits_mode == LIMITS_AUTO) {
    const ShownPoints points = Shown_Points(r);
    // The declared range is only where the values are expected: the limits
    // do not depend on it.
    const double hint_low = *low, hint_high = *high;
    const AutoLimits cached = auto_limits.Get(points, [&] {
      AutoLimits limits{false, 0.0, 0.0};
      // With no points, found stays false and the limits set above are kept.
      if (points.size() > 0) {
        const AxisColumn z = points.z();
        const ReadValues read = [&z](size_t first, size_t n, double *out) {
          z.Copy(static_cast<int>(first), static_cast<int>(n), out);
        };
        limits.found = Auto_Contrast_Limits(read, static_cast<size_t>(points.size()), hint_low,
                                            hint_high, &limits.low, &limits.high);
      }
      return limits;
    });
    if (cached.found) {
      *low = cached.low;
      *high = cached.high;
    }
  }
}

void File_Color_Scale(const GuiRecord *r, ColorScale *scale) {
  const FileColoring c = Drawn_Coloring(r);
  double low, high;
  // Passing c, not r->coloring, keeps limits and map on the same defaults when the record's
  // settings are invalid.
  File_Limits(r, c, &low, &high);
  const bool diverging = Is_Diverging_Map(c.colormap);
  scale->Set(c.colormap, low, high, c.center, c.gamma, diverging);
}
