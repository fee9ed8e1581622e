// The drawing primitives of the EPS document: one line per element, in the
// printf formats "%3d" for coordinates and "%5.4lf" for colour fractions.
// Renderers call these once per point of large datasets, so lines are
// formatted by hand straight into a buffer of this file's own, which goes to
// the stream in large blocks; the output is the same, byte for byte, as the
// printf formats would give.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/log.h"
#include "base/palette.h"
#include "documents/canvas_bounds.h"
#include "documents/eps.h"
#include "model/startup.h"

namespace {

// Longest line: four coordinates of an int (11 characters each), three
// colour fractions (at most 7 each for out-of-table bytes - never, but
// bounded anyway), keywords and blanks. Text lines are written separately.
constexpr int kLineMax = 128;

// "%3d" of every on-canvas value below 1000, the common case by far, made
// at compile time so that the per-point path has no initialisation check.
struct ThreeColumnTable {
  char text[1000][3];
  constexpr ThreeColumnTable() : text{} {
    for (int v = 0; v < 1000; v++) {
      text[v][0] = v >= 100 ? static_cast<char>('0' + v / 100) : ' ';
      text[v][1] = v >= 10 ? static_cast<char>('0' + v / 10 % 10) : ' ';
      text[v][2] = static_cast<char>('0' + v % 10);
    }
  }
};

constexpr ThreeColumnTable kThreeColumns;

// "%3d" of any other value: right-aligned in at least three columns, minus
// sign for negatives.
__attribute__((noinline)) char *Put_Wide_Int(char *p, int v) {
  char digits[12];
  int n = 0;
  unsigned u = v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v);
  do {
    digits[n++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u);
  if (v < 0) digits[n++] = '-';
  for (int k = n; k < 3; k++) *p++ = ' ';
  while (n) *p++ = digits[--n];
  return p;
}

inline char *Put_Int3(char *p, int v) {
  if (static_cast<unsigned>(v) < 1000u) {
    std::memcpy(p, kThreeColumns.text[v], 3);
    return p + 3;
  }
  return Put_Wide_Int(p, v);
}

char *Put_Text(char *p, const char *s, size_t len) {
  std::memcpy(p, s, len);
  return p + len;
}

template <size_t N>
char *Put_Literal(char *p, const char (&s)[N]) {
  return Put_Text(p, s, N - 1);
}

// "%5.4lf" of byte / 255.0 for every byte value, made once by printf itself
// so that the rounding is exactly the library's.
struct FractionTable {
  char text[256][8];
  unsigned char length[256];
  FractionTable() {
    for (int b = 0; b < 256; b++)
      length[b] =
          static_cast<unsigned char>(std::snprintf(text[b], sizeof text[b], "%5.4lf", b / 255.0));
  }
};

const FractionTable &Fractions() {
  static const FractionTable table;
  return table;
}

// " r g b" of every colour index, each fraction after one blank. An entry is
// remade whenever its colour's bytes differ from those it was made from, so
// a changed colour table is never written with stale text.
struct ColorText {
  unsigned char rgb[3];
  bool made;
  unsigned char length;
  char text[3 * 8];
};

ColorText color_texts[RGB_ENTRIES];

__attribute__((noinline)) void Make_Color_Text(ColorText *entry, const unsigned char *rgb) {
  const FractionTable &f = Fractions();
  char *p = entry->text;
  for (int k = 0; k < 3; k++) {
    *p++ = ' ';
    p = Put_Text(p, f.text[rgb[k]], f.length[rgb[k]]);
  }
  std::memcpy(entry->rgb, rgb, 3);
  entry->length = static_cast<unsigned char>(p - entry->text);
  entry->made = true;
}

// A colour index outside the table is drawn black rather than read from
// beyond it.
char *Put_Color(char *p, int c) {
  if (c < 0 || c >= RGB_ENTRIES) c = COLOR_BLACK;
  ColorText &entry = color_texts[c];
  const unsigned char *rgb = RGB[c];
  if (!entry.made || std::memcmp(entry.rgb, rgb, 3) != 0) Make_Color_Text(&entry, rgb);
  return Put_Text(p, entry.text, entry.length);
}

char *Put_Coordinates(char *p, int x, int y) {
  p = Put_Int3(p, x);
  *p++ = ' ';
  return Put_Int3(p, y);
}

char *Put_Rectangle(char *p, int x, int y, int w, int h) {
  p = Put_Coordinates(p, x, y);
  *p++ = ' ';
  return Put_Coordinates(p, w, h);
}

// Lines made and not yet handed to the stream they were made for. Documents
// are written by one thread, millions of lines for large datasets: each line
// is formatted in place here, and a whole block goes to the stream with one
// unlocked write, instead of a library call per line.
constexpr size_t kPendingSize = size_t(1) << 16;

struct PendingLines {
  FILE *stream = nullptr;
  char *end = bytes;  // where the next line starts
  char bytes[kPendingSize];
};

PendingLines pending;

// A line may start at or before this point: there is room for the longest.
inline char *Pending_Limit() { return pending.bytes + kPendingSize - kLineMax; }

// Hands the lines held back to their stream and makes the buffer the current
// document's. Lines held for another stream than the current one were never
// flushed: that stream may be closed by now, so they are dropped rather than
// written where they do not belong.
__attribute__((noinline)) void Hand_Over_Lines() {
  const size_t length = static_cast<size_t>(pending.end - pending.bytes);
  if (length && pending.stream && pending.stream == print_info.file) {
#if defined(__GLIBC__)
    fwrite_unlocked(pending.bytes, 1, length, pending.stream);
#else
    std::fwrite(pending.bytes, 1, length, pending.stream);
#endif
  }
  pending.end = pending.bytes;
  pending.stream = print_info.file;
}

// Where the next line goes, with room for kLineMax bytes; End_Line takes the
// end of what was put there.
inline char *Start_Line() {
  if (__builtin_expect(pending.stream != print_info.file || pending.end > Pending_Limit(), 0))
    Hand_Over_Lines();
  return pending.end;
}

inline void End_Line(char *end) { pending.end = end; }

// A line made elsewhere (at most kLineMax bytes).
void Write_Line(const char *begin, const char *end) {
  char *p = Start_Line();
  End_Line(Put_Text(p, begin, static_cast<size_t>(end - begin)));
}

bool Inside(long x, long y) { return On_Canvas(x, y); }

bool Segment_Written(int x1, int y1, int x2, int y2, int clip) {
  return Segment_Kept(x1, y1, x2, y2, clip);
}

bool Any_Corner_Inside(int x, int y, int w, int h) { return Rectangle_Kept(x, y, w, h); }

// The log names the array primitive of each family, once per call.
bool No_File_For_Points() {
  if (print_info.file) return false;
  LogMessage("ERROR: No print file pointer exists in Print_Points\n");
  return true;
}

bool No_File_For_Segments() {
  if (print_info.file) return false;
  LogMessage("ERROR: No print file pointer exists in Print_Segments\n");
  return true;
}

char *Put_Segment(char *p, int x1, int y1, int x2, int y2) {
  p = Put_Coordinates(p, x1, y1);
  *p++ = ' ';
  return Put_Coordinates(p, x2, y2);
}

}  // namespace

