// Construction of the configure window: its items, rows and placement.
#include "config/configure_window.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Value_Slider.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>

#include "app/globals.h"
#include "base/palette.h"
#include "shell/main_window.h"
#include "shell/window_layout.h"

Fl_Window *configure_window_frame = nullptr;
Fl_Group *configure_window_panel = nullptr;
Fl_Box *label_general_view = nullptr;
Fl_Box *label_2D_view = nullptr;
Fl_Box *label_25D_view = nullptr;
Fl_Box *label_3D_view = nullptr;
Fl_Box *label_file_name = nullptr;
Fl_Choice *view_frame_menu = nullptr;
Fl_Input *view_label_origin = nullptr;
Fl_Input *view_label_X_axis = nullptr;
Fl_Input *view_label_Y_axis = nullptr;
Fl_Input *view_label_Z_axis = nullptr;
Fl_Choice *view_2D_frame_type_menu = nullptr;
Fl_Value_Slider *view_2D_segment_length_slider = nullptr;
Fl_Choice *view_25D_order_menu = nullptr;
Fl_Choice *view_3D_projection_menu = nullptr;
Fl_Choice *view_3D_XYprojection = nullptr;
Fl_Choice *view_3D_XYprojection_color = nullptr;
Fl_Value_Slider *view_3D_focal_length_slider = nullptr;
Fl_Input *configure_file_name = nullptr;
Fl_Button *configure_save_button = nullptr;
Fl_Button *configure_saverc_button = nullptr;
Fl_Button *configure_load_button = nullptr;
Fl_Button *configure_reset_button = nullptr;
Fl_Button *configure_dismiss_button = nullptr;

