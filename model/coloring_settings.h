// What the places that set a file's colouring (the selection panel,
// reduduv-config) need to know of the file beyond its FileColoring: the
// range that "Z range" limits stand for, and where a new diverging map is
// centred.
#ifndef REDUDUV_MODEL_COLORING_SETTINGS_H
#define REDUDUV_MODEL_COLORING_SETTINGS_H

#include "model/file_coloring.h"
#include "model/gui_record.h"

// The declared range of the record's Z axis, which LIMITS_Z_RANGE stands
// for. False (low and high untouched) when the record has no such axis or
// the range is not a finite interval with low below high.
bool Z_Range_Of(const GuiRecord &record, double *low, double *high);

// The limits a diverging centre must lie within: the manual limits, or the
// Z range. False in automatic mode (the limits follow the shown values) or
// when the Z range is unknown.
bool Known_Limits(const GuiRecord &record, const FileColoring &coloring, double *low, double *high);

// Keeps a diverging map's centre meaningful: when the limits are known and
// the centre lies outside them, it moves to their middle.
void Center_Within_Limits(const GuiRecord &record, FileColoring *coloring);

#endif
