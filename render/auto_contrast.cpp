#include "render/auto_contrast.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "render/large_buffer.h"

namespace {

constexpr int BINS = 4096;
// Below this many candidates a selection among them is cheaper than another
// round of counting.
constexpr size_t SMALL = 8192;
constexpr int MAX_ROUNDS = 8;  // ranges that cannot be split further

// The first pass's bins, noted in 16 bits each; one more number for the
// values that are not finite.
constexpr int COARSE_BINS = 4096, NOT_FINITE = COARSE_BINS;

// The bin of a value: a non-decreasing function of the value, so that the
// bins hold the values in their order. Values beyond the range go to the
// end bins.
template <int N>
struct Uniform_Bins {
  double low, scale;
  Uniform_Bins(double lo, double hi) : low(lo), scale(N / (hi - lo)) {
    if (!std::isfinite(scale) || !(scale > 0.0)) scale = 0.0;
  }
  int Of(double v) const {
    const double b = (v - low) * scale;
    if (!(b >= 0.0)) return 0;
    return b < N - 1 ? static_cast<int>(b) : N - 1;
  }
};
using Bins = Uniform_Bins<BINS>;
using Coarse_Bins = Uniform_Bins<COARSE_BINS>;

// The bin holding the value of rank `rank` (0 the least) by the counts, and
// that rank within the bin.
int Bin_Of_Rank(const std::vector<size_t> &counts, size_t rank, size_t *rank_in_bin) {
  size_t below = 0;
  const int bins = static_cast<int>(counts.size());
  for (int b = 0; b < bins; b++) {
    if (rank < below + counts[b]) {
      *rank_in_bin = rank - below;
      return b;
    }
    below += counts[b];
  }
  *rank_in_bin = 0;
  return bins - 1;  // not reached while rank < the total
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
  double lo = hint_low, hi = hint_high;
  if (!(std::isfinite(lo) && std::isfinite(hi) && lo < hi)) {
    lo = HUGE_VAL;
    hi = -HUGE_VAL;
    for (size_t k = 0; k < count; k++) {
      const double v = values[k * stride];
      if (std::isfinite(v)) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
    }
    if (lo > hi) return false;  // nothing finite
    if (lo == hi) {
      *low = *high = lo;
      return true;
    }
  }

  // The pass over the values: each one's bin is counted and noted (16 bits
  // a value), so that the values of a bin can be found again without reading
  // all the others. Four sets of counts take turns, so that a run of values
  // in one bin does not wait on its own count.
  const Coarse_Bins bins(lo, hi);
  // Huge pages where the system has them: few page faults for millions.
  std::unique_ptr<uint16_t, decltype(&std::free)> bin_buffer(
      static_cast<uint16_t *>(Obtain_Zeroed_Buffer(count, sizeof(uint16_t))), &std::free);
  if (!bin_buffer) return false;
  uint16_t *const bin_of = bin_buffer.get();
  static uint32_t counts[4][COARSE_BINS + 1];
  std::memset(counts, 0, sizeof counts);
  // A block's bins first (a loop the compiler can run several values at a
  // time), then their counts.
  constexpr size_t BLOCK = 2048;
  const double bin_low = bins.low, bin_scale = bins.scale;
  for (size_t first = 0; first < count; first += BLOCK) {
    const size_t n = std::min(BLOCK, count - first);
    const double *v = values + first * stride;
    uint16_t *out = &bin_of[first];
    for (size_t j = 0; j < n; j++) {
      const double x = v[j * stride];
      double b = (x - bin_low) * bin_scale;
      b = b >= 0.0 ? b : 0.0;  // also NaN, told apart below
      b = b < COARSE_BINS - 1 ? b : COARSE_BINS - 1;
      out[j] = static_cast<uint16_t>(x - x == 0.0 ? static_cast<int>(b) : NOT_FINITE);
    }
    for (size_t j = 0; j < n; j++) counts[j & 3][out[j]]++;
  }
  std::vector<size_t> merged(COARSE_BINS, 0);
  size_t finite = 0;
  for (int b = 0; b < COARSE_BINS; b++) {
    merged[b] = counts[0][b] + counts[1][b] + counts[2][b] + counts[3][b];
    finite += merged[b];
  }
  if (finite == 0) return false;
  const size_t trimmed = finite / 1000;
  size_t low_rank, high_rank;
  const int low_bin = Bin_Of_Rank(merged, trimmed, &low_rank);
  const int high_bin = Bin_Of_Rank(merged, finite - 1 - trimmed, &high_rank);

  // The values of the two bins, then the ranks among them.
  std::vector<double> low_values, high_values;
  low_values.reserve(merged[low_bin]);
  if (high_bin != low_bin) high_values.reserve(merged[high_bin]);
  // Four bins a word: a word without either bin is passed over whole.
  const uint64_t ones = 0x0001000100010001u, tops = 0x8000800080008000u;
  const uint64_t want_low = ones * uint64_t(low_bin), want_high = ones * uint64_t(high_bin);
  auto has_zero = [&](uint64_t w) { return (w - ones) & ~w & tops; };
  size_t k = 0;
  for (; k + 4 <= count; k += 4) {
    uint64_t word;
    std::memcpy(&word, &bin_of[k], sizeof word);
    if (!has_zero(word ^ want_low) && !has_zero(word ^ want_high)) continue;
    for (size_t j = k; j < k + 4; j++) {
      if (bin_of[j] == low_bin)
        low_values.push_back(values[j * stride]);
      else if (bin_of[j] == high_bin)
        high_values.push_back(values[j * stride]);
    }
  }
  for (; k < count; k++) {
    if (bin_of[k] == low_bin)
      low_values.push_back(values[k * stride]);
    else if (bin_of[k] == high_bin)
      high_values.push_back(values[k * stride]);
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
