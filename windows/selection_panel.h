// The selection panel: left of the canvas, one block per input file (a file
// row with an on/off check box and the file's name, then one row per axis
// with its name, the X/Y/Z check boxes and the "Z visualization" and "Color"
// choices). Every change is written into the file's GuiRecord and redrawn.
#ifndef REDUDUV_WINDOWS_SELECTION_PANEL_H
#define REDUDUV_WINDOWS_SELECTION_PANEL_H

#include <vector>

class Fl_Box;
class Fl_Widget;

// The five column titles: "X axis", "Y axis", "Z axis", "Z visualization",
// "Color".
extern Fl_Box *X_title;
extern Fl_Box *Y_title;
extern Fl_Box *Z_title;
extern Fl_Box *V_title;
extern Fl_Box *C_title;

// The items of one file's block: on the file row its on/off check box, its
// name and the filler that continues the row; then one entry per axis of the
// axis's name, its X, Y and Z check boxes and its method and colour choices.
struct FileItems {
  Fl_Widget *file_toggle = nullptr;
  Fl_Widget *name_item = nullptr;
  Fl_Widget *filler_item = nullptr;
  std::vector<Fl_Widget *> axis_name_items, X_boxes, Y_boxes, Z_boxes, method_items, color_items;
};

// Every file's items, in file order; made with the panel.
extern std::vector<FileItems> selection_items;

// Allocates gui and creates the titles and every file's items inside the
// currently open Fl_Group (the panel), each at its natural size. Returns 1,
// or 0 after a message on stderr when the records cannot be allocated.
int Create_Selection_Panel();

// Places every item of the panel (positions relative to the panel's origin).
// Returns 1 when everything fits, 0 after two lines on stderr naming the
// command-line option and the size that would make it fit.
int Reposition_Selection_Items();

// Brings every item's value and activity up to date with gui and view.mode.
void Refresh_Selection_Panel();

// Item callbacks. item is the item that changed; value the chosen position.
void CB_Change_File_Selection(Fl_Widget *item);
void CB_Change_Radio_Selection(Fl_Widget *item);
void CB_Change_Visualization_Selection(Fl_Widget *item, int value);
void CB_Change_Color_Selection(Fl_Widget *item, int value);

#endif
