// One whole document of the current view: the format's opening lines, every
// element the renderers draw while it is written, and its closing lines.
// Every way of making a document (the batch run, the temporary document
// behind printing, preview and frame export) writes it here, in EPS unless
// another format is asked for.
#ifndef REDUDUV_DOCUMENTS_DOCUMENT_H
#define REDUDUV_DOCUMENTS_DOCUMENT_H

#include <cstdio>
#include <functional>
#include <string>

#include "render/surface.h"

// Draws the current view on the document's surface (and wherever else it
// chooses: the canvas, for a view printed while it is shown). documents/
// never calls a renderer itself.
using ViewRenderer = std::function<void(Surface &document)>;

// Writes the document of what render_view draws into stream (open for
// writing, usually empty). print_info.file is stream and print_info.output_on
// (the document switch) is set only while the document is written: both are
// reset on every return, an early one included. The stream is flushed, not closed: whoever opened
// it closes it. Returns false when there is no stream or the stream reported an error (a full disk,
// say); nothing is logged, the callers word it.
enum DocumentFormat { DOCUMENT_EPS = 0, DOCUMENT_PNG, DOCUMENT_PDF, DOCUMENT_SVG };

// The format a document name asks for by its extension (.png, .pdf, .svg in
// any case); EPS for every other name.
DocumentFormat Document_Format_Of_Name(const char *name);

// Starts, on a thread of its own, what the writer of the document called
// name can prepare before there is anything to draw (a PNG's fonts), so that
// it happens while the datasets are read.
void Prepare_Document(const char *name);

struct DocumentOptions {
  DocumentFormat format = DOCUMENT_EPS;
  bool compact = false;  // drop elements a later identical one paints over (not for PNG)
  int scale = 1;         // PNG: every element this many times larger
};

bool Write_Document(FILE *stream, const ViewRenderer &render_view,
                    const DocumentOptions &options = DocumentOptions());

// The largest side of a PNG document: its elements have 16-bit coordinates,
// as on the X server.
enum { PNG_SIDE_LIMIT = 32767 };

// Why a PNG picture of side x side pixels cannot be made: a side beyond
// PNG_SIDE_LIMIT, or a picture (4 bytes a pixel while it is drawn) larger
// than the memory the system has available. Empty when it can; then
// Write_Document can write it. Checked before anything is written.
std::string Png_Side_Refusal(long side);

#endif