namespace {

constexpr int kMargin = 10;   // panel border to the outer items
constexpr int kRowGap = 8;    // between one row and the next
constexpr int kItemGap = 10;  // between neighbouring items of a row
constexpr int kIndent = 10;   // an indented item's left edge past its title
constexpr int kLabelGap = 4;  // between an item's label and its value
constexpr int kItemHeight = 25;
constexpr int kArrowWidth = 26;  // the pop-up mark of a choice
constexpr int kButtonPadding = 20;
constexpr int kFieldPadding = 8;  // a text field's borders and inner margins
constexpr int kSliderBarWidth = 100;
constexpr int kSliderValueWidth = 35;  // FLTK draws the value left of the bar
constexpr int kButtonDrop = 20;        // the button row sits apart from the rest
constexpr int kLabelChars = 15;
constexpr int kFileNameChars = 28;
constexpr int kFileNameMax = 50;

const char *const kFrameModes[] = {"Bounding Box with labels",
                                   "Bounding box without labels",
                                   "Axes with labels",
                                   "Axes without labels",
                                   "Bounded Axes with labels",
                                   "Bounded Axes without labels",
                                   "None"};
const char *const kFrameTypes[] = {"Up right", "Down right"};
const char *const kOrders[] = {"Top->Down", "Bottom->Up"};
const char *const kProjections[] = {"Orthographic", "Perspective"};
const char *const kXYProjections[] = {"No", "Same color", "Other color"};

template <size_t N>
constexpr int Count(const char *const (&)[N]) {
  return static_cast<int>(N);
}

int Text_Width(const char *text, Fl_Font font = FL_HELVETICA) {
  fl_font(font, FL_NORMAL_SIZE);
  return static_cast<int>(fl_width(text) + 0.5);
}

// Where the value of an item labelled on its left begins.
int Value_X(int item_x, const char *label) {
  return label ? item_x + Text_Width(label) + kLabelGap : item_x;
}

// FLTK callbacks: read the item, hand its value to the window's callback.
template <void (*Callback)(Fl_Widget *, int)>
void Choice_Callback(Fl_Widget *item, void *) {
  Callback(item, static_cast<Fl_Choice *>(item)->value());
}
template <void (*Callback)(Fl_Widget *, int)>
void Slider_Callback(Fl_Widget *item, void *) {
  Callback(item, static_cast<int>(std::lround(static_cast<Fl_Value_Slider *>(item)->value())));
}
template <void (*Callback)(Fl_Widget *)>
void Item_Callback(Fl_Widget *item, void *) {
  Callback(item);
}

Fl_Box *Add_Title(int y, const char *text) {
  Fl_Box *title = new Fl_Box(kMargin, y, Text_Width(text, FL_HELVETICA_BOLD), kItemHeight, text);
  title->box(FL_NO_BOX);
  title->labelfont(FL_HELVETICA_BOLD);
  title->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
  return title;
}

// A choice showing its current value, label on its left; x is the item's
// left edge (its label's, when it has one).
Fl_Choice *Add_Choice(int x, int y, const char *label, const char *const entries[], int count,
                      Fl_Callback *callback) {
  int value_w = 0;
  for (int k = 0; k < count; k++) value_w = std::max(value_w, Text_Width(entries[k]));
  Fl_Choice *choice =
      new Fl_Choice(Value_X(x, label), y, value_w + kArrowWidth + 8, kItemHeight, label);
  // Entries are added as they are written: none holds a character that
  // FLTK's menus would read as a submenu, shortcut or symbol.
  for (int k = 0; k < count; k++) choice->add(entries[k]);
  choice->value(0);
  choice->callback(callback);
  return choice;
}

Fl_Input *Add_Text_Field(int x, int y, const char *label, const char *text, int visible,
                         int max_size) {
  fl_font(FL_HELVETICA, FL_NORMAL_SIZE);
  const int w = static_cast<int>(visible * fl_width("n") + 0.5) + kFieldPadding;
  Fl_Input *field = new Fl_Input(Value_X(x, label), y, w, kItemHeight, label);
  field->maximum_size(max_size);
  field->value(text ? text : "");
  return field;
}

// A label field notifies only when the entry ends: Return, or Tab and any
// other way of leaving the field.
Fl_Input *Add_Label_Field(int x, int y, const char *label, const char *text) {
  Fl_Input *field = Add_Text_Field(x, y, label, text, kLabelChars, kLabelChars);
  field->when(FL_WHEN_ENTER_KEY | FL_WHEN_RELEASE);
  field->callback(Item_Callback<CB_Configure_Frame_Label>);
  return field;
}

// A horizontal slider of positions 1 to 100, its value shown left of a bar
// 100 pixels wide.
Fl_Value_Slider *Add_Slider(int x, int y, const char *label, int value, Fl_Callback *callback) {
  Fl_Value_Slider *slider = new Fl_Value_Slider(
      Value_X(x, label), y, kSliderValueWidth + kSliderBarWidth, kItemHeight, label);
  slider->type(FL_HOR_SLIDER);
  slider->align(FL_ALIGN_LEFT);
  slider->textsize(FL_NORMAL_SIZE);
  slider->bounds(1, 100);
  slider->step(1);
  slider->value(value);
  slider->callback(callback);
  return slider;
}

Fl_Button *Add_Button(int x, int y, const char *label, Fl_Callback *callback) {
  Fl_Button *button = new Fl_Button(x, y, Text_Width(label) + kButtonPadding, kItemHeight, label);
  button->callback(callback);
  return button;
}

int Next_Row(int y) { return y + kItemHeight + kRowGap; }

// Rows 1 to 5: frame mode and the four label fields.
int Create_General_Rows(int y) {
  label_general_view = Add_Title(y, "General Viewing options:");
  view_frame_menu = Add_Choice(Right(label_general_view) + kItemGap, y, "Frame mode", kFrameModes,
                               Count(kFrameModes), Choice_Callback<CB_Configure_Frame>);
  const int x = Right(label_general_view) + kIndent;
  y = Next_Row(y);
  view_label_origin = Add_Label_Field(x, y, "Origin label", "O");
  y = Next_Row(y);
  view_label_X_axis = Add_Label_Field(x, y, "X axis label", "X");
  y = Next_Row(y);
  view_label_Y_axis = Add_Label_Field(x, y, "Y axis label", "Y");
  y = Next_Row(y);
  view_label_Z_axis = Add_Label_Field(x, y, "Z axis label", "Z");
  return Next_Row(y);
}

// Rows 6 and 7: 2D frame type and the 2.5D segment length.
int Create_2D_Rows(int y) {
  label_2D_view = Add_Title(y, "2D visualization options:");
  view_2D_frame_type_menu =
      Add_Choice(Right(label_2D_view) + kItemGap, y, "2D Frame Type", kFrameTypes,
                 Count(kFrameTypes), Choice_Callback<CB_Configure_2D_Frame_Type>);
  y = Next_Row(y);
  view_2D_segment_length_slider =
      Add_Slider(Right(label_2D_view) + kIndent, y, "Segment length:", 10,
                 Slider_Callback<CB_Configure_Segment_Length>);
  return Next_Row(y);
}

// Row 8: the 2.5D drawing order.
int Create_25D_Row(int y) {
  label_25D_view = Add_Title(y, "2.5D visualization options:");
  view_25D_order_menu = Add_Choice(Right(label_25D_view) + kItemGap, y, "2.5D rendering order",
                                   kOrders, Count(kOrders), Choice_Callback<CB_Configure_Order>);
  return Next_Row(y);
}

// Rows 9 to 11: projection, XY projection with its colour, focal length.
int Create_3D_Rows(int y) {
  label_3D_view = Add_Title(y, "3D visualization options:");
  view_3D_projection_menu =
      Add_Choice(Right(label_3D_view) + kItemGap, y, "Projection:", kProjections,
                 Count(kProjections), Choice_Callback<CB_Configure_Projection>);
  const int x = Right(label_3D_view) + kIndent;
  y = Next_Row(y);
  view_3D_XYprojection =
      Add_Choice(x, y, "Show XY projection:", kXYProjections, Count(kXYProjections),
                 Choice_Callback<CB_Configure_XYProjection>);
  view_3D_XYprojection_color =
      Add_Choice(Right(view_3D_XYprojection) + kItemGap, y, nullptr, mmi_color_labels,
                 COLOR_CHOICES, Choice_Callback<CB_Configure_XYProjection_Color>);
  view_3D_XYprojection_color->deactivate();  // only "Other color" uses it
  y = Next_Row(y);
  view_3D_focal_length_slider =
      Add_Slider(x, y, "Camera focal length:", 50, Slider_Callback<CB_Configure_Focal_Length>);
  return Next_Row(y);
}

// Row 12: the file name that the save and load buttons use; nothing happens
// when it is edited.
int Create_File_Name_Row(int y) {
  label_file_name = Add_Title(y, "Configuration file name:");
  configure_file_name = Add_Text_Field(Right(label_file_name) + kItemGap, y, nullptr,
                                       initial_cnf_file, kFileNameChars, kFileNameMax);
  return Next_Row(y);
}

// Row 13: the buttons, a little apart from the items above.
void Create_Button_Row(int y) {
  y += kButtonDrop;
  configure_save_button =
      Add_Button(kMargin, y, "Save configuration to file", Item_Callback<CB_Configure_Save>);
  configure_saverc_button = Add_Button(Right(configure_save_button) + kItemGap, y,
                                       "Save to .vozaderaz", Item_Callback<CB_Configure_Save>);
  configure_load_button = Add_Button(Right(configure_saverc_button) + kItemGap, y,
                                     "Load  configuration", Item_Callback<CB_Configure_Load>);
  configure_reset_button = Add_Button(Right(configure_load_button) + kItemGap, y, "Reset values",
                                      Item_Callback<CB_Configure_Window_Reset>);
  configure_dismiss_button = Add_Button(Right(configure_reset_button) + kItemGap, y, "Dismiss",
                                        Item_Callback<CB_Configure_Window_Dismiss>);
}

// The panel grows to hold every item with a margin on the right and below.
void Fit_Panel() {
  int w = 0, h = 0;
  for (int k = 0; k < configure_window_panel->children(); k++) {
    const Fl_Widget *item = configure_window_panel->child(k);
    w = std::max(w, Right(item));
    h = std::max(h, Bottom(item));
  }
  // No resizable child: resizing the panel leaves every item where it is.
  configure_window_panel->resizable(nullptr);
  configure_window_panel->size(w + kMargin, h + kMargin);
}

// Over the middle of the main window; each half is truncated toward zero.
void Place_Frame() {
  const int S = graphic_display_size, W = selection_panel_width;
  const int main_x = main_window_frame ? main_window_frame->x() : 0;
  const int main_y = main_window_frame ? main_window_frame->y() : 0;
  const int x = main_x + (S + W - configure_window_frame->w() + 30) / 2;
  const int y = main_y + (S - configure_window_frame->h() + 140) / 2;
  configure_window_frame->position(x, y);
}

}  // namespace

