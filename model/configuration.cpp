/*
 * Holds the single configuration record and a private flag that remembers whether the image
 * start-up is in force. A reset fills the record and clears the flag. The image start-up then
 * changes the frame type and the records' methods and sets the flag, which decides the type of the
 * first fit. A reset made afterwards undoes the flag and frame type but leaves the records'
 * methods as they are.
 */
#include "model/configuration.h"

#include <cstring>

#include "base/palette.h"
#include "model/gui_record.h"
#include "model/startup.h"

Configuration configuration;

static int image_start_up = 0;

void Reset_Configuration() {
  // Clearing the whole record first leaves nothing of earlier labels behind
  // their terminators, so a reset record is the same byte for byte every time.
  std::memset(&configuration, 0, sizeof configuration);
  image_start_up = 0;
  configuration.version = 1.0;
  configuration.frame_mode = FRAME_BOX_LABELS;
  std::strcpy(configuration.origin_label, "O");
  std::strcpy(configuration.X_axis_label, "X");
  std::strcpy(configuration.Y_axis_label, "Y");
  std::strcpy(configuration.Z_axis_label, "Z");
  configuration.aspect_2D = 1.0;
  configuration.frame_type_2D = FRAME_TYPE_UP_RIGHT;
  configuration.segment_length = 0.1;
  configuration.order_25D = ORDER_TOP_DOWN;
  configuration.projection_3D = PROJECTION_ORTHOGRAPHIC;
  configuration.scale_Y_3D = 1.0;
  configuration.scale_Z_3D = 1.0;
  configuration.XYprojection = XY_PROJECTION_NO;
  configuration.XYprojection_color = COLOR_BLACK;
  configuration.XYprojection_choice = 0;
  configuration.focal_length = 1.0;
  configuration.pixel_size = 1.0 / graphic_display_size;
}

void Apply_Image_Start_Up() {
  configuration.frame_type_2D = FRAME_TYPE_DOWN_RIGHT;
  for (int i = 0; gui && i < number_of_hqms; i++) {
    gui[i].method_choice = METHOD_INTENSITY_PIXEL;
    // The choice and its table entry change together, so the two cannot disagree.
    gui[i].method = mmi_method_table[METHOD_INTENSITY_PIXEL];
  }
  image_start_up = 1;
}

int Start_Up_Fit_Type() { return image_start_up ? 1 : 2; }
