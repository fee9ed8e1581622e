// Per-file display records: what each input file shows and how, and which
// of its axes were fetched for showing.
#ifndef REDUDUV_MODEL_GUI_RECORD_H
#define REDUDUV_MODEL_GUI_RECORD_H

#include "base/canvas_coords.h"
#include "base/vector.h"
#include "hqm.h"
#include "model/file_coloring.h"
#include "model/shown_points.h"

enum {
  METHOD_POINT = 0,
  METHOD_INTENSITY_POINT = 1,
  METHOD_INTENSITY_PIXEL = 2,
  METHOD_INTENSITY_DISK = 3,
  METHOD_ORIENTATION_SEGMENT = 4,
  METHOD_ORIENTATION_ARROW = 5
};

struct GuiRecord {
  // The selection: stored in configuration files and tape frames.
  int show;
  int num_of_axes;
  int X_axis;
  int Y_axis;
  int Z_axis;
  int method;
  int method_choice;
  int color_index;
  int color_choice;
  // Colour map, limits, colouring by angle and colour bar: stored after the
  // selection blocks, in a block of their own.
  FileColoring coloring;
  // What the running program holds for the file.
  EVD *dataset;
  // The X, Y and Z axes of the last fetch, whose values the renderers draw;
  // -1 before the first one, when every point shows at (0, 0, 0).
  int fetched_axes[3];
};

extern GuiRecord *gui;

GuiRecord *Allocate_GUI(int count, EVD *datasets);
void Free_GUI(int count, GuiRecord *records);

// The index of an axis the dataset has, nearest to the one asked for: a
// record made for a dataset with fewer than three axes, or restored from a
// file, may name an axis that does not exist. 0 for a dataset without axes.
int Valid_Axis_Index(int axis, int num_of_dimensions);

// How many points of the record the renderers may draw: the dataset's point
// count, or 0 when the record holds no dataset.
int Record_Point_Count(const GuiRecord *record);

// The record's points as the renderers draw them: the fetched axes.
ShownPoints Shown_Points(const GuiRecord *record);

// Takes the chosen axes of every shown file as the ones to draw (checking
// that their values can be read) and computes the bounding box of the shown
// axes' declared ranges into view. 0 when a file's values cannot be read:
// that file and the ones after it keep their axes of before.
int Fetch_Points_To_Display();

// How many fetches have run: the fetched points change only then, so what is
// derived from them stays valid while this stays the same.
extern unsigned long fetch_count;

#endif
