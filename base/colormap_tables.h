// The colour maps' published tables, one RGB byte triple an entry, from the
// first colour to the last (see tools/make_colormap_tables.py, which writes
// colormap_tables.cpp).
#ifndef REDUDUV_BASE_COLORMAP_TABLES_H
#define REDUDUV_BASE_COLORMAP_TABLES_H

enum { COLORMAP_TABLE_SIZE = 256, TWILIGHT_TABLE_SIZE = 510 };

extern const unsigned char viridis_table[COLORMAP_TABLE_SIZE][3];
extern const unsigned char cividis_table[COLORMAP_TABLE_SIZE][3];
extern const unsigned char magma_table[COLORMAP_TABLE_SIZE][3];
extern const unsigned char inferno_table[COLORMAP_TABLE_SIZE][3];
extern const unsigned char cool_warm_table[COLORMAP_TABLE_SIZE][3];
// Cyclic: its last entry comes just before its first.
extern const unsigned char twilight_table[TWILIGHT_TABLE_SIZE][3];

#endif
