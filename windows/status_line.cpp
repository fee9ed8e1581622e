/*
 * Turns a pointer position on the canvas into one line of text and shows it in a flat widget.
 * Show_Readout_At notes the position, asks Read_Out_At what lies there, makes a name and values of
 * each hit, and has Fit_Status_Text shorten the result to the widget's width. The noted position
 * lets Refresh_Readout repeat this after a redraw, until Clear_Readout marks the pointer as gone.
 * status_line starts out null, so the functions that write to it test it first.
 */
#include "windows/status_line.h"

#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>

#include "model/gui_record.h"
#include "model/startup.h"
#include "render/readout.h"
#include "windows/main_window.h"

Status_Line *status_line = nullptr;

namespace {

constexpr int kTextInset = 2;  // the text's distance from the line's left edge
constexpr size_t kShortestName = 8;
const char *const kEllipsis = "\xE2\x80\xA6";  // "…"
const char *const kPartGap = "   ";

// The coordinates count only while pointer_inside is true. They may lie outside the canvas, which
// Show_Readout_At checks on each use.
bool pointer_inside = false;
int pointer_x = 0, pointer_y = 0;

// In UTF-8 the bytes after a character's first have the form 10xxxxxx, so the three bytes of "…"
// count as one character.
bool Continues_Character(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t Characters(const std::string &text) {
  size_t count = 0;
  for (char c : text) count += !Continues_Character(c);
  return count;
}

// The byte where character `count` of text begins (text's size past its end).
size_t Byte_Of_Character(const std::string &text, size_t count) {
  size_t at = 0;
  for (size_t seen = 0; at < text.size(); at++) {
    if (Continues_Character(text[at])) continue;
    if (seen++ == count) return at;
  }
  return text.size();
}

// The name in at most `most` characters: "…" and its last characters.
std::string Shorten_From_Left(const std::string &name, size_t most) {
  const size_t count = Characters(name);
  if (count <= most) return name;
  // The ellipsis uses one of the allowed characters: with 12 characters and most 8, the text from
  // index 5 on, its last 7, is kept.
  return kEllipsis + name.substr(Byte_Of_Character(name, count - (most - 1)));
}

std::string Compose(const std::string &position, const std::vector<FileReadout> &files,
                    size_t longest_name) {
  std::string text = position;
  for (const FileReadout &f : files) {
    if (!text.empty()) text += kPartGap;
    text += Shorten_From_Left(f.name, longest_name) + ": " + f.values;
  }
  return text;
}

std::string File_Name(int file) {
  // Constructing a std::string from a null pointer is undefined, so a null array or entry must be
  // caught here.
  if (!in_file || !in_file[file]) return "standard input";
  return in_file[file];
}

}  // namespace

Status_Line::Status_Line(int x, int y, int w, int h) : Fl_Widget(x, y, w, h) {
  box(FL_FLAT_BOX);
  labelfont(FL_HELVETICA);
  labelsize(FL_NORMAL_SIZE);
}

void Status_Line::text(const std::string &text) {
  if (text == text_) return;
  text_ = text;
  redraw();
}

void Status_Line::Draw_Now() {
  Fl_Window *own = window();
  // make_current needs a window that is shown, and drawing outside FLTK's own draw pass needs it
  // made current first.
  if (!own || !own->shown() || !visible_r()) return;
  own->make_current();
  draw();
  clear_damage();
}

double Status_Line::Text_Width(const std::string &text) const {
  fl_font(labelfont(), labelsize());
  return fl_width(text.c_str(), int(text.size()));
}

void Status_Line::draw() {
  draw_box();
  fl_font(labelfont(), labelsize());
  fl_color(active_r() ? labelcolor() : fl_inactive(labelcolor()));
  fl_draw(text_.c_str(), x() + kTextInset, y(), w() - kTextInset, h(),
          Fl_Align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP), nullptr, 0);
}

std::string Fit_Status_Text(const std::string &position, const std::vector<FileReadout> &files,
                            double width,
                            const std::function<double(const std::string &)> &width_of) {
  size_t longest = 0;
  for (const FileReadout &f : files) longest = std::max(longest, Characters(f.name));
  std::string text = Compose(position, files, longest);
  // One limit serves all names, so the longest are cut first: of names with 20 and 10 characters,
  // the second stays whole until the limit reaches 9.
  for (size_t most = longest; width_of(text) > width && most > kShortestName;)
    text = Compose(position, files, --most);
  if (width_of(text) <= width) return text;

  // The longest beginning that fits with "…" after it.
  size_t lo = 0, hi = Characters(text);
  // Lengths above hi are ruled out. Rounding mid up guarantees progress: with lo 3 and hi 4 it
  // tries 4, where rounding down would try 3 for ever.
  while (lo < hi) {
    const size_t mid = (lo + hi + 1) / 2;
    if (width_of(text.substr(0, Byte_Of_Character(text, mid)) + kEllipsis) <= width)
      lo = mid;
    else
      hi = mid - 1;
  }
  // If not even one character fits, lo is 0 and the ellipsis stands alone, however narrow the
  // width.
  return text.substr(0, Byte_Of_Character(text, lo)) + kEllipsis;
}

void Track_Pointer(int x, int y) {
  pointer_inside = true;
  pointer_x = x;
  pointer_y = y;
}

void Show_Readout_At(int x, int y) {
  Track_Pointer(x, y);
  if (!status_line || big_bang) return;
  if (x < 0 || y < 0 || x >= graphic_display_size || y >= graphic_display_size) {
    status_line->text("");
    return;
  }
  const Readout readout = Read_Out_At(x, y);
  std::vector<FileReadout> files;
  for (const ReadoutHit &hit : readout.hits)
    files.push_back({File_Name(hit.file), Point_Text(gui[hit.file].dataset, hit.point)});
  const Status_Line *line = status_line;
  status_line->text(Fit_Status_Text(Position_Text(readout), files, line->w() - 2 * kTextInset,
                                    [line](const std::string &t) { return line->Text_Width(t); }));
}

void Clear_Readout() {
  pointer_inside = false;
  if (status_line) status_line->text("");
}

void Refresh_Readout() {
  if (pointer_inside) Show_Readout_At(pointer_x, pointer_y);
}
