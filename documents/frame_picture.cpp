/*
 * Writes the current view as a PNG at the default scale, without compaction.
 */
#include "documents/frame_picture.h"

#include "documents/document.h"
#include "render/render_view.h"

bool Write_View_Picture(FILE *stream, const void *) {
  DocumentOptions options;
  options.format = DOCUMENT_PNG;
  return Write_Document(stream, Render_Current_View, options);
}
