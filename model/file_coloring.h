// How one file's values and angles are coloured: the colour map and contrast
// limits of the intensity methods, colouring of orientations by angle, and
// the file's colour bar. The defaults draw exactly the grey ramp over the Z
// range and orientations in the file's colour.
#ifndef REDUDUV_MODEL_FILE_COLORING_H
#define REDUDUV_MODEL_FILE_COLORING_H

#include "base/palette.h"

// A file's intensities take one of the palette's maps before the cyclic one
// (base/palette.h), in the order of their choice; the cool-warm map is the
// diverging one, with a centre.
enum { FILE_COLORMAPS = PALETTE_TWILIGHT };
inline bool Is_Diverging_Map(int map) { return map == PALETTE_COOL_WARM; }

enum LimitsMode {
  LIMITS_Z_RANGE = 0,  // the shown Z axis's range
  LIMITS_MANUAL = 1,   // low and high as set
  LIMITS_AUTO = 2      // the lowest and highest 0.1 % of the shown values ignored
};

enum AngleColoring {
  ANGLE_COLOR_FILE = 0,     // the file's colour
  ANGLE_COLOR_AXIAL = 1,    // theta and theta + 180 degrees alike
  ANGLE_COLOR_DIRECTED = 2  // the full circle
};

enum ColorBarCorner {
  COLORBAR_OFF = 0,
  COLORBAR_TOP_LEFT = 1,
  COLORBAR_TOP_RIGHT = 2,
  COLORBAR_BOTTOM_LEFT = 3,
  COLORBAR_BOTTOM_RIGHT = 4
};

struct FileColoring {
  int colormap = PALETTE_GREY;  // a PaletteMap below FILE_COLORMAPS
  int limits_mode = LIMITS_Z_RANGE;
  double low = 0.0;  // manual limits; used when limits_mode is LIMITS_MANUAL
  double high = 1.0;
  double center = 0.5;  // the diverging map's centre, inside the limits
  double gamma = 1.0;   // 0.1 .. 10
  int angle_coloring = ANGLE_COLOR_FILE;
  int colorbar = COLORBAR_OFF;
};

enum { MIN_GAMMA_TENTHS = 1, MAX_GAMMA_TENTHS = 100 };  // gamma 0.1 .. 10

// Whether every field holds an allowed value: known enums, finite numbers,
// low < high for manual limits, gamma in 0.1 .. 10, and for the diverging map
// a centre inside the manual limits. When not, *reason (if given) says why in
// a few words, for a log line or an error message.
bool Coloring_Is_Valid(const FileColoring &coloring, const char **reason);

// True when the settings draw exactly what the viewer drew before colour
// maps existed (grey over the Z range, gamma 1, file colour, no bar).
bool Coloring_Is_Default(const FileColoring &coloring);

#endif
