// The row under the control panel that reads out what lies under the pointer
// on the canvas: the pointer's data coordinates in the plane views and, for
// each shown file, the point drawn there with all its axes. It follows the
// pointer, and every redraw, and is empty while the pointer is elsewhere.
#ifndef REDUDUV_WINDOWS_STATUS_LINE_H
#define REDUDUV_WINDOWS_STATUS_LINE_H

#include <FL/Fl_Widget.H>

#include <functional>
#include <string>
#include <vector>

// One text row: the window grows by this much and nothing above moves.
constexpr int kStatusLineHeight = 20;

// Text drawn as it is (FLTK labels would read "@" as a symbol), cut at the
// widget's right edge.
class Status_Line : public Fl_Widget {
 public:
  Status_Line(int x, int y, int w, int h);
  void text(const std::string &text);
  const std::string &text() const { return text_; }
  // Width in pixels that text takes in the line's font.
  double Text_Width(const std::string &text) const;
  // Draws the line at once, in the middle of other work that keeps the
  // event loop from repainting it.
  void Draw_Now();

 protected:
  void draw() override;

 private:
  std::string text_;
};

extern Status_Line *status_line;

// A file's part of the readout: its name and its point's axes.
struct FileReadout {
  std::string name, values;
};

// The readout as one line at most width wide (by width_of): the position,
// then each file as "name: values", parts three spaces apart. Too long a
// line first has its file names shortened from the left ("…" and their
// ends), down to 8 characters, then is cut at its end with "…".
std::string Fit_Status_Text(const std::string &position, const std::vector<FileReadout> &files,
                            double width,
                            const std::function<double(const std::string &)> &width_of);

// The pointer is at canvas (x, y), without reading out yet.
void Track_Pointer(int x, int y);
// The pointer is at canvas (x, y): reads out what lies there (nothing
// outside the canvas, where a drag may take it).
void Show_Readout_At(int x, int y);
// The pointer left the canvas: the line is emptied.
void Clear_Readout();
// The view was drawn anew: reads out again where the pointer is, if it is
// on the canvas.
void Refresh_Readout();

#endif
