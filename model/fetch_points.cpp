#include <algorithm>
#include <cstdlib>

#include "model/gui_record.h"
#include "model/startup.h"
#include "model/view.h"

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

// Takes the three shown axes of one file as the ones to draw. 0 when its
// points cannot be flattened (an axis the library cannot read, such as bins
// without a uniform step): whether they can depends on the axes, not on the
// point, so the first point answers for all, with the library's message.
static int Fetch_File(GuiRecord *r, float **scratch) {
  const EVD *ds = r->dataset;
  const int dims = ds->num_of_dimensions;
  const int ax = Valid_Axis_Index(r->X_axis, dims);
  const int ay = Valid_Axis_Index(r->Y_axis, dims);
  const int az = Valid_Axis_Index(r->Z_axis, dims);
  if (ds->num_of_points > 0 && !HQMFlattenPoint(0, ds, scratch)) return 0;
  r->fetched_axes[0] = ax;
  r->fetched_axes[1] = ay;
  r->fetched_axes[2] = az;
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
