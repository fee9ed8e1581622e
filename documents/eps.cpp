#include "documents/eps.h"

#include <cstdio>
#include <cstring>

#include "base/log.h"
#include "model/startup.h"

// ---------------------------------------------------------------------------
// The prolog. The text is fixed apart from the display size, the point radius
// and the line width. Its comment typos are harmless to PostScript and are
// kept so that every document's prolog stays the same byte for byte.

static const char kProlog_Rule[] = "%-------------------------------------------------------\n";

// From the first procedure block up to the point procedure's radius line.
static const char kProlog_Procedures_Head[] =
    "% Function: <x1> <y1> <x2> <y2> segment\n"
    "/segment {\n"
    "   moveto\n"
    "   % Pen modeved to (x2,y2). Stack = <x1> <y1> \n"
    "   lineto\n"
    "   stroke\n"
    "} bind def\n"
    "%-------------------------------------------------------\n"
    "% Function: <x1> <y1> <x2> <y2> <r> <g> <b> colorsegment\n"
    "/colorsegment {\n"
    "   setrgbcolor\n"
    "   segment\n"
    "} bind def\n"
    "%-------------------------------------------------------\n"
    "% Function: <x> <y> point\n"
    "/point {\n"
    "   newpath\n";

// From the line after the point radius to the text block's rule line.
static const char kProlog_Procedures_Tail[] =
    "   fill\n"
    "} bind def\n"
    "%-------------------------------------------------------\n"
    "% Function: <x> <y> <r> <g> <b> colorpoint\n"
    "/colorpoint {\n"
    "   setrgbcolor\n"
    "   point\n"
    "} bind def\n"
    "%-------------------------------------------------------\n"
    "% Function: <x> <y> <w> <h> box \n"
    "/box {\n"
    "   rectfill\n"
    "} bind def\n"
    "%-------------------------------------------------------\n"
    "% Function: <x> <y> <w> <h> <r> <g> <b> colorbox \n"
    "/colorbox {\n"
    "   setrgbcolor\n"
    "   box\n"
    "} bind def\n"
    "%-------------------------------------------------------\n"
    "% Function: <x> <y> <w> <h> ellispe \n"
    "/ellipse{\n"
    "   gsave\n"
    "   [1 0 0 1 0 0] concat\n"
    "   2 copy\n"
    "   2 copy\n"
    "   % <x> <y> <w> <h> <w> <h> <w> <h>\n"
    "   2 div exch 2 div exch\n"
    "   % <x> <y> <w> <h> <w> <h> <w/2> <h/2>\n"
    "   scale\n"
    "   % <x> <y> <w> <h> <w> <h>\n"
    "   6 2 roll\n"
    "   % <w> <h> <x> <y> <w> <h>\n"
    "   2 div exch 2 div\n"
    "   % <w> <h> <x> <y> <h/2> <w/2>\n"
    "   4 -1 roll\n"
    "   % <h> <x> <y> <h/2> <w/2> <w>\n"
    "   exch\n"
    "   % <h> <x> <y> <h/2> <w> <w/2>\n"
    "   add 3 1 roll add exch\n"
    "   % <w> <h> <y+h/2> <x+w/2>\n"
    "   4 -1 roll div\n"
    "   % <h> <y+h/2> <(x+w/2)/w>\n"
    "   3 1 roll exch div\n"
    "   % <(x+w/2)/w> <(y+h/2)/h>\n"
    "   2 mul exch 2 mul exch\n"
    "   % <2*(x+w/2)/w> <2*(y+h/2)/h>\n"
    "   translate\n"
    "   0 0 1 0 360 arc fill\n"
    "   grestore\n"
    "} bind def\n"
    "%-------------------------------------------------------\n"
    "% Function: <x> <y> <w> <h> colorellispe \n"
    "/colorellipse{\n"
    "   setrgbcolor\n"
    "   ellipse\n"
    "} bind def\n"
    "%-------------------------------------------------------\n"
    "% Function: <text> <x1> <y1> text\n"
    "/text {\n"
    "   gsave \n"
    "   1 -1 scale\n"
    "   neg\n"
    "   moveto \n"
    "   show \n"
    "   grestore\n"
    "} bind def\n"
    "%-------------------------------------------------------\n";

void Use_Document_Buffer(FILE *document) {
  // glibc takes the size only together with a buffer: given none, it keeps
  // its own of a few kilobytes.
  static char buffer[size_t(1) << 20];
  std::setvbuf(document, buffer, _IOFBF, sizeof buffer);
}

void Create_Print_File_Header() {
  if (!print_info.file) {
    LogMessage("ERROR: No print file pointer exists in Create_Print_File_Header\n");
    return;
  }
  Flush_Print_Lines();
  FILE *f = print_info.file;
  const int s = graphic_display_size;
  std::fputs("%!PS-Adobe-2.0 EPSF-2.0 \n", f);
  std::fprintf(f, "%%%%BoundingBox: 0 0 %d %d\n", s, s);
  std::fputs(
      "%%Pages: 1\n"
      "%%EndProlog\n"
      "%%Page: 1 1\n"
      "/Helvetica findfont\n"
      "10 scalefont\n"
      "setfont\n",
      f);
  // The flipped y axis lets canvas pixel coordinates be used unchanged.
  std::fprintf(f, "gsave [1 0 0 -1 0 %d] concat\n", s);
  std::fputs(
      "1 1 scale\n"
      "512 dict begin\n"
      "\n",
      f);
  std::fputs(kProlog_Rule, f);
  std::fputs("% Rendering functions \n", f);
  std::fputs(kProlog_Rule, f);
  std::fputs(kProlog_Procedures_Head, f);
  std::fprintf(f, "   %f 0 360 arc\n", (print_info.point_size + 1) * 0.1);
  std::fputs(kProlog_Procedures_Tail, f);
  std::fputs("\n", f);
  std::fprintf(f, "%f setlinewidth\n", print_info.line_width / 10.0);
  std::fputs(
      "% ---------------------------\n"
      "% Data Section\n"
      "% ---------------------------\n"
      "\n",
      f);
}

void Create_Print_File_Footer() {
  if (!print_info.file) return;  // the caller must have an open document
  Flush_Print_Lines();
  std::fputs("end grestore showpage\n%%Trailer\n", print_info.file);
}
