// What a file's colouring settings mean for the 2.5D renderer: the colouring
// it draws with (the defaults in place of settings that are not valid), the
// limits its values are coloured between, and the palette map it uses.
#ifndef REDUDUV_RENDER_FILE_COLOR_SCALE_H
#define REDUDUV_RENDER_FILE_COLOR_SCALE_H

#include "model/gui_record.h"
#include "render/color_scale.h"

// The record's colouring when valid, otherwise the defaults: a record from
// anywhere (a damaged block, a test) must not make the renderer misbehave.
FileColoring Drawn_Coloring(const GuiRecord *r);

bool Is_Intensity_Method(int method);
bool Is_Orientation_Method(int method);

// The palette map the file's elements are drawn with in the 2.5D view
// (PaletteMap), or -1 when they take the file's colour.
int File_Palette_Map(const GuiRecord *r);

// The limits of the file's values: those File_Value_Limits gives, the
// automatic ones computed from the finite Z values instead (once per fetch;
// the Z range when no value is finite).
void File_Limits(const GuiRecord *r, const FileColoring &coloring, double *low, double *high);

// The scale of the file's intensities with the levels its map has now.
void File_Color_Scale(const GuiRecord *r, ColorScale *scale);

#endif
