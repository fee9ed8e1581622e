/*
 * Draws the current view on the viewer's canvas, or on it and a second surface in one pass, then
 * calls the registered listener, which runs even without a canvas.
 */
#include "windows/update_display.h"

#include "render/render_view.h"
#include "windows/redraw_feedback.h"

Canvas *drawing_canvas = nullptr;

static Display_Listener display_listener = nullptr;

Display_Listener On_Display_Updated(Display_Listener listener) {
  const Display_Listener previous = display_listener;
  display_listener = listener;
  return previous;
}

void Update_Display() {
  if (drawing_canvas) {
    // The block's end destroys watch after the flush and before the listener is called.
    Redraw_Watch watch;
    Render_Current_View(*drawing_canvas);
    drawing_canvas->Flush();
  }
  if (display_listener) display_listener();
}

void Update_Display_And(Surface &document) {
  if (drawing_canvas) {
    Redraw_Watch watch;
    Tee_Surface both(*drawing_canvas, document);
    Render_Current_View(both);
    drawing_canvas->Flush();
  } else {
    Render_Current_View(document);
  }
  if (display_listener) display_listener();
}