int Create_Configure_Window() {
  // A window of its own, not a subwindow of whatever group is open.
  Fl_Group::current(nullptr);
  configure_window_frame = new Fl_Window(100, 100, "Configuration Options");
  if (main_window_frame) {
    configure_window_frame->color(main_window_frame->color());
    configure_window_frame->labelcolor(main_window_frame->labelcolor());
  }
  configure_window_panel = new Fl_Group(0, 0, 100, 100);
  int y = kMargin;
  y = Create_General_Rows(y);
  y = Create_2D_Rows(y);
  y = Create_25D_Row(y);
  y = Create_3D_Rows(y);
  y = Create_File_Name_Row(y);
  Create_Button_Row(y);
  configure_window_panel->end();
  Fit_Panel();
  configure_window_frame->end();

  configure_window_frame->resizable(nullptr);
  const int w = configure_window_panel->w(), h = configure_window_panel->h();
  configure_window_frame->size(w, h);
  configure_window_frame->size_range(w, h, w, h);
  Place_Frame();
  configure_window_frame->xclass("reduduv");
  return 1;
}

void Show_Configure_Window() {
  if (configure_window_frame) configure_window_frame->show();
}

void Destroy_Configure_Window() {
  delete configure_window_frame;
  configure_window_frame = nullptr;
  configure_window_panel = nullptr;
  label_general_view = label_2D_view = label_25D_view = label_3D_view = label_file_name = nullptr;
  view_frame_menu = view_2D_frame_type_menu = view_25D_order_menu = nullptr;
  view_3D_projection_menu = view_3D_XYprojection = view_3D_XYprojection_color = nullptr;
  view_label_origin = view_label_X_axis = view_label_Y_axis = view_label_Z_axis = nullptr;
  view_2D_segment_length_slider = view_3D_focal_length_slider = nullptr;
  configure_file_name = nullptr;
  configure_save_button = configure_saverc_button = configure_load_button = nullptr;
  configure_reset_button = configure_dismiss_button = nullptr;
}
