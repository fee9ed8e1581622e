/*
 * Reads the global view mode afresh at each call, so a changed mode takes effect at the next
 * redraw.
 */
#include "render/render_view.h"

#include "model/view.h"
#include "render/visualize.h"

void Render_Current_View(Surface &surface) {
  switch (view.mode) {
    case VIEW_2D:
      Visualize_20D(surface);
      break;
    case VIEW_25D:
      Visualize_25D(surface);
      break;
    case VIEW_3D:
      Visualize_30D(surface);
      break;
    default:
      break;  // any other mode draws nothing
  }
}
