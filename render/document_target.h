// Where the elements of a document go while it is written. The draw layer
// hands every element to the current target; each document format is one
// target, and so is a filter in front of one (--compact). Coordinates are
// canvas pixels, c a colour index; which elements a format keeps (those on
// the canvas) is the same for all.
#ifndef REDUDUV_RENDER_DOCUMENT_TARGET_H
#define REDUDUV_RENDER_DOCUMENT_TARGET_H

#include "base/canvas_coords.h"

class DocumentTarget {
 public:
  virtual ~DocumentTarget() = default;
  virtual void Header() = 0;
  virtual void Footer() = 0;
  // Sets the colour of the elements without one of their own.
  virtual void Color(int c) = 0;
  virtual void Points(const CanvasPoint *points, int n) = 0;
  virtual void Color_Point(int c, int x, int y) = 0;
  virtual void Segment(int x1, int y1, int x2, int y2, int clip) = 0;
  virtual void Segments(const CanvasSegment *segments, int n, int clip) = 0;
  virtual void Color_Segment(int c, int x1, int y1, int x2, int y2, int clip) = 0;
  virtual void Color_Box(int c, int x, int y, int w, int h) = 0;
  virtual void Color_Ellipse(int c, int x, int y, int w, int h) = 0;
  virtual void Text(int x, int y, const char *text) = 0;
  // Hands what the target holds back to its stream (see Flush_Print_Lines).
  virtual void Flush() = 0;
  // Whether the target itself failed (besides errors of the stream).
  virtual bool Failed() const { return false; }
};

// The target of the document being written, while print_info.output_on is
// set; null when no document is written.
extern DocumentTarget *document_target;

#endif
