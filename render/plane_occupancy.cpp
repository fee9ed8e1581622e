#include "render/plane_occupancy.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "hqm_cores.h"
#include "render/fetch_cache.h"

namespace {

// Points a core takes at a time while the bitmap is built.
constexpr int STRETCH = 64 * POINT_BLOCK;

FetchCache<std::shared_ptr<const PlaneOccupancy>> cache;

// The places first .. last (of a table's) that one canvas column or row
// takes; only those in [low, high).
struct Run {
  int canvas, first, last;
};

std::vector<Run> Runs(const std::vector<int16_t> &table, int low, int high) {
  std::vector<Run> runs;
  for (int k = 0; k < static_cast<int>(table.size()); k++) {
    const int c = table[k];
    if (c < low || c >= high) continue;
    if (!runs.empty() && runs.back().canvas == c && runs.back().last == k - 1)
      runs.back().last = k;
    else
      runs.push_back({c, k, k});
  }
  return runs;
}

// Whether any of bits first .. last is set.
bool Any_Bit(const uint64_t *words, int first, int last) {
  const int a = first >> 6, b = last >> 6;
  const uint64_t from_first = ~uint64_t(0) << (first & 63);
  const uint64_t to_last = ~uint64_t(0) >> (63 - (last & 63));
  if (a == b) return (words[a] & from_first & to_last) != 0;
  if (words[a] & from_first) return true;
  for (int k = a + 1; k < b; k++)
    if (words[k]) return true;
  return (words[b] & to_last) != 0;
}

// REDUDUV_PLACES=off draws every point (to measure that way).
bool Places_Wanted() {
  static const bool wanted = [] {
    const char *choice = std::getenv("REDUDUV_PLACES");
    return !(choice && std::strcmp(choice, "off") == 0);
  }();
  return wanted;
}

}  // namespace

PlaneOccupancy::PlaneOccupancy(int32_t x_low, int32_t y_low, int width, int height)
    : x_low_(x_low), y_low_(y_low), width_(width), height_(height), row_words_((width + 63) / 64) {}

std::shared_ptr<const PlaneOccupancy> PlaneOccupancy::Of(const ShownPoints &points) {
  if (!Places_Wanted()) return nullptr;
  return cache.Get(points, [&] {
    std::shared_ptr<PlaneOccupancy> built;
    int32_t x_low, x_high, y_low, y_high;
    if (points.x().Declared_Range(&x_low, &x_high) && points.y().Declared_Range(&y_low, &y_high)) {
      const int64_t width = int64_t(x_high) - x_low + 1, height = int64_t(y_high) - y_low + 1;
      const int64_t bytes = (width + 63) / 64 * 8 * height;
      if (width <= MAX_PLANE_TABLE && height <= MAX_PLANE_TABLE && bytes <= points.size()) {
        built = std::make_shared<PlaneOccupancy>(x_low, y_low, static_cast<int>(width),
                                                 static_cast<int>(height));
        built->Build(points);
      }
    }
    return std::shared_ptr<const PlaneOccupancy>(built);
  });
}

// Each core sets the bits of its points in a bitmap of its own (setting them
// in one would need atomic operations, several times slower); the bitmaps
// are then merged.
void PlaneOccupancy::Build(const ShownPoints &points) {
  const int n = points.size();
  const int stretches = (n + STRETCH - 1) / STRETCH;
  const int threads = HQMCoreThreads(stretches);
  const size_t words = size_t(row_words_) * height_;
  std::vector<std::vector<uint64_t>> bits(threads);
  std::vector<std::vector<int32_t>> outside_x(threads), outside_y(threads);
  HQMRunOnEveryCore(stretches, [&](int thread, int stretch) {
    std::vector<uint64_t> &mine = bits[thread];
    if (mine.empty()) mine.assign(words, 0);
    const int first = stretch * STRETCH, count = std::min(STRETCH, n - first);
    const int32_t *xs = points.x().Integers(first), *ys = points.y().Integers(first);
    const uint32_t width = static_cast<uint32_t>(width_), height = static_cast<uint32_t>(height_);
    for (int k = 0; k < count; k++) {
      // Unsigned: below the range wraps round to beyond it.
      const uint32_t i = static_cast<uint32_t>(xs[k]) - static_cast<uint32_t>(x_low_);
      const uint32_t j = static_cast<uint32_t>(ys[k]) - static_cast<uint32_t>(y_low_);
      if (i < width && j < height) {
        mine[size_t(j) * row_words_ + (i >> 6)] |= uint64_t(1) << (i & 63);
      } else {
        outside_x[thread].push_back(xs[k]);
        outside_y[thread].push_back(ys[k]);
      }
    }
  });
  bits_ = std::move(bits[0]);
  bits_.resize(words, 0);
  for (int t = 1; t < threads; t++) {
    if (bits[t].empty()) continue;
    for (size_t w = 0; w < words; w++) bits_[w] |= bits[t][w];
    std::vector<uint64_t>().swap(bits[t]);
  }
  for (int t = 0; t < threads; t++) {
    outside_x_.insert(outside_x_.end(), outside_x[t].begin(), outside_x[t].end());
    outside_y_.insert(outside_y_.end(), outside_y[t].begin(), outside_y[t].end());
  }
}

// For each canvas row, the bitmap rows of its places merged, then each
// canvas column's places looked at in the merged row.
bool PlaneOccupancy::Pixels(const PlaneTables &project, int low, int high,
                            const Canvas_Points_Out &out) const {
  const std::vector<int16_t> &x_table = project.X_Table(), &y_table = project.Y_Table();
  if (project.X_Low() != x_low_ || project.Y_Low() != y_low_ || x_table.size() != size_t(width_) ||
      y_table.size() != size_t(height_))
    return false;
  const std::vector<Run> columns = Runs(x_table, low, high), rows = Runs(y_table, low, high);
  std::vector<uint64_t> merged(row_words_);
  CanvasPoint block[POINT_BLOCK];
  int in_block = 0;
  for (const Run &row : rows) {
    std::fill(merged.begin(), merged.end(), 0);
    for (int y = row.first; y <= row.last; y++) {
      const uint64_t *words = &bits_[size_t(y) * row_words_];
      for (int w = 0; w < row_words_; w++) merged[w] |= words[w];
    }
    for (const Run &column : columns) {
      if (!Any_Bit(merged.data(), column.first, column.last)) continue;
      block[in_block++] =
          CanvasPoint{static_cast<int16_t>(column.canvas), static_cast<int16_t>(row.canvas)};
      if (in_block == POINT_BLOCK) {
        out(block, in_block);
        in_block = 0;
      }
    }
  }
  if (in_block > 0) out(block, in_block);
  // The points beyond the ranges, as the tables project them (each on its
  // own).
  const int outside = static_cast<int>(outside_x_.size());
  for (int first = 0; first < outside; first += POINT_BLOCK) {
    const int count = std::min(POINT_BLOCK, outside - first);
    FloatPoints points;
    points.x = points.y = points.z = nullptr;
    points.xi = outside_x_.data() + first;
    points.yi = outside_y_.data() + first;
    project.Project(points, block, count);
    out(block, count);
  }
  return true;
}
