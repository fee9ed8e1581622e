// The common redraw of the interactive viewer.
#ifndef REDUDUV_WINDOWS_UPDATE_DISPLAY_H
#define REDUDUV_WINDOWS_UPDATE_DISPLAY_H

// Renders the current view, then flushes the canvas when there is one, then
// tells the listener (if any) that the view was drawn anew.
void Update_Display();

// The interactive viewer follows every redraw: the status line reads out the
// new view under the pointer and the view history notes a finished view.
// Returns the listener it replaces (a benchmark puts itself in between).
using Display_Listener = void (*)();
Display_Listener On_Display_Updated(Display_Listener listener);

#endif
