#include <algorithm>
#include <cstdlib>

#include "app/globals.h"
#include "render/gui_record.h"
#include "render/view.h"

// Largest finite single-precision value: the starting bounds of the box, so
// that any declared range replaces them.
static const double BOX_SENTINEL = 3.4028234663852886e38;

// A shown file whose values can be read: it has a dataset with axes.
static bool Fetchable(const GuiRecord *r) {
  return r->show && r->dataset && r->dataset->axis && r->dataset->num_of_dimensions > 0;
}

static void Widen_Box(const AxisSpec *x, const AxisSpec *y, const AxisSpec *z) {
  view.box_min.x = std::min(view.box_min.x, static_cast<double>(x->range_min));
  view.box_max.x = std::max(view.box_max.x, static_cast<double>(x->range_max));
  view.box_min.y = std::min(view.box_min.y, static_cast<double>(y->range_min));
  view.box_max.y = std::max(view.box_max.y, static_cast<double>(y->range_max));
  view.box_min.z = std::min(view.box_min.z, static_cast<double>(z->range_min));
  view.box_max.z = std::max(view.box_max.z, static_cast<double>(z->range_max));
}

// Copies the three shown axes of every point of one file into its points,
// flattening each point into scratch. 0 when a point cannot be flattened.
static int Fetch_File(GuiRecord *r, float **scratch) {
  const EVD *ds = r->dataset;
  const int dims = ds->num_of_dimensions;
  const int ax = Valid_Axis_Index(r->X_axis, dims);
  const int ay = Valid_Axis_Index(r->Y_axis, dims);
  const int az = Valid_Axis_Index(r->Z_axis, dims);
  Point3D *points = r->points;
  const int n = points ? ds->num_of_points : 0;
  for (int j = 0; j < n; j++) {
    if (!HQMFlattenPoint(j, ds, scratch)) return 0;
    const float *v = *scratch;
    points[j].x = v[ax];
    points[j].y = v[ay];
    points[j].z = v[az];
  }
  Widen_Box(&ds->axis[ax], &ds->axis[ay], &ds->axis[az]);
  return 1;
}

unsigned long fetch_count = 0;

int Fetch_Points_To_Display() {
  fetch_count++;  // even a failed fetch may have changed some points
  Point3DInit(&view.box_min, BOX_SENTINEL, BOX_SENTINEL, BOX_SENTINEL);
  Point3DInit(&view.box_max, -BOX_SENTINEL, -BOX_SENTINEL, -BOX_SENTINEL);

  // One scratch array, sized for the widest shown dataset, serves every point
  // of every file: the flattening then never allocates.
  int widest = 0;
  for (int i = 0; gui && i < number_of_hqms; i++)
    if (Fetchable(&gui[i])) widest = std::max(widest, gui[i].dataset->num_of_dimensions);
  float *scratch = nullptr;
  if (widest > 0) {
    scratch = static_cast<float *>(std::malloc(static_cast<size_t>(widest) * sizeof(float)));
    if (!scratch) return 0;
  }

  for (int i = 0; gui && i < number_of_hqms; i++) {
    if (!Fetchable(&gui[i])) continue;
    if (!Fetch_File(&gui[i], &scratch)) {
      std::free(scratch);
      return 0;
    }
  }

  Point3D half;
  Point3DCopy(&view.box_center, &view.box_min);
  Add3D(&view.box_center, &view.box_max);
  Mult3D(&view.box_center, 0.5);
  Point3DCopy(&half, &view.box_max);
  Sub3D(&half, &view.box_center);
  view.box_radius = Length3D(&half);

  std::free(scratch);
  return 1;
}
