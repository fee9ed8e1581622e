// Where the selection panel's own coordinates start in the toolkit's: the
// layout gives positions relative to the panel, FLTK wants them relative to
// the window.
#ifndef REDUDUV_WINDOWS_SELECTION_PANEL_ORIGIN_H
#define REDUDUV_WINDOWS_SELECTION_PANEL_ORIGIN_H

class Fl_Widget;

struct Panel_Origin {
  int x;
  int y;
};

// The origin of item's parent group, or of the group open for new items
// when item is null.
Panel_Origin Selection_Panel_Origin(const Fl_Widget *item);

#endif
