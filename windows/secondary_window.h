// Showing the viewer's own windows beside its main window (print,
// configure, record): each is transient for the main window, so a window
// manager keeps it above the main window and with it, and it opens beside
// the main window where the screen has room, never hidden behind it.
#ifndef REDUDUV_WINDOWS_SECONDARY_WINDOW_H
#define REDUDUV_WINDOWS_SECONDARY_WINDOW_H

class Fl_Window;

// Shows window (raises it when it is open already). When it opens, it is
// placed right of the main window, or else left of it, where the screen's
// work area has room for it; where neither has, it keeps its place.
void Show_Secondary_Window(Fl_Window *window);

#endif
