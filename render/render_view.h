// The renderer of the current view mode.
#ifndef REDUDUV_RENDER_RENDER_VIEW_H
#define REDUDUV_RENDER_RENDER_VIEW_H

#include "render/surface.h"

// Runs the renderer of view.mode on surface (other modes draw nothing).
void Render_Current_View(Surface &surface);

#endif
