#include "windows/update_display.h"

#include "render/canvas.h"
#include "render/render_view.h"

static Display_Listener display_listener = nullptr;

Display_Listener On_Display_Updated(Display_Listener listener) {
  const Display_Listener previous = display_listener;
  display_listener = listener;
  return previous;
}

void Update_Display() {
  Render_Current_View();
  if (drawing_canvas) drawing_canvas->Flush();
  if (display_listener) display_listener();
}
