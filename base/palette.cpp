/*
 * Builds the picture palette in RGB and decides how many entries of each colour map may be used
 * when colour cells are scarce. Fill_Color_Table has to run first, because RGB and map_levels
 * start as zeros, and a cell limit has to be set after it, because it clears ramp_cells and
 * maps_in_use. Compute_Levels derives map_levels from those two and num_of_grays; Map_Level_Index
 * turns a level into a palette index, and Nearest_Level_Index snaps an index to a current level.
 */
#include "base/palette.h"

#include <algorithm>
#include <cmath>

#include "base/colormap_tables.h"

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

namespace {

int ramp_cells = 0;  // 0: every map has all its entries
unsigned maps_in_use = 0;
int map_levels[PALETTE_MAPS];
void (*levels_listener)() = nullptr;

// The entries of each map: its table's length in the palette.
int Map_Entries(int map) { return map == PALETTE_GREY ? num_of_grays : MAP_ENTRIES; }

int Map_Base(int map) {
  return map == PALETTE_GREY ? GRAY_BASE : MAP_BASE + (map - 1) * MAP_ENTRIES;
}

bool Is_Cyclic(int map) { return map == PALETTE_TWILIGHT; }

// Splits ramp_cells among the maps in use. With 249 cells, grey and two others get 249 / 3 = 83
// each; two maps without grey get (249 - 1) / 2 = 124 each and grey keeps 1.
void Compute_Levels() {
  for (int m = 0; m < PALETTE_MAPS; m++) map_levels[m] = Map_Entries(m);
  if (ramp_cells <= 0) return;
  const bool grey = maps_in_use & (1u << PALETTE_GREY);
  int others = 0;
  for (int m = 1; m < PALETTE_MAPS; m++) others += (maps_in_use >> m) & 1u;
  if (others == 0) {
    map_levels[PALETTE_GREY] = std::min(num_of_grays, ramp_cells);
    for (int m = 1; m < PALETTE_MAPS; m++) map_levels[m] = 1;
    return;
  }
  // Black keeps its cell even when no file draws greys.
  const int share = grey ? ramp_cells / (others + 1) : (ramp_cells - 1) / others;
  map_levels[PALETTE_GREY] = grey ? std::min(share, num_of_grays) : 1;
  for (int m = 1; m < PALETTE_MAPS; m++)
    map_levels[m] =
        (maps_in_use >> m) & 1u ? std::clamp(share, 1, static_cast<int>(MAP_ENTRIES)) : 1;
}

// The table entry of a level: levels spread evenly from the first entry to
// the last (a cyclic map: around the circle).
int Level_Entry(int map, int level, int levels) {
  const int entries = Map_Entries(map);
  if (levels <= 1) return 0;
  // A circle is divided by levels, not levels - 1, so the last level does not crowd the first: 4
  // levels give entries 0, 64, 128 and 192.
  if (Is_Cyclic(map))
    return static_cast<int>((static_cast<long>(level) * entries + levels / 2) / levels);
  // Adding half the divisor rounds to the nearest entry: with 83 levels of 256 entries, level 41
  // gives 10496 / 82 = 128.
  return static_cast<int>((static_cast<long>(level) * (entries - 1) + (levels - 1) / 2) /
                          (levels - 1));
}

void Fill_Map(int map, const unsigned char (*table)[3], int table_size) {
  for (int e = 0; e < MAP_ENTRIES; e++) {
    // Resamples the table to 256 entries; e is below MAP_ENTRIES, so the row stays below
    // table_size.
    const int from = static_cast<int>(static_cast<long>(e) * table_size / MAP_ENTRIES);
    for (int k = 0; k < 3; k++) RGB[Map_Base(map) + e][k] = table[from][k];
  }
}

}  // namespace

