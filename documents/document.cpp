#include "documents/document.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

#include "documents/eps.h"
#include "documents/vector_targets.h"
#include "model/startup.h"

namespace {

// Points the primitives at the document for as long as it lives. However the
// writing ends, the lines they hold back reach the stream, the document
// switch is off and no document is left open.
class OpenDocument {
 public:
  OpenDocument(FILE *stream, DocumentTarget *target) : target_(target) {
    print_info.file = stream;
    print_info.output_on = 0;
  }
  ~OpenDocument() {
    target_->Flush();
    Flush_Print_Lines();
    print_info.output_on = 0;
    print_info.file = nullptr;
  }
  OpenDocument(const OpenDocument &) = delete;
  OpenDocument &operator=(const OpenDocument &) = delete;

 private:
  DocumentTarget *target_;
};

bool Ends_With_Ignoring_Case(const char *name, const char *ending) {
  const size_t n = std::strlen(name), m = std::strlen(ending);
  if (n < m) return false;
  for (size_t i = 0; i < m; i++)
    if (std::tolower(static_cast<unsigned char>(name[n - m + i])) != ending[i]) return false;
  return true;
}

}  // namespace

DocumentFormat Document_Format_Of_Name(const char *name) {
  if (!name) return DOCUMENT_EPS;
  if (Ends_With_Ignoring_Case(name, ".png")) return DOCUMENT_PNG;
  if (Ends_With_Ignoring_Case(name, ".pdf")) return DOCUMENT_PDF;
  if (Ends_With_Ignoring_Case(name, ".svg")) return DOCUMENT_SVG;
  return DOCUMENT_EPS;
}

void Prepare_Document(const char *name) {
  if (Document_Format_Of_Name(name) == DOCUMENT_PNG) Prepare_Png_Text();
}

namespace {

// The memory the system could give this process now without swapping
// (MemAvailable); -1 when it cannot tell.
long long Available_Memory() {
  std::FILE *meminfo = std::fopen("/proc/meminfo", "r");
  if (!meminfo) return -1;
  char line[128];
  long long kilobytes = -1;
  while (std::fgets(line, sizeof line, meminfo))
    if (std::sscanf(line, "MemAvailable: %lld kB", &kilobytes) == 1) break;
  std::fclose(meminfo);
  return kilobytes < 0 ? -1 : kilobytes * 1024;
}

}  // namespace

std::string Png_Side_Refusal(long side) {
  char text[200];
  if (side > PNG_SIDE_LIMIT) {
    std::snprintf(text, sizeof text,
                  "a PNG side of %ld pixels is more than the %d the PNG writer can make", side,
                  int(PNG_SIDE_LIMIT));
    return text;
  }
  const long long needed = 4LL * side * side, available = Available_Memory();
  if (available >= 0 && needed > available) {
    std::snprintf(text, sizeof text,
                  "a PNG of %ld x %ld pixels needs %lld MB of memory, more than the %lld MB "
                  "available",
                  side, side, needed >> 20, available >> 20);
    return text;
  }
  return "";
}

bool Write_Document(FILE *stream, const ViewRenderer &render_view, const DocumentOptions &options) {
  if (!stream) return false;
  // A picture the writer cannot make is no document (nothing is written).
  if (options.format == DOCUMENT_PNG && long(graphic_display_size) * options.scale > PNG_SIDE_LIMIT)
    return false;
  std::unique_ptr<DocumentTarget> format;
  if (options.format == DOCUMENT_PDF) format = Make_Pdf_Target(stream);
  if (options.format == DOCUMENT_SVG) format = Make_Svg_Target(stream);
  if (options.format == DOCUMENT_PNG) format = Make_Png_Target(stream, options.scale);
  DocumentTarget *target = format ? format.get() : Eps_Target();
  std::unique_ptr<DocumentTarget> compact;
  if (options.compact && options.format != DOCUMENT_PNG) {
    compact = Make_Compact_Target(target);
    target = compact.get();
  }
  bool target_failed;
  {
    OpenDocument document(stream, target);
    target->Header();
    print_info.output_on = 1;
    render_view(*target);
    print_info.output_on = 0;
    target->Footer();
    target_failed = target->Failed();
  }
  // Errors of earlier writes stay on the stream; those of the last block show
  // only when it is written.
  const bool flushed = std::fflush(stream) == 0;
  return flushed && !std::ferror(stream) && !target_failed;
}
