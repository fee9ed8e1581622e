#include "windows/selection_panel.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/palette.h"
#include "model/gui_record.h"
#include "model/startup.h"
#include "model/view.h"
#include "windows/selection_panel_coloring.h"
#include "windows/selection_panel_origin.h"
#include "windows/update_display.h"

Fl_Box *X_title = nullptr;
Fl_Box *Y_title = nullptr;
Fl_Box *Z_title = nullptr;
Fl_Box *V_title = nullptr;
Fl_Box *C_title = nullptr;

std::vector<FileItems> selection_items;

namespace {

// The file and axis row an item belongs to (axis -1 for the file row). Every
// item with a callback points at its entry through user_data, so a callback
// reaches its record directly instead of searching every file's items. The
// vector is sized once per panel and never grows, so the pointers stay valid.
struct ItemOwner {
  int file;
  int axis;
};
std::vector<ItemOwner> item_owners;

// The panel's font size: that of the classic OPEN LOOK panels, which lets a
// handful of files with a few axes each fit the default 512-pixel height.
const int kFontSize = 12;

// The same menus serve every choice of a kind: an Fl_Choice keeps only a
// pointer to the menu and its own current entry.
Fl_Menu_Item method_menu[METHOD_CHOICES + 1];
Fl_Menu_Item color_menu[COLOR_CHOICES + 1];

void Fill_Menus() {
  for (int k = 0; k < METHOD_CHOICES; k++) method_menu[k].text = mmi_method_labels[k];
  for (int k = 0; k < COLOR_CHOICES; k++) color_menu[k].text = mmi_color_labels[k];
}

// Sizes of the items, from the toolkit's font metrics.
struct ItemSizes {
  int control_h;  // one height for all, so a row's check marks and choices line up
  int box_w;
  int name_w;
  int filler_w;
  int method_w;
  int color_w;
};

int Widest(const char *const *labels, int count) {
  int widest = 0;
  for (int k = 0; k < count; k++)
    widest = std::max(widest, static_cast<int>(fl_width(labels[k]) + 0.5));
  return widest;
}

ItemSizes Measure_Items() {
  const int size = kFontSize;
  const int frame = Fl::box_dw(FL_DOWN_BOX);
  fl_font(FL_HELVETICA, size);
  ItemSizes s;
  // The text plus the field's frame and a pixel of air above and below.
  s.control_h = fl_height() + Fl::box_dh(FL_DOWN_BOX) + 2;
  // The check mark's square is as wide as the label size, with 2 pixels on
  // each side.
  s.box_w = size + 4;
  // A text field "showing n characters" is n digit widths plus the frame and
  // the field's own 3-pixel text margins.
  const double column = fl_width('0');
  s.name_w = static_cast<int>(15 * column + 0.5) + frame + 6;
  s.filler_w = static_cast<int>(256 * column + 0.5) + frame + 6;
  // A choice shows its entry with 3-pixel margins beside the arrow button,
  // which is as wide as the box is high, up to 20 pixels.
  const int arrow = std::min(20, s.control_h - Fl::box_dh(FL_DOWN_BOX));
  s.method_w = Widest(mmi_method_labels, METHOD_CHOICES) + frame + 6 + arrow;
  s.color_w = Widest(mmi_color_labels, COLOR_CHOICES) + frame + 6 + arrow;
  return s;
}

// '@' starts a symbol in FLTK labels; doubled it is drawn as itself.
std::string Plain_Label(const char *text) {
  std::string out;
  for (const char *c = text; *c; c++) {
    out += *c;
    if (*c == '@') out += '@';
  }
  return out;
}

// A message: a box exactly as large as its text, so the layout sees the
// text's own width.
Fl_Box *New_Message(int x, int y, const char *text, Fl_Font font) {
  const std::string label = Plain_Label(text);
  fl_font(font, kFontSize);
  int w = 0, h = 0;
  fl_measure(label.c_str(), w, h, 1);
  Fl_Box *box = new Fl_Box(x, y, w, h);
  box->box(FL_NO_BOX);
  box->labelfont(font);
  box->labelsize(kFontSize);
  box->align(FL_ALIGN_CENTER | FL_ALIGN_INSIDE);
  box->copy_label(label.c_str());
  return box;
}

Fl_Input *New_Text_Field(int x, int y, int w, int h, const char *value, int max_size) {
  Fl_Input *field = new Fl_Input(x, y, w, h);
  field->labelfont(FL_HELVETICA_BOLD);
  field->textsize(kFontSize);
  field->value(value);
  field->maximum_size(max_size);
  field->readonly(1);  // nothing reads it back: the name is for the eye
  return field;
}

void File_Toggle_Callback(Fl_Widget *item, void *) { CB_Change_File_Selection(item); }
void Axis_Box_Callback(Fl_Widget *item, void *) { CB_Change_Radio_Selection(item); }
void Method_Callback(Fl_Widget *item, void *) {
  CB_Change_Visualization_Selection(item, static_cast<Fl_Choice *>(item)->value());
}
void Color_Callback(Fl_Widget *item, void *) {
  CB_Change_Color_Selection(item, static_cast<Fl_Choice *>(item)->value());
}

Fl_Widget *New_Check_Box(int x, int y, const ItemSizes &s, int value, Fl_Callback *cb,
                         ItemOwner *owner) {
  Fl_Check_Button *box = new Fl_Check_Button(x, y, s.box_w, s.control_h);
  box->labelsize(kFontSize);  // the size of the check mark's square
  box->value(value);
  box->callback(cb, owner);
  return box;
}

Fl_Widget *New_Choice(int x, int y, int w, int h, Fl_Menu_Item *menu, Fl_Callback *cb,
                      ItemOwner *owner) {
  Fl_Choice *choice = new Fl_Choice(x, y, w, h);
  choice->textsize(kFontSize);
  choice->menu(menu);
  choice->value(0);
  choice->callback(cb, owner);
  return choice;
}

const char *File_Name(int i) {
  if (!in_file || !in_file[i]) return "";
  return in_file[i];
}

void Create_File_Items(int i, int x, int y, int panel_w, const ItemSizes &s,
                       ItemOwner *&next_owner) {
  const GuiRecord &r = gui[i];
  FileItems &items = selection_items[i];
  *next_owner = {i, -1};
  items.file_toggle = New_Check_Box(x, y, s, r.show != 0, File_Toggle_Callback, next_owner++);
  const char *name = File_Name(i);
  const int length = static_cast<int>(std::strlen(name));
  items.name_item = New_Text_Field(x, y, s.name_w, s.control_h, name, length > 0 ? length : 15);
  // The filler only continues the file row; the panel does not clip its
  // items, so it never reaches past the panel's right edge.
  Fl_Input *filler = New_Text_Field(x, y, std::min(s.filler_w, panel_w), s.control_h, "", 0);
  // The colouring items lie on the filler: it takes no events, so it never
  // takes the focus and redraws itself over them.
  filler->set_output();
  items.filler_item = filler;
  Create_Coloring_Items(i, x, y, kFontSize, s.control_h);
  for (int j = 0; j < r.num_of_axes; j++) {
    *next_owner = {i, j};
    ItemOwner *owner = next_owner++;
    items.axis_name_items.push_back(New_Message(x, y, r.dataset->axis[j].axis_label, FL_HELVETICA));
    items.X_boxes.push_back(New_Check_Box(x, y, s, 0, Axis_Box_Callback, owner));
    items.Y_boxes.push_back(New_Check_Box(x, y, s, 0, Axis_Box_Callback, owner));
    items.Z_boxes.push_back(New_Check_Box(x, y, s, 0, Axis_Box_Callback, owner));
    items.method_items.push_back(
        New_Choice(x, y, s.method_w, s.control_h, method_menu, Method_Callback, owner));
    items.color_items.push_back(
        New_Choice(x, y, s.color_w, s.control_h, color_menu, Color_Callback, owner));
  }
}

// The owner entry of an item, when it belongs to a file of the current gui.
const ItemOwner *Owner_Of(Fl_Widget *item) {
  if (!item || !gui) return nullptr;
  const ItemOwner *owner = static_cast<const ItemOwner *>(item->user_data());
  // Other items (or those of an earlier panel) hold no entry of ours.
  const std::less<const ItemOwner *> before;
  if (!owner || before(owner, item_owners.data()) ||
      !before(owner, item_owners.data() + item_owners.size()))
    return nullptr;
  if (owner->file < 0 || owner->file >= number_of_hqms) return nullptr;
  return owner;
}

// True when item is element axis of one of a file's per-axis item rows.
bool Row_Item(const std::vector<Fl_Widget *> &items, int axis, const Fl_Widget *item) {
  return axis >= 0 && axis < static_cast<int>(items.size()) && items[axis] == item;
}

void Set_Mark(Fl_Widget *item, bool marked) {
  if (item) static_cast<Fl_Button *>(item)->value(marked ? 1 : 0);
}

void Set_Choice(Fl_Widget *item, int position) {
  if (item) static_cast<Fl_Choice *>(item)->value(position);
}

void Set_Active(Fl_Widget *item, bool active) {
  if (!item) return;
  if (active)
    item->activate();
  else
    item->deactivate();
}

void Refresh_File(const GuiRecord &r, const FileItems &items, int m) {
  Set_Mark(items.file_toggle, r.show != 0);
  const bool shown = r.show != 0;
  const int k = std::min(r.num_of_axes, static_cast<int>(items.X_boxes.size()));
  for (int j = 0; j < k; j++) {
    Set_Mark(items.X_boxes[j], j == r.X_axis);
    Set_Mark(items.Y_boxes[j], j == r.Y_axis);
    Set_Mark(items.Z_boxes[j], j == r.Z_axis);
    Set_Active(items.X_boxes[j], shown);
    Set_Active(items.Y_boxes[j], shown);
    Set_Active(items.Z_boxes[j], shown && m != VIEW_2D && r.num_of_axes > 2);
    Set_Choice(items.method_items[j], r.method_choice);
    Set_Active(items.method_items[j], shown && m == VIEW_25D && r.num_of_axes > 2 && j == r.Z_axis);
    Set_Choice(items.color_items[j], r.color_choice);
    const bool color_used = (m == VIEW_2D && (j == r.X_axis || j == r.Y_axis)) ||
                            (m != VIEW_2D && r.num_of_axes > 2 && j == r.Z_axis);
    Set_Active(items.color_items[j], shown && color_used);
  }
}

}  // namespace

