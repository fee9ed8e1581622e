/*
 * Passes each drawing call on to up to two receivers held in globals: the canvas, and the document
 * target, which counts only while print_info.output_on is set. The two are tested separately, so
 * with neither present an ordinary call does nothing. Clip values reach the document alone.
 * Concurrent points bypass the document, so they are bracketed by a successful
 * Begin_Concurrent_Points and an End_Concurrent_Points.
 */
#include "render/draw_layer.h"

#include "model/print_info.h"
#include "render/canvas.h"
#include "render/document_target.h"

Canvas *drawing_canvas = nullptr;
DocumentTarget *document_target = nullptr;

// Every operation draws on the canvas when there is one and, while a document
// is being written, adds the same element to it. Each target thus receives
// the renderer's elements in the renderer's order.

void Draw_Clear() {
  if (drawing_canvas) drawing_canvas->Clear();
}

void Draw_Set_Color(int c) {
  if (drawing_canvas) drawing_canvas->Set_Foreground(c);
  if (print_info.output_on && document_target) document_target->Color(c);
}

// The canvas is skipped for an empty array, but the document target is handed n as it is, so a
// target must cope with 0.
void Draw_Points(const CanvasPoint *points, int n) {
  if (drawing_canvas && n > 0) drawing_canvas->Draw_Points(points, n);
  if (print_info.output_on && document_target) document_target->Points(points, n);
}

// Without a canvas this is false too, even when no document is being written.
bool Only_The_Canvas_Draws() {
  return drawing_canvas && !(print_info.output_on && document_target);
}

bool Begin_Concurrent_Points(int threads) {
  return Only_The_Canvas_Draws() && drawing_canvas->Begin_Concurrent_Points(threads);
}

// Uses drawing_canvas without a null test, as do the two functions below: call them only after
// Begin_Concurrent_Points has returned true, and keep the canvas in place until the end.
void Draw_Points_Concurrently(int thread, const CanvasPoint *points, int n) {
  if (n > 0) drawing_canvas->Draw_Points_Concurrently(thread, points, n);
}

Pixel_Marks Concurrent_Marks(int thread) { return drawing_canvas->Concurrent_Marks(thread); }

void End_Concurrent_Points() { drawing_canvas->End_Concurrent_Points(); }

void Draw_Segments(const CanvasSegment *segments, int n, int clip) {
  if (drawing_canvas && n > 0) drawing_canvas->Draw_Segments(segments, n);
  if (print_info.output_on && document_target) document_target->Segments(segments, n, clip);
}

void Draw_Segment(int x1, int y1, int x2, int y2, int clip) {
  if (drawing_canvas) drawing_canvas->Draw_Line(x1, y1, x2, y2);
  if (print_info.output_on && document_target) document_target->Segment(x1, y1, x2, y2, clip);
}

// DocumentTarget has no call for lines, so the document gets them as segments; only the canvas
// tells them apart.
void Draw_Lines(const CanvasSegment *lines, int n, int clip) {
  if (drawing_canvas && n > 0) drawing_canvas->Draw_Lines(lines, n);
  if (print_info.output_on && document_target) document_target->Segments(lines, n, clip);
}

void Draw_Color_Lines(int c, const CanvasSegment *lines, int n, int clip) {
  // Leaving before Set_Foreground keeps the canvas's colour unchanged for an empty array.
  if (n <= 0) return;
  if (drawing_canvas) {
    // The foreground stays c after the call, so set the colour again before drawing elements
    // without one of their own.
    drawing_canvas->Set_Foreground(c);
    drawing_canvas->Draw_Lines(lines, n);
  }
  if (print_info.output_on && document_target)
    for (int k = 0; k < n; k++)
      document_target->Color_Segment(c, lines[k].x1, lines[k].y1, lines[k].x2, lines[k].y2, clip);
}

void Draw_Text(int x, int y, const char *text) {
  if (drawing_canvas) drawing_canvas->Draw_String(x, y, text);
  if (print_info.output_on && document_target) document_target->Text(x, y, text);
}

void Draw_Color_Point(int c, int x, int y) {
  if (drawing_canvas) {
    drawing_canvas->Set_Foreground(c);
    drawing_canvas->Draw_Point(x, y);
  }
  if (print_info.output_on && document_target) document_target->Color_Point(c, x, y);
}

void Draw_Color_Segment(int c, int x1, int y1, int x2, int y2, int clip) {
  if (drawing_canvas) {
    drawing_canvas->Set_Foreground(c);
    drawing_canvas->Draw_Line(x1, y1, x2, y2);
  }
  if (print_info.output_on && document_target)
    document_target->Color_Segment(c, x1, y1, x2, y2, clip);
}

void Draw_Color_Box(int c, int x, int y, int w, int h) {
  if (drawing_canvas) {
    drawing_canvas->Set_Foreground(c);
    drawing_canvas->Fill_Rectangle(x, y, w, h);
  }
  if (print_info.output_on && document_target) document_target->Color_Box(c, x, y, w, h);
}

// The canvas takes the array whole, while the document gets one Color_Box per element, in array
// order.
void Draw_Color_Boxes(const ColorBox *boxes, int n) {
  if (drawing_canvas && n > 0) drawing_canvas->Fill_Color_Rectangles(boxes, n);
  if (print_info.output_on && document_target)
    for (int k = 0; k < n; k++) {
      const ColorBox &b = boxes[k];
      document_target->Color_Box(b.color, b.x, b.y, b.w, b.h);
    }
}

void Draw_Color_Ellipse(int c, int x, int y, int w, int h) {
  if (drawing_canvas) {
    drawing_canvas->Set_Foreground(c);
    drawing_canvas->Fill_Ellipse(x, y, w, h);
  }
  if (print_info.output_on && document_target) document_target->Color_Ellipse(c, x, y, w, h);
}
