// A file's colouring spelled out in one call, for tables of test cases.
#ifndef REDUDUV_TESTS_SUPPORT_COLORING_FIXTURE_H
#define REDUDUV_TESTS_SUPPORT_COLORING_FIXTURE_H

#include "model/file_coloring.h"

inline FileColoring Make_Coloring(int map, int limits, double low, double high, double center,
                                  double gamma, int angle, int bar) {
  FileColoring c;
  c.colormap = map;
  c.limits_mode = limits;
  c.low = low;
  c.high = high;
  c.center = center;
  c.gamma = gamma;
  c.angle_coloring = angle;
  c.colorbar = bar;
  return c;
}

#endif
