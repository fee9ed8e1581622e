// From a value to a palette index: the place of the value between the
// limits, shaped by the gamma (for the diverging map: on either side of its
// centre), read off the levels the map has now. Values beyond the limits take
// the end colours. With gamma 1 on a map that does not diverge this is the
// grey ramp's rule: level = trunc(t x (levels - 1)), t = (v - low) /
// (high - low), and t = 0 when the limits are equal.
#ifndef REDUDUV_RENDER_COLOR_SCALE_H
#define REDUDUV_RENDER_COLOR_SCALE_H

#include "base/palette.h"

class ColorScale {
 public:
  // map: a PaletteMap; center: used by a diverging scale only, taken into
  // [low, high]; gamma: a finite positive number (anything else counts as 1).
  void Set(int map, double low, double high, double center, double gamma, bool diverging);

  // The palette index of a finite value v.
  int Index(double v) const {
    if (direct_) {
      double t = span_ != 0.0 ? (v * factor_ - scaled_low_) / span_ : 0.0;
      if (!(t >= 0.0)) t = 0.0;
      if (t > 1.0) t = 1.0;
      return level_index_[static_cast<int>(t * (levels_ - 1))];
    }
    return level_index_[Level_Of_Position(Position(v))];
  }

  int map() const { return map_; }
  int levels() const { return levels_; }
  double low() const { return low_; }
  double high() const { return high_; }
  // The palette index of level 0 .. levels() - 1.
  int Level_Index(int level) const { return level_index_[level]; }

 private:
  enum { BUCKETS = 1024 };
  int map_ = PALETTE_GREY;
  int levels_ = 1;
  bool direct_ = true;  // gamma 1 and no centre: the plain rule, no tables
  bool diverging_ = false;
  double low_ = 0.0, high_ = 1.0, span_ = 1.0, center_ = 0.5, gamma_ = 1.0;
  // Values are measured from the limits at this scale: 1, or a half where
  // high - low would overflow (limits near the ends of the doubles), so that
  // any finite limits give a gradient. span_ and scaled_low_ are at it too.
  double factor_ = 1.0, scaled_low_ = 0.0;
  double first_position_ = 0.0;  // -1 for a diverging scale, else 0
  double bucket_scale_ = 0.0;
  int level_index_[MAP_ENTRIES] = {};
  // threshold_[l]: the least position at level l or above (l >= 1).
  double threshold_[MAP_ENTRIES] = {};
  unsigned char bucket_level_[BUCKETS] = {};

  // The value's place: in [0, 1] from low to high, or for a diverging scale
  // in [-1, 1], 0 at the centre and +-1 at the limits.
  double Position(double v) const;
  // The level of a position by the shaping rule itself (used to make the
  // thresholds, and by the tests).
  int Shaped_Level(double position) const;
  int Level_Of_Position(double p) const {
    double b = (p - first_position_) * bucket_scale_;
    b = b > 0.0 ? b : 0.0;
    b = b < BUCKETS - 1 ? b : BUCKETS - 1;
    int level = bucket_level_[static_cast<int>(b)];
    while (level < levels_ - 1 && p >= threshold_[level + 1]) level++;
    while (level > 0 && p < threshold_[level]) level--;
    return level;
  }
  void Make_Thresholds();

  friend class ColorScaleTestAccess;
};

// A palette index for an angle in degrees on the cyclic map: axial angles
// repeat every 180 degrees (theta and theta + 180 alike), directed ones
// every 360. Finite angles only; any of them, negative ones too.
int Angle_Color_Index(double degrees, bool axial);

#endif