Panel_Origin Selection_Panel_Origin(const Fl_Widget *item) {
  Fl_Group *panel = item ? item->parent() : Fl_Group::current();
  // Children of a subwindow are placed in its own coordinates.
  if (!panel || panel->as_window()) return {0, 0};
  return {panel->x(), panel->y()};
}

int Create_Selection_Panel() {
  gui = Allocate_GUI(number_of_hqms, evd);
  if (!gui) {
    std::fprintf(stderr, "REDUDUV error: failed to allocated GUI data structures.\n");
    return 0;
  }
  fl_open_display();  // item sizes come from the display's fonts
  Fill_Menus();
  const ItemSizes sizes = Measure_Items();
  const Panel_Origin o = Selection_Panel_Origin(nullptr);
  const int panel_w = Fl_Group::current() ? Fl_Group::current()->w() : selection_panel_width;

  X_title = New_Message(o.x, o.y, "X axis", FL_HELVETICA_BOLD);
  Y_title = New_Message(o.x, o.y, "Y axis", FL_HELVETICA_BOLD);
  Z_title = New_Message(o.x, o.y, "Z axis", FL_HELVETICA_BOLD);
  V_title = New_Message(o.x, o.y, "Z visualization", FL_HELVETICA_BOLD);
  C_title = New_Message(o.x, o.y, "Color", FL_HELVETICA_BOLD);

  size_t owners = static_cast<size_t>(number_of_hqms);
  for (int i = 0; i < number_of_hqms; i++) owners += static_cast<size_t>(gui[i].num_of_axes);
  item_owners.assign(owners, ItemOwner{0, 0});
  selection_items.assign(static_cast<size_t>(number_of_hqms), FileItems());
  Start_Coloring_Items(number_of_hqms);
  ItemOwner *next_owner = item_owners.data();
  for (int i = 0; i < number_of_hqms; i++)
    Create_File_Items(i, o.x, o.y, panel_w, sizes, next_owner);
  return 1;
}

