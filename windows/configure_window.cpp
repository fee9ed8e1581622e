// Construction of the configure window: its items, rows and placement.
#include "windows/configure_window.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Value_Slider.H>
#include <FL/Fl_Window.H>

#include <cmath>

#include "base/palette.h"
#include "model/startup.h"
#include "windows/main_window.h"
#include "windows/secondary_window.h"
#include "windows/window_layout.h"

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

constexpr int kIndent = 10;  // an indented item's left edge past its title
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

// A section's title, in bold, first on its row.
Fl_Box *Add_Title(ItemRows &rows, const char *text) {
  return Add_Message(rows, text, FL_HELVETICA_BOLD);
}

// A label field notifies only when the entry ends with Return or Tab; a
// click elsewhere leaves the label as it was.
Fl_Input *Add_Label_Field(ItemRows &rows, const char *label, const char *text) {
  return Add_Entry_Field(rows, label, text, kLabelChars, kLabelChars,
                         Item_Callback<CB_Configure_Frame_Label>);
}

// A slider of positions 1 to 100, its value shown left of a bar 100 pixels
// wide.
Fl_Value_Slider *Add_Position_Slider(ItemRows &rows, const char *label, int value,
                                     Fl_Callback *callback) {
  return Add_Slider(rows, label, kSliderValueWidth + kSliderBarWidth, 1, 100, value, callback);
}

// Starts the row of an indented item.
void New_Indented_Row(ItemRows &rows, int indent_x) {
  rows.New_Row();
  rows.Skip_To(indent_x);
}

// Rows 1 to 5: frame mode and the four label fields.
void Create_General_Rows(ItemRows &rows) {
  label_general_view = Add_Title(rows, "General Viewing options:");
  view_frame_menu =
      Add_Choice(rows, "Frame mode", kFrameModes, 0, Choice_Callback<CB_Configure_Frame>);
  const int x = Right(label_general_view) + kIndent;
  New_Indented_Row(rows, x);
  view_label_origin = Add_Label_Field(rows, "Origin label", "O");
  New_Indented_Row(rows, x);
  view_label_X_axis = Add_Label_Field(rows, "X axis label", "X");
  New_Indented_Row(rows, x);
  view_label_Y_axis = Add_Label_Field(rows, "Y axis label", "Y");
  New_Indented_Row(rows, x);
  view_label_Z_axis = Add_Label_Field(rows, "Z axis label", "Z");
  rows.New_Row();
}

// Rows 6 and 7: 2D frame type and the 2.5D segment length.
void Create_2D_Rows(ItemRows &rows) {
  label_2D_view = Add_Title(rows, "2D visualization options:");
  view_2D_frame_type_menu = Add_Choice(rows, "2D Frame Type", kFrameTypes, 0,
                                       Choice_Callback<CB_Configure_2D_Frame_Type>);
  New_Indented_Row(rows, Right(label_2D_view) + kIndent);
  view_2D_segment_length_slider = Add_Position_Slider(rows, "Segment length:", 10,
                                                      Slider_Callback<CB_Configure_Segment_Length>);
  rows.New_Row();
}

// Row 8: the 2.5D drawing order.
void Create_25D_Row(ItemRows &rows) {
  label_25D_view = Add_Title(rows, "2.5D visualization options:");
  view_25D_order_menu =
      Add_Choice(rows, "2.5D rendering order", kOrders, 0, Choice_Callback<CB_Configure_Order>);
  rows.New_Row();
}

// Rows 9 to 11: projection, XY projection with its colour, focal length.
void Create_3D_Rows(ItemRows &rows) {
  label_3D_view = Add_Title(rows, "3D visualization options:");
  view_3D_projection_menu =
      Add_Choice(rows, "Projection:", kProjections, 0, Choice_Callback<CB_Configure_Projection>);
  const int x = Right(label_3D_view) + kIndent;
  New_Indented_Row(rows, x);
  view_3D_XYprojection = Add_Choice(rows, "Show XY projection:", kXYProjections, 0,
                                    Choice_Callback<CB_Configure_XYProjection>);
  view_3D_XYprojection_color = Add_Choice(rows, nullptr, mmi_color_labels, 0,
                                          Choice_Callback<CB_Configure_XYProjection_Color>);
  view_3D_XYprojection_color->deactivate();  // only "Other color" uses it
  New_Indented_Row(rows, x);
  view_3D_focal_length_slider = Add_Position_Slider(rows, "Camera focal length:", 50,
                                                    Slider_Callback<CB_Configure_Focal_Length>);
  rows.New_Row();
}

// Row 12: the file name that the save and load buttons use; nothing happens
// when it is edited.
void Create_File_Name_Row(ItemRows &rows) {
  label_file_name = Add_Title(rows, "Configuration file name:");
  configure_file_name =
      Add_Text_Field(rows, nullptr, initial_cnf_file, kFileNameChars, kFileNameMax);
  rows.New_Row();
}

// Row 13: the buttons, a little apart from the items above.
void Create_Button_Row(ItemRows &rows) {
  rows.y += kButtonDrop;
  configure_save_button =
      Add_Button(rows, "Save configuration to file", Item_Callback<CB_Configure_Save>);
  configure_saverc_button =
      Add_Button(rows, "Save to .vozaderaz", Item_Callback<CB_Configure_Save>);
  configure_load_button = Add_Button(rows, "Load  configuration", Item_Callback<CB_Configure_Load>);
  configure_reset_button =
      Add_Button(rows, "Reset values", Item_Callback<CB_Configure_Window_Reset>);
  configure_dismiss_button =
      Add_Button(rows, "Dismiss", Item_Callback<CB_Configure_Window_Dismiss>);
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
  ItemRows rows(kMargin, kMargin);
  Create_General_Rows(rows);
  Create_2D_Rows(rows);
  Create_25D_Row(rows);
  Create_3D_Rows(rows);
  Create_File_Name_Row(rows);
  Create_Button_Row(rows);
  configure_window_panel->end();
  configure_window_frame->end();
  Fit_To_Items(configure_window_frame, configure_window_panel, kMargin);
  Place_Frame();
  configure_window_frame->xclass("reduduv");
  return 1;
}

void Show_Configure_Window() { Show_Secondary_Window(configure_window_frame); }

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
