// The renderer of the current view mode.
#ifndef REDUDUV_RENDER_RENDER_VIEW_H
#define REDUDUV_RENDER_RENDER_VIEW_H

// Runs the renderer of view.mode (other modes draw nothing).
void Render_Current_View();

#endif
