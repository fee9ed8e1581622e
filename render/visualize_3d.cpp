/*
 * Draws the 3D view: a box or axes as frame, then each shown file's points through the current
 * space projection, optionally followed by their layout on the floor of the box. The frame
 * builders only fill a segment array and the label anchors; Draw3DBB chooses one by frame mode and
 * does the drawing. The points are projected in blocks, with a shorter path for the orthographic
 * projection. Camera and box are read from the shared view state, so both must be current before a
 * render starts.
 */
#include <memory>

#include "base/palette.h"
#include "model/configuration.h"
#include "model/gui_record.h"
#include "model/startup.h"
#include "model/view.h"
#include "render/frame_label.h"
#include "render/mark_points.h"
#include "render/project_points.h"
#include "render/raster_rows.h"
#include "render/surface.h"
#include "render/visualize.h"

// Takes the current projection anew at each call, which suits the few corners and axis ends of a
// frame; the point loops take it once per file instead.
static CanvasPoint Canvas_Point_3D(double x, double y, double z) {
  double cx = 0.0, cy = 0.0;  // an unknown projection leaves them
  Current_Space_Projection()(x, y, z, &cx, &cy);
  return CanvasPoint{To_Canvas_Coordinate(cx), To_Canvas_Coordinate(cy)};
}

static CanvasSegment Segment(const CanvasPoint &a, const CanvasPoint &b) {
  return CanvasSegment{a.x, a.y, b.x, b.y};
}

// Both ends count, so a box that starts exactly at zero still contains the axis.
static bool Contains_Zero(double lo, double hi) { return lo <= 0.0 && 0.0 <= hi; }

// Label anchors of the 3D frame: 8 pixels up and left of their points.
struct Anchors {
  // These are the pixels of the points themselves; Draw3DBB subtracts the 8 when it places the
  // text.
  CanvasPoint origin, x, y, z;
};

// The twelve edges of the box.
static int Box_Frame(CanvasSegment *segments, Anchors *anchors) {
  const Point3D &lo = view.box_min, &hi = view.box_max;
  CanvasPoint p[8];
  // The bits of k choose the corner: 4 for x, 2 for y, 1 for z, a set bit meaning the high side.
  // Corner 5 is (hi.x, lo.y, hi.z). The edge table and the anchors depend on this numbering.
  for (int k = 0; k < 8; k++)
    p[k] = Canvas_Point_3D(k & 4 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 1 ? hi.z : lo.z);
  // Each pair differs in exactly one bit, so it joins two corners along one axis. In this mode the
  // origin label goes to corner 0, the box's low corner, not to the data origin.
  static const int edges[12][2] = {{0, 1}, {0, 2}, {0, 4}, {1, 3}, {1, 5}, {4, 5},
                                   {4, 6}, {2, 3}, {6, 2}, {6, 7}, {7, 3}, {7, 5}};
  for (int e = 0; e < 12; e++) segments[e] = Segment(p[edges[e][0]], p[edges[e][1]]);
  *anchors = {p[0], p[4], p[2], p[1]};
  return 12;
}

// Axes through the data origin: far beyond the box (bounded = false) or the
// parts inside the box that the box contains.
static int Axes_Frame(bool bounded, CanvasSegment *segments, Anchors *anchors) {
  const Point3D &lo = view.box_min, &hi = view.box_max, &c = view.box_center;
  // Far ends: 100 half-extents beyond the box on each side.
  Point3D e_min, e_max;
  // For x from 0 to 10 the centre is 5, so e_min.x is (0 - 5) * 100 + 0 = -500 and e_max.x is 510.
  // The scaling must come before the corner is added back. An axis on which the box is flat gets
  // no extension.
  Point3DCopy(&e_min, &lo);
  Sub3D(&e_min, &c);
  Mult3D(&e_min, 100.0);
  Add3D(&e_min, &lo);
  Point3DCopy(&e_max, &hi);
  Sub3D(&e_max, &c);
  Mult3D(&e_max, 100.0);
  Add3D(&e_max, &hi);

  // The high ends serve as label anchors in both modes, so the labels stay at the box even when
  // the axes run far past it.
  const CanvasPoint origin = Canvas_Point_3D(0, 0, 0);
  const CanvasPoint x_hi = Canvas_Point_3D(hi.x, 0, 0);
  const CanvasPoint y_hi = Canvas_Point_3D(0, hi.y, 0);
  const CanvasPoint z_hi = Canvas_Point_3D(0, 0, hi.z);
  int count = 0;
  if (!bounded) {
    segments[count++] = Segment(Canvas_Point_3D(e_min.x, 0, 0), Canvas_Point_3D(e_max.x, 0, 0));
    segments[count++] = Segment(Canvas_Point_3D(0, e_min.y, 0), Canvas_Point_3D(0, e_max.y, 0));
    segments[count++] = Segment(Canvas_Point_3D(0, 0, e_min.z), Canvas_Point_3D(0, 0, e_max.z));
  } else {
    // The X axis is the line y = 0, z = 0, so only the y and z ranges decide whether it passes
    // through the box. With x from 2 to 5 it is still drawn, from 2 to 5.
    if (Contains_Zero(lo.y, hi.y) && Contains_Zero(lo.z, hi.z))
      segments[count++] = Segment(Canvas_Point_3D(lo.x, 0, 0), x_hi);
    if (Contains_Zero(lo.x, hi.x) && Contains_Zero(lo.z, hi.z))
      segments[count++] = Segment(Canvas_Point_3D(0, lo.y, 0), y_hi);
    if (Contains_Zero(lo.x, hi.x) && Contains_Zero(lo.y, hi.y))
      segments[count++] = Segment(Canvas_Point_3D(0, 0, lo.z), z_hi);
  }
  *anchors = {origin, x_hi, y_hi, z_hi};
  return count;
}