void Refresh_Selection_Panel() {
  if (!gui || selection_items.size() != static_cast<size_t>(number_of_hqms)) return;
  for (int i = 0; i < number_of_hqms; i++) {
    Refresh_File(gui[i], selection_items[i], view.mode);
    Refresh_Coloring_Items(i, view.mode);
  }
}

void CB_Change_File_Selection(Fl_Widget *item) {
  const ItemOwner *owner = Owner_Of(item);
  if (owner && selection_items[owner->file].file_toggle == item)
    gui[owner->file].show = static_cast<Fl_Button *>(item)->value();
  Refresh_Selection_Panel();
  Fetch_Points_To_Display();
  Update_Display();  // the view stays where it is
}

void CB_Change_Radio_Selection(Fl_Widget *item) {
  const ItemOwner *owner = Owner_Of(item);
  if (owner) {
    GuiRecord &r = gui[owner->file];
    const FileItems &items = selection_items[owner->file];
    const int j = owner->axis;
    if (Row_Item(items.X_boxes, j, item)) r.X_axis = j;
    if (Row_Item(items.Y_boxes, j, item)) r.Y_axis = j;
    if (Row_Item(items.Z_boxes, j, item)) r.Z_axis = j;
  }
  Refresh_Selection_Panel();
  Fetch_Points_To_Display();
  Set_View_All(2);  // new axes bring new ranges: fit them to the canvas
  Update_Display();
}

void CB_Change_Visualization_Selection(Fl_Widget *item, int value) {
  const ItemOwner *owner = Owner_Of(item);
  if (owner && value >= 0 && value < METHOD_CHOICES) {
    GuiRecord &r = gui[owner->file];
    if (Row_Item(selection_items[owner->file].method_items, owner->axis, item)) {
      r.method_choice = value;
      r.method = mmi_method_table[value];
    }
  }
  Refresh_Selection_Panel();
  Update_Display();
}

void CB_Change_Color_Selection(Fl_Widget *item, int value) {
  const ItemOwner *owner = Owner_Of(item);
  if (owner && value >= 0 && value < COLOR_CHOICES) {
    GuiRecord &r = gui[owner->file];
    if (Row_Item(selection_items[owner->file].color_items, owner->axis, item)) {
      r.color_choice = value;
      r.color_index = mmi_color_table[value];
    }
  }
  Refresh_Selection_Panel();
  Update_Display();
}