void Fill_Color_Table() {
  static const unsigned char named[GRAY_BASE][3] = {{255, 255, 255}, {255, 0, 0},   {0, 255, 0},
                                                    {0, 0, 255},     {255, 255, 0}, {255, 0, 255},
                                                    {0, 255, 255}};
  num_of_grays = MAX_GRAYS;
  num_of_colors = num_of_grays + GRAY_BASE;
  for (int c = 0; c < GRAY_BASE; c++)
    for (int k = 0; k < 3; k++) RGB[c][k] = named[c][k];
  for (int i = 0; i < MAX_GRAYS; i++) {
    // Truncates, so i = 255 gives 254 and the ramp stops short of COLOR_WHITE.
    int g = static_cast<int>(i * 255.0 / 256.0);
    if (g > 255) g = 255;
    RGB[GRAY_BASE + i][0] = RGB[GRAY_BASE + i][1] = RGB[GRAY_BASE + i][2] =
        static_cast<unsigned char>(g);
  }
  Fill_Map(PALETTE_VIRIDIS, viridis_table, COLORMAP_TABLE_SIZE);
  Fill_Map(PALETTE_CIVIDIS, cividis_table, COLORMAP_TABLE_SIZE);
  Fill_Map(PALETTE_MAGMA, magma_table, COLORMAP_TABLE_SIZE);
  Fill_Map(PALETTE_INFERNO, inferno_table, COLORMAP_TABLE_SIZE);
  Fill_Map(PALETTE_COOL_WARM, cool_warm_table, COLORMAP_TABLE_SIZE);
  Fill_Map(PALETTE_TWILIGHT, twilight_table, TWILIGHT_TABLE_SIZE);
  ramp_cells = 0;
  maps_in_use = 0;
  Compute_Levels();
}

bool Is_Valid_Color_Index(int c) { return c >= 0 && c < num_of_colors; }

int Gray_Index(double t) {
  // An undefined intensity (empty range: 0/0) or one outside [0, 1] still
  // lands on the ramp.
  if (!(t >= 0.0)) t = 0.0;
  if (t > 1.0) t = 1.0;
  return GRAY_BASE + static_cast<int>(t * (num_of_grays - 1));
}

void Limit_Palette_Cells(int cells) {
  ramp_cells = cells > 0 ? cells : 0;
  Compute_Levels();
}

int Palette_Ramp_Cells() { return ramp_cells; }

bool Use_Palette_Maps(unsigned maps) {
  maps &= (1u << PALETTE_MAPS) - 1;
  int before[PALETTE_MAPS];
  std::copy(map_levels, map_levels + PALETTE_MAPS, before);
  maps_in_use = maps;
  Compute_Levels();
  // Compares the levels, not the bits: without a cell limit a new choice of maps alone changes
  // nothing, so the listener is not called, though maps_in_use is stored.
  if (std::equal(map_levels, map_levels + PALETTE_MAPS, before)) return false;
  if (levels_listener) levels_listener();
  return true;
}

unsigned Palette_Maps_In_Use() { return maps_in_use; }

void On_Palette_Levels_Changed(void (*listener)()) { levels_listener = listener; }

int Map_Levels(int map) {
  if (map < 0 || map >= PALETTE_MAPS) return 1;
  // num_of_grays may have changed since the levels were computed.
  if (map == PALETTE_GREY) return std::min(map_levels[map], num_of_grays);
  return map_levels[map];
}

int Map_Level_Index(int map, int level) {
  if (map < 0 || map >= PALETTE_MAPS) return COLOR_BLACK;
  const int levels = Map_Levels(map);
  level = std::clamp(level, 0, levels - 1);
  return Map_Base(map) + Level_Entry(map, level, levels);
}

int Map_Of_Index(int c) {
  if (c < GRAY_BASE || c >= RGB_ENTRIES) return -1;
  if (c < MAP_BASE) return PALETTE_GREY;
  // Index 519 gives 1 + (519 - 263) / 256 = 2, PALETTE_CIVIDIS.
  return 1 + (c - MAP_BASE) / MAP_ENTRIES;
}

int Nearest_Level_Index(int c) {
  const int map = Map_Of_Index(c);
  if (map < 0) return c;
  // Greys beyond num_of_grays still have an index; they count as the last usable grey.
  const int entry = std::min(c - Map_Base(map), Map_Entries(map) - 1);
  const int levels = Map_Levels(map), entries = Map_Entries(map);
  if (levels <= 1) return Map_Base(map);
  // Inverse of Level_Entry, rounded the same way. On the circle the remainder wraps the top end to
  // level 0: with 4 levels, entry 230 gives (920 + 128) / 256 = 4, which becomes 0.
  long level;
  if (Is_Cyclic(map))
    level = (static_cast<long>(entry) * levels + entries / 2) / entries % levels;
  else
    level = (static_cast<long>(entry) * (levels - 1) + (entries - 1) / 2) / (entries - 1);
  return Map_Level_Index(map, static_cast<int>(level));
}

bool Is_Map_Level_Index(int c) {
  if (c < 0 || c >= RGB_ENTRIES) return false;
  // With few cells a map that is not in use has none.
  const int map = Map_Of_Index(c);
  // An unused map still counts one level in map_levels, so its first entry would pass the test
  // below.
  if (ramp_cells > 0 && map > PALETTE_GREY && !(maps_in_use & 1u << map)) return false;
  return Nearest_Level_Index(c) == c;
}
