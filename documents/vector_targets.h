// The document formats written beside EPS: SVG and PDF, each the same
// elements as the EPS document in the same order, as vector marks with the
// same line width, point size and text.
#ifndef REDUDUV_DOCUMENTS_VECTOR_TARGETS_H
#define REDUDUV_DOCUMENTS_VECTOR_TARGETS_H

#include <cstdio>
#include <memory>

#include "documents/document_target.h"

// The EPS document, written by the primitives of documents/eps.h.
DocumentTarget *Eps_Target();

std::unique_ptr<DocumentTarget> Make_Svg_Target(FILE *stream);
std::unique_ptr<DocumentTarget> Make_Pdf_Target(FILE *stream);

// A PNG picture drawn in memory as the canvas draws it, scale times larger.
std::unique_ptr<DocumentTarget> Make_Png_Target(FILE *stream, int scale);
// Loads the PNG text's font on a thread of its own; the next PNG target
// waits for it rather than loading it again.
void Prepare_Png_Text();

// Drops every element that a later identical element (same primitive, same
// coordinates, same colour) paints over again, and hands the others to inner
// in their order when the document ends: the picture is the same.
std::unique_ptr<DocumentTarget> Make_Compact_Target(DocumentTarget *inner);

#endif
