// What the places that set a file's colouring (the selection panel,
// reduduv-config) need to know of the file beyond its FileColoring: the
// range that "Z range" limits stand for, and where a new diverging map is
// centred.
#ifndef REDUDUV_MODEL_COLORING_SETTINGS_H
#define REDUDUV_MODEL_COLORING_SETTINGS_H

#include "model/file_coloring.h"
#include "model/gui_record.h"

// The limits a file's settings give its values: the manual limits, or the
// declared range of its Z axis (0 .. 0 without one), from which automatic
// limits also start. fixed: the settings alone fix them, which is when they
// are the manual ones, or a declared range that is a finite interval with
// low below high (automatic limits follow the shown values). Other declared
// ranges are still the limits drawn with: every value then takes the low
// end's colour.
struct ValueLimits {
  double low = 0.0, high = 0.0;
  bool fixed = false;
};
ValueLimits File_Value_Limits(const GuiRecord &record, const FileColoring &coloring);

// The declared range of the record's Z axis as File_Value_Limits gives it.
ValueLimits Z_Range_Limits(const GuiRecord &record);

// Keeps a diverging map's centre meaningful: when the limits are known and
// the centre lies outside them, it moves to their middle.
void Center_Within_Limits(const GuiRecord &record, FileColoring *coloring);

#endif
