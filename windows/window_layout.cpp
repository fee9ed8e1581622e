/*
 * Measures text and builds FLTK items along rows, with ItemRows as the cursor that moves right
 * with each item and down with New_Row. A factory works out its item's width, takes that room and
 * puts the widget there, so the order of calls is the order on screen. Labels drawn on the left
 * get their room in the same step as their item. Once the items exist, Fit_To_Items sizes the
 * panel and its window to them.
 */
#include "windows/window_layout.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Button.H>
#include <FL/Fl_Value_Slider.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>

// Changes FLTK's current font as a side effect, so drawing code must set its own font again after
// measuring.
int Label_Width(const char *text, Fl_Font font, int size) {
  fl_font(font, size);
  return static_cast<int>(std::ceil(fl_width(text)));
}

namespace {

// The room that an item's label takes on its left, with the gap after it.
int Label_Space(const char *label) { return label ? Label_Width(label) + kLabelGap : 0; }

// The left edge of an item w wide labelled on its left: the label takes its
// place on the row first.
int Take_Labelled(ItemRows &rows, const char *label, int w) {
  // A label 40 wide before an item 100 wide takes 40 + 4 + 100 = 144 pixels. On a row standing at
  // x 10 the item begins at 54, and the next free place is 164.
  const int label_space = Label_Space(label);
  return rows.Take(label_space + w) + label_space;
}

}  // namespace

int After_Label(int x, const char *label) { return x + Label_Space(label); }

// The gap is added after the last item of a row too, so x is the next free place and not the row's
// right edge.
int ItemRows::Take(int w) {
  const int at = x;
  x += w + kItemGap;
  return at;
}

void ItemRows::Skip_To(int at) { x = std::max(x, at); }

void ItemRows::New_Row() {
  x = left;
  // With the default gap of 8, a row starts 25 + 8 = 33 pixels below the one before.
  y += kItemHeight + row_gap;
}

Fl_Box *Add_Message(ItemRows &rows, const char *text, Fl_Font font) {
  const int w = Label_Width(text, font);
  // FLTK keeps the label's pointer without copying the text, so text must outlive the box. The
  // same holds for the labels given to the other factories.
  Fl_Box *message = new Fl_Box(rows.Take(w), rows.y, w, kItemHeight, text);
  message->box(FL_NO_BOX);
  message->labelfont(font);
  message->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
  return message;
}

Fl_Button *Add_Button(ItemRows &rows, const char *label, Fl_Callback *callback) {
  return Add_Button(rows, Label_Width(label) + kButtonPadding, label, callback);
}

Fl_Button *Add_Button(ItemRows &rows, int w, const char *label, Fl_Callback *callback) {
  Fl_Button *button = new Fl_Button(rows.Take(w), rows.y, w, kItemHeight, label);
  button->callback(callback);
  return button;
}

Fl_Menu_Button *Add_Menu_Button(ItemRows &rows, const char *label, const Fl_Menu_Item *menu,
                                Fl_Callback *callback) {
  const int w = Label_Width(label) + kButtonPadding + kArrowWidth;
  Fl_Menu_Button *button = new Fl_Menu_Button(rows.Take(w), rows.y, w, kItemHeight, label);
  // The button refers to the caller's array instead of copying it, so the array must live as long
  // as the button uses it.
  button->menu(menu);
  button->callback(callback);
  return button;
}

Fl_Check_Button *Add_Check_Box(ItemRows &rows, const char *label, int checked,
                               Fl_Callback *callback) {
  const int w = Label_Width(label) + kCheckBoxWidth;
  Fl_Check_Button *box = new Fl_Check_Button(rows.Take(w), rows.y, w, kItemHeight, label);
  box->value(checked);
  box->callback(callback);
  return box;
}

Fl_Choice *Add_Choice(ItemRows &rows, const char *label, const char *const entries[], int count,
                      int value, Fl_Callback *callback) {
  int widest = 0;
  for (int k = 0; k < count; k++) widest = std::max(widest, Label_Width(entries[k]));
  // Sized for the widest entry, the choice fits whichever one is picked: an entry 60 wide gives 60
  // + 26 + 8 = 94.
  const int w = widest + kArrowWidth + kChoicePadding;
  Fl_Choice *choice = new Fl_Choice(Take_Labelled(rows, label, w), rows.y, w, kItemHeight, label);
  for (int k = 0; k < count; k++) choice->add(entries[k]);
  // The value is an index into the entries, so they have to be added before it is set.
  choice->value(value);
  choice->callback(callback);
  return choice;
}

