#include "render/auto_contrast.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int BINS = 1024;
// Below this many candidates a selection among them is cheaper than another
// round of counting.
constexpr size_t SMALL = 8192;
constexpr int MAX_ROUNDS = 8;  // ranges that cannot be split further
// Values looked at before the pass to guess the bins of the cut points.
constexpr size_t SAMPLES = 65536;

// The bin of a value: a non-decreasing function of the value, so that the
// bins hold the values in their order. Values beyond the range go to the
// end bins.
struct Bins {
  double low, scale;
  Bins(double lo, double hi) : low(lo), scale(BINS / (hi - lo)) {
    if (!std::isfinite(scale) || !(scale > 0.0)) scale = 0.0;
  }
  int Of(double v) const {
    double b = (v - low) * scale;
    b = b >= 0.0 ? b : 0.0;
    return b < BINS - 1 ? static_cast<int>(b) : BINS - 1;
  }
};

bool Is_Finite(double v) { return v - v == 0.0; }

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

// Bins [first, last]: whose values the pass keeps for the refinement.
struct Bin_Range {
  int first = 0, last = -1;  // none
  bool Holds(int b) const {
    return last >= first && static_cast<unsigned>(b - first) <= unsigned(last - first);
  }
};

// A guess, from every step-th value, of the bins that hold the cut points,
// wide enough that the true ones are inside but for a freak sample (the
// pass then reads the two bins' values once more).
void Guess_Cut_Bins(const ReadValues &read, size_t count, const Bins &bins, Bin_Range *low,
                    Bin_Range *high) {
  const size_t step = std::max<size_t>(1, count / SAMPLES);
  std::vector<double> sample;
  sample.reserve(count / step + 1);
  for (size_t k = 0; k < count; k += step) {
    double v;
    read(k, 1, &v);
    if (Is_Finite(v)) sample.push_back(v);
  }
  if (sample.empty()) return;
  const size_t m = sample.size(), cut = m / 1000;
  // The sample's count below a cut point varies by about its square root.
  const size_t margin = 6 * static_cast<size_t>(std::sqrt(double(cut) + 1.0)) + 16;
  auto value_at = [&](size_t rank) {
    rank = std::min(rank, m - 1);
    std::nth_element(sample.begin(), sample.begin() + static_cast<long>(rank), sample.end());
    return sample[rank];
  };
  low->first = bins.Of(value_at(cut > margin ? cut - margin : 0));
  low->last = bins.Of(value_at(cut + margin));
  high->first = bins.Of(value_at(m - 1 - cut > margin ? m - 1 - cut - margin : 0));
  high->last = bins.Of(value_at(m - 1 - cut + margin));
}

}  // namespace

bool Auto_Contrast_Limits(const double *values, size_t count, size_t stride, double hint_low,
                          double hint_high, double *low, double *high) {
  if (!values) return false;
  if (stride == 0) stride = 1;
  const ReadValues read = [values, stride](size_t first, size_t n, double *out) {
    for (size_t j = 0; j < n; j++) out[j] = values[(first + j) * stride];
  };
  return Auto_Contrast_Limits(read, count, hint_low, hint_high, low, high);
}

bool Auto_Contrast_Limits(const ReadValues &read, size_t count, double hint_low, double hint_high,
                          double *low, double *high) {
  if (count == 0) return false;
  constexpr size_t BLOCK = 1024;
  double block[BLOCK];
  // Every value once, a block at a time.
  auto for_each_block = [&](const auto &visit) {
    for (size_t first = 0; first < count; first += BLOCK) {
      const size_t n = std::min(BLOCK, count - first);
      read(first, n, block);
      visit(n);
    }
  };
  double lo = hint_low, hi = hint_high;
  if (!(std::isfinite(lo) && std::isfinite(hi) && lo < hi)) {
    lo = HUGE_VAL;
    hi = -HUGE_VAL;
    for_each_block([&](size_t n) {
      for (size_t j = 0; j < n; j++)
        if (Is_Finite(block[j])) {
          lo = std::min(lo, block[j]);
          hi = std::max(hi, block[j]);
        }
    });
    if (lo > hi) return false;  // nothing finite
    if (lo == hi) {
      *low = *high = lo;
      return true;
    }
  }
  const Bins bins(lo, hi);
  Bin_Range guess_low, guess_high;
  if (count > 16 * SAMPLES) Guess_Cut_Bins(read, count, bins, &guess_low, &guess_high);

  // The pass: every finite value counted in its bin, and those of the
  // guessed bins kept. Two sets of counts take turns, so that a run of
  // values in one bin does not wait on its own count.
  // A block's bins first (a loop the compiler runs several values at a
  // time), then their counts and the values kept, while the block is in
  // the cache.
  static uint32_t counts[2][BINS + 1];
  std::fill(&counts[0][0], &counts[0][0] + 2 * (BINS + 1), 0u);
  std::vector<double> kept_low, kept_high;
  uint16_t block_bins[BLOCK];
  const double bin_low = bins.low, bin_scale = bins.scale;
  for_each_block([&](size_t n) {
    for (size_t j = 0; j < n; j++) {
      const double v = block[j];
      double b = (v - bin_low) * bin_scale;
      b = b >= 0.0 ? b : 0.0;  // also NaN, told apart below
      b = b < BINS - 1 ? b : BINS - 1;
      block_bins[j] = static_cast<uint16_t>(Is_Finite(v) ? static_cast<int>(b) : BINS);
    }
    for (size_t j = 0; j < n; j++) {
      const int b = block_bins[j];
      counts[j & 1][b]++;
      if (guess_low.Holds(b)) kept_low.push_back(block[j]);
      if (guess_high.Holds(b)) kept_high.push_back(block[j]);
    }
  });
  std::vector<size_t> merged(BINS, 0);
  size_t finite = 0;
  for (int b = 0; b < BINS; b++) {
    merged[b] = counts[0][b] + counts[1][b];
    finite += merged[b];
  }
  if (finite == 0) return false;
  const size_t trimmed = finite / 1000;
  size_t low_rank, high_rank;
  const int low_bin = Bin_Of_Rank(merged, trimmed, &low_rank);
  const int high_bin = Bin_Of_Rank(merged, finite - 1 - trimmed, &high_rank);

  // The refinement: the values of the two bins, from those kept when the
  // guess held them, else read once more.
  std::vector<double> low_values, high_values;
  const bool low_kept = guess_low.Holds(low_bin), high_kept = guess_high.Holds(high_bin);
  for (double v : kept_low)
    if (low_kept && bins.Of(v) == low_bin) low_values.push_back(v);
  for (double v : kept_high)
    if (high_kept && bins.Of(v) == high_bin) high_values.push_back(v);
  if (!low_kept || !high_kept) {
    for_each_block([&](size_t n) {
      for (size_t j = 0; j < n; j++) {
        const double v = block[j];
        if (!Is_Finite(v)) continue;
        const int b = bins.Of(v);
        if (!low_kept && b == low_bin) low_values.push_back(v);
        if (!high_kept && b == high_bin) high_values.push_back(v);
      }
    });
  }
  *low = Select(low_values, low_rank);
  *high = Select(high_values, high_rank);
  return true;
}
