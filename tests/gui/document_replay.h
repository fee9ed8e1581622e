// Replays an EPS document's elements with plain Xlib into a pixmap, so that
// a test can compare what the canvas shows with what a document says, pixel
// for pixel.
#ifndef REDUDUV_TESTS_GUI_DOCUMENT_REPLAY_H
#define REDUDUV_TESTS_GUI_DOCUMENT_REPLAY_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/palette.h"
#include "model/startup.h"

// After GoogleTest: the X headers define macros that clash with its names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "windows/drawing_resources.h"
#include "windows/main_window.h"
#include "windows/x_canvas.h"

// Draws the elements of an EPS document body with raw Xlib calls.
class Document_Replay {
 public:
  Document_Replay(Pixmap target, int size) : target_(target) {
    gc_ = XCreateGC(display, target_, 0, nullptr);
    XSetForeground(display, gc_, color[COLOR_WHITE]);
    XFillRectangle(display, target_, gc_, 0, 0, size, size);
    XSetForeground(display, gc_, color[COLOR_BLACK]);
  }
  ~Document_Replay() { XFreeGC(display, gc_); }

  // Returns the number of elements drawn.
  int Replay(const std::string &document) {
    std::istringstream lines(document);
    int elements = 0;
    for (std::string line; std::getline(lines, line);) elements += Line(line);
    return elements;
  }

 private:
  int Line(const std::string &line) {
    if (line.empty() || line[0] == '%' || line[0] == '/') return 0;
    if (line[0] == '(') return Text(line);
    std::istringstream words(line);
    std::vector<double> n;
    std::string word;
    while (words >> word) {
      char *end = nullptr;
      const double v = std::strtod(word.c_str(), &end);
      if (*end) break;  // the operator
      n.push_back(v);
    }
    if (words >> word || word.empty()) return 0;  // not "numbers operator"
    const std::string op = word;
    auto rgb = [&](size_t at) { Set_Color(n[at], n[at + 1], n[at + 2]); };
    auto i = [&](size_t k) { return static_cast<int>(n[k]); };
    if (op == "setrgbcolor" && n.size() == 3) {
      rgb(0);
      return 0;
    }
    if (op == "point" && n.size() == 2) return Point(i(0), i(1));
    if (op == "colorpoint" && n.size() == 5) return rgb(2), Point(i(0), i(1));
    if (op == "segment" && n.size() == 4) return Segment(i(0), i(1), i(2), i(3));
    if (op == "colorsegment" && n.size() == 7) return rgb(4), Segment(i(0), i(1), i(2), i(3));
    if (op == "box" && n.size() == 4) return Box(i(0), i(1), i(2), i(3));
    if (op == "colorbox" && n.size() == 7) return rgb(4), Box(i(0), i(1), i(2), i(3));
    if (op == "ellipse" && n.size() == 4) return Ellipse(i(0), i(1), i(2), i(3));
    if (op == "colorellipse" && n.size() == 7) return rgb(4), Ellipse(i(0), i(1), i(2), i(3));
    return 0;
  }

  // The document names colours by their fractions; the colour table says
  // which entry they are (among those with a colour cell of their own).
  void Set_Color(double r, double g, double b) {
    for (int j = 0; j < RGB_ENTRIES; j++) {
      if (j >= GRAY_BASE && !Is_Map_Level_Index(j)) continue;
      auto same = [](double f, unsigned char byte) {
        char a[16], e[16];
        std::snprintf(a, sizeof a, "%5.4lf", f);
        std::snprintf(e, sizeof e, "%5.4lf", byte / 255.0);
        return std::string(a) == e;
      };
      if (same(r, RGB[j][0]) && same(g, RGB[j][1]) && same(b, RGB[j][2])) {
        XSetForeground(display, gc_, color[j]);
        return;
      }
    }
    ADD_FAILURE() << "colour not in the table: " << r << " " << g << " " << b;
  }

  int Point(int x, int y) {
    XDrawPoint(display, target_, gc_, x, y);
    return 1;
  }
  int Segment(int x1, int y1, int x2, int y2) {
    XDrawLine(display, target_, gc_, x1, y1, x2, y2);
    return 1;
  }
  int Box(int x, int y, int w, int h) {
    if (w >= 0 && h >= 0) XFillRectangle(display, target_, gc_, x, y, w, h);
    return 1;
  }
  int Ellipse(int x, int y, int w, int h) {
    if (w >= 0 && h >= 0) XFillArc(display, target_, gc_, x, y, w, h, 0, 360 * 64);
    return 1;
  }
  // "(text) x y text", with \\, \( and \) escaped.
  int Text(const std::string &line) {
    std::string text;
    size_t k = 1;
    for (; k < line.size() && line[k] != ')'; k++) {
      if (line[k] == '\\') k++;
      text += line[k];
    }
    int x = 0, y = 0;
    if (std::sscanf(line.c_str() + k + 1, "%d %d text", &x, &y) != 2) return 0;
    XDrawString(display, target_, gc_, x, y, text.c_str(), static_cast<int>(text.size()));
    return 1;
  }

  Pixmap target_;
  GC gc_;
};

// Screen colours, so that two indices of the same colour count as equal.
inline std::map<unsigned long, int> Colour_Of_Pixel() {
  std::map<unsigned long, int> rgb;
  for (int j = RGB_ENTRIES - 1; j >= MAP_BASE; j--)
    if (Is_Map_Level_Index(j)) rgb[color[j]] = RGB[j][0] << 16 | RGB[j][1] << 8 | RGB[j][2];
  for (int j = num_of_colors - 1; j >= 0; j--)
    rgb[color[j]] = RGB[j][0] << 16 | RGB[j][1] << 8 | RGB[j][2];
  return rgb;
}

// How the canvas's retained picture compares with a document's elements
// drawn on white: elements replayed, pixels of a different colour, pixels
// drawn on the canvas (not white).
struct Picture_Comparison {
  int elements = 0, differing = 0, drawn = 0;
};

inline Picture_Comparison Compare_Canvas_With_Document(const std::string &document) {
  const int S = graphic_display_size;
  Picture_Comparison result;
  Pixmap expected = XCreatePixmap(display, main_window, S, S, display_depth);
  {
    Document_Replay replay(expected, S);
    result.elements = replay.Replay(document);
  }
  XImage *shown = XGetImage(display, main_picture->pixmap(), 0, 0, S, S, AllPlanes, ZPixmap);
  XImage *wanted = XGetImage(display, expected, 0, 0, S, S, AllPlanes, ZPixmap);
  const std::map<unsigned long, int> rgb = Colour_Of_Pixel();
  for (int y = 0; y < S; y++)
    for (int x = 0; x < S; x++) {
      const unsigned long a = XGetPixel(shown, x, y), b = XGetPixel(wanted, x, y);
      result.differing += rgb.at(a) != rgb.at(b);
      result.drawn += a != color[COLOR_WHITE];
    }
  XDestroyImage(shown);
  XDestroyImage(wanted);
  XFreePixmap(display, expected);
  return result;
}

#endif
