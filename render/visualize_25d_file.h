// One file of the 2.5D view as its drawing methods see it.
#ifndef REDUDUV_RENDER_VISUALIZE_25D_FILE_H
#define REDUDUV_RENDER_VISUALIZE_25D_FILE_H

#include "base/canvas_coords.h"
#include "base/vector.h"
#include "model/shown_points.h"
#include "model/view.h"
#include "render/color_scale.h"
#include "render/surface.h"

// What one file's points need beyond their coordinates.
struct FileStyle {
  ShownPoints points;
  int n;
  int color;
  double px, py;  // half-size of a data cell; py signed for the frame type
  PlaneProjection project;
  const ColorScale *scale;  // of the intensity methods
  int angle_coloring;       // of the orientation methods (AngleColoring)
};

// The orientation methods: the Z value is an angle in degrees,
// counter-clockwise on the canvas.
void Draw_Orientation_Segments(Surface &surface, const FileStyle &f);
void Draw_Orientation_Arrows(Surface &surface, const FileStyle &f);

#endif
