// The renderers' one drawing vocabulary. Each operation draws on the canvas
// (when there is one) and, while print_info.output_on is set, writes the
// matching line into the open EPS document with the same coordinates.
#ifndef REDUDUV_RENDER_DRAW_LAYER_H
#define REDUDUV_RENDER_DRAW_LAYER_H

#include "base/canvas_coords.h"
#include "render/canvas.h"

void Draw_Clear();           // canvas only
void Draw_Set_Color(int c);  // foreground / setrgbcolor
void Draw_Points(const CanvasPoint *points, int n);
// Points of the current colour from several threads at once, in any order:
// Begin (on the drawing thread) says whether that may be done by `threads`
// threads, which is when only the canvas draws (a document keeps its
// elements' order) and it takes points so. Thread t then calls
// Draw_Points_Concurrently(t, ...), standing for Draw_Points, and End (on
// the drawing thread) completes the picture.
bool Begin_Concurrent_Points(int threads);
// Whether only the canvas takes what is drawn: no document is being written,
// which wants every element in its order.
bool Only_The_Canvas_Draws();
void Draw_Points_Concurrently(int thread, const CanvasPoint *points, int n);
// Thread t's pixel marks, when the canvas offers them in place of
// Draw_Points_Concurrently (null bytes otherwise).
Pixel_Marks Concurrent_Marks(int thread);
void End_Concurrent_Points();
void Draw_Segments(const CanvasSegment *segments, int n, int clip);
void Draw_Segment(int x1, int y1, int x2, int y2, int clip);
// Many Draw_Segment (Draw_Color_Segment) calls at once: the same elements in
// the same order on both targets.
void Draw_Lines(const CanvasSegment *lines, int n, int clip);
void Draw_Color_Lines(int c, const CanvasSegment *lines, int n, int clip);
void Draw_Text(int x, int y, const char *text);
void Draw_Color_Point(int c, int x, int y);
void Draw_Color_Segment(int c, int x1, int y1, int x2, int y2, int clip);
void Draw_Color_Box(int c, int x, int y, int w, int h);
// Many Draw_Color_Box calls at once.
void Draw_Color_Boxes(const ColorBox *boxes, int n);
void Draw_Color_Ellipse(int c, int x, int y, int w, int h);

#endif
