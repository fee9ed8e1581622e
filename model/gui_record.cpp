/*
 * Creates, fills and releases the array of display records, one for each dataset, and answers what
 * a record can show. Allocate_GUI obtains the array, and Allocate_Record then ties each element to
 * its dataset and sets the default selection. Shown_Points later turns the fetched axes of a
 * record into columns that read the dataset directly, so the datasets must outlive the records.
 */
#include "model/gui_record.h"

#include <cstdlib>

#include "base/palette.h"
#include "model/view.h"

GuiRecord *gui = nullptr;

int Valid_Axis_Index(int axis, int num_of_dimensions) {
  // The upper limit comes first, so that without axes the index -1 it yields is raised to 0: axis
  // 2 of 0 gives -1, then 0.
  if (axis > num_of_dimensions - 1) axis = num_of_dimensions - 1;
  if (axis < 0) axis = 0;
  return axis;
}

int Record_Point_Count(const GuiRecord *record) {
  if (!record->dataset) return 0;
  return record->dataset->num_of_points > 0 ? record->dataset->num_of_points : 0;
}

ShownPoints Shown_Points(const GuiRecord *record) {
  const int n = Record_Point_Count(record);
  const EVD *ds = record->dataset;
  const int *axes = record->fetched_axes;
  // The first fetched axis stands for all three, so they must be set together. The count is kept
  // even when the columns are empty.
  if (n == 0 || axes[0] < 0 || !ds->axis)
    return ShownPoints(AxisColumn(), AxisColumn(), AxisColumn(), n);
  return ShownPoints(AxisColumn::Of(ds->axis[axes[0]]), AxisColumn::Of(ds->axis[axes[1]]),
                     AxisColumn::Of(ds->axis[axes[2]]), n);
}

// calloc of at least one element: a file with no points (or no axes) still
// gets real, releasable buffers, and a null result always means failure.
static void *Obtain(long count, size_t size) {
  return std::calloc(count > 0 ? static_cast<size_t>(count) : 1, size);
}

static bool Allocate_Record(GuiRecord *r, EVD *dataset) {
  if (!dataset || dataset->num_of_dimensions < 0 || dataset->num_of_points < 0) return false;
  const int axes = dataset->num_of_dimensions;
  r->num_of_axes = axes;
  r->dataset = dataset;
  for (int &axis : r->fetched_axes) axis = -1;

  r->method = mmi_method_table[0];
  r->X_axis = Valid_Axis_Index(0, axes);
  r->Y_axis = Valid_Axis_Index(1, axes);
  r->Z_axis = Valid_Axis_Index(2, axes);
  r->method_choice = 0;
  r->color_index = mmi_color_table[0];
  r->color_choice = 0;
  r->show = 1;
  r->coloring = FileColoring();
  return true;
}

GuiRecord *Allocate_GUI(int count, EVD *datasets) {
  if (count < 0 || (count > 0 && !datasets)) return nullptr;
  GuiRecord *records = static_cast<GuiRecord *>(Obtain(count, sizeof(GuiRecord)));
  if (!records) return nullptr;
  for (int i = 0; i < count; i++) {
    if (!Allocate_Record(&records[i], &datasets[i])) {
      // Releases the array alone; the datasets stay with the caller.
      Free_GUI(count, records);
      return nullptr;
    }
  }
  return records;
}

void Free_GUI(int count, GuiRecord *records) {
  (void)count;
  std::free(records);
}
