// A document being written: a surface (render/surface.h) with an opening and
// a closing. Each document format is one target, and so is a filter in
// front of one (--compact).
#ifndef REDUDUV_DOCUMENTS_DOCUMENT_TARGET_H
#define REDUDUV_DOCUMENTS_DOCUMENT_TARGET_H

#include "render/surface.h"

class DocumentTarget : public Surface {
 public:
  // The format's opening and closing lines, before the first element and
  // after the last.
  virtual void Header() = 0;
  virtual void Footer() = 0;
  // Whether the target itself failed (besides errors of the stream).
  virtual bool Failed() const { return false; }
};

#endif
