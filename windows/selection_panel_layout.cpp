// Placement of the selection panel's items: five columns under their titles
// with equal horizontal gaps, one row per file and per axis with a vertical
// gap of at most 5 pixels; a file's colouring items on its file row.
#include <FL/Fl_Box.H>
#include <FL/Fl_Widget.H>

#include <algorithm>
#include <cstdio>

#include "model/gui_record.h"
#include "model/startup.h"
#include "windows/selection_panel.h"
#include "windows/selection_panel_coloring.h"
#include "windows/selection_panel_origin.h"

namespace {

const char *const kSqueezeError = "REDUDUV error: can't squeeze all GUI elementsinto display.\n";

// The largest -d: window coordinates are 16-bit.
constexpr long long kLargestSize = 32767;

int Width(const Fl_Widget *item) { return item ? item->w() : 0; }
int Height(const Fl_Widget *item) { return item ? item->h() : 0; }

// Moves items to positions given relative to the panel.
struct Placer {
  Panel_Origin origin;
  void operator()(Fl_Widget *item, int x, int y) const { Move(item, x, y); }
  void Move(Fl_Widget *item, int x, int y) const {
    if (item) item->position(origin.x + x, origin.y + y);
  }
};

// The items whose first axis row stands for every row: all method and
// colour choices, check boxes and messages of a kind share their height and
// the choices their width. The first file's unless it has no axes.
const FileItems *First_Row_Items() {
  for (const FileItems &items : selection_items)
    if (!items.axis_name_items.empty()) return &items;
  return nullptr;
}

int Name_Column_Width() {
  int N = 0;
  for (const FileItems &items : selection_items) {
    N = std::max(N, Width(items.name_item));
    for (const Fl_Widget *name : items.axis_name_items) N = std::max(N, Width(name));
  }
  return N;
}

// The x that centres an item of width w under a title.
int Centred_Under(const Fl_Widget *title, int title_x, double w) {
  return static_cast<int>(title_x + Width(title) / 2.0 - w / 2.0);
}

struct Columns {
  int X, Y, Z, V, C;  // title positions
  double wV, wC;      // widths of the two choice columns
};

Columns Place_Titles(const Placer &place, int N, int G, int wV, int wC) {
  Columns c;
  c.wV = wV;
  c.wC = wC;
  const int v_centring = static_cast<int>(0.5 * (wV - Width(V_title)));
  const int c_centring = static_cast<int>(0.5 * (wC - Width(C_title)));
  c.X = N + 5 + G;
  c.Y = c.X + Width(X_title) + G;
  c.Z = c.Y + Width(Y_title) + G;
  c.V = c.Z + Width(Z_title) + G + v_centring;
  c.C = c.V + Width(V_title) + v_centring + G + c_centring;
  place(X_title, c.X, 5);
  place(Y_title, c.Y, 5);
  place(Z_title, c.Z, 5);
  place(V_title, c.V, 5);
  place(C_title, c.C, 5);
  return c;
}

// The file row's width: the check box, the name and the colouring items,
// with the panel's 5-pixel margins. The names' fields all show 15
// characters, so the widest file row is that of any file.
long long File_Row_Width() {
  long long widest = 0;
  for (int i = 0; i < number_of_hqms; i++) {
    const FileItems &items = selection_items[i];
    widest = std::max<long long>(widest,
                                 5 + Width(items.file_toggle) + Width(items.name_item) +
                                     (Coloring_Items_Of(i) ? 5 + Coloring_Items_Width() : 0) + 5);
  }
  return widest;
}

// Places one file's block starting at y; returns the y after it.
double Place_File(const Placer &place, int file, const Columns &c, double y, int h, double v,
                  int panel_w) {
  const FileItems &items = selection_items[file];
  place(items.file_toggle, 5, static_cast<int>(y) - 5);
  const int name_x = Width(items.file_toggle) + 5;
  place(items.name_item, name_x, static_cast<int>(y));
  const int filler_x = name_x + Width(items.name_item);
  place(items.filler_item, filler_x, static_cast<int>(y));
  // The panel does not clip its items: the filler ends at the panel's edge.
  if (Fl_Widget *filler = items.filler_item)
    filler->size(std::max(0, panel_w - filler_x), filler->h());
  Place_Coloring_Items(file, filler_x + 5, static_cast<int>(y), place.origin.x, place.origin.y);
  for (size_t j = 0; j < items.axis_name_items.size(); j++) {
    y = y + h + v;
    place(items.axis_name_items[j], 5, static_cast<int>(y));
    y = y - 5;
    const int row = static_cast<int>(y);
    place(items.X_boxes[j], Centred_Under(X_title, c.X, Width(items.X_boxes[j])), row);
    place(items.Y_boxes[j], Centred_Under(Y_title, c.Y, Width(items.Y_boxes[j])), row);
    place(items.Z_boxes[j], Centred_Under(Z_title, c.Z, Width(items.Z_boxes[j])), row);
    place(items.method_items[j], Centred_Under(V_title, c.V, c.wV), row);
    place(items.color_items[j], Centred_Under(C_title, c.C, c.wC), row);
    y = y + 5;
  }
  return y + h + 2 * v;
}

}  // namespace

int Reposition_Selection_Items() {
  if (!gui || !X_title || selection_items.size() != static_cast<size_t>(number_of_hqms)) return 0;
  const int W = selection_panel_width;
  const int S = graphic_display_size;

  const int N = Name_Column_Width();
  const FileItems *first = First_Row_Items();
  int wV = Width(V_title);
  int wC = Width(C_title);
  if (first) {
    wV = std::max(wV, Width(first->method_items[0]));
    wC = std::max(wC, Width(first->color_items[0]));
  }
  const long long total = N + 10LL + Width(X_title) + Width(Y_title) + Width(Z_title) + wV + wC;
  // The columns share out the width left beside the axis rows; the file
  // rows, which hold the colouring items, must fit as well.
  const long long needed = std::max(total, File_Row_Width());
  const double g = (W - total) / 6.0;
  if (W < needed) {
    std::fputs(kSqueezeError, stderr);
    std::fprintf(stderr,
                 "               Use -s to increase selection panel size to at least %lld "
                 "pixels\n",
                 needed);
    return 0;
  }

  long long R = number_of_hqms;
  for (int i = 0; i < number_of_hqms; i++) R += gui[i].num_of_axes;
  int h = 0;
  if (first)
    h = std::max({Height(first->axis_name_items[0]), Height(first->X_boxes[0]),
                  Height(first->method_items[0]), Height(first->color_items[0])});
  const long long used = Height(X_title) + R * h + 10;
  const long long gaps = R + number_of_hqms;
  // Without rows only the titles need room.
  double v = gaps > 0 ? (S - used) / static_cast<double>(gaps) : (S < used ? -1.0 : 5.0);
  if (v < 0) {
    std::fputs(kSqueezeError, stderr);
    // Advice to exceed the largest size would only be refused in turn. (The
    // width needed is bounded: labels hold at most 63 characters.)
    if (used > kLargestSize)
      std::fprintf(stderr, "               Even the largest display (-d %lld) can't hold them\n",
                   kLargestSize);
    else
      std::fprintf(
          stderr, "               Use -d to increase display size to at least %lld pixels\n", used);
    return 0;
  }
  v = std::min(v, 5.0);

  const Placer place{Selection_Panel_Origin(X_title)};
  const Columns columns = Place_Titles(place, N, static_cast<int>(g), wV, wC);
  double y = 5 + Height(X_title) + 2 * v;
  for (int i = 0; i < number_of_hqms; i++) y = Place_File(place, i, columns, y, h, v, W);
  return 1;
}
