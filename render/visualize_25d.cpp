#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "app/globals.h"
#include "config/configuration.h"
#include "render/draw_layer.h"
#include "render/gui_record.h"
#include "render/view.h"
#include "render/visualize.h"
#include "shell/log.h"
#include "shell/palette.h"

int last_log = -1;

enum { LOG_PIXEL_UNDEFINED = 2, LOG_DISK_UNDEFINED = 3 };

static const double PI = 3.141592653589793;
static const double HEAD_ANGLE = 0.17453292519943295;  // 10 degrees

// What one file's points need beyond their coordinates.
struct FileStyle {
  const Point3D *points;
  int n;
  int color;
  double zmin, zrange;  // declared range of the Z axis
  double px, py;        // half-size of a data cell; py signed for the frame type
  PlaneProjection project;
};

static int C(double v) { return To_Canvas_Coordinate(v); }

// Grey index of a Z value: its place in the axis's declared range. An empty
// range gives no intensity; its points are drawn at the low end, black.
static int Gray_Of(const FileStyle &f, double z) {
  return Gray_Index(f.zrange != 0.0 ? (z - f.zmin) / f.zrange : 0.0);
}

// Corner of the 3 x 3 mark around a point, kept within 16 bits.
static int Mark_Corner(double v) { return std::max(C(v) - 1, int(INT16_MIN)); }

static void Draw_Marks(const FileStyle &f) {
  for (int k = 0; k < f.n; k++) {
    double xc, yc;
    f.project(f.points[k].x, f.points[k].y, &xc, &yc);
    Draw_Color_Ellipse(f.color, Mark_Corner(xc), Mark_Corner(yc), 3, 3);
  }
}

static void Draw_Intensity_Points(const FileStyle &f) {
  for (int k = 0; k < f.n; k++) {
    const Point3D &p = f.points[k];
    double xc, yc;
    f.project(p.x, p.y, &xc, &yc);
    Draw_Color_Point(Gray_Of(f, p.z), C(xc), C(yc));
  }
}

// Intensity pixels (filled cells) or disks (ellipses inscribed in the cells).
// With py signed by the frame type, (x1, y1) is the cell's top-left corner.
static void Draw_Intensity_Cells(const FileStyle &f, bool disks) {
  const double extra = disks ? 0.0 : 1.0;
  for (int k = 0; k < f.n; k++) {
    const Point3D &p = f.points[k];
    double x1, y1, x2, y2;
    f.project(p.x - f.px, p.y - f.py, &x1, &y1);
    f.project(p.x + f.px, p.y + f.py, &x2, &y2);
    const double w = x2 - x1 + extra, h = y2 - y1 + extra;
    if (disks)
      Draw_Color_Ellipse(Gray_Of(f, p.z), C(x1), C(y1), C(w), C(h));
    else
      Draw_Color_Box(Gray_Of(f, p.z), C(x1), C(y1), C(w), C(h));
  }
}

// Centre (xc, yc) and half-length r in pixels of a point's orientation
// element: the segment length 2L in data units times the smaller pixel scale.
static void Orientation_Frame(const FileStyle &f, const Point3D &p, double *xc, double *yc,
                              double *r) {
  const double L = 2.0 * configuration.segment_length;
  double ax, ay, bx, by;
  f.project(p.x, p.y, xc, yc);
  f.project(p.x + L, p.y + L, &ax, &ay);
  f.project(p.x - L, p.y - L, &bx, &by);
  *r = 0.5 * std::min(std::fabs(ax - bx), std::fabs(ay - by));
}

// The Z value is an angle in degrees, counter-clockwise on the canvas.
static double Angle_Of(double z) { return z * PI / 180; }

// Orientation fields are mostly binned, so a million points share a few
// hundred angles: each angle's cosine and sine are computed once per draw.
// The cache keeps exact results: an entry answers only for its own angle.
class DirectionCache {
 public:
  DirectionCache() { std::fill(std::begin(filled_), std::end(filled_), false); }
  void Direction(double theta, double *c, double *s) {
    uint64_t bits;
    std::memcpy(&bits, &theta, sizeof bits);
    const size_t slot = (bits ^ (bits >> 29) ^ (bits >> 41)) % SLOTS;
    if (!filled_[slot] || std::memcmp(&theta_[slot], &theta, sizeof theta) != 0) {
      theta_[slot] = theta;
      cos_[slot] = std::cos(theta);
      sin_[slot] = std::sin(theta);
      filled_[slot] = true;
    }
    *c = cos_[slot];
    *s = sin_[slot];
  }

