// What the configure window's items do: each change goes straight into the
// configuration record and the view is redrawn; saving, loading, resetting;
// and the refresh of the items from the record.
#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Value_Slider.H>
#include <FL/Fl_Window.H>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/log.h"
#include "base/palette.h"
#include "model/config_file.h"
#include "model/configuration.h"
#include "model/gui_record.h"
#include "model/view.h"
#include "windows/configure_window.h"
#include "windows/control_panel.h"
#include "windows/selection_panel.h"
#include "windows/update_display.h"

namespace {

const char kDefaultConfigName[] = ".vozaderaz";

bool In_Range(int value, int low, int high) { return value >= low && value <= high; }

// The integer part of value x scale, within the sliders' 1..100. A value
// outside (a file may hold any positive length) shows as the nearest end;
// the record keeps it until the slider is moved.
int Slider_Position(double value, double scale) {
  const double position = value * scale;
  if (!(position >= 1.0)) return 1;  // also NaN
  if (position >= 100.0) return 100;
  return static_cast<int>(position);
}

// Formats one line into log_msg; a name too long for the buffer is cut but
// the line keeps its line feed.
void Log_With_Name(const char *format, const char *name) {
  const int length = std::snprintf(log_msg, LOG_MSG_SIZE, format, name);
  if (length >= LOG_MSG_SIZE) log_msg[LOG_MSG_SIZE - 2] = '\n';
  LogMessage(log_msg);
}

void Copy_Label(char *label, const char *text) {
  std::snprintf(label, CONFIG_LABEL_SIZE, "%s", text ? text : "");
}

void Set_Choice(Fl_Choice *choice, int value) {
  // FLTK ignores a position outside the menu and keeps the old one.
  if (choice) choice->value(value);
}

void Set_Slider(Fl_Value_Slider *slider, int position) {
  if (slider) slider->value(position);
}

void Set_Field(Fl_Input *field, const char *text) {
  if (field) field->value(text);
}

}  // namespace

int Segment_Length_Position(double segment_length) {
  return Slider_Position(segment_length, 100.0);
}

int Focal_Length_Position(double focal_length) { return Slider_Position(focal_length, 50.0); }

void Update_Configuration_Window() {
  if (!configure_window_frame) return;
  const Configuration &c = configuration;
  Set_Choice(view_frame_menu, c.frame_mode);
  Set_Field(view_label_origin, c.origin_label);
  Set_Field(view_label_X_axis, c.X_axis_label);
  Set_Field(view_label_Y_axis, c.Y_axis_label);
  Set_Field(view_label_Z_axis, c.Z_axis_label);
  Set_Choice(view_2D_frame_type_menu, c.frame_type_2D);
  Set_Slider(view_2D_segment_length_slider, Segment_Length_Position(c.segment_length));
  Set_Choice(view_25D_order_menu, c.order_25D);
  Set_Choice(view_3D_projection_menu, c.projection_3D);
  Set_Choice(view_3D_XYprojection, c.XYprojection);
  if (c.XYprojection == XY_PROJECTION_OTHER_COLOR)
    view_3D_XYprojection_color->activate();
  else
    view_3D_XYprojection_color->deactivate();
  Set_Choice(view_3D_XYprojection_color, c.XYprojection_choice);
  Set_Slider(view_3D_focal_length_slider, Focal_Length_Position(c.focal_length));
}

void CB_Configure_Frame(Fl_Widget *, int value) {
  if (In_Range(value, FRAME_BOX_LABELS, FRAME_NONE)) configuration.frame_mode = value;
  Update_Display();
}

void CB_Configure_Frame_Label(Fl_Widget *item) {
  char *label = nullptr;
  if (item == view_label_origin)
    label = configuration.origin_label;
  else if (item == view_label_X_axis)
    label = configuration.X_axis_label;
  else if (item == view_label_Y_axis)
    label = configuration.Y_axis_label;
  else if (item == view_label_Z_axis)
    label = configuration.Z_axis_label;
  if (label) Copy_Label(label, static_cast<Fl_Input *>(item)->value());
  Update_Display();
}

void CB_Configure_2D_Frame_Type(Fl_Widget *, int value) {
  if (In_Range(value, FRAME_TYPE_UP_RIGHT, FRAME_TYPE_DOWN_RIGHT))
    configuration.frame_type_2D = value;
  Update_Display();
}

void CB_Configure_Segment_Length(Fl_Widget *, int value) {
  if (In_Range(value, 1, 100)) configuration.segment_length = value / 100.0;
  Update_Display();
}

void CB_Configure_Order(Fl_Widget *, int value) {
  if (In_Range(value, ORDER_TOP_DOWN, ORDER_BOTTOM_UP)) configuration.order_25D = value;
  Update_Display();
}

void CB_Configure_Projection(Fl_Widget *, int value) {
  if (In_Range(value, PROJECTION_ORTHOGRAPHIC, PROJECTION_PERSPECTIVE))
    configuration.projection_3D = value;
  Update_Display();
}

// The colour choice keeps its value while greyed: choosing "Other color"
// again brings back the colour chosen before.
void CB_Configure_XYProjection(Fl_Widget *, int value) {
  if (In_Range(value, XY_PROJECTION_NO, XY_PROJECTION_OTHER_COLOR)) {
    configuration.XYprojection = value;
    if (value == XY_PROJECTION_OTHER_COLOR)
      view_3D_XYprojection_color->activate();
    else
      view_3D_XYprojection_color->deactivate();
  }
  Update_Display();
}

void CB_Configure_XYProjection_Color(Fl_Widget *, int value) {
  if (In_Range(value, 0, COLOR_CHOICES - 1)) {
    configuration.XYprojection_choice = value;
    configuration.XYprojection_color = mmi_color_table[value];
  }
  Update_Display();
}

void CB_Configure_Focal_Length(Fl_Widget *, int value) {
  if (In_Range(value, 1, 100)) {
    configuration.focal_length = value / 50.0;
    Update_Camera3D_Parameters();  // the image plane moves with the focal length
  }
  Update_Display();
}

void CB_Configure_Save(Fl_Widget *item) {
  const char *target =
      item == configure_saverc_button ? kDefaultConfigName : configure_file_name->value();
  switch (Write_Configuration_To_File(target)) {
    case CONFIG_WRITE_OPEN_FAILED:
      Log_With_Name("ERROR: failed writing configuration to file %s\n", target);
      break;
    case CONFIG_WRITE_SHORT:
      Log_With_Name("Warning: Only part of the configuration was written to file %s\n", target);
      break;
    case CONFIG_WRITE_OK:
      Log_With_Name("configuration written successfully to file %s\n", target);
      break;
  }
}

// Whatever the outcome, everything that shows the state is brought up to
// date: a failed read may still have taken the blocks before the failure.
void CB_Configure_Load(Fl_Widget *) {
  const char *name = configure_file_name->value();
  const int result = Read_Configuration_From_File(name);
  Configuration_Read_Error(result, name, log_msg);
  LogMessage(log_msg);
  if (Configuration_Coloring_Warning(name, log_msg)) LogMessage(log_msg);
  Update_Configuration_Window();
  Refresh_Selection_Panel();
  Set_View_Mode_Choice(view.mode);
  Fetch_Points_To_Display();
  Update_Display();
}

void CB_Configure_Window_Reset(Fl_Widget *) {
  Reset_Configuration();
  Update_Configuration_Window();
  Update_Display();
}

void CB_Configure_Window_Dismiss(Fl_Widget *) { configure_window_frame->hide(); }
