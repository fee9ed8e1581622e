#include "render/color_bar.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/palette.h"
#include "model/gui_record.h"
#include "model/startup.h"
#include "render/color_scale.h"
#include "render/file_color_scale.h"
#include "render/surface.h"

namespace {

// The value the share s of the way from low to high, also where high - low
// overflows (limits near the ends of the doubles).
double Between(double low, double high, double s) {
  if (std::isfinite(high - low)) return low + (high - low) * s;
  return low * (1.0 - s) + high * s;
}

// Inside a bar: the strip of colours and the text around it. The canvas's
// font is about 6 pixels a character.
enum {
  PAD = 4,
  STRIP_TOP = 16,
  STRIP_HEIGHT = 10,
  STRIP_WIDTH = COLOR_BAR_WIDTH - 2 * PAD,
  NAME_BASELINE = 12,
  VALUES_BASELINE = 39,
  CHAR_WIDTH = 6,
  MAX_CHARS = STRIP_WIDTH / CHAR_WIDTH
};

// The file's name without its folders, cut to fit the bar.
void Bar_Name(int file, char *text, size_t size) {
  const char *name = in_file && in_file[file] ? in_file[file] : "standard input";
  const char *slash = std::strrchr(name, '/');
  if (slash && slash[1]) name = slash + 1;
  std::snprintf(text, size, "%.*s", static_cast<int>(MAX_CHARS), name);
}

void Draw_Bar(Surface &surface, int file, int x, int y) {
  const GuiRecord *r = &gui[file];
  const FileColoring coloring = Drawn_Coloring(r);
  const bool by_angle = !Is_Intensity_Method(r->method);

  surface.Color_Box(COLOR_WHITE, x, y, COLOR_BAR_WIDTH, COLOR_BAR_HEIGHT);

  static ColorScale scale;
  double low = 0.0, high = 0.0;
  if (by_angle) {
    high = coloring.angle_coloring == ANGLE_COLOR_AXIAL ? 180.0 : 360.0;
  } else {
    File_Color_Scale(r, &scale);
    low = scale.low();
    high = scale.high();
  }
  // Column k shows the colour of the value k / (width - 1) of the way from
  // low to high (of the angle k / width of the way round).
  const int strip_x = x + PAD, strip_y = y + STRIP_TOP;
  for (int k = 0; k < STRIP_WIDTH; k++) {
    const int c = by_angle
                      ? Angle_Color_Index(high * k / STRIP_WIDTH,
                                          coloring.angle_coloring == ANGLE_COLOR_AXIAL)
                      : scale.Index(Between(low, high, static_cast<double>(k) / (STRIP_WIDTH - 1)));
    surface.Color_Box(c, strip_x + k, strip_y, 1, STRIP_HEIGHT);
  }

  const CanvasSegment outline[4] = {
      {int16_t(strip_x - 1), int16_t(strip_y - 1), int16_t(strip_x + STRIP_WIDTH),
       int16_t(strip_y - 1)},
      {int16_t(strip_x + STRIP_WIDTH), int16_t(strip_y - 1), int16_t(strip_x + STRIP_WIDTH),
       int16_t(strip_y + STRIP_HEIGHT)},
      {int16_t(strip_x + STRIP_WIDTH), int16_t(strip_y + STRIP_HEIGHT), int16_t(strip_x - 1),
       int16_t(strip_y + STRIP_HEIGHT)},
      {int16_t(strip_x - 1), int16_t(strip_y + STRIP_HEIGHT), int16_t(strip_x - 1),
       int16_t(strip_y - 1)}};
  surface.Color(COLOR_BLACK);
  surface.Segments(outline, 4, 1);

  char text[64];
  Bar_Name(file, text, sizeof text);
  surface.Text(x + PAD, y + NAME_BASELINE, text);
  std::snprintf(text, sizeof text, "%.4g", low);
  surface.Text(strip_x, y + VALUES_BASELINE, text);
  std::snprintf(text, sizeof text, "%.4g", high);
  const int width = static_cast<int>(std::strlen(text)) * CHAR_WIDTH;
  surface.Text(strip_x + STRIP_WIDTH - width, y + VALUES_BASELINE, text);
}

}  // namespace

void Draw_Color_Bars(Surface &surface) {
  if (!gui) return;
  const int S = graphic_display_size;
  int stacked[COLORBAR_BOTTOM_RIGHT + 1] = {0, 0, 0, 0, 0};  // bars so far in each corner
  for (int i = 0; i < number_of_hqms; i++) {
    const GuiRecord *r = &gui[i];
    const int corner = Drawn_Coloring(r).colorbar;
    if (!r->show || corner == COLORBAR_OFF || File_Palette_Map(r) < 0) continue;
    const bool left = corner == COLORBAR_TOP_LEFT || corner == COLORBAR_BOTTOM_LEFT;
    const bool top = corner == COLORBAR_TOP_LEFT || corner == COLORBAR_TOP_RIGHT;
    const int offset = stacked[corner]++ * (COLOR_BAR_HEIGHT + COLOR_BAR_GAP);
    const int x = left ? COLOR_BAR_MARGIN : S - COLOR_BAR_MARGIN - COLOR_BAR_WIDTH;
    const int y =
        top ? COLOR_BAR_MARGIN + offset : S - COLOR_BAR_MARGIN - COLOR_BAR_HEIGHT - offset;
    Draw_Bar(surface, i, x, y);
  }
}
