// Colour bars: for each shown file of the 2.5D view that is coloured by a
// map (an intensity method, or an orientation method coloured by angle) and
// asks for a bar, a small block inside the canvas's chosen corner with the
// file's name, the map from its low to its high limit, and those two values
// (for angles 0 and 180 or 360 degrees). Bars of one corner stack away from
// it in file order, the first nearest the corner. Drawn on the view's
// surface, over the data, so every document has them too.
#ifndef REDUDUV_RENDER_COLOR_BAR_H
#define REDUDUV_RENDER_COLOR_BAR_H

enum {
  COLOR_BAR_WIDTH = 140,
  COLOR_BAR_HEIGHT = 44,
  COLOR_BAR_MARGIN = 6,  // from the canvas's edges
  COLOR_BAR_GAP = 4      // between stacked bars
};

#include "render/surface.h"

void Draw_Color_Bars(Surface &surface);

#endif
