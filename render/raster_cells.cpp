#include "render/raster_cells.h"

#include <algorithm>

#include "hqm_cores.h"

namespace {

// Canvas rows a core takes at a time.
constexpr int ROWS_A_TASK = 16;

// Boxes handed out at a time.
constexpr int BOXES_A_CALL = 4096;

// For each canvas pixel along one axis, the raster columns (or rows) whose
// spans cover it, greatest first: those of pixel p are items[offsets[p]]
// .. items[offsets[p + 1] - 1].
struct Covering {
  std::vector<int> offsets, items;

  Covering(const std::vector<CellSpan> &spans, int canvas) : offsets(canvas + 1, 0) {
    const auto clipped = [&](const CellSpan &s, int *from, int *to) {
      *from = std::max(s.first, 0);
      *to = s.size > 0 ? int(std::min<int64_t>(int64_t(s.first) + s.size, canvas)) : 0;
      return *from < *to;
    };
    int from, to;
    for (const CellSpan &s : spans)
      if (clipped(s, &from, &to))
        for (int p = from; p < to; p++) offsets[p + 1]++;
    for (int p = 0; p < canvas; p++) offsets[p + 1] += offsets[p];
    items.resize(offsets[canvas]);
    std::vector<int> next(offsets.begin(), offsets.end() - 1);
    for (int i = static_cast<int>(spans.size()) - 1; i >= 0; i--)
      if (clipped(spans[i], &from, &to))
        for (int p = from; p < to; p++) items[next[p]++] = i;
  }
  const int *begin(int p) const { return items.data() + offsets[p]; }
  const int *end(int p) const { return items.data() + offsets[p + 1]; }
};

}  // namespace

void Draw_Raster_Cells(const RasterRows &raster, int64_t n, const std::vector<CellSpan> &columns,
                       const std::vector<CellSpan> &rows, int canvas,
                       const std::function<int(int64_t)> &color_of,
                       const std::function<void(const ColorBox *, int)> &out) {
  if (canvas <= 0 || n <= 0) return;
  const Covering across(columns, canvas), down(rows, canvas);
  // Each pixel's colour, found on every core (a canvas row is one core's),
  // then handed out a block of boxes at a time on this thread.
  std::vector<int> colors(size_t(canvas) * canvas, -1);
  const int tasks = (canvas + ROWS_A_TASK - 1) / ROWS_A_TASK;
  HQMRunOnEveryCore(tasks, [&](int, int task) {
    const int last_row = std::min(canvas, (task + 1) * ROWS_A_TASK);
    for (int y = task * ROWS_A_TASK; y < last_row; y++) {
      if (down.begin(y) == down.end(y)) continue;
      const int64_t row_start = int64_t(*down.begin(y)) * raster.width;
      int *row_colors = &colors[size_t(y) * canvas];
      for (int x = 0; x < canvas; x++) {
        if (across.begin(x) == across.end(x)) continue;
        // The last point in order is in the greatest row, and there in
        // the greatest column, unless that point does not exist or draws
        // nothing; then the ones before it in turn.
        const int64_t last = row_start + *across.begin(x);
        int color = last < n ? color_of(last) : -1;
        for (const int *r = down.begin(y); r != down.end(y) && color < 0; r++)
          for (const int *c = across.begin(x); c != across.end(x) && color < 0; c++) {
            const int64_t k = int64_t(*r) * raster.width + *c;
            if (k < n && k != last) color = color_of(k);
          }
        row_colors[x] = color;
      }
    }
  });
  ColorBox boxes[BOXES_A_CALL];
  int count = 0;
  for (int y = 0; y < canvas; y++)
    for (int x = 0; x < canvas; x++) {
      const int color = colors[size_t(y) * canvas + x];
      if (color < 0) continue;
      boxes[count++] = ColorBox{color, static_cast<int16_t>(x), static_cast<int16_t>(y), 1, 1};
      if (count == BOXES_A_CALL) {
        out(boxes, count);
        count = 0;
      }
    }
  if (count > 0) out(boxes, count);
}