void Draw3DBB(Surface &surface, int color) {
  const int mode = configuration.frame_mode;
  // Twelve is the box's edge count, the largest frame; the axes need at most three.
  CanvasSegment segments[12];
  Anchors anchors = {};
  int count = 0;
  // A mode matching none of these leaves count at 0, and the label test below fails for it too.
  if (mode == FRAME_BOX_LABELS || mode == FRAME_BOX)
    count = Box_Frame(segments, &anchors);
  else if (mode == FRAME_AXES_LABELS || mode == FRAME_AXES)
    count = Axes_Frame(false, segments, &anchors);
  else if (mode == FRAME_BOUNDED_AXES_LABELS || mode == FRAME_BOUNDED_AXES)
    count = Axes_Frame(true, segments, &anchors);

  surface.Color(color);
  surface.Segments(segments, count, 0);

  if (mode == FRAME_BOX_LABELS || mode == FRAME_AXES_LABELS || mode == FRAME_BOUNDED_AXES_LABELS) {
    char text[CONFIG_LABEL_SIZE + 1];
    surface.Color(COLOR_BLACK);
    surface.Text(anchors.origin.x - 8, anchors.origin.y - 8,
                 Frame_Label(configuration.origin_label, text));
    surface.Text(anchors.x.x - 8, anchors.x.y - 8, Frame_Label(configuration.X_axis_label, text));
    surface.Text(anchors.y.x - 8, anchors.y.y - 8, Frame_Label(configuration.Y_axis_label, text));
    surface.Text(anchors.z.x - 8, anchors.z.y - 8, Frame_Label(configuration.Z_axis_label, text));
  }
}

void Visualize_30D(Surface &surface) {
  Use_Palette_Maps(0);  // no colour map here: the greys have their cells
  surface.Clear();
  // Drawn before the points so that they paint over the frame.
  if (configuration.frame_mode <= FRAME_BOUNDED_AXES) Draw3DBB(surface, COLOR_BLACK);
  if (!gui) return;

  const int projection = configuration.XYprojection;
  for (int i = 0; i < number_of_hqms; i++) {
    GuiRecord *r = &gui[i];
    if (!r->show) continue;
    const ShownPoints points = Shown_Points(r);
    const SpaceProjection project = Current_Space_Projection();

    surface.Color(r->color_index);
    // Orthographic points go straight to the canvas's marks where it has
    // them.
    std::unique_ptr<OrthographicMarks> orthographic;
    // Stays null for the other projections. The callback refers to orthographic, so both are
    // declared out here to outlive the block that sets them and last through the drawing call.
    Mark_Block mark = nullptr;
    if (project.projection == PROJECTION_ORTHOGRAPHIC) {
      // Only the canvas takes marks: a document needs no raster found.
      const RasterRows raster =
          surface.Only_The_Canvas_Draws() ? RasterRows::Of(points) : RasterRows{};
      orthographic = std::make_unique<OrthographicMarks>(project, raster);
      mark = [&](int first, const FloatPoints &block, int n, const Pixel_Marks &marks) {
        orthographic->Mark(first, block, n, marks);
      };
    }
    Draw_Projected_Points(
        surface, points,
        [&](const FloatPoints &block, CanvasPoint *screen, int n) {
          Project_Space_Points(project, block, screen, n);
        },
        nullptr, mark);

    if (projection == XY_PROJECTION_NO) continue;
    // The layout in the XY plane, on the floor of the box, under the points.
    const double floor_z = view.box_min.z;
    // Otherwise the layout keeps the file's own colour, set above. The change does not carry over,
    // as each shown file sets its colour before drawing.
    if (projection == XY_PROJECTION_OTHER_COLOR) surface.Color(configuration.XYprojection_color);
    Draw_Projected_Points(surface, points,
                          [&](const FloatPoints &block, CanvasPoint *screen, int n) {
                            Project_Floor_Points(project, block, floor_z, screen, n);
                          });
  }
}