 private:
  static constexpr size_t SLOTS = 1021;
  double theta_[SLOTS], cos_[SLOTS], sin_[SLOTS];
  bool filled_[SLOTS];
};

static void Draw_Orientation_Segments(const FileStyle &f) {
  DirectionCache directions;
  for (int k = 0; k < f.n; k++) {
    double xc, yc, r, cos_theta, sin_theta;
    Orientation_Frame(f, f.points[k], &xc, &yc, &r);
    directions.Direction(Angle_Of(f.points[k].z), &cos_theta, &sin_theta);
    const double c = r * cos_theta, s = r * sin_theta;
    Draw_Color_Segment(f.color, C(xc - c), C(yc + s), C(xc + c), C(yc - s), 1);
  }
}

static void Draw_Orientation_Arrows(const FileStyle &f) {
  DirectionCache directions;
  Draw_Set_Color(f.color);
  for (int k = 0; k < f.n; k++) {
    double xc, yc, r, cos_theta, sin_theta;
    Orientation_Frame(f, f.points[k], &xc, &yc, &r);
    const double theta = Angle_Of(f.points[k].z);
    directions.Direction(theta, &cos_theta, &sin_theta);
    const double tx = xc + r * cos_theta, ty = yc - r * sin_theta;
    const double h = 0.4 * r;
    Draw_Segment(C(xc), C(yc), C(tx), C(ty), 1);
    const double phi[2] = {theta - PI + HEAD_ANGLE, theta - PI - HEAD_ANGLE};
    for (double a : phi) {
      double cos_a, sin_a;
      directions.Direction(a, &cos_a, &sin_a);
      Draw_Segment(C(tx), C(ty), C(tx + h * cos_a), C(ty - h * sin_a), 1);
    }
  }
}

// Logs a fallback message once, and again only after the other one.
static void Log_Fallback(int code, const char *message) {
  if (last_log == code) return;
  last_log = code;
  LogMessage(message);
}

static void Draw_File_25D(const GuiRecord *r) {
  const EVD *ds = r->dataset;
  if (!ds || !ds->axis || ds->num_of_dimensions < 1) return;
  const int dims = ds->num_of_dimensions;
  const AxisSpec &ax = ds->axis[Valid_Axis_Index(r->X_axis, dims)];
  const AxisSpec &ay = ds->axis[Valid_Axis_Index(r->Y_axis, dims)];
  const AxisSpec &az = ds->axis[Valid_Axis_Index(r->Z_axis, dims)];

  FileStyle f;
  f.points = r->points;
  f.n = Record_Point_Count(r);
  f.color = r->color_index;
  f.zmin = az.range_min;
  f.zrange = static_cast<double>(az.range_max) - static_cast<double>(az.range_min);
  f.px = ax.voronoi_r;
  f.py = configuration.frame_type_2D == FRAME_TYPE_UP_RIGHT ? -ay.voronoi_r : ay.voronoi_r;
  f.project = Current_Plane_Projection();
  // Each file is judged by its own axes: Real axes have no cell size.
  const bool cell_defined = f.px != 0.0 && f.py != 0.0;

  switch (r->method) {
    case METHOD_POINT:
      Draw_Marks(f);
      break;
    case METHOD_INTENSITY_POINT:
      Draw_Intensity_Points(f);
      break;
    case METHOD_INTENSITY_PIXEL:
      if (cell_defined) {
        Draw_Intensity_Cells(f, false);
      } else {
        Log_Fallback(LOG_PIXEL_UNDEFINED,
                     "Pixel size undefined. Using Intensity Point mode instead.\n");
        Draw_Intensity_Points(f);
      }
      break;
    case METHOD_INTENSITY_DISK:
      if (cell_defined) {
        Draw_Intensity_Cells(f, true);
      } else {
        Log_Fallback(LOG_DISK_UNDEFINED,
                     "Disk radius undefined. Using Intensity Point mode instead.\n");
        Draw_Intensity_Points(f);
      }
      break;
    case METHOD_ORIENTATION_SEGMENT:
      Draw_Orientation_Segments(f);
      break;
    case METHOD_ORIENTATION_ARROW:
      Draw_Orientation_Arrows(f);
      break;
    default:  // an unknown method draws nothing
      break;
  }
}

void Visualize_25D() {
  Draw_Clear();
  if (configuration.frame_mode <= FRAME_BOUNDED_AXES) Draw2DBB(COLOR_BLACK);
  if (!gui) return;

  const int n = number_of_hqms;
  for (int k = 0; k < n; k++) {
    const int i = configuration.order_25D == ORDER_BOTTOM_UP ? n - 1 - k : k;
    if (gui[i].show) Draw_File_25D(&gui[i]);
  }
}