namespace {

// A field that also ends its entry on Tab: the toolkit's fields know only
// Return, or any loss of focus, which a click elsewhere is too.
class Entry_Field : public Fl_Input {
 public:
  using Fl_Input::Fl_Input;

  // Shift is not among the excluded modifiers, so Shift+Tab ends an entry as well. The changed()
  // test keeps tabbing through an untouched field from running the callback.
  int handle(int event) override {
    // Tab is left to the window afterwards, which moves the focus on.
    if (event == FL_KEYBOARD && Fl::event_key() == FL_Tab &&
        !Fl::event_state(FL_CTRL | FL_ALT | FL_META) && changed())
      do_callback();
    return Fl_Input::handle(event);
  }
};

Fl_Input *Place_Text_Field(Fl_Input *field, ItemRows &rows, const char *label, const char *text,
                           int columns, int max_size, int padding) {
  // The width depends on the field's own text font and size, so the field is first made with no
  // width and resized here. With "n" 8 pixels wide, 10 columns and padding 8 give 88.
  const int w = columns * Label_Width("n", field->textfont(), field->textsize()) + padding;
  field->resize(Take_Labelled(rows, label, w), rows.y, w, kItemHeight);
  field->maximum_size(max_size);
  field->value(text ? text : "");
  return field;
}

}  // namespace

Fl_Input *Add_Text_Field(ItemRows &rows, const char *label, const char *text, int columns,
                         int max_size, int padding) {
  return Place_Text_Field(new Fl_Input(0, rows.y, 0, kItemHeight, label), rows, label, text,
                          columns, max_size, padding);
}

Fl_Input *Add_Entry_Field(ItemRows &rows, const char *label, const char *text, int columns,
                          int max_size, Fl_Callback *callback, int padding) {
  Fl_Input *field = Place_Text_Field(new Entry_Field(0, rows.y, 0, kItemHeight, label), rows, label,
                                     text, columns, max_size, padding);
  // This leaves out FL_WHEN_RELEASE, under which losing the focus would also run the callback. Tab
  // is handled by Entry_Field itself.
  field->when(FL_WHEN_ENTER_KEY);
  field->callback(callback);
  return field;
}

Fl_Input *New_Entry_Field(int x, int y, int w, int h, Fl_Callback *callback, void *data) {
  Fl_Input *field = new Entry_Field(x, y, w, h);
  field->when(FL_WHEN_ENTER_KEY);
  field->callback(callback, data);
  return field;
}

Fl_Value_Slider *Add_Slider(ItemRows &rows, const char *label, int w, double minimum,
                            double maximum, double value, Fl_Callback *callback) {
  Fl_Value_Slider *slider =
      new Fl_Value_Slider(Take_Labelled(rows, label, w), rows.y, w, kItemHeight, label);
  slider->type(FL_HOR_SLIDER);
  // FLTK puts a slider's label below it by default, while Take_Labelled has reserved room on the
  // left.
  if (label) slider->align(FL_ALIGN_LEFT);
  slider->textsize(FL_NORMAL_SIZE);
  slider->bounds(minimum, maximum);
  slider->step(1);
  slider->value(value);
  slider->callback(callback);
  return slider;
}

void Fit_To_Items(Fl_Window *frame, Fl_Group *panel, int margin) {
  // Item positions are relative to the window, so these edges serve as the panel's size only if
  // the panel lies at the frame's (0, 0). A rightmost edge of 310 with margin 10 gives a width of
  // 320.
  int right = 0, bottom = 0;
  for (int k = 0; k < panel->children(); k++) {
    right = std::max(right, Right(panel->child(k)));
    bottom = std::max(bottom, Bottom(panel->child(k)));
  }
  // Without a resizable child, resizing a group leaves every item where it
  // is.
  panel->resizable(nullptr);
  frame->resizable(nullptr);
  panel->size(right + margin, bottom + margin);
  const int w = panel->w(), h = panel->h();
  frame->size(w, h);
  // Equal smallest and largest sizes are what keep the user from resizing the window.
  frame->size_range(w, h, w, h);
}