void Print_Color(int c) {
  if (No_File_For_Points()) return;
  char line[kLineMax];
  // The leading blank of Put_Color is not part of this line.
  char *p = Put_Color(line, c);
  p = Put_Literal(p, " setrgbcolor\n");
  Write_Line(line + 1, p);
}

void Print_Rgb_Color(uint8_t r, uint8_t g, uint8_t b) {
  if (No_File_For_Points()) return;
  ColorText text;
  const unsigned char rgb[3] = {r, g, b};
  Make_Color_Text(&text, rgb);
  char line[kLineMax];
  char *p = Put_Text(line, text.text + 1, text.length - 1u);
  Write_Line(line, Put_Literal(p, " setrgbcolor\n"));
}

void Print_Point(int x, int y) {
  if (No_File_For_Points()) return;
  if (!Inside(x, y)) return;
  char *p = Put_Coordinates(Start_Line(), x, y);
  End_Line(Put_Literal(p, " point\n"));
}

void Print_Color_Point(int c, int x, int y) {
  if (No_File_For_Points()) return;
  if (!Inside(x, y)) return;
  char *p = Put_Coordinates(Start_Line(), x, y);
  p = Put_Color(p, c);
  End_Line(Put_Literal(p, " colorpoint\n"));
}

void Print_Points(const CanvasPoint *points, int n) {
  if (No_File_For_Points()) return;
  if (!points) return;
  char *p = Start_Line();
  for (int i = 0; i < n; i++) {
    const int x = points[i].x, y = points[i].y;
    if (!Inside(x, y)) continue;
    if (p > Pending_Limit()) {
      End_Line(p);
      p = Start_Line();
    }
    p = Put_Coordinates(p, x, y);
    p = Put_Literal(p, " point\n");
  }
  End_Line(p);
}

void Print_Segment(int x1, int y1, int x2, int y2, int clip) {
  if (No_File_For_Segments()) return;
  if (!Segment_Written(x1, y1, x2, y2, clip)) return;
  char *p = Put_Segment(Start_Line(), x1, y1, x2, y2);
  End_Line(Put_Literal(p, " segment\n"));
}

void Print_Color_Segment(int c, int x1, int y1, int x2, int y2, int clip) {
  if (No_File_For_Segments()) return;
  if (!Segment_Written(x1, y1, x2, y2, clip)) return;
  char *p = Put_Segment(Start_Line(), x1, y1, x2, y2);
  p = Put_Color(p, c);
  End_Line(Put_Literal(p, " colorsegment\n"));
}

