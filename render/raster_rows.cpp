#include "render/raster_rows.h"

#include <algorithm>
#include <atomic>

#include "hqm_cores.h"
#include "render/fetch_cache.h"

namespace {

// Wider rows are left to the points' own coordinates: the redraw's tables
// of a row would no longer stay in the processor's caches. So are narrower
// ones: the 3D view takes a row's points sixteen at a time, and the 2.5D
// views keep a span for each row.
constexpr int MIN_WIDTH = 64, MAX_WIDTH = 1 << 16;

// Points a core checks at a time.
constexpr int STRETCH = 64 * POINT_BLOCK;

FetchCache<RasterRows> cache;

// Whether points first .. first + count - 1 lie where raster puts them.
bool On_Raster(const RasterRows &raster, const int32_t *xs, const int32_t *ys, int first,
               int count) {
  int64_t x = raster.X(first), y = raster.Y(first);
  const int64_t x_end = int64_t(raster.x_low) + raster.width;
  for (int k = first; k < first + count; k++) {
    if (xs[k] != x || ys[k] != y) return false;
    if (++x == x_end) x = raster.x_low, y++;
  }
  return true;
}

RasterRows Find(const ShownPoints &points) {
  const int n = points.size();
  const int32_t *xs = points.x().Integers(0), *ys = points.y().Integers(0);
  if (!xs || !ys || n == 0) return RasterRows{};
  RasterRows raster;
  raster.x_low = xs[0];
  raster.y_low = ys[0];
  int width = 1;
  while (width < n && ys[width] == ys[0]) width++;
  // Every x and y of the raster must be an int32_t.
  if (width < MIN_WIDTH || width > MAX_WIDTH || int64_t(raster.x_low) + width - 1 > INT32_MAX ||
      int64_t(raster.y_low) + (n - 1) / width > INT32_MAX)
    return RasterRows{};
  raster.width = width;
  // The first rows and the last point first: most other layouts fail there.
  const int head = std::min(n, 4 * width);
  if (!On_Raster(raster, xs, ys, 0, head) || !On_Raster(raster, xs, ys, n - 1, 1))
    return RasterRows{};
  const int stretches = (n + STRETCH - 1) / STRETCH;
  std::atomic<bool> on_raster{true};
  HQMRunOnEveryCore(stretches, [&](int, int stretch) {
    if (!on_raster.load(std::memory_order_relaxed)) return;
    const int first = stretch * STRETCH, count = std::min(STRETCH, n - first);
    if (!On_Raster(raster, xs, ys, first, count)) on_raster.store(false, std::memory_order_relaxed);
  });
  return on_raster ? raster : RasterRows{};
}

}  // namespace

RasterRows RasterRows::Of(const ShownPoints &points) {
  return cache.Get(points, [&] { return Find(points); });
}
