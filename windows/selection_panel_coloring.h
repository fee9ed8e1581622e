// The colouring items of a file's block in the selection panel, on the file
// row after the file's name: a menu button that shows and sets the colour
// map, the kind of limits, the colouring by angle and the colour bar's
// corner; the low and high limits as numbers; an "Auto" button that asks for
// automatic limits; the gamma; and the diverging map's centre. They take no
// row of their own, so the panel holds as many files as before.
#ifndef REDUDUV_WINDOWS_SELECTION_PANEL_COLORING_H
#define REDUDUV_WINDOWS_SELECTION_PANEL_COLORING_H

class Fl_Button;
class Fl_Input;
class Fl_Menu_Button;
class Fl_Widget;

struct ColoringItems {
  Fl_Menu_Button *menu;
  Fl_Input *low;
  Fl_Input *high;
  Fl_Button *auto_button;
  Fl_Input *gamma;
  Fl_Input *center;
};

// Positions of the menu's entries (the menu's value() after a pick).
enum {
  COLORING_ENTRY_MAP = 0,  // .. + FILE_COLORMAPS - 1
  COLORING_ENTRY_Z_RANGE = 6,
  COLORING_ENTRY_MANUAL = 7,
  COLORING_ENTRY_AUTO = 8,
  COLORING_ENTRY_FILE_COLOR = 9,
  COLORING_ENTRY_AXIAL = 10,
  COLORING_ENTRY_DIRECTED = 11,
  COLORING_ENTRY_NO_BAR = 12,  // .. + 4: the corners, as ColorBarCorner counts them
  COLORING_ENTRY_COUNT = 17
};

// A new panel of count files: items of an earlier panel (gone with their
// window) are forgotten.
void Start_Coloring_Items(int count);
// Creates the file's items inside the open group, after the file's other
// file-row items (so that they lie above its filler), each at its size for
// the given font size and item height.
void Create_Coloring_Items(int file, int x, int y, int font_size, int item_h);

// The file's items; null when the panel made none for it.
const ColoringItems *Coloring_Items_Of(int file);

// The width the items take from their first to their last, with the gaps.
int Coloring_Items_Width();
// Places the file's items in a row from (x, y), relative to origin_x/y.
void Place_Coloring_Items(int file, int x, int y, int origin_x, int origin_y);

// Shows the file's colouring and makes active what its method and the view
// mode use: all of it only for a shown file in 2.5D with more than two axes;
// limits and gamma for the intensity methods, the centre for the diverging
// map besides.
void Refresh_Coloring_Items(int file, int mode);

// Item callbacks: a pick in the menu, a number entered (Return or Tab), the
// "Auto" button. A number that is refused is logged and the field shows the
// value in force again; anything taken redraws the canvas.
void CB_Change_Coloring_Menu(Fl_Widget *item);
void CB_Change_Coloring_Number(Fl_Widget *item);
void CB_Auto_Contrast(Fl_Widget *item);

#endif
