// The configuration: viewer settings that change rarely, with their
// built-in defaults.
#ifndef REDUDUV_MODEL_CONFIGURATION_H
#define REDUDUV_MODEL_CONFIGURATION_H

enum { CONFIG_LABEL_SIZE = 16 };  // at most 15 characters and a NUL

enum {
  FRAME_BOX_LABELS = 0,
  FRAME_BOX = 1,
  FRAME_AXES_LABELS = 2,
  FRAME_AXES = 3,
  FRAME_BOUNDED_AXES_LABELS = 4,
  FRAME_BOUNDED_AXES = 5,
  FRAME_NONE = 6
};

enum { FRAME_TYPE_UP_RIGHT = 0, FRAME_TYPE_DOWN_RIGHT = 1 };
enum { ORDER_TOP_DOWN = 0, ORDER_BOTTOM_UP = 1 };
enum { PROJECTION_ORTHOGRAPHIC = 0, PROJECTION_PERSPECTIVE = 1 };
enum { XY_PROJECTION_NO = 0, XY_PROJECTION_SAME_COLOR = 1, XY_PROJECTION_OTHER_COLOR = 2 };

struct Configuration {
  double version;  // 1.0
  int frame_mode;
  char origin_label[CONFIG_LABEL_SIZE];
  char X_axis_label[CONFIG_LABEL_SIZE];
  char Y_axis_label[CONFIG_LABEL_SIZE];
  char Z_axis_label[CONFIG_LABEL_SIZE];
  double aspect_2D;
  int frame_type_2D;
  double segment_length;
  int order_25D;
  int projection_3D;
  double scale_Y_3D;
  double scale_Z_3D;
  int XYprojection;
  int XYprojection_color;
  int XYprojection_choice;
  double focal_length;
  double pixel_size;
};

extern Configuration configuration;

// Sets every field to its default (pixel_size = 1 / graphic_display_size).
void Reset_Configuration();

// The built-in start-up of a run whose files are all images: each file drawn
// as "Intensity pixel" and y growing downward, so that the picture looks like
// the image. Called after Reset_Configuration when no configuration file is
// used; the records must exist.
void Apply_Image_Start_Up();

// How the first view is fitted to the data when the configuration gave none
// (the type of Set_View_All): aspect ratio 1 after Apply_Image_Start_Up (square
// pixels), else each axis filling the canvas.
int Start_Up_Fit_Type();

#endif
