// The common redraw of the interactive viewer, on its canvas.
#ifndef REDUDUV_WINDOWS_UPDATE_DISPLAY_H
#define REDUDUV_WINDOWS_UPDATE_DISPLAY_H

#include "render/canvas.h"

// The canvas the viewer draws on; null before the main window has made it.
extern Canvas *drawing_canvas;

// Renders the current view on the canvas, then flushes the canvas, then
// tells the listener (if any) that the view was drawn anew.
void Update_Display();

// As Update_Display, each element drawn into document as well (after the
// canvas): a view printed while it is shown.
void Update_Display_And(Surface &document);

// The interactive viewer follows every redraw: the status line reads out the
// new view under the pointer and the view history notes a finished view.
// Returns the listener it replaces (a benchmark puts itself in between).
using Display_Listener = void (*)();
Display_Listener On_Display_Updated(Display_Listener listener);

#endif
