// How the windows whose items are laid out by hand place them: one height
// for every item, the gaps between items and between rows, the widths that
// text gives its items, a factory for each kind of item, placed along rows,
// and the fitting of a window to its items. Every window built this way
// shares these measures, so that its items look like every other window's.
#ifndef REDUDUV_WINDOWS_WINDOW_LAYOUT_H
#define REDUDUV_WINDOWS_WINDOW_LAYOUT_H

#include <FL/Enumerations.H>
#include <FL/Fl_Widget.H>

#include <cstddef>

class Fl_Box;
class Fl_Button;
class Fl_Check_Button;
class Fl_Choice;
class Fl_Group;
class Fl_Input;
class Fl_Menu_Button;
class Fl_Value_Slider;
class Fl_Window;
struct Fl_Menu_Item;

// Measures, in pixels.
constexpr int kItemHeight = 25;     // every item: buttons, choices, fields, sliders, messages
constexpr int kMargin = 10;         // a window's edge to its first row and first column
constexpr int kItemGap = 10;        // between neighbouring items of a row
constexpr int kRowGap = 8;          // between one row and the next
constexpr int kLabelGap = 4;        // between an item's label, on its left, and the item
constexpr int kButtonPadding = 20;  // a button's label to its edges, both sides together
constexpr int kArrowWidth = 26;     // the pop-up mark of a choice or a menu button
constexpr int kChoicePadding = 8;   // a choice's widest entry to its edges, besides the mark
constexpr int kCheckBoxWidth = 25;  // a check box's mark and the space before its label
constexpr int kFieldPadding = 8;    // a text field's borders and inner margins

// Width in whole pixels that text needs in the given font, rounded up so
// that a label never overlaps the item after it. Every width that text
// gives an item is measured this way.
int Label_Width(const char *text, Fl_Font font = FL_HELVETICA, int size = FL_NORMAL_SIZE);

// The first column right of an item and the first row below it.
inline int Right(const Fl_Widget *item) { return item->x() + item->w(); }
inline int Bottom(const Fl_Widget *item) { return item->y() + item->h(); }

// Where an item begins whose label, drawn on its left, begins at x; x itself
// for an item without a label.
int After_Label(int x, const char *label);

// Where the next item goes: items left to right along a row, a gap between
// neighbours; rows top to bottom, each starting again at the left edge.
struct ItemRows {
  ItemRows(int left, int top, int row_gap = kRowGap)
      : left(left), row_gap(row_gap), x(left), y(top) {}

  // The left edge of an item w wide on the current row; the row continues
  // past it and a gap.
  int Take(int w);
  // Continues the row at column at, or where it is when that is further
  // right (an item never overlaps the one before it).
  void Skip_To(int at);
  // The next row, at the left edge.
  void New_Row();

  int left;     // where every row starts
  int row_gap;  // between the bottom of a row and the top of the next
  int x, y;     // the next free place of the current row
};

// The factories place their item at the next free place of the row (its
// label first, when it has one on its left), kItemHeight high, and add it to
// the group being built, as FLTK's constructors do.

// Text on the window's background, as wide as the text.
Fl_Box *Add_Message(ItemRows &rows, const char *text, Fl_Font font = FL_HELVETICA);

// A button as wide as its label and the padding, or w wide.
Fl_Button *Add_Button(ItemRows &rows, const char *label, Fl_Callback *callback);
Fl_Button *Add_Button(ItemRows &rows, int w, const char *label, Fl_Callback *callback);

// A button that pops up menu, as wide as its label, the padding and the mark.
Fl_Menu_Button *Add_Menu_Button(ItemRows &rows, const char *label, const Fl_Menu_Item *menu,
                                Fl_Callback *callback);

// A check box with its label on the right of the mark.
Fl_Check_Button *Add_Check_Box(ItemRows &rows, const char *label, int checked,
                               Fl_Callback *callback);

// A choice showing its current entry, as wide as its widest entry; label
// (none when null) on its left. Entries are added as they are written: none
// may hold a character that FLTK's menus read as a submenu, shortcut or
// symbol.
Fl_Choice *Add_Choice(ItemRows &rows, const char *label, const char *const entries[], int count,
                      int value, Fl_Callback *callback);
template <size_t N>
Fl_Choice *Add_Choice(ItemRows &rows, const char *label, const char *const (&entries)[N], int value,
                      Fl_Callback *callback) {
  return Add_Choice(rows, label, entries, static_cast<int>(N), value, callback);
}

// A text field wide enough to show columns characters of its text font
// (measured by "n"), accepting at most max_size, holding text (empty when
// null); label (none when null) on its left. padding is the field's
// borders and inner margins together. The caller decides when the field
// hands its text over, and to which callback.
Fl_Input *Add_Text_Field(ItemRows &rows, const char *label, const char *text, int columns,
                         int max_size, int padding = kFieldPadding);

// A text field as Add_Text_Field makes it, for an entry that counts only
// once it ends: Return or Tab (either way round) hands a changed text to
// callback. Leaving the field otherwise (a click on another item) takes
// nothing: the field keeps showing what was typed, and the earlier value
// stays in force until the entry ends.
Fl_Input *Add_Entry_Field(ItemRows &rows, const char *label, const char *text, int columns,
                          int max_size, Fl_Callback *callback, int padding = kFieldPadding);

// An entry field that behaves as Add_Entry_Field's, at (x, y) and w x h,
// for panels that place their items themselves; data goes to callback.
Fl_Input *New_Entry_Field(int x, int y, int w, int h, Fl_Callback *callback, void *data);

// A horizontal slider w wide, the value shown left of the bar, of whole
// steps from minimum to maximum; label (none when null) on its left.
Fl_Value_Slider *Add_Slider(ItemRows &rows, const char *label, int w, double minimum,
                            double maximum, double value, Fl_Callback *callback);

// Sizes panel, the frame's only child, to reach margin past its rightmost
// and lowest items, and frame to the panel; neither resizes its items, and
// the user cannot resize the frame.
void Fit_To_Items(Fl_Window *frame, Fl_Group *panel, int margin);

#endif
