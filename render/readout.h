// What lies under the pointer in the current view: the data coordinates of
// the pointer (2D and 2.5D) and, for every shown file, the point drawn there.
// One point index per file (render/point_index.h) is kept with the fetched
// coordinates and rebuilt only after they were fetched again.
#ifndef REDUDUV_RENDER_READOUT_H
#define REDUDUV_RENDER_READOUT_H

#include <string>
#include <vector>

#include "hqm.h"

// How far from the pointer, in canvas pixels, a point still counts as under it.
constexpr double READOUT_RADIUS = 5.0;

struct ReadoutHit {
  int file;   // index into gui
  int point;  // the point's number in its dataset
};

struct Readout {
  bool has_position = false;  // the plane views: the pointer's data coordinates
  double x = 0.0, y = 0.0;
  std::vector<ReadoutHit> hits;  // in file order, one for each shown file with a point
};

// The readout at canvas pixel (x, y) of the current view.
Readout Read_Out_At(int x, int y);

// "x=<x> y=<y>" of a readout with a position, empty otherwise.
std::string Position_Text(const Readout &readout);

// Every axis of point `point` as label=value, separated by single spaces:
// Integer axes as integers, binned axes as the value of their bin, other
// values with up to 6 significant digits.
std::string Point_Text(const EVD *dataset, int point);

// A value as the readout writes reals: up to 6 significant digits.
std::string Real_Text(double value);

// Frees the indexes (when the records they were built for go away).
void Release_Readout_Indexes();

// Bytes the indexes hold.
size_t Readout_Index_Bytes();

#endif
