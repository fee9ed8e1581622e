/*
 * Breaks batches into single virtual calls for surfaces without a batch form of their own, and
 * repeats each drawing call on two surfaces. The pair holds only references, so both surfaces must
 * outlive it. It leaves Only_The_Canvas_Draws and Begin_Concurrent_Points at their false defaults,
 * which keeps renderers that ask to ordered calls from one thread.
 */
#include "render/surface.h"

// With n = 0 no call is made, so the current colour stays as it was instead of becoming c.
void Surface::Color_Lines(int c, const CanvasSegment *lines, int n, int clip) {
  for (int k = 0; k < n; k++)
    Color_Segment(c, lines[k].x1, lines[k].y1, lines[k].x2, lines[k].y2, clip);
}

// Array order matters: where boxes overlap the later one shows, and the last one's colour stays
// current.
void Surface::Color_Boxes(const ColorBox *boxes, int n) {
  for (int k = 0; k < n; k++)
    Color_Box(boxes[k].color, boxes[k].x, boxes[k].y, boxes[k].w, boxes[k].h);
}

void Tee_Surface::Clear() {
  first_.Clear();
  second_.Clear();
}

// Both must be told, since each later draws Points or Text in its own current colour.
void Tee_Surface::Color(int c) {
  first_.Color(c);
  second_.Color(c);
}

void Tee_Surface::Rgb_Color(uint8_t r, uint8_t g, uint8_t b) {
  first_.Rgb_Color(r, g, b);
  second_.Rgb_Color(r, g, b);
}

void Tee_Surface::Points(const CanvasPoint *points, int n) {
  first_.Points(points, n);
  second_.Points(points, n);
}

void Tee_Surface::Segment(int x1, int y1, int x2, int y2, int clip) {
  first_.Segment(x1, y1, x2, y2, clip);
  second_.Segment(x1, y1, x2, y2, clip);
}

void Tee_Surface::Segments(const CanvasSegment *segments, int n, int clip) {
  first_.Segments(segments, n, clip);
  second_.Segments(segments, n, clip);
}

void Tee_Surface::Lines(const CanvasSegment *lines, int n, int clip) {
  first_.Lines(lines, n, clip);
  second_.Lines(lines, n, clip);
}

void Tee_Surface::Text(int x, int y, const char *text) {
  first_.Text(x, y, text);
  second_.Text(x, y, text);
}

void Tee_Surface::Color_Point(int c, int x, int y) {
  first_.Color_Point(c, x, y);
  second_.Color_Point(c, x, y);
}

void Tee_Surface::Color_Segment(int c, int x1, int y1, int x2, int y2, int clip) {
  first_.Color_Segment(c, x1, y1, x2, y2, clip);
  second_.Color_Segment(c, x1, y1, x2, y2, clip);
}

// Passed on whole, so each surface uses its own batch form if it has one.
void Tee_Surface::Color_Lines(int c, const CanvasSegment *lines, int n, int clip) {
  first_.Color_Lines(c, lines, n, clip);
  second_.Color_Lines(c, lines, n, clip);
}

void Tee_Surface::Color_Box(int c, int x, int y, int w, int h) {
  first_.Color_Box(c, x, y, w, h);
  second_.Color_Box(c, x, y, w, h);
}

void Tee_Surface::Color_Boxes(const ColorBox *boxes, int n) {
  first_.Color_Boxes(boxes, n);
  second_.Color_Boxes(boxes, n);
}

void Tee_Surface::Color_Ellipse(int c, int x, int y, int w, int h) {
  first_.Color_Ellipse(c, x, y, w, h);
  second_.Color_Ellipse(c, x, y, w, h);
}

// Both calls read the same 3 * w * h bytes.
void Tee_Surface::Image(int x, int y, int w, int h, const uint8_t *rgb) {
  first_.Image(x, y, w, h, rgb);
  second_.Image(x, y, w, h, rgb);
}

void Tee_Surface::Flush() {
  first_.Flush();
  second_.Flush();
}
