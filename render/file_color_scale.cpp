#include "render/file_color_scale.h"

#include <unordered_map>
#include <vector>

#include "render/auto_contrast.h"

static_assert(int(COLORMAP_GREY) == int(PALETTE_GREY) &&
                  int(COLORMAP_VIRIDIS) == int(PALETTE_VIRIDIS) &&
                  int(COLORMAP_CIVIDIS) == int(PALETTE_CIVIDIS) &&
                  int(COLORMAP_MAGMA) == int(PALETTE_MAGMA) &&
                  int(COLORMAP_INFERNO) == int(PALETTE_INFERNO) &&
                  int(COLORMAP_DIVERGING) == int(PALETTE_COOL_WARM),
              "a file's colour map is its palette map");

namespace {

// Automatic limits of each record, valid while its points are those of the
// fetch they were computed for.
struct AutoLimits {
  unsigned long fetch;
  ShownPoints points;
  bool found;
  double low, high;
};

std::unordered_map<const GuiRecord *, AutoLimits> auto_limits;

const AxisSpec *Z_Axis(const GuiRecord *r) {
  const EVD *ds = r->dataset;
  if (!ds || !ds->axis || ds->num_of_dimensions < 1) return nullptr;
  return &ds->axis[Valid_Axis_Index(r->Z_axis, ds->num_of_dimensions)];
}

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
  if (Is_Orientation_Method(r->method) && c.angle_coloring != ANGLE_COLOR_FILE)
    return PALETTE_TWILIGHT;
  return -1;
}

void File_Limits(const GuiRecord *r, const FileColoring &coloring, double *low, double *high) {
  const AxisSpec *z = Z_Axis(r);
  // The declared range as the grey ramp has always read it.
  *low = z ? static_cast<double>(z->range_min) : 0.0;
  *high = z ? static_cast<double>(z->range_max) : 0.0;
  if (coloring.limits_mode == LIMITS_MANUAL) {
    *low = coloring.low;
    *high = coloring.high;
  } else if (coloring.limits_mode == LIMITS_AUTO) {
    const ShownPoints points = Shown_Points(r);
    AutoLimits &cached = auto_limits[r];
    if (cached.fetch != fetch_count || cached.points != points) {
      cached = AutoLimits{fetch_count, points, false, 0.0, 0.0};
      if (points.size() > 0) {
        const AxisColumn z = points.z();
        const ReadValues read = [&z](size_t first, size_t n, double *out) {
          z.Copy(static_cast<int>(first), static_cast<int>(n), out);
        };
        cached.found = Auto_Contrast_Limits(read, static_cast<size_t>(points.size()), *low, *high,
                                            &cached.low, &cached.high);
      }
    }
    if (cached.found) {
      *low = cached.low;
      *high = cached.high;
    }
  }
}

void File_Color_Scale(const GuiRecord *r, ColorScale *scale) {
  const FileColoring c = Drawn_Coloring(r);
  double low, high;
  File_Limits(r, c, &low, &high);
  const bool diverging = c.colormap == COLORMAP_DIVERGING;
  scale->Set(c.colormap, low, high, c.center, c.gamma, diverging);
}
