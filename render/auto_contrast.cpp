#include "render/auto_contrast.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int BINS = 4096;
// Below this many candidates a selection among them is cheaper than another
// round of counting.
constexpr size_t SMALL = 8192;
constexpr int MAX_ROUNDS = 8;  // ranges that cannot be split further

// The bin of a value: a non-decreasing function of the value, so that the
// bins hold the values in their order. Values beyond the range go to the
// end bins.
struct Bins {
  double low, scale;
  Bins(double lo, double hi) : low(lo), scale(BINS / (hi - lo)) {
    if (!std::isfinite(scale) || !(scale > 0.0)) scale = 0.0;
  }
  int Of(double v) const {
    const double b = (v - low) * scale;
    if (!(b >= 0.0)) return 0;
    return b < BINS - 1 ? static_cast<int>(b) : BINS - 1;
  }
};

// The bin holding the value of rank `rank` (0 the least) by the counts, and
// that rank within the bin.
int Bin_Of_Rank(const std::vector<size_t> &counts, size_t rank, size_t *rank_in_bin) {
  size_t below = 0;
  for (int b = 0; b < BINS; b++) {
    if (rank < below + counts[b]) {
      *rank_in_bin = rank - below;
      return b;
    }
    below += counts[b];
  }
  *rank_in_bin = 0;
  return BINS - 1;  // not reached while rank < the total
}

// The value of rank `rank` among the candidates, which it reorders.
double Select(std::vector<double> &candidates, size_t rank) {
  for (int round = 0; round < MAX_ROUNDS && candidates.size() > SMALL; round++) {
    const auto range = std::minmax_element(candidates.begin(), candidates.end());
    const double lo = *range.first, hi = *range.second;
    if (lo == hi) return lo;
    const Bins bins(lo, hi);
    if (bins.scale == 0.0) break;
    std::vector<size_t> counts(BINS, 0);
    for (double v : candidates) counts[bins.Of(v)]++;
    size_t in_bin;
    const int bin = Bin_Of_Rank(counts, rank, &in_bin);
    std::vector<double> kept;
    kept.reserve(counts[bin]);
    for (double v : candidates)
      if (bins.Of(v) == bin) kept.push_back(v);
    candidates.swap(kept);
    rank = in_bin;
  }
  std::nth_element(candidates.begin(), candidates.begin() + static_cast<long>(rank),
                   candidates.end());
  return candidates[rank];
}

}  // namespace

bool Auto_Contrast_Limits(const double *values, size_t count, size_t stride, double hint_low,
                          double hint_high, double *low, double *high) {
  if (!values || count == 0) return false;
  if (stride == 0) stride = 1;
  const double *end = values + count * stride;
  double lo = hint_low, hi = hint_high;
  if (!(std::isfinite(lo) && std::isfinite(hi) && lo < hi)) {
    lo = HUGE_VAL;
    hi = -HUGE_VAL;
    for (const double *p = values; p != end; p += stride)
      if (std::isfinite(*p)) {
        lo = std::min(lo, *p);
        hi = std::max(hi, *p);
      }
    if (lo > hi) return false;  // nothing finite
    if (lo == hi) {
      *low = *high = lo;
      return true;
    }
  }

  // First pass: how many finite values each bin holds.
  const Bins bins(lo, hi);
  std::vector<size_t> counts(BINS, 0);
  size_t finite = 0;
  for (const double *p = values; p != end; p += stride) {
    const double v = *p;
    if (v - v != 0.0) continue;  // NaN or infinite
    counts[bins.Of(v)]++;
    finite++;
  }
  if (finite == 0) return false;
  const size_t trimmed = finite / 1000;
  size_t low_rank, high_rank;
  const int low_bin = Bin_Of_Rank(counts, trimmed, &low_rank);
  const int high_bin = Bin_Of_Rank(counts, finite - 1 - trimmed, &high_rank);

  // Second pass: the values of the two bins, then the ranks among them.
  std::vector<double> low_values, high_values;
  low_values.reserve(counts[low_bin]);
  if (high_bin != low_bin) high_values.reserve(counts[high_bin]);
  for (const double *p = values; p != end; p += stride) {
    const double v = *p;
    if (v - v != 0.0) continue;
    const int b = bins.Of(v);
    if (b == low_bin)
      low_values.push_back(v);
    else if (b == high_bin)
      high_values.push_back(v);
  }
  if (high_bin == low_bin) {
    // Both ranks in one bin: the high one first (Select reorders).
    std::vector<double> copy = low_values;
    *high = Select(copy, high_rank);
    *low = Select(low_values, low_rank);
  } else {
    *low = Select(low_values, low_rank);
    *high = Select(high_values, high_rank);
  }
  return true;
}
