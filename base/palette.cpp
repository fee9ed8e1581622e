#include "base/palette.h"

#include <cmath>

unsigned char RGB[RGB_ENTRIES][3];
int num_of_grays = MAX_GRAYS;
int num_of_colors = MAX_GRAYS + GRAY_BASE;

const int mmi_color_table[9] = {7, 1, 2, 3, 4, 5, 6, 0, -1};
const int mmi_method_table[7] = {0, 1, 2, 3, 4, 5, -1};
const char *const mmi_color_labels[8] = {"Black",  "Red",    "Green", "Blue",
                                         "Yellow", "Purple", "Cyan",  "White"};
const char *const mmi_method_labels[6] = {
    "Point",          "Intensity point",     "Intensity pixel",
    "Intensity disk", "Orientation segment", "Orientation arrow"};

void Fill_Color_Table() {
  static const unsigned char named[GRAY_BASE][3] = {{255, 255, 255}, {255, 0, 0},   {0, 255, 0},
                                                    {0, 0, 255},     {255, 255, 0}, {255, 0, 255},
                                                    {0, 255, 255}};
  num_of_grays = MAX_GRAYS;
  num_of_colors = num_of_grays + GRAY_BASE;
  for (int c = 0; c < GRAY_BASE; c++)
    for (int k = 0; k < 3; k++) RGB[c][k] = named[c][k];
  for (int i = 0; i < MAX_GRAYS; i++) {
    int g = static_cast<int>(i * 255.0 / 256.0);
    if (g > 255) g = 255;
    RGB[GRAY_BASE + i][0] = RGB[GRAY_BASE + i][1] = RGB[GRAY_BASE + i][2] =
        static_cast<unsigned char>(g);
  }
}

bool Is_Valid_Color_Index(int c) { return c >= 0 && c < num_of_colors; }

int Gray_Index(double t) {
  // An undefined intensity (empty range: 0/0) or one outside [0, 1] still
  // lands on the ramp.
  if (!(t >= 0.0)) t = 0.0;
  if (t > 1.0) t = 1.0;
  return GRAY_BASE + static_cast<int>(t * (num_of_grays - 1));
}
