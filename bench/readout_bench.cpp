// readout_bench: how long the status line's readout takes to find the point
// under the pointer, and what its index costs.
//
//   readout_bench LOOKUPS FILE
//
// Loads FILE, fetches its points as the viewer does (without a window) and
// fits the view. Then, for each view (2D; 2.5D Intensity pixel, whose cells
// are searched; 3D orthographic and perspective), each fitted, zoomed 20
// times in and 20 times out, it reads out LOOKUPS random canvas pixels with
// Read_Out_At, the function the status line calls, three times each: a
// lookup's cost is the fastest of the three (the others may also have waited
// for the processor), the slowest first lookup is reported apart. The first
// readout after a
// fetch builds the index; it is timed apart. Prints one line of fields:
//   points=  fetch_s=  build_s=  bytes_per_point=
//   <view>_median_ms=  <view>_max_ms=  <view>_first_max_ms=   for 2d, 25d, 3d, 3dp
// The index is never touched by a redraw: it depends on the fetched data
// only, so the redraw figures of bench/run hold with the readout in use.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "base/palette.h"
#include "model/configuration.h"
#include "model/gui_record.h"
#include "model/startup.h"
#include "model/view.h"
#include "render/readout.h"

#include "bench_util.h"

namespace {

int Fail(const char *message) {
  std::fprintf(stderr, "readout_bench: %s\n", message);
  return 1;
}

struct Figures {
  double median_ms, max_ms, first_max_ms;
};

double Time_Lookup(int x, int y) {
  const auto start = std::chrono::steady_clock::now();
  const Readout r = Read_Out_At(x, y);
  const double ms = Seconds_Since(start) * 1e3;
  if (r.hits.size() > 1) std::abort();  // one file
  return ms;
}

// LOOKUPS readouts at random pixels in the current view, and in the view
// zoomed by 20 either way (the cloud spread over the canvas, or in a few
// pixels).
Figures Time_Lookups(int lookups, std::mt19937 &random) {
  std::uniform_int_distribution<int> pixel(0, graphic_display_size - 1);
  std::vector<double> ms;  // per position, the fastest of three lookups
  double first_max = 0.0;
  const ViewState fitted = view;
  for (double zoom : {1.0, 20.0, 1.0 / 20.0}) {
    view = fitted;
    view.scale_2D.x *= zoom;
    view.scale_2D.y *= zoom;
    view.scale_3D *= zoom;
    if (zoom != 1.0) Move_Camera(0.0, 0.0, view.distance / zoom - view.distance);
    for (int k = 0; k < lookups; k++) {
      const int x = pixel(random), y = pixel(random);
      const double first = Time_Lookup(x, y);
      first_max = std::max(first_max, first);
      ms.push_back(std::min({first, Time_Lookup(x, y), Time_Lookup(x, y)}));
    }
  }
  view = fitted;
  Figures f{Median(ms), 0.0, first_max};
  for (double m : ms) f.max_ms = std::max(f.max_ms, m);
  return f;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: readout_bench LOOKUPS FILE\n");
    return 2;
  }
  const int lookups = Parse_Runs(argv[1]);
  if (lookups < 1) return Fail("LOOKUPS must be a positive number");
  FILE *f = std::fopen(argv[2], "r");
  if (!f) return Fail("cannot open the file");
  static EVD dataset;
  HQMInit(&dataset);
  if (!HQMRead(f, &dataset)) return Fail("cannot read the file");
  std::fclose(f);

  evd = &dataset;
  number_of_hqms = 1;
  batch_on = 1;  // no window: the renderers would only write a document
  graphic_display_size = 512;
  image_origin = 256;
  Fill_Color_Table();
  Reset_Configuration();
  gui = Allocate_GUI(1, evd);
  if (!gui) return Fail("cannot allocate the display records");

  auto start = std::chrono::steady_clock::now();
  Fetch_Points_To_Display();
  const double fetch_s = Seconds_Since(start);

  view.mode = VIEW_2D;
  Set_View_All(2);
  start = std::chrono::steady_clock::now();
  Read_Out_At(256, 256);  // builds the index
  const double build_s = Seconds_Since(start);
  const double bytes_per_point = double(Readout_Index_Bytes()) / dataset.num_of_points;

  std::mt19937 random(1);
  std::string fields;
  const struct {
    const char *name;
    int mode, method, projection;
  } views[] = {{"2d", VIEW_2D, METHOD_POINT, 0},
               {"25d", VIEW_25D, METHOD_INTENSITY_PIXEL, 0},
               {"3d", VIEW_3D, METHOD_POINT, PROJECTION_ORTHOGRAPHIC},
               {"3dp", VIEW_3D, METHOD_POINT, PROJECTION_PERSPECTIVE}};
  double most_bytes = bytes_per_point;
  for (const auto &v : views) {
    view.mode = v.mode;
    gui[0].method = v.method;
    configuration.projection_3D = v.projection;
    Set_View_All(2);
    const Figures figures = Time_Lookups(lookups, random);
    most_bytes = std::max(most_bytes, double(Readout_Index_Bytes()) / dataset.num_of_points);
    char text[200];
    std::snprintf(text, sizeof text, " %s_median_ms=%.4f %s_max_ms=%.4f %s_first_max_ms=%.4f",
                  v.name, figures.median_ms, v.name, figures.max_ms, v.name, figures.first_max_ms);
    fields += text;
  }
  std::printf("points=%d fetch_s=%.4f build_s=%.4f bytes_per_point=%.3f%s\n", dataset.num_of_points,
              fetch_s, build_s, most_bytes, fields.c_str());
  Release_Readout_Indexes();
  Free_GUI(1, gui);
  HQMFree(&dataset);
  return 0;
}
