#include <algorithm>

#include "hqm_cores.h"
#include "render/project_points.h"
#include "render/surface.h"

namespace {

// Fewer points than this are drawn on one thread: starting threads would
// cost more than it saves.
constexpr int CONCURRENT_POINTS = 8 * POINT_BLOCK;

int Blocks(int n) { return (n + POINT_BLOCK - 1) / POINT_BLOCK; }

// Each core takes a stretch of this many blocks at a time: it then reads
// the columns on for a megabyte or more, which the processor's prefetching
// follows better than blocks taken in turns.
constexpr int STRETCH_BLOCKS = 64;

void Draw_Concurrently(Surface &surface, const ShownPoints &points, const Project_Block &project,
                       const Mark_Block &mark) {
  const int n = points.size(), blocks = Blocks(n);
  const int stretches = (blocks + STRETCH_BLOCKS - 1) / STRETCH_BLOCKS;
  HQMRunOnEveryCore(stretches, [&](int thread, int stretch) {
    FloatScratch scratch;
    CanvasPoint screen[POINT_BLOCK];
    const Pixel_Marks marks = mark ? surface.Concurrent_Marks(thread) : Pixel_Marks{};
    const int end = std::min(blocks, (stretch + 1) * STRETCH_BLOCKS);
    for (int b = stretch * STRETCH_BLOCKS; b < end; b++) {
      const int first = b * POINT_BLOCK, count = std::min(POINT_BLOCK, n - first);
      const FloatPoints columns = points.Columns(first, count, &scratch);
      if (marks.bytes) {
        mark(first, columns, count, marks);
      } else {
        project(columns, screen, count);
        surface.Draw_Points_Concurrently(thread, screen, count);
      }
    }
  });
  surface.End_Concurrent_Points();
}

void Draw_In_Order(Surface &surface, const ShownPoints &points, const Project_Block &project) {
  // The renderers never run twice at once.
  static CanvasPoint slice[POINT_SLICE];
  static FloatScratch scratch;
  const int n = points.size();
  for (int first = 0; first < n; first += POINT_SLICE) {
    const int count = std::min(POINT_SLICE, n - first);
    for (int at = first; at < first + count; at += POINT_BLOCK) {
      const int in_block = std::min(POINT_BLOCK, first + count - at);
      project(points.Columns(at, in_block, &scratch), slice + (at - first), in_block);
    }
    surface.Points(slice, count);
  }
}

}  // namespace

void Draw_Projected_Points(Surface &surface, const ShownPoints &points,
                           const Project_Block &project, const Pixel_Set &pixels,
                           const Mark_Block &mark) {
  if (points.size() >= CONCURRENT_POINTS &&
      surface.Begin_Concurrent_Points(HQMCoreThreads(Blocks(points.size())))) {
    const Canvas_Points_Out on_this_thread = [&](const CanvasPoint *set, int n) {
      if (n > 0) surface.Draw_Points_Concurrently(0, set, n);
    };
    if (pixels && pixels(on_this_thread))
      surface.End_Concurrent_Points();
    else
      Draw_Concurrently(surface, points, project, mark);
  } else {
    Draw_In_Order(surface, points, project);
  }
}
