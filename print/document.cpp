#include "print/document.h"

#include <cstdio>

#include "print/eps.h"

namespace {

// Points the primitives at the document for as long as it lives. However the
// writing ends, the lines they hold back reach the stream, the renderers'
// output is switched off and no document is left open.
class OpenDocument {
 public:
  explicit OpenDocument(FILE *stream) {
    print_info.file = stream;
    print_info.output_on = 0;
  }
  ~OpenDocument() {
    Flush_Print_Lines();
    print_info.output_on = 0;
    print_info.file = nullptr;
  }
  OpenDocument(const OpenDocument &) = delete;
  OpenDocument &operator=(const OpenDocument &) = delete;
};

}  // namespace

bool Write_Document(FILE *stream, ViewRenderer render_view) {
  if (!stream) return false;
  {
    OpenDocument document(stream);
    Create_Print_File_Header();
    print_info.output_on = 1;
    render_view();
    print_info.output_on = 0;
    Create_Print_File_Footer();
  }
  // Errors of earlier writes stay on the stream; those of the last block show
  // only when it is written.
  const bool flushed = std::fflush(stream) == 0;
  return flushed && !std::ferror(stream);
}
