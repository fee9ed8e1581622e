// Points projected and marked on the canvas in one pass, for the 3D view's
// orthographic projection: when only the canvas draws, a point's pixel is
// all that is needed, and the loop can skip writing canvas points out.
#ifndef REDUDUV_RENDER_MARK_POINTS_H
#define REDUDUV_RENDER_MARK_POINTS_H

#include "render/canvas.h"
#include "render/shown_points.h"
#include "render/view.h"

// Marks the pixel of each of points 0 .. n - 1 that Project_Space_Points
// projects onto the canvas of marks: exactly those pixels, and nothing for
// the points off it. project must be orthographic.
void Mark_Orthographic_Points(const SpaceProjection &project, const FloatPoints &points, int n,
                              const Pixel_Marks &marks);

#endif
