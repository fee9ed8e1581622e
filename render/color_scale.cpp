#include "render/color_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Doubles as integers of the same order, so that a bisection can walk
// through every double between two bounds.
int64_t Order_Key(double x) {
  int64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits >= 0 ? bits : bits ^ INT64_MAX;
}

double From_Order_Key(int64_t key) {
  const int64_t bits = key >= 0 ? key : key ^ INT64_MAX;
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

}  // namespace

void ColorScale::Set(int map, double low, double high, double center, double gamma,
                     bool diverging) {
  map_ = map >= 0 && map < PALETTE_MAPS ? map : PALETTE_GREY;
  levels_ = std::clamp(Map_Levels(map_), 1, static_cast<int>(MAP_ENTRIES));
  for (int l = 0; l < levels_; l++) level_index_[l] = Map_Level_Index(map_, l);
  low_ = low;
  high_ = high;
  // Halving is exact for all but the tiniest doubles, and a scale of 1
  // leaves every result as it is.
  factor_ = std::isfinite(high - low) || !std::isfinite(low) || !std::isfinite(high) ? 1.0 : 0.5;
  scaled_low_ = low * factor_;
  span_ = high * factor_ - scaled_low_;
  gamma_ = std::isfinite(gamma) && gamma > 0.0 ? gamma : 1.0;
  diverging_ = diverging;
  center_ = std::isfinite(center) ? std::clamp(center, std::min(low, high), std::max(low, high))
                                  : (scaled_low_ + span_ * 0.5) / factor_;
  direct_ = !diverging_ && gamma_ == 1.0;
  first_position_ = diverging_ ? -1.0 : 0.0;
  if (!direct_) Make_Thresholds();
}

double ColorScale::Position(double v) const {
  if (!diverging_) {
    double u = span_ != 0.0 ? (v * factor_ - scaled_low_) / span_ : 0.0;
    if (!(u >= 0.0)) u = 0.0;
    return u < 1.0 ? u : 1.0;
  }
  double d;
  const double center = center_ * factor_;
  if (v >= center_) {
    const double reach = high_ * factor_ - center;
    d = reach > 0.0 ? (v * factor_ - center) / reach : (v > center_ ? 1.0 : 0.0);
  } else {
    const double reach = center - scaled_low_;
    d = -(reach > 0.0 ? (center - v * factor_) / reach : 1.0);
  }
  if (!(d >= -1.0)) d = -1.0;  // also NaN
  return d < 1.0 ? d : 1.0;
}

int ColorScale::Shaped_Level(double p) const {
  double t;
  if (diverging_) {
    const double s = std::pow(std::fabs(p), gamma_);
    t = p < 0.0 ? 0.5 - 0.5 * s : 0.5 + 0.5 * s;
  } else {
    t = gamma_ == 1.0 ? p : std::pow(p, gamma_);
  }
  if (!(t >= 0.0)) t = 0.0;
  if (t > 1.0) t = 1.0;
  return static_cast<int>(t * (levels_ - 1));
}

// threshold_[l] is the least position whose shaped level is l or more, found
// by bisection over the doubles between the first position and 1; a
// position's level is then the number of thresholds at or below it, read
// from the bucket of its neighbourhood and a step or two of the thresholds.
void ColorScale::Make_Thresholds() {
  const int64_t first = Order_Key(first_position_), last = Order_Key(1.0);
  threshold_[0] = first_position_;
  for (int l = 1; l < levels_; l++) {
    int64_t lo = first, hi = last;  // Shaped_Level(hi) >= l, the last level
    if (Shaped_Level(From_Order_Key(lo)) >= l) hi = lo;
    while (hi - lo > 1) {
      const int64_t mid = lo + (hi - lo) / 2;
      if (Shaped_Level(From_Order_Key(mid)) >= l)
        hi = mid;
      else
        lo = mid;
    }
    threshold_[l] = std::max(From_Order_Key(hi), threshold_[l - 1]);
  }
  bucket_scale_ = BUCKETS / (1.0 - first_position_);
  int level = 0;
  for (int b = 0; b < BUCKETS; b++) {
    const double start = first_position_ + b / bucket_scale_;
    while (level < levels_ - 1 && start >= threshold_[level + 1]) level++;
    bucket_level_[b] = static_cast<unsigned char>(level);
  }
}

int Angle_Color_Index(double degrees, bool axial) {
  const double period = axial ? 180.0 : 360.0;
  double f = std::fmod(degrees, period) / period;
  if (f < 0.0) f += 1.0;
  const int levels = Map_Levels(PALETTE_TWILIGHT);
  int level = static_cast<int>(f * levels);
  if (!(level >= 0)) level = 0;
  if (level > levels - 1) level = levels - 1;
  return Map_Level_Index(PALETTE_TWILIGHT, level);
}
