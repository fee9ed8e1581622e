/*
 * Redraws the view for the current mode and calls one listener last, once the new picture has been
 * flushed.
 */
#include "render/canvas.h"
#include "render/view.h"
#include "render/visualize.h"
#include "shell/mmi.h"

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

static Display_Listener display_listener = nullptr;

Display_Listener On_Display_Updated(Display_Listener listener) {
  // Handing back the old listener lets a caller chain to it or restore it; null means none.
  const Display_Listener previous = display_listener;
  display_listener = listener;
  return previous;
}

void Update_Display() {
  Render_Current_View();
  if (drawing_canvas) drawing_canvas->Flush();
  if (display_listener) display_listener();
}
