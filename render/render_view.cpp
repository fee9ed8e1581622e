#include "render/render_view.h"

#include "model/view.h"
#include "render/visualize.h"

void Render_Current_View() {
  switch (view.mode) {
    case VIEW_2D:
      Visualize_20D();
      break;
    case VIEW_25D:
      Visualize_25D();
      break;
    case VIEW_3D:
      Visualize_30D();
      break;
    default:
      break;  // any other mode draws nothing
  }
}
