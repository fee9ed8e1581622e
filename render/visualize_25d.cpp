#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/log.h"
#include "base/palette.h"
#include "hqm_cores.h"
#include "model/configuration.h"
#include "model/gui_record.h"
#include "model/startup.h"
#include "model/view.h"
#include "render/color_bar.h"
#include "render/file_color_scale.h"
#include "render/lanes.h"
#include "render/plane_occupancy.h"
#include "render/project_points.h"
#include "render/raster_cells.h"
#include "render/raster_rows.h"
#include "render/surface.h"
#include "render/visualize.h"
#include "render/visualize_25d_file.h"

int last_log = -1;

enum { LOG_PIXEL_UNDEFINED = 2, LOG_DISK_UNDEFINED = 3 };

// The file's intensities: by default the grey ramp over the Z axis's
// declared range (an empty range gives no intensity: the low end, black).
// The renderers never run twice at once, so one scale serves every file.
static ColorScale file_scale;

// NaN and infinite values have no place on the ramp or the canvas: such a
// point is drawn as nothing rather than at an end of the ramp.
static bool Finite_Point(const Point3D &p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Corner of the 3 x 3 mark around a point, kept within 16 bits.
// A block's cells: corners and sizes in canvas pixels.
struct CellCorners {
  int16_t x[POINT_BLOCK], y[POINT_BLOCK], w[POINT_BLOCK], h[POINT_BLOCK];
};

static int Mark_Corner(double v) { return std::max(To_Canvas_Coordinate(v) - 1, int(INT16_MIN)); }

// Files of fewer points draw their marks point by point.
constexpr int MARKS_BY_POSITION = 32768;

// Marks of one colour cover the same pixels in any order, and one mark a
// canvas position is as many as it takes. So when only the canvas draws (a
// document wants every mark, in order), a large file of Integer columns
// draws one mark for each position its points take, from its places; the
// positions just beside the canvas count too, as their marks reach onto it.
static bool Draw_Marks_By_Position(Surface &surface, const FileStyle &f) {
  if (f.n < MARKS_BY_POSITION || !surface.Only_The_Canvas_Draws()) return false;
  const std::shared_ptr<const PlaneOccupancy> occupancy = PlaneOccupancy::Of(f.points);
  if (!occupancy) return false;
  return occupancy->Pixels(PlaneTables(f.project, f.points), -1, graphic_display_size + 1,
                           [&](const CanvasPoint *positions, int n) {
                             for (int k = 0; k < n; k++)
                               surface.Color_Ellipse(f.color, Mark_Corner(positions[k].x),
                                                     Mark_Corner(positions[k].y), 3, 3);
                           });
}

static void Draw_Marks(Surface &surface, const FileStyle &f) {
  if (Draw_Marks_By_Position(surface, f)) return;
  For_Point_Blocks(f.points, [&](int, const Point3D *points, int count) {
    for (int k = 0; k < count; k++) {
      double xc, yc;
      f.project(points[k].x, points[k].y, &xc, &yc);
      surface.Color_Ellipse(f.color, Mark_Corner(xc), Mark_Corner(yc), 3, 3);
    }
  });
}

// Coloured boxes of a file's points, boxes_of(f, first, count, boxes)
// giving those of a block and their number: a stretch of blocks is computed
// on every core, then handed to the surface block by block in the points'
// order (boxes of different colours overlap, so that order is the
// picture's).
using Boxes_Of = int (*)(const FileStyle &, int, int, ColorBox *);

static void Draw_Boxes_In_Order(Surface &surface, const FileStyle &f, Boxes_Of boxes_of) {
  constexpr int BLOCKS = 32;                                         // a stretch: 1.5 MB of boxes
  static std::vector<ColorBox> boxes(size_t(BLOCKS) * POINT_BLOCK);  // never two renders at once
  int drawn[BLOCKS];
  for (int start = 0; start < f.n; start += BLOCKS * POINT_BLOCK) {
    const int blocks = int(std::min<long>(BLOCKS, (f.n - start + POINT_BLOCK - 1L) / POINT_BLOCK));
    const auto compute = [&](int, int b) {
      const int first = start + b * POINT_BLOCK;
      drawn[b] =
          boxes_of(f, first, std::min(POINT_BLOCK, f.n - first), &boxes[size_t(b) * POINT_BLOCK]);
    };
    if (f.n >= 2 * POINT_BLOCK)
      HQMRunOnEveryCore(blocks, compute);
    else
      for (int b = 0; b < blocks; b++) compute(0, b);
    for (int b = 0; b < blocks; b++) surface.Color_Boxes(&boxes[size_t(b) * POINT_BLOCK], drawn[b]);
  }
}

// The cells of an image's points, while only the canvas draws, a canvas
// pixel at a time (see raster_cells.h): span(f, v, vertical) gives the
// canvas span of the cells at coordinate v of the x axis or, vertical, of
// the y axis.
using Span_Of = CellSpan (*)(const FileStyle &, double, bool);

static bool Draw_Cells_By_Pixel(Surface &surface, const FileStyle &f, Span_Of span) {
  if (f.n < MARKS_BY_POSITION || !surface.Only_The_Canvas_Draws()) return false;
  const RasterRows raster = RasterRows::Of(f.points);
  if (!raster.width) return false;
  const int64_t rows = (int64_t(f.n) - 1) / raster.width + 1;
  std::vector<CellSpan> column_spans(raster.width), row_spans(rows);
  for (int c = 0; c < raster.width; c++)
    column_spans[c] = span(f, static_cast<float>(raster.X(c)), false);
  for (int64_t r = 0; r < rows; r++)
    row_spans[r] = span(f, static_cast<float>(raster.Y(r * raster.width)), true);
  const AxisColumn &z = f.points.z();
  Draw_Raster_Cells(
      raster, f.n, column_spans, row_spans, graphic_display_size,
      [&](int64_t k) {
        const double v = z[static_cast<int>(k)];
        return std::isfinite(v) ? f.scale->Index(v) : -1;
      },
      [&](const ColorBox *boxes, int n) { surface.Color_Boxes(boxes, n); });
  return true;
}

// A block's intensity points as boxes of one pixel: the canvas paints
// such a box exactly as a point of its colour.
static int Intensity_Point_Boxes(const FileStyle &f, int first, int count, ColorBox *boxes) {
  FloatScratch scratch;
  CanvasPoint screen[POINT_BLOCK];
  const FloatPoints pts = f.points.Floats(first, count, &scratch);
  Project_Plane_Points(f.project, pts, screen, count);
  int drawn = 0;
  for (int j = 0; j < count; j++) {
    const double z = pts.z[j];
    if (!std::isfinite(pts.x[j]) || !std::isfinite(pts.y[j]) || !std::isfinite(z)) continue;
    boxes[drawn++] = ColorBox{f.scale->Index(z), screen[j].x, screen[j].y, 1, 1};
  }
  return drawn;
}

// The pixel of an intensity point at v.
static CellSpan Point_Span(const FileStyle &f, double v, bool vertical) {
  double cx, cy;
  f.project(v, v, &cx, &cy);
  return CellSpan{To_Canvas_Coordinate(vertical ? cy : cx), 1};
}

// While only the canvas draws, an image's a pixel at a time, other files' as
// boxes computed on every core; a document gets its points.
static void Draw_Intensity_Points(Surface &surface, const FileStyle &f) {
  if (Draw_Cells_By_Pixel(surface, f, Point_Span)) return;
  if (surface.Only_The_Canvas_Draws()) {
    Draw_Boxes_In_Order(surface, f, Intensity_Point_Boxes);
    return;
  }
  For_Point_Blocks(f.points, [&](int, const Point3D *points, int count) {
    for (int k = 0; k < count; k++) {
      const Point3D &p = points[k];
      if (!Finite_Point(p)) continue;
      double xc, yc;
      f.project(p.x, p.y, &xc, &yc);
      surface.Color_Point(f.scale->Index(p.z), To_Canvas_Coordinate(xc), To_Canvas_Coordinate(yc));
    }
  });
}

// Intensity disks: ellipses inscribed in the cells. With py signed by the
// frame type, (x1, y1) is the cell's top-left corner.
static void Draw_Intensity_Disks(Surface &surface, const FileStyle &f) {
  For_Point_Blocks(f.points, [&](int, const Point3D *points, int count) {
    for (int k = 0; k < count; k++) {
      const Point3D &p = points[k];
      if (!Finite_Point(p)) continue;
      double x1, y1, x2, y2;
      f.project(p.x - f.px, p.y - f.py, &x1, &y1);
      f.project(p.x + f.px, p.y + f.py, &x2, &y2);
      surface.Color_Ellipse(f.scale->Index(p.z), To_Canvas_Coordinate(x1), To_Canvas_Coordinate(y1),
                            To_Canvas_Coordinate(x2 - x1), To_Canvas_Coordinate(y2 - y1));
    }
  });
}

// The cells of points 0 .. n - 1 as the canvas rounds them, in lanes: the
// corners from the projections of (x - px, y - py) and (x + px, y + py) (the
// top-left one first, py being signed by the frame type), one pixel wider
// and higher than the disks' cells. Returns how many were done (a multiple of LANES);
// the caller does the rest.
REDUDUV_VECTOR_CLONES
static int Pixel_Cell_Lanes(const PlaneProjection &p, double px, double py, const FloatPoints &pts,
                            int n, CellCorners *out) {
  Lanes center_x, center_y, scale_x, scale_y, origin, size, half_x, half_y;
  Broadcast(p.center_x, &center_x);
  Broadcast(p.center_y, &center_y);
  Broadcast(p.scale_x, &scale_x);
  Broadcast(p.scale_y, &scale_y);
  Broadcast(p.origin, &origin);
  Broadcast(p.size, &size);
  Broadcast(px, &half_x);
  Broadcast(py, &half_y);
  int k = 0;
  for (; k + LANES <= n; k += LANES) {
    Lanes x, y;
    Load_Float_Lanes(pts.x + k, &x);
    Load_Float_Lanes(pts.y + k, &y);
    const Lanes x1 = ((x - half_x) - center_x) * scale_x + origin;
    const Lanes x2 = ((x + half_x) - center_x) * scale_x + origin;
    Lanes y1 = ((y - half_y) - center_y) * scale_y + origin;
    Lanes y2 = ((y + half_y) - center_y) * scale_y + origin;
    if (p.up_right) y1 = size - y1, y2 = size - y2;
    Integer_Lanes c;
    Canvas_Coordinates(x1, &c);
    Store_Shorts(out->x + k, c);
    Canvas_Coordinates(y1, &c);
    Store_Shorts(out->y + k, c);
    Canvas_Coordinates(x2 - x1 + 1.0, &c);
    Store_Shorts(out->w + k, c);
    Canvas_Coordinates(y2 - y1 + 1.0, &c);
    Store_Shorts(out->h + k, c);
  }
  return k;
}

// The boxes of the drawable cells of points first .. first + count - 1 (at
// most POINT_BLOCK) into boxes; returns how many.
static int Pixel_Boxes(const FileStyle &f, int first, int count, ColorBox *boxes) {
  FloatScratch scratch;
  CellCorners corners;
  const FloatPoints pts = f.points.Floats(first, count, &scratch);
  int k = Pixel_Cell_Lanes(f.project, f.px, f.py, pts, count, &corners);
  for (; k < count; k++) {
    double x1, y1, x2, y2;
    f.project(pts.x[k] - f.px, pts.y[k] - f.py, &x1, &y1);
    f.project(pts.x[k] + f.px, pts.y[k] + f.py, &x2, &y2);
    corners.x[k] = To_Canvas_Coordinate(x1);
    corners.y[k] = To_Canvas_Coordinate(y1);
    corners.w[k] = To_Canvas_Coordinate(x2 - x1 + 1.0);
    corners.h[k] = To_Canvas_Coordinate(y2 - y1 + 1.0);
  }
  int drawn = 0;
  for (int j = 0; j < count; j++) {
    const double z = pts.z[j];
    if (!std::isfinite(pts.x[j]) || !std::isfinite(pts.y[j]) || !std::isfinite(z)) continue;
    boxes[drawn++] =
        ColorBox{f.scale->Index(z), corners.x[j], corners.y[j], corners.w[j], corners.h[j]};
  }
  return drawn;
}

// The cells at v, as Pixel_Boxes gives them.
static CellSpan Pixel_Span(const FileStyle &f, double v, bool vertical) {
  const double half = vertical ? f.py : f.px;
  double x1, y1, x2, y2;
  f.project(v - half, v - half, &x1, &y1);
  f.project(v + half, v + half, &x2, &y2);
  return vertical ? CellSpan{To_Canvas_Coordinate(y1), To_Canvas_Coordinate(y2 - y1 + 1.0)}
                  : CellSpan{To_Canvas_Coordinate(x1), To_Canvas_Coordinate(x2 - x1 + 1.0)};
}

// Intensity pixels: filled cells; an image's a canvas pixel at a time while
// only the canvas draws.
static void Draw_Intensity_Pixels(Surface &surface, const FileStyle &f) {
  if (Draw_Cells_By_Pixel(surface, f, Pixel_Span)) return;
  Draw_Boxes_In_Order(surface, f, Pixel_Boxes);
}

// Logs a fallback message once, and again only after the other one.
static void Log_Fallback(int code, const char *message) {
  if (last_log == code) return;
  last_log = code;
  LogMessage(message);
}

static void Draw_File_25D(Surface &surface, const GuiRecord *r) {
  const EVD *ds = r->dataset;
  if (!ds || !ds->axis || ds->num_of_dimensions < 1) return;
  const int dims = ds->num_of_dimensions;
  const AxisSpec &ax = ds->axis[Valid_Axis_Index(r->X_axis, dims)];
  const AxisSpec &ay = ds->axis[Valid_Axis_Index(r->Y_axis, dims)];

  FileStyle f;
  f.points = Shown_Points(r);
  f.n = f.points.size();
  f.color = r->color_index;
  const FileColoring coloring = Drawn_Coloring(r);
  f.angle_coloring = coloring.angle_coloring;
  if (Is_Intensity_Method(r->method)) File_Color_Scale(r, &file_scale);
  f.scale = &file_scale;
  f.px = ax.voronoi_r;
  f.py = configuration.frame_type_2D == FRAME_TYPE_UP_RIGHT ? -ay.voronoi_r : ay.voronoi_r;
  f.project = Current_Plane_Projection();
  // Each file is judged by its own axes: Real axes have no cell size.
  const bool cell_defined = f.px != 0.0 && f.py != 0.0;

  switch (r->method) {
    case METHOD_POINT:
      Draw_Marks(surface, f);
      break;
    case METHOD_INTENSITY_POINT:
      Draw_Intensity_Points(surface, f);
      break;
    case METHOD_INTENSITY_PIXEL:
      if (cell_defined) {
        Draw_Intensity_Pixels(surface, f);
      } else {
        Log_Fallback(LOG_PIXEL_UNDEFINED,
                     "Pixel size undefined. Using Intensity Point mode instead.\n");
        Draw_Intensity_Points(surface, f);
      }
      break;
    case METHOD_INTENSITY_DISK:
      if (cell_defined) {
        Draw_Intensity_Disks(surface, f);
      } else {
        Log_Fallback(LOG_DISK_UNDEFINED,
                     "Disk radius undefined. Using Intensity Point mode instead.\n");
        Draw_Intensity_Points(surface, f);
      }
      break;
    case METHOD_ORIENTATION_SEGMENT:
      Draw_Orientation_Segments(surface, f);
      break;
    case METHOD_ORIENTATION_ARROW:
      Draw_Orientation_Arrows(surface, f);
      break;
    default:  // an unknown method draws nothing
      break;
  }
}

// The maps the shown files draw with: on a screen of few colour cells they
// share the cells, so they are declared before anything is drawn.
static void Declare_Maps() {
  unsigned maps = 0;
  for (int i = 0; gui && i < number_of_hqms; i++) {
    if (!gui[i].show) continue;
    const int map = File_Palette_Map(&gui[i]);
    if (map >= 0) maps |= 1u << map;
  }
  Use_Palette_Maps(maps);
}

void Visualize_25D(Surface &surface) {
  Declare_Maps();
  surface.Clear();
  if (configuration.frame_mode <= FRAME_BOUNDED_AXES) Draw2DBB(surface, COLOR_BLACK);
  if (!gui) return;

  const int n = number_of_hqms;
  for (int k = 0; k < n; k++) {
    const int i = configuration.order_25D == ORDER_BOTTOM_UP ? n - 1 - k : k;
    if (gui[i].show) Draw_File_25D(surface, &gui[i]);
  }
  Draw_Color_Bars(surface);
}