void Print_Segments(const CanvasSegment *segments, int n, int clip) {
  if (No_File_For_Segments()) return;
  if (!segments) return;
  char *p = Start_Line();
  for (int i = 0; i < n; i++) {
    const CanvasSegment &s = segments[i];
    if (!Segment_Written(s.x1, s.y1, s.x2, s.y2, clip)) continue;
    if (p > Pending_Limit()) {
      End_Line(p);
      p = Start_Line();
    }
    p = Put_Segment(p, s.x1, s.y1, s.x2, s.y2);
    p = Put_Literal(p, " segment\n");
  }
  End_Line(p);
}

void Print_Box(int x, int y, int w, int h) {
  if (No_File_For_Segments()) return;
  if (!Any_Corner_Inside(x, y, w, h)) return;
  char *p = Put_Rectangle(Start_Line(), x, y, w, h);
  End_Line(Put_Literal(p, " box\n"));
}

void Print_Color_Box(int c, int x, int y, int w, int h) {
  if (No_File_For_Segments()) return;
  if (!Any_Corner_Inside(x, y, w, h)) return;
  char *p = Put_Rectangle(Start_Line(), x, y, w, h);
  p = Put_Color(p, c);
  End_Line(Put_Literal(p, " colorbox\n"));
}

void Print_Ellipse(int x, int y, int w, int h) {
  if (No_File_For_Segments()) return;
  if (!Any_Corner_Inside(x, y, w, h)) return;
  char *p = Put_Rectangle(Start_Line(), x, y, w, h);
  End_Line(Put_Literal(p, " ellipse\n"));
}

void Print_Color_Ellipse(int c, int x, int y, int w, int h) {
  if (No_File_For_Segments()) return;
  if (!Any_Corner_Inside(x, y, w, h)) return;
  char *p = Put_Rectangle(Start_Line(), x, y, w, h);
  p = Put_Color(p, c);
  End_Line(Put_Literal(p, " colorellipse\n"));
}

void Print_Text(int x, int y, const char *text) {
  if (No_File_For_Segments()) return;
  // A PostScript string: the three characters that end or escape a string
  // are preceded by a backslash; everything else goes through unchanged. A
  // text of any length is handed over in blocks like the other lines.
  char *p = Start_Line();
  *p++ = '(';
  for (const char *s = text ? text : ""; *s; s++) {
    if (p > Pending_Limit()) {
      End_Line(p);
      p = Start_Line();
    }
    if (*s == '\\' || *s == '(' || *s == ')') *p++ = '\\';
    *p++ = *s;
  }
  p = Put_Literal(p, ") ");
  p = Put_Coordinates(p, x, y);
  End_Line(Put_Literal(p, " text\n"));
}

// The pixels as PostScript's colorimage reads them, a row of hexadecimal
// bytes at a time, in the unit square scaled to the block (the page's y
// runs downwards, so the rows stay in their order). Self-contained: the
// prolog holds nothing for images.
void Print_Image(int x, int y, int w, int h, const uint8_t *rgb) {
  if (No_File_For_Segments()) return;
  if (w <= 0 || h <= 0 || !rgb || !Any_Corner_Inside(x, y, w, h)) return;
  char line[kLineMax];
  int n = std::snprintf(line, sizeof line, "gsave %d %d translate %d %d scale\n", x, y, w, h);
  Write_Line(line, line + n);
  n = std::snprintf(line, sizeof line, "/imagerow %ld string def\n%d %d 8 [%d 0 0 %d 0 0]\n",
                    3L * w, w, h, w, h);
  Write_Line(line, line + n);
  static const char kSource[] = "{currentfile imagerow readhexstring pop} false 3 colorimage\n";
  Write_Line(kSource, kSource + sizeof kSource - 1);
  static const char kDigits[] = "0123456789abcdef";
  const size_t row_bytes = size_t(3) * size_t(w);
  constexpr size_t kBytesPerLine = 36;
  for (long row = 0; row < h; row++) {
    const uint8_t *bytes = rgb + size_t(row) * row_bytes;
    for (size_t at = 0; at < row_bytes; at += kBytesPerLine) {
      char *p = Start_Line();
      const size_t end = std::min(row_bytes, at + kBytesPerLine);
      for (size_t k = at; k < end; k++) {
        *p++ = kDigits[bytes[k] >> 4];
        *p++ = kDigits[bytes[k] & 15];
      }
      *p++ = '\n';
      End_Line(p);
    }
  }
  static const char kEnd[] = "grestore\n";
  Write_Line(kEnd, kEnd + sizeof kEnd - 1);
}

void Flush_Print_Lines() { Hand_Over_Lines(); }
