/*
 * Draws the flat 2D view: the frame first, then the points of each shown file in its own colour.
 * Frame and points go through the same plane projection of the view state, so they line up on the
 * canvas. The renderer walks the files by ascending index, so where files overlap the later one is
 * painted on top. It relies on the view's centre, scale and box being up to date before it runs.
 */
#include "base/palette.h"
#include "model/configuration.h"
#include "model/gui_record.h"
#include "model/startup.h"
#include "model/view.h"
#include "render/frame_label.h"
#include "render/plane_occupancy.h"
#include "render/project_points.h"
#include "render/surface.h"
#include "render/visualize.h"

// Canvas pixel of a data point of the plane views.
static CanvasPoint Canvas_Point_2D(double x, double y) {
  const Point2D p = {x, y};
  double cx, cy;
  Project2D(&p, &cx, &cy);
  return CanvasPoint{To_Canvas_Coordinate(cx), To_Canvas_Coordinate(cy)};
}

void Draw2DBB(Surface &surface, int color) {
  const int mode = configuration.frame_mode;
  // Turns the label offsets so that the labels stay outside the box whichever
  // way data y runs on the canvas.
  const int s = configuration.frame_type_2D != 0 ? 1 : -1;
  // The far edge of the canvas as a coordinate; the unbounded axes run from 0 to S, whatever the
  // box is.
  const int16_t S = To_Canvas_Coordinate(graphic_display_size);

  const CanvasPoint o = Canvas_Point_2D(0.0, 0.0);
  const CanvasPoint lo = Canvas_Point_2D(view.box_min.x, view.box_min.y);
  const CanvasPoint hi = Canvas_Point_2D(view.box_max.x, view.box_max.y);

  CanvasSegment segments[4];
  int count = 0;
  // Label anchors: origin, X, Y.
  int ox = 0, oy = 0, xx = 0, xy = 0, yx = 0, yy = 0;
  switch (mode) {
    case FRAME_BOX_LABELS:
    case FRAME_BOX:
      segments[count++] = {lo.x, lo.y, lo.x, hi.y};
      segments[count++] = {lo.x, lo.y, hi.x, lo.y};
      segments[count++] = {lo.x, hi.y, hi.x, hi.y};
      segments[count++] = {hi.x, lo.y, hi.x, hi.y};
      // With lo.y = 400 on a canvas where data y runs up, s is -1 and oy is 400 + 8 + 6 = 414,
      // below the box; with s = 1 it would be 398, above that edge.
      ox = lo.x - 8, oy = lo.y - 8 * s + 6;
      xx = hi.x + 8, xy = lo.y - 8 * s + 6;
      yx = lo.x - 8, yy = hi.y + 10 * s + 6;
      break;
    case FRAME_AXES_LABELS:
    case FRAME_AXES:
    case FRAME_BOUNDED_AXES_LABELS:
    case FRAME_BOUNDED_AXES:
      if (mode == FRAME_AXES_LABELS || mode == FRAME_AXES) {
        segments[count++] = {o.x, 0, o.x, S};
        segments[count++] = {0, o.y, S, o.y};
      } else {
        // The vertical axis is the line x = 0, so it is drawn only if the box's x range reaches
        // zero, ends included. The labels are placed from o either way.
        if (view.box_min.x <= 0.0 && view.box_max.x >= 0.0)
          segments[count++] = {o.x, lo.y, o.x, hi.y};
        if (view.box_min.y <= 0.0 && view.box_max.y >= 0.0)
          segments[count++] = {lo.x, o.y, hi.x, o.y};
      }
      ox = o.x - 8, oy = o.y - 8 * s + 6;
      xx = hi.x + 8, xy = o.y - 8 * s + 6;
      yx = o.x - 8, yy = hi.y + 10 * s + 6;
      break;
    default:
      break;
  }

  surface.Color(color);
  surface.Segments(segments, count, 0);

  if (mode == FRAME_BOX_LABELS || mode == FRAME_AXES_LABELS || mode == FRAME_BOUNDED_AXES_LABELS) {
    char text[CONFIG_LABEL_SIZE + 1];
    surface.Color(COLOR_BLACK);
    surface.Text(ox, oy, Frame_Label(configuration.origin_label, text));
    surface.Text(xx, xy, Frame_Label(configuration.X_axis_label, text));
    surface.Text(yx, yy, Frame_Label(configuration.Y_axis_label, text));
  }
}

void Visualize_20D(Surface &surface) {
  Use_Palette_Maps(0);  // no colour map here: the greys have their cells
  surface.Clear();
  // Modes past FRAME_BOUNDED_AXES have no frame. It is drawn before the points, which therefore
  // paint over it, and even when there are no files.
  if (configuration.frame_mode <= FRAME_BOUNDED_AXES) Draw2DBB(surface, COLOR_BLACK);
  if (!gui) return;

  for (int i = 0; i < number_of_hqms; i++) {
    GuiRecord *r = &gui[i];
    if (!r->show) continue;
    const ShownPoints points = Shown_Points(r);
    const PlaneTables project(Current_Plane_Projection(), points);
    surface.Color(r->color_index);
    Draw_Projected_Points(
        surface, points,
        [&](const FloatPoints &block, CanvasPoint *screen, int n) {
          project.Project(block, screen, n);
        },
        [&](const Canvas_Points_Out &pixels) {
          // Without an occupancy for these points the callback returns false, having supplied no
          // pixels.
          const std::shared_ptr<const PlaneOccupancy> occupancy = PlaneOccupancy::Of(points);
          return occupancy && occupancy->Pixels(project, 0, graphic_display_size, pixels);
        });
  }
}
