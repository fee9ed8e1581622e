#include "config/configuration.h"

#include <cstring>

#include "app/globals.h"
#include "base/palette.h"

Configuration configuration;

void Reset_Configuration() {
  // Clearing the whole record first leaves nothing of earlier labels behind
  // their terminators, so a reset record is the same byte for byte every time.
  std::memset(&configuration, 0, sizeof configuration);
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
