// The palette of every picture: seven named colours, a ramp of grey levels
// and the colour maps' tables after it, addressed by colour index; and the
// choice tables that turn a position in a per-file or configure-window
// choice into a stored value.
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
};

// The maps a value or an angle can be coloured with. Grey is the ramp above;
// each other map has MAP_ENTRIES palette entries of its own, after the ramp.
// The first six are the files' colour maps in the order of their choice.
enum PaletteMap {
  PALETTE_GREY = 0,
  PALETTE_VIRIDIS,
  PALETTE_CIVIDIS,
  PALETTE_MAGMA,
  PALETTE_INFERNO,
  PALETTE_COOL_WARM,
  PALETTE_TWILIGHT,  // cyclic: for angles
  PALETTE_MAPS
};

enum {
  MAP_ENTRIES = 256,
  MAP_BASE = GRAY_BASE + MAX_GRAYS,  // 263: the first entry of the first map after grey
  RGB_ENTRIES = MAP_BASE + (PALETTE_MAPS - 1) * MAP_ENTRIES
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

// Fills RGB (all entries) and sets num_of_grays to 256; every map has all
// its levels again.
void Fill_Color_Table();

// True when c names an entry of the colour map in use: the named colours
// and the greys, which a file's colour may be.
bool Is_Valid_Color_Index(int c);

// Grey index of intensity t in [0, 1] with the current number of grey levels.
int Gray_Index(double t);

// Levels of the maps. Without a limit on colour cells every map has all its
// entries (grey num_of_grays). A screen of few colour cells (8-bit
// PseudoColor) shares its ramp_cells (the 249 cells of the greys) out among
// the maps in use: with grey alone nothing changes; with k maps each has
// ramp_cells / k levels; and when grey is not among them its black keeps one
// cell (frames, labels) and the maps share the rest. A map's levels are then
// evenly spread entries of its table, so the document names exactly the
// colour the canvas shows.
void Limit_Palette_Cells(int ramp_cells);  // 0: no limit (the default)
int Palette_Ramp_Cells();                  // 0 when unlimited
// Declares the maps the next picture uses, a bit (1 << map) each; grey may
// be left out. Returns true when the levels changed, and then tells the
// listener (which re-stores the colour cells).
bool Use_Palette_Maps(unsigned maps);
unsigned Palette_Maps_In_Use();
void On_Palette_Levels_Changed(void (*listener)());

int Map_Levels(int map);
// The palette index of level 0 .. Map_Levels(map) - 1 of map; levels beyond
// either end take the end's.
int Map_Level_Index(int map, int level);
// Whether palette index c is one of its map's current levels (on screens of
// few cells only those of the maps in use have cells); the named colours
// always are.
bool Is_Map_Level_Index(int c);
// The map (PaletteMap) that palette index c belongs to, -1 for a named colour
// or an index outside the palette.
int Map_Of_Index(int c);
// Palette index of the map entry nearest to index c that is a current level
// (c itself when it is one); c unchanged when it is a named colour.
int Nearest_Level_Index(int c);

#endif
