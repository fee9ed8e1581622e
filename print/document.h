// One whole document of the current view: the format's opening lines, every
// element the renderers draw while it is written, and its closing lines. The
// only format so far is EPS; every way of making a document (the batch run,
// the temporary document behind printing, preview and frame export) writes
// it here, so another format is added in this one place.
#ifndef REDUDUV_PRINT_DOCUMENT_H
#define REDUDUV_PRINT_DOCUMENT_H

#include <cstdio>

// Draws the current view. While a document is written, every element drawn
// also goes into it: print/ never calls a renderer itself.
using ViewRenderer = void (*)();

// Writes the document of what render_view draws into stream (open for
// writing, usually empty). print_info.file is stream and print_info.output_on
// is set only while the document is written: both are reset on every return,
// an early one included. The stream is flushed, not closed: whoever opened it
// closes it. Returns false when there is no stream or the stream reported an
// error (a full disk, say); nothing is logged, the callers word it.
bool Write_Document(FILE *stream, ViewRenderer render_view);

#endif
