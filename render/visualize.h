// The three renderers and their frames, each drawn on the surface given.
#ifndef REDUDUV_RENDER_VISUALIZE_H
#define REDUDUV_RENDER_VISUALIZE_H

#include "render/surface.h"

void Visualize_20D(Surface &surface);
void Draw2DBB(Surface &surface, int color);
void Visualize_25D(Surface &surface);
void Visualize_30D(Surface &surface);
void Draw3DBB(Surface &surface, int color);

// Code (2 or 3) of the last 2.5D fallback message logged; -1 at start.
extern int last_log;

#endif
