// The palette of every picture: seven named colours and a ramp of grey
// levels, addressed by colour index; and the choice tables that turn a
// position in a per-file or configure-window choice into a stored value.
#ifndef REDUDUV_BASE_PALETTE_H
#define REDUDUV_BASE_PALETTE_H

enum {
  COLOR_WHITE = 0,
  COLOR_RED = 1,
  COLOR_GREEN = 2,
  COLOR_BLUE = 3,
  COLOR_YELLOW = 4,
  COLOR_PURPLE = 5,
  COLOR_CYAN = 6,
  COLOR_BLACK = 7,  // grey level 0: frames and labels
  GRAY_BASE = 7,    // index of grey level 0
  MAX_GRAYS = 256,
  RGB_ENTRIES = GRAY_BASE + MAX_GRAYS  // 263
};

extern unsigned char RGB[RGB_ENTRIES][3];
extern int num_of_grays;   // 256; 249 on screens of 8 bits or less
extern int num_of_colors;  // num_of_grays + 7

// Position -> value tables, each ended by -1.
extern const int mmi_color_table[9];   // "Black" 7, "Red" 1, ... "White" 0
extern const int mmi_method_table[7];  // "Point" 0 ... "Orientation arrow" 5
extern const char *const mmi_color_labels[8];
extern const char *const mmi_method_labels[6];
enum { COLOR_CHOICES = 8, METHOD_CHOICES = 6 };

// Fills RGB (all 263 entries) and sets num_of_grays to 256.
void Fill_Color_Table();

// True when c names an entry of the colour map in use.
bool Is_Valid_Color_Index(int c);

// Grey index of intensity t in [0, 1] with the current number of grey levels.
int Gray_Index(double t);

#endif
