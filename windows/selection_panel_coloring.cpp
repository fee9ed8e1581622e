/*
 * Builds, places and refreshes a row of six widgets per input file that control how the file is
 * coloured, and turns their callbacks into checked changes of its GuiRecord. Start_Coloring_Items
 * has to run first, then Create_Coloring_Items for a file; placing or refreshing a file without
 * widgets does nothing. A callback finds its file by comparing widget pointers, edits a copy of
 * the stored FileColoring and passes it to Take, which stores it and redraws only when it is
 * valid. Refreshing goes the other way, from the record to the widgets, so a refused entry
 * disappears from its field.
 */
#include "windows/selection_panel_coloring.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Button.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/log.h"
#include "model/coloring_settings.h"
#include "model/file_coloring.h"
#include "model/gui_record.h"
#include "model/startup.h"
#include "model/view.h"
#include "render/file_color_scale.h"
#include "windows/selection_panel.h"
#include "windows/update_display.h"
#include "windows/window_layout.h"

namespace {

// Indexed by file number, like gui. The widgets belong to the FLTK group that was open when they
// were made; this vector only points at them.
std::vector<ColoringItems> items;

// Widths of the items, set when the first file's items are made.
struct Widths {
  int menu, number, gamma, auto_button;
};
// All zero until Create_Coloring_Items measures; Coloring_Items_Width then counts nothing but the
// five gaps, 20 pixels.
Widths widths = {0, 0, 0, 0};
const int kGap = 4;

// Indexed by FileColoring::colormap, so the order has to match the first six menu entries.
const char *const kMapLabels[FILE_COLORMAPS] = {"Grey",  "Viridis", "Cividis",
                                                "Magma", "Inferno", "Diverging"};
// Indexed by FileColoring::angle_coloring, in the order of the menu's three orientation entries.
const char *const kAngleLabels[] = {"File colour", "Axial", "Directed"};

// These three texts serve twice: as the fields' first tooltips and as the opening line of the
// tooltips that Show_Number composes.
const char kLowTip[] = "Low limit: values at or below it take the map's first colour";
const char kHighTip[] = "High limit: values at or above it take the map's last colour";
const char kCenterTip[] = "Centre of the diverging map, within the limits";

// The menu of every file's button; each button holds a copy, since the radio
// marks are the button's own.
const char *const kEntryLabels[COLORING_ENTRY_COUNT] = {"Grey",
                                                        "Viridis",
                                                        "Cividis",
                                                        "Magma",
                                                        "Inferno",
                                                        "Diverging",
                                                        "Limits: Z range",
                                                        "Limits: as entered",
                                                        "Limits: auto-contrast",
                                                        "Orientations in the file colour",
                                                        "Orientations by angle, axial",
                                                        "Orientations by angle, directed",
                                                        "No colour bar",
                                                        "Colour bar top left",
                                                        "Colour bar top right",
                                                        "Colour bar bottom left",
                                                        "Colour bar bottom right"};

// Radio entries in four groups, a divider after each of the first three.
int Entry_Flags(int entry) {
  // FLTK ends a radio group at a divider, so these three tests decide which entries exclude each
  // other: 0 to 5, 6 to 8, 9 to 11 and 12 to 16. Without the dividers, picking a map would clear
  // the marks for limits, angle and colour bar.
  const bool last_of_group = entry == COLORING_ENTRY_Z_RANGE - 1 ||
                             entry == COLORING_ENTRY_FILE_COLOR - 1 ||
                             entry == COLORING_ENTRY_NO_BAR - 1;
  return FL_MENU_RADIO | (last_of_group ? FL_MENU_DIVIDER : 0);
}

// The extra last entry stays zero; its null text is what ends an FLTK menu array.
Fl_Menu_Item menu_template[COLORING_ENTRY_COUNT + 1];

void Fill_Menu_Template() {
  for (int e = 0; e < COLORING_ENTRY_COUNT; e++) {
    menu_template[e].text = kEntryLabels[e];
    menu_template[e].flags = Entry_Flags(e);
  }
}

bool Intensity_Method(int method) {
  return method == METHOD_INTENSITY_POINT || method == METHOD_INTENSITY_PIXEL ||
         method == METHOD_INTENSITY_DISK;
}

bool Orientation_Method(int method) {
  return method == METHOD_ORIENTATION_SEGMENT || method == METHOD_ORIENTATION_ARROW;
}

// Measures in the font set last with fl_font, so Measure has to choose the font before calling
// this.
int Widest(const char *const *labels, int count) {
  int widest = 0;
  for (int k = 0; k < count; k++)
    widest = std::max(widest, static_cast<int>(fl_width(labels[k]) + 0.5));
  return widest;
}

// Changes FLTK's current font as a side effect. The widths depend on the font and the box frames
// only, never on a file's values, so the columns line up from file to file.
Widths Measure(int font_size) {
  fl_font(FL_HELVETICA, font_size);
  Widths w;
  const int frame = Fl::box_dw(FL_DOWN_BOX);
  // One digit stands for every character of a number. With a digit 8 pixels wide and a frame of 4,
  // a number field gets 5 * 8 + 4 + 6 = 50 pixels and the gamma field 42.
  const int column = static_cast<int>(fl_width('0') + 0.5);
  // The button shows what the file's method uses: its map, or its colouring
  // by angle; the menu's own mark takes about a font size on the right.
  w.menu = std::max(Widest(kMapLabels, FILE_COLORMAPS), Widest(kAngleLabels, 3)) +
           Fl::box_dw(FL_UP_BOX) + 6 + font_size;
  // Numbers of five characters ("0.125", "-1e+3") and gammas of four, with
  // the field's frame and 3-pixel text margins.
  w.number = 5 * column + frame + 6;
  w.gamma = 4 * column + frame + 6;
  w.auto_button = static_cast<int>(fl_width("Auto") + 0.5) + Fl::box_dw(FL_UP_BOX) + 8;
  return w;
}

void Number_Callback(Fl_Widget *item, void *) { CB_Change_Coloring_Number(item); }

Fl_Input *New_Number_Field(int x, int y, int w, int h, int font_size, const char *tooltip) {
  Fl_Input *field = New_Entry_Field(x, y, w, h, Number_Callback, nullptr);
  field->textsize(font_size);
  field->tooltip(tooltip);
  return field;
}

// Returns -1 for a widget that belongs to no file, and the callbacks then do nothing. The count is
// capped by both the widget list and the number of records, so a returned index is valid for items
// and for gui.
int File_Of(const Fl_Widget *item) {
  if (!item || !gui) return -1;
  const int count = std::min(static_cast<int>(items.size()), number_of_hqms);
  for (int i = 0; i < count; i++) {
    const ColoringItems &c = items[i];
    const Fl_Widget *own[] = {c.menu, c.low, c.high, c.auto_button, c.gamma, c.center};
    for (const Fl_Widget *w : own)
      if (w && w == item) return i;
  }
  return -1;
}

// %g keeps six significant digits, so 0.1234567 becomes "0.123457". The text can therefore differ
// from the stored value, which CB_Change_Coloring_Number has to allow for.
std::string Number_Text(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// A whole entry that is a finite number; blanks around it are allowed.
bool Parse_Number(const char *text, double *value) {
  // On failure *value is left untouched; CB_Change_Coloring_Number relies on this to keep its
  // fallback for the other limit.
  if (!text) return false;
  char *end = nullptr;
  const double v = std::strtod(text, &end);
  // strtod moved nowhere: the text is empty, blank or does not start with a number.
  if (end == text) return false;
  while (*end == ' ' || *end == '\t') end++;
  // Refuses leftovers, as in "1.5x", and also "nan", "inf" and overflow such as "1e999", which
  // strtod accepts as numbers.
  if (*end != '\0' || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

const char *File_Label(int file) {
  if (!in_file || !in_file[file] || !in_file[file][0]) return "standard input";
  return in_file[file];
}

void Log_Refusal(int file, const char *what, const char *entry, const char *reason) {
  const int length = std::snprintf(log_msg, LOG_MSG_SIZE, "ERROR: %s \"%s\" for %s refused: %s\n",
                                   what, entry, File_Label(file), reason);
  // snprintf returns the length the whole text would have had. When that did not fit, the closing
  // newline was cut off, so it is put back in the last place before the terminator.
  if (length >= LOG_MSG_SIZE) log_msg[LOG_MSG_SIZE - 2] = '\n';
  LogMessage(log_msg);
}

// Takes a checked colouring and redraws, or logs why not and shows the one
// in force again.
void Take(int file, const FileColoring &coloring, const char *what, const char *entry) {
  const char *reason = nullptr;
  if (Coloring_Is_Valid(coloring, &reason)) {
    // The record changes only here, and only after the check. The refresh follows the assignment
    // because it reads the record.
    gui[file].coloring = coloring;
    Refresh_Selection_Panel();
    Update_Display();
    return;
  }
  Log_Refusal(file, what, entry, reason);
  // The record is unchanged, so refreshing replaces the refused text, or the radio mark FLTK has
  // already moved, with the setting in force.
  Refresh_Selection_Panel();
}

// The limits the file's values are coloured between now, as its colour bar
// shows them: the automatic ones too (equal when every value is). Not fixed
// when there are none (a Z axis without a usable range).
ValueLimits Limits_In_Force(const GuiRecord &r, const FileColoring &coloring) {
  ValueLimits limits = File_Value_Limits(r, coloring);
  if (coloring.limits_mode != LIMITS_AUTO) return limits;
  // Automatic limits are computed from the record, so "fixed" is decided anew: here it means that
  // both ends are finite and in order. Equal ends pass.
  File_Limits(&r, coloring, &limits.low, &limits.high);
  limits.fixed =
      std::isfinite(limits.low) && std::isfinite(limits.high) && limits.low <= limits.high;
  return limits;
}

void Set_Field(Fl_Input *field, const std::string &text) {
  // Setting a value moves the cursor in an Fl_Input, so a field that already shows the text is
  // left alone.
  if (field && text != field->value()) field->value(text.c_str());
}

// The number in full, as few digits as read back as the same double.
std::string Whole_Number(double value) {
  char text[32];
  // Without a format, to_chars writes the shortest text that reads back exactly, at most 24
  // characters for a double, so 32 are enough. It adds no terminator, hence the string is built
  // from the two pointers.
  const std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
  return std::string(text, end.ptr);
}

// A number field showing value (nothing when there is none). A field five
// characters wide shows only the end of a long number ("e+308"), so its
// tooltip says the number whole, after what the field is for.
void Show_Number(Fl_Input *field, bool known, double value, const char *purpose) {
  if (!field) return;
  Set_Field(field, known ? Number_Text(value) : "");
  // For 0.1234567 the field shows "0.123457" and the tooltip ends in "Now 0.1234567".
  const std::string tip = known ? std::string(purpose) + "\nNow " + Whole_Number(value) : purpose;
  // tip is a local string, so the widget needs its own copy; plain tooltip() would keep a pointer
  // to freed memory.
  if (!field->tooltip() || tip != field->tooltip()) field->copy_tooltip(tip.c_str());
}

void Set_Active(Fl_Widget *item, bool active) {
  if (!item) return;
  if (active)
    item->activate();
  else
    item->deactivate();
}

}  // namespace

void Start_Coloring_Items(int count) {
  // Sets every pointer to null, which Coloring_Items_Of reads as "not made". A negative count
  // gives an empty list. Pointers obtained earlier from Coloring_Items_Of are invalid afterwards.
  items.assign(count > 0 ? static_cast<size_t>(count) : 0, ColoringItems{});
}

void Create_Coloring_Items(int file, int x, int y, int font_size, int item_h) {
  if (file < 0 || file >= static_cast<int>(items.size())) return;
  // Measured again for each file, so the latest font size decides what Coloring_Items_Width
  // reports; files of one panel need the same size.
  widths = Measure(font_size);
  ColoringItems &c = items[file];
  // All six widgets start at the same point; Place_Coloring_Items spreads them out later.
  c.menu = new Fl_Menu_Button(x, y, widths.menu, item_h);
  c.menu->labelsize(font_size);
  c.menu->textsize(font_size);
  Fill_Menu_Template();
  // The button gets its own array, so the marks set through mode() in Refresh_Coloring_Items stay
  // with this file.
  c.menu->copy(menu_template);
  c.menu->callback([](Fl_Widget *w, void *) { CB_Change_Coloring_Menu(w); });
  c.menu->tooltip("Colour map, limits, colouring by angle and colour bar");
  c.low = New_Number_Field(x, y, widths.number, item_h, font_size, kLowTip);
  c.high = New_Number_Field(x, y, widths.number, item_h, font_size, kHighTip);
  c.auto_button = new Fl_Button(x, y, widths.auto_button, item_h, "Auto");
  c.auto_button->labelsize(font_size);
  c.auto_button->callback([](Fl_Widget *w, void *) { CB_Auto_Contrast(w); });
  c.auto_button->tooltip("Limits that leave out the lowest and highest 0.1 % of the shown values");
  c.gamma = New_Number_Field(x, y, widths.gamma, item_h, font_size, "Gamma, 0.1 to 10");
  c.center = New_Number_Field(x, y, widths.number, item_h, font_size, kCenterTip);
}

const ColoringItems *Coloring_Items_Of(int file) {
  if (file < 0 || file >= static_cast<int>(items.size()) || !items[file].menu) return nullptr;
  return &items[file];
}

int Coloring_Items_Width() {
  // The sum follows the row order of Place_Coloring_Items: menu, low, high, Auto, gamma, centre. A
  // widget added there needs its width and gap added here.
  return widths.menu + kGap + widths.number + kGap + widths.number + kGap + widths.auto_button +
         kGap + widths.gamma + kGap + widths.number;
}

void Place_Coloring_Items(int file, int x, int y, int origin_x, int origin_y) {
  const ColoringItems *c = Coloring_Items_Of(file);
  if (!c) return;
  Fl_Widget *row[] = {c->menu, c->low, c->high, c->auto_button, c->gamma, c->center};
  for (Fl_Widget *item : row) {
    item->position(origin_x + x, origin_y + y);
    x += item->w() + kGap;
  }
}

void Refresh_Coloring_Items(int file, int mode) {
  const ColoringItems *c = Coloring_Items_Of(file);
  if (!c || !gui || file >= number_of_hqms) return;
  const GuiRecord &r = gui[file];
  const FileColoring &k = r.coloring;

  // Each condition narrows the one before: used wakes the menu, intensity the limits, Auto and
  // gamma, and diverging the centre.
  const bool used = r.show != 0 && mode == VIEW_25D && r.num_of_axes > 2;
  const bool intensity = used && Intensity_Method(r.method);
  const bool diverging = intensity && Is_Diverging_Map(k.colormap);

  // One marked entry per radio group. Colormap 2, limits mode 1, angle colouring 0 and colour bar
  // 4 give entries 2, 7, 9 and 16. The settings' numbering therefore has to follow the menu order.
  const int marked[] = {COLORING_ENTRY_MAP + k.colormap, COLORING_ENTRY_Z_RANGE + k.limits_mode,
                        COLORING_ENTRY_FILE_COLOR + k.angle_coloring,
                        COLORING_ENTRY_NO_BAR + k.colorbar};
  for (int e = 0; e < COLORING_ENTRY_COUNT; e++) {
    // Starting from the plain flags clears the mark left by the previous setting.
    int flags = Entry_Flags(e);
    if (std::find(std::begin(marked), std::end(marked), e) != std::end(marked))
      flags |= FL_MENU_VALUE;
    c->menu->mode(e, flags);
  }
  const bool by_angle = Orientation_Method(r.method);
  // The clamps keep the index inside the label arrays whatever the record holds.
  const char *shown = by_angle ? kAngleLabels[std::clamp(k.angle_coloring, 0, 2)]
                               : kMapLabels[std::clamp(k.colormap, 0, FILE_COLORMAPS - 1)];
  if (!c->menu->label() || std::strcmp(c->menu->label(), shown) != 0) c->menu->copy_label(shown);

  // The fields are filled even while inactive. Limits that are not known leave both fields blank.
  const ValueLimits limits = Limits_In_Force(r, k);
  Show_Number(c->low, limits.fixed, limits.low, kLowTip);
  Show_Number(c->high, limits.fixed, limits.high, kHighTip);
  Set_Field(c->gamma, Number_Text(k.gamma));
  Show_Number(c->center, true, k.center, kCenterTip);

  Set_Active(c->menu, used);
  Set_Active(c->low, intensity);
  Set_Active(c->high, intensity);
  Set_Active(c->auto_button, intensity);
  Set_Active(c->gamma, intensity);
  Set_Active(c->center, diverging);
}

void CB_Change_Coloring_Menu(Fl_Widget *item) {
  const int file = File_Of(item);
  if (file < 0) return;
  const int entry = static_cast<Fl_Menu_Button *>(item)->value();
  const GuiRecord &r = gui[file];
  // Edited as a copy, so a refused pick leaves the record as it was.
  FileColoring c = r.coloring;
  if (entry >= COLORING_ENTRY_MAP && entry < COLORING_ENTRY_MAP + FILE_COLORMAPS) {
    c.colormap = entry - COLORING_ENTRY_MAP;
  } else if (entry == COLORING_ENTRY_MANUAL && c.limits_mode != LIMITS_MANUAL) {
    // The limits in force become the entered ones, where they are known.
    const ValueLimits limits = Limits_In_Force(r, c);
    // Switching from automatic limits of 2 to 8 thus starts the entered ones at 2 and 8, and the
    // picture keeps its limits. When none are known, the numbers entered earlier stay. Picking
    // this entry while it is already in force goes to the next branch and leaves the numbers
    // alone.
    if (limits.fixed) {
      c.low = limits.low;
      c.high = limits.high;
    }
    c.limits_mode = LIMITS_MANUAL;
  } else if (entry >= COLORING_ENTRY_Z_RANGE && entry <= COLORING_ENTRY_AUTO) {
    c.limits_mode = entry - COLORING_ENTRY_Z_RANGE;
  } else if (entry >= COLORING_ENTRY_FILE_COLOR && entry <= COLORING_ENTRY_DIRECTED) {
    c.angle_coloring = entry - COLORING_ENTRY_FILE_COLOR;
  } else if (entry >= COLORING_ENTRY_NO_BAR && entry < COLORING_ENTRY_COUNT) {
    c.colorbar = entry - COLORING_ENTRY_NO_BAR;
  } else {
    // No usable entry was picked; only the widgets are brought back in line with the record.
    Refresh_Selection_Panel();
    return;
  }
  // Done before Take, so that the validity check sees the centre fitted to the map and limits just
  // picked.
  Center_Within_Limits(r, &c);
  const char *label = entry >= 0 && entry < COLORING_ENTRY_COUNT ? kEntryLabels[entry] : "";
  Take(file, c, "colour setting", label);
}

void CB_Change_Coloring_Number(Fl_Widget *item) {
  const int file = File_Of(item);
  if (file < 0) return;
  const ColoringItems &items_of_file = *Coloring_Items_Of(file);
  const GuiRecord &r = gui[file];
  Fl_Input *field = static_cast<Fl_Input *>(item);
  const std::string entry = field->value();
  const char *what = field == items_of_file.low     ? "low limit"
                     : field == items_of_file.high  ? "high limit"
                     : field == items_of_file.gamma ? "gamma"
                                                    : "centre";
  // Set only when Parse_Number succeeds; the failing path returns before it is read.
  double value;
  if (!Parse_Number(entry.c_str(), &value)) {
    Log_Refusal(file, what, entry.c_str(), "not a finite number");
    Refresh_Selection_Panel();
    return;
  }
  FileColoring c = r.coloring;
  if (field == items_of_file.low || field == items_of_file.high) {
    // The other limit stays the one in force, to its last digit, while its
    // field shows it; a number typed there since (without Return) counts.
    Fl_Input *other = field == items_of_file.low ? items_of_file.high : items_of_file.low;
    // Read before limits_mode changes below, while c still describes the limits the fields show.
    const ValueLimits limits = Limits_In_Force(r, c);
    const double low = limits.fixed ? limits.low : c.low,
                 high = limits.fixed ? limits.high : c.high;
    double other_value = field == items_of_file.low ? high : low;
    // Comparing texts tells a rounded display from a typed number. If the high limit is
    // 9.87654321, its field shows "9.87654"; as long as it does, the full value is kept. If it
    // reads "8" instead, 8 is taken. Text that is no number, or a blank field, leaves other_value
    // as it was.
    if (!limits.fixed || Number_Text(other_value) != other->value())
      Parse_Number(other->value(), &other_value);
    c.low = field == items_of_file.low ? value : other_value;
    c.high = field == items_of_file.low ? other_value : value;
    // Entering either limit ends the Z range or automatic mode. The centre is fitted only to
    // limits in rising order; any other pair goes to Take as it is, where Coloring_Is_Valid judges
    // it.
    c.limits_mode = LIMITS_MANUAL;
    // New limits carry a diverging centre along when they leave it out.
    if (c.low < c.high) Center_Within_Limits(r, &c);
  } else if (field == items_of_file.gamma) {
    c.gamma = value;
  } else {
    c.center = value;
    const ValueLimits limits = File_Value_Limits(r, c);
    // Both ends count as inside: with limits 0 and 10 a centre of 10 is taken and 10.5 refused. A
    // typed centre is refused rather than moved, unlike one left outside by new limits.
    if (Is_Diverging_Map(c.colormap) && limits.fixed &&
        !(value >= limits.low && value <= limits.high)) {
      Log_Refusal(file, what, entry.c_str(), "the centre is outside the limits");
      Refresh_Selection_Panel();
      return;
    }
  }
  Take(file, c, what, entry.c_str());
}

void CB_Auto_Contrast(Fl_Widget *item) {
  const int file = File_Of(item);
  if (file < 0) return;
  FileColoring c = gui[file].coloring;
  // Only the mode changes; the low and high entered earlier stay in the record.
  c.limits_mode = LIMITS_AUTO;
  Take(file, c, "automatic limits", "Auto");
}
