// The Encapsulated PostScript document writer: the prolog, one line per
// drawing primitive, and the closing lines, written to print_info.file. It
// turns canvas pixel coordinates and colour indices into PostScript text
// and knows nothing of datasets, views or windows.
#ifndef REDUDUV_DOCUMENTS_EPS_H
#define REDUDUV_DOCUMENTS_EPS_H

#include <cstdint>
#include <cstdio>

#include "base/canvas_coords.h"
#include "model/print_info.h"

// Gives a freshly opened document stream a 1 MiB buffer: documents of
// millions of elements then take few write calls. One document is open at a
// time, so one buffer serves them all; call before the first write.
void Use_Document_Buffer(FILE *document);

// Both hand over the lines the primitives hold back before they write.
void Create_Print_File_Header();
void Create_Print_File_Footer();

// The primitives hold their lines back and hand them to print_info.file in
// large blocks. This hands over what they hold: call it before anything else
// writes to the document, flushes it, checks it for errors or closes it, and
// before print_info.file is changed. Write_Document (documents/document.h) does.
void Flush_Print_Lines();

// Drawing primitives; coordinates are canvas pixels, c a colour index.
void Print_Color(int c);
void Print_Point(int x, int y);
void Print_Color_Point(int c, int x, int y);
void Print_Points(const CanvasPoint *points, int n);
void Print_Segment(int x1, int y1, int x2, int y2, int clip);
void Print_Color_Segment(int c, int x1, int y1, int x2, int y2, int clip);
void Print_Segments(const CanvasSegment *segments, int n, int clip);
void Print_Box(int x, int y, int w, int h);
void Print_Color_Box(int c, int x, int y, int w, int h);
void Print_Ellipse(int x, int y, int w, int h);
void Print_Color_Ellipse(int c, int x, int y, int w, int h);
void Print_Text(int x, int y, const char *text);
// The colour given by its bytes, as Print_Color writes a palette colour.
void Print_Rgb_Color(uint8_t r, uint8_t g, uint8_t b);
// A block of w x h pixels, rows from the top, three bytes a pixel.
void Print_Image(int x, int y, int w, int h, const uint8_t *rgb);

#endif
