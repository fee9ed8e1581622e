// The configure window: every user-editable field of the configuration,
// applied and redrawn at once, with saving, loading and resetting. A
// secondary window of the interactive run, built hidden with the main
// window and shown by its "Configure..." button.
#ifndef REDUDUV_WINDOWS_CONFIGURE_WINDOW_H
#define REDUDUV_WINDOWS_CONFIGURE_WINDOW_H

class Fl_Box;
class Fl_Button;
class Fl_Choice;
class Fl_Group;
class Fl_Input;
class Fl_Value_Slider;
class Fl_Widget;
class Fl_Window;

extern Fl_Window *configure_window_frame;
extern Fl_Group *configure_window_panel;

// Section titles.
extern Fl_Box *label_general_view;
extern Fl_Box *label_2D_view;
extern Fl_Box *label_25D_view;
extern Fl_Box *label_3D_view;
extern Fl_Box *label_file_name;

// Controls.
extern Fl_Choice *view_frame_menu;
extern Fl_Input *view_label_origin;
extern Fl_Input *view_label_X_axis;
extern Fl_Input *view_label_Y_axis;
extern Fl_Input *view_label_Z_axis;
extern Fl_Choice *view_2D_frame_type_menu;
extern Fl_Value_Slider *view_2D_segment_length_slider;
extern Fl_Choice *view_25D_order_menu;
extern Fl_Choice *view_3D_projection_menu;
extern Fl_Choice *view_3D_XYprojection;
extern Fl_Choice *view_3D_XYprojection_color;
extern Fl_Value_Slider *view_3D_focal_length_slider;
extern Fl_Input *configure_file_name;
extern Fl_Button *configure_save_button;
extern Fl_Button *configure_saverc_button;
extern Fl_Button *configure_load_button;
extern Fl_Button *configure_reset_button;
extern Fl_Button *configure_dismiss_button;

// Builds the window, hidden, placed over the middle of the main window
// (which must exist and be closed: the window is a top-level window of its
// own). Its items start from the built-in values, as the configuration is
// not yet initialised. Returns 1.
int Create_Configure_Window();

// Sets every control from the configuration record, without running any
// callback and without redrawing the view. Does nothing before the window
// exists.
void Update_Configuration_Window();

// "Configure...": shows the window (raises it when already shown).
void Show_Configure_Window();

// Destroys the window and forgets its items (at the end of the run).
void Destroy_Configure_Window();

// Slider positions of the record's values: the integer part of
// segment_length x 100 and of focal_length x 50, kept within 1..100 so that
// a file's odd value shows as the nearest end of the slider.
int Segment_Length_Position(double segment_length);
int Focal_Length_Position(double focal_length);

// Item callbacks. Choices and sliders receive the item and its new value.
void CB_Configure_Frame(Fl_Widget *item, int value);
void CB_Configure_Frame_Label(Fl_Widget *item);
void CB_Configure_2D_Frame_Type(Fl_Widget *item, int value);
void CB_Configure_Segment_Length(Fl_Widget *item, int value);
void CB_Configure_Order(Fl_Widget *item, int value);
void CB_Configure_Projection(Fl_Widget *item, int value);
void CB_Configure_XYProjection(Fl_Widget *item, int value);
void CB_Configure_XYProjection_Color(Fl_Widget *item, int value);
void CB_Configure_Focal_Length(Fl_Widget *item, int value);
void CB_Configure_Save(Fl_Widget *item);
void CB_Configure_Load(Fl_Widget *item);
void CB_Configure_Window_Reset(Fl_Widget *item);
void CB_Configure_Window_Dismiss(Fl_Widget *item);

#endif
