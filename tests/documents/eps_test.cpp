// The EPS document: the prolog and closing lines byte for byte, and the
// line of every drawing primitive with its inside and clipping rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/log.h"
#include "base/palette.h"
#include "documents/eps.h"
#include "model/startup.h"
#include "support/same_text.h"

namespace {

// The whole prolog of the initial print record on a 512-pixel canvas.
const char kProlog512[] =
    "%!PS-Adobe-2.0 EPSF-2.0 \n"
    "%%BoundingBox: 0 0 512 512\n"
    "%%Pages: 1\n"
    "%%EndProlog\n"
    "%%Page: 1 1\n"
    "/Helvetica findfont\n"
    "10 scalefont\n"
    "setfont\n"
    "gsave [1 0 0 -1 0 512] concat\n"
    "1 1 scale\n"
    "512 dict begin\n"
    "\n"
    "%-------------------------------------------------------\n"
    "% Rendering functions \n"
    "%-------------------------------------------------------\n"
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
    "   newpath\n"
    "   0.400000 0 360 arc\n"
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
    "%-------------------------------------------------------\n"
    "\n"
    "1.500000 setlinewidth\n"
    "% ---------------------------\n"
    "% Data Section\n"
    "% ---------------------------\n"
    "\n";

// "end" pops the dictionary that the prolog's "512 dict begin" pushed, and "grestore" undoes its
// "gsave"; the prolog and these lines only balance as a pair.
const char kClosing[] = "end grestore showpage\n%%Trailer\n";

// The log hook is a plain function without a data argument, so the messages are collected in a
// global. It outlives a test, which is why SetUp empties it.
std::vector<std::string> logged;
void Capture_Log(const char *text) { logged.push_back(text); }

// Every test writes into a document in memory on a 512-pixel canvas with the
// initial print record and the filled colour table.
class EpsTest : public ::testing::Test {
 protected:
  // The print record, the display size and the log hook are globals shared by the whole test
  // program. The size is saved before it is set to 512, so that TearDown can give later tests the
  // old one.
  void SetUp() override {
    Fill_Color_Table();
    Initialize_Print_Info(&print_info);
    saved_size_ = graphic_display_size;
    graphic_display_size = 512;
    logged.clear();
    Set_Log_Window(Capture_Log);
  }

  // The document is closed first, while messages from the last flush still go to Capture_Log. This
  // also runs after a test that closed its document itself: Close_Document leaves null pointers
  // behind, and freeing null does nothing.
  void TearDown() override {
    Close_Document();
    Set_Log_Window(nullptr);
    graphic_display_size = saved_size_;
  }

  // The stream keeps the addresses of buffer_ and size_ and updates them on each flush and on
  // closing. Only one document of the fixture may be open at a time: a second call would overwrite
  // the pointer to the first one's memory.
  void Open_Document() {
    print_info.file = open_memstream(&buffer_, &size_);
    ASSERT_NE(print_info.file, nullptr);
  }

  // The order matters. Lines held by the writer need the stream, so they are flushed before
  // fclose; fclose still stores into buffer_ and size_, so the memory is freed after it. Clearing
  // the fields lets a test open the next document.
  void Close_Document() {
    Flush_Print_Lines();
    if (print_info.file) std::fclose(print_info.file);
    print_info.file = nullptr;
    std::free(buffer_);
    buffer_ = nullptr;
    size_ = 0;
  }

  // What has been written so far.
  std::string Text() {
    // Two flushes are needed: the first hands the writer's held lines to the stream, the second
    // makes the stream update buffer_ and size_. The document stays open, so a later call returns
    // the same text again with what was added since.
    Flush_Print_Lines();
    std::fflush(print_info.file);
    return std::string(buffer_, size_);
  }

  // The prolog of the current record and display size.
  std::string Prolog() {
    // Opens and closes a document of its own, so the caller must have none open. Changes to
    // print_info or graphic_display_size count only if made before the call.
    Open_Document();
    Create_Print_File_Header();
    std::string text = Text();
    Close_Document();
    return text;
  }

 private:
  // Allocated by open_memstream, so it is released with free, in Close_Document.
  char *buffer_ = nullptr;
  size_t size_ = 0;
  int saved_size_ = 512;
};

// The search includes the newline, so a match must reach the end of its line; "from" may still be
// just the tail of a longer line. Only from.size() characters are replaced, which keeps the
// newline. A line that is not found fails the test and leaves the text as it was.
std::string Replace_Line(std::string text, const std::string &from, const std::string &to) {
  const size_t at = text.find(from + "\n");
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Three fields are changed first to show what a reset does: output_on and line_width return to
// their initial values, while the temporary file name survives.
TEST_F(EpsTest, InitialRecord) {
  std::snprintf(print_info.tmp_file_name, TMP_FILE_NAME_SIZE, "/tmp/kept.ps");
  print_info.output_on = 1;
  print_info.line_width = 40;
  Initialize_Print_Info(&print_info);
  EXPECT_EQ(print_info.output_on, 0);
  EXPECT_EQ(print_info.destinations, DESTINATION_FILE);
  EXPECT_STREQ(print_info.printer_command, "lpr");
  EXPECT_STREQ(print_info.preview_command, "gv");
  EXPECT_STREQ(print_info.file_name, "unname.ps");
  EXPECT_STREQ(print_info.tmp_file_name, "/tmp/kept.ps");
  EXPECT_EQ(print_info.file, nullptr);
  EXPECT_EQ(print_info.line_width, 15);
  EXPECT_EQ(print_info.point_size, 3);
}

TEST_F(EpsTest, PrologOfTheInitialRecordIsExact) { EXPECT_SAME_TEXT(Prolog(), kProlog512); }

// Line width is given in tenths: 15 is written as 1.5 and 1 as 0.1. The radius of a point is a
// tenth of the point size plus one: size 3 gives 0.4 and size 50 gives 5.1. The display size
// appears twice, in the bounding box and in the matrix that turns the y axis downwards.
TEST_F(EpsTest, PrologFollowsDisplaySizePointSizeAndLineWidth) {
  graphic_display_size = 300;
  print_info.point_size = 50;
  print_info.line_width = 1;
  std::string expected = kProlog512;
  expected = Replace_Line(expected, "%%BoundingBox: 0 0 512 512", "%%BoundingBox: 0 0 300 300");
  expected =
      Replace_Line(expected, "gsave [1 0 0 -1 0 512] concat", "gsave [1 0 0 -1 0 300] concat");
  expected = Replace_Line(expected, "   0.400000 0 360 arc", "   5.100000 0 360 arc");
  expected = Replace_Line(expected, "1.500000 setlinewidth", "0.100000 setlinewidth");
  // The dictionary capacity is a constant, not the display size.
  EXPECT_NE(expected.find("\n512 dict begin\n"), std::string::npos);
  EXPECT_SAME_TEXT(Prolog(), expected);
}

// The two parts must join without a blank line or separator between them, and neither logs
// anything when a document is open.
TEST_F(EpsTest, EmptyDocumentIsPrologAndClosingLines) {
  Open_Document();
  Create_Print_File_Header();
  Create_Print_File_Footer();
  EXPECT_SAME_TEXT(Text(), std::string(kProlog512) + kClosing);
  EXPECT_TRUE(logged.empty());
}

// The drawing call is a plain function pointer, so the lambdas in the table capture nothing and
// carry their arguments as literals.
struct PrimitiveCase {
  const char *name;
  void (*draw)();
  const char *expected;  // "" when the element is skipped
};

// Both canvas limits count as inside: 512 is written, 513 is not. A clipped segment needs an end
// inside, a box or ellipse one of its four corners: the box at (-20, -20) of size 20 has its
// corner (0, 0) inside and stays, while one that covers the canvas is skipped. In the case beyond
// the int range x + w is 4294966000, which must not turn into an inside corner. Numbers are padded
// to three places but never cut. The greys 0.4941 and 0.9961 are 126/255 and 254/255.
const PrimitiveCase kPrimitiveCases[] = {
    {"point on the far corner", [] { Print_Point(512, 512); }, "512 512 point\n"},
    {"point at the origin", [] { Print_Point(0, 0); }, "  0   0 point\n"},
    {"point padded", [] { Print_Point(5, 7); }, "  5   7 point\n"},
    {"point right of the canvas", [] { Print_Point(513, 0); }, ""},
    {"point left of the canvas", [] { Print_Point(-1, 5); }, ""},
    {"point below the canvas", [] { Print_Point(5, 513); }, ""},
    {"colour point", [] { Print_Color_Point(COLOR_RED, 5, 7); },
     "  5   7 1.0000 0.0000 0.0000 colorpoint\n"},
    {"colour point outside", [] { Print_Color_Point(COLOR_RED, 5, -7); }, ""},
    {"white", [] { Print_Color(COLOR_WHITE); }, "1.0000 1.0000 1.0000 setrgbcolor\n"},
    {"black", [] { Print_Color(COLOR_BLACK); }, "0.0000 0.0000 0.0000 setrgbcolor\n"},
    {"mid grey", [] { Print_Color(GRAY_BASE + 127); }, "0.4941 0.4941 0.4941 setrgbcolor\n"},
    {"brightest grey", [] { Print_Color(GRAY_BASE + 255); }, "0.9961 0.9961 0.9961 setrgbcolor\n"},
    {"index beyond the table drawn black", [] { Print_Color(RGB_ENTRIES); },
     "0.0000 0.0000 0.0000 setrgbcolor\n"},
    {"negative index drawn black", [] { Print_Color(-3); }, "0.0000 0.0000 0.0000 setrgbcolor\n"},
    {"crossing segment, clipped", [] { Print_Segment(-10, 5, 600, 5, 1); }, ""},
    {"crossing segment, unclipped", [] { Print_Segment(-10, 5, 600, 5, 0); },
     "-10   5 600   5 segment\n"},
    {"segment with one end inside, clipped", [] { Print_Segment(-10, 5, 100, 5, 1); },
     "-10   5 100   5 segment\n"},
    {"segment with the other end inside", [] { Print_Segment(600, 5, 512, 0, 1); },
     "600   5 512   0 segment\n"},
    {"segment at the 16-bit limits", [] { Print_Segment(-32768, 0, 32767, -1, 0); },
     "-32768   0 32767  -1 segment\n"},
    {"colour segment, unclipped", [] { Print_Color_Segment(COLOR_GREEN, -10, 5, 600, 5, 0); },
     "-10   5 600   5 0.0000 1.0000 0.0000 colorsegment\n"},
    {"colour segment, clipped", [] { Print_Color_Segment(COLOR_GREEN, -10, 5, 600, 5, 1); }, ""},
    {"box covering the canvas without a corner inside", [] { Print_Box(-10, -10, 600, 600); }, ""},
    {"box with one corner inside", [] { Print_Box(-10, -10, 20, 20); }, "-10 -10  20  20 box\n"},
    {"box with the lower right corner inside", [] { Print_Box(-20, -20, 20, 20); },
     "-20 -20  20  20 box\n"},
    {"colour box", [] { Print_Color_Box(COLOR_BLUE, 500, 500, 100, 100); },
     "500 500 100 100 0.0000 0.0000 1.0000 colorbox\n"},
    {"colour box outside", [] { Print_Color_Box(COLOR_BLUE, 513, 0, 10, 10); }, ""},
    {"ellipse with the upper right corner inside", [] { Print_Ellipse(500, 10, 20, 600); },
     "500  10  20 600 ellipse\n"},
    {"ellipse outside", [] { Print_Ellipse(-10, -10, 600, 600); }, ""},
    {"colour ellipse", [] { Print_Color_Ellipse(COLOR_YELLOW, 0, 0, 1, 1); },
     "  0   0   1   1 1.0000 1.0000 0.0000 colorellipse\n"},
    {"corners far beyond the int range", [] { Print_Box(2147483000, 0, 2147483000, 0); }, ""},
    {"plain text", [] { Print_Text(0, 0, "O"); }, "(O)   0   0 text\n"},
    {"text with a parenthesis", [] { Print_Text(10, 20, "a(b"); }, "(a\\(b)  10  20 text\n"},
    {"text with backslash and closing parenthesis", [] { Print_Text(1, 2, "x\\y)"); },
     "(x\\\\y\\))   1   2 text\n"},
    {"text is never clipped", [] { Print_Text(-5, 1000, "Z"); }, "(Z)  -5 1000 text\n"},
    {"empty text", [] { Print_Text(3, 4, ""); }, "()   3   4 text\n"},
};

// Each case has its own document, so the comparison sees that one call's output and nothing from
// the case before. The log is checked once at the end: skipping an element outside the canvas is
// no error and leaves no message.
TEST_F(EpsTest, PrimitiveLines) {
  for (const PrimitiveCase &c : kPrimitiveCases) {
    Open_Document();
    c.draw();
    EXPECT_SAME_TEXT(Text(), c.expected) << c.name;
    Close_Document();
  }
  EXPECT_TRUE(logged.empty());
}

// The second and fourth points lie outside and are dropped without disturbing the order of the
// rest. The call with a count of 0 adds nothing.
TEST_F(EpsTest, PointArraysKeepOrderAndSkipOutsidePoints) {
  const CanvasPoint points[] = {{5, 7}, {513, 0}, {512, 512}, {-1, 5}, {100, 0}};
  Open_Document();
  Print_Points(points, 5);
  Print_Points(points, 0);
  EXPECT_SAME_TEXT(Text(), "  5   7 point\n512 512 point\n100   0 point\n");
}

// With the flag set, a segment with both ends outside is left out even if it crosses the canvas,
// as the diagonal from (-1, -1) to (513, 513) does. The second expected text begins with the first
// call's line because Text() returns everything since the document was opened.
TEST_F(EpsTest, SegmentArraysFollowTheClipFlag) {
  const CanvasSegment segments[] = {{-10, 5, 600, 5}, {0, 0, 512, 512}, {-1, -1, 513, 513}};
  Open_Document();
  Print_Segments(segments, 3, 1);
  EXPECT_SAME_TEXT(Text(), "  0   0 512 512 segment\n");
  Print_Segments(segments, 3, 0);
  EXPECT_SAME_TEXT(Text(),
                   "  0   0 512 512 segment\n"
                   "-10   5 600   5 segment\n"
                   "  0   0 512 512 segment\n"
                   " -1  -1 513 513 segment\n");
}

// The hand-made formatter against printf over every 16-bit value, and over
// arrays long enough to pass the internal block boundary many times.
TEST_F(EpsTest, ArrayLinesMatchPrintfForEveryCoordinate) {
  std::vector<CanvasSegment> segments;
  std::string expected;
  char line[64];
  for (int v = -32768; v <= 32767; v++) {
    // -1 - v mirrors the range onto itself, -32768 to 32767 and 0 to -1, so b never leaves 16
    // bits. With the order a, b, b, a each of the four columns meets every value.
    const int16_t a = static_cast<int16_t>(v), b = static_cast<int16_t>(-1 - v);
    segments.push_back({a, b, b, a});
    std::snprintf(line, sizeof line, "%3d %3d %3d %3d segment\n", a, b, b, a);
    expected += line;
  }
  Open_Document();
  // Clipping is off, as most of these ends lie outside the canvas and all 65536 lines are
  // expected.
  Print_Segments(segments.data(), static_cast<int>(segments.size()), 0);
  EXPECT_SAME_TEXT(Text(), expected);
  Close_Document();

  std::vector<CanvasPoint> points;
  expected.clear();
  // x runs from -50 to 649, so written and skipped points alternate in long runs; y stays within 0
  // to 512, which is why the condition below tests x alone.
  for (int i = 0; i < 100000; i++) {
    const int16_t x = static_cast<int16_t>(i % 700 - 50), y = static_cast<int16_t>(i % 513);
    points.push_back({x, y});
    if (x >= 0 && x <= 512) {
      std::snprintf(line, sizeof line, "%3d %3d point\n", x, y);
      expected += line;
    }
  }
  Open_Document();
  Print_Points(points.data(), static_cast<int>(points.size()));
  EXPECT_SAME_TEXT(Text(), expected);
}

// The width 5 in the format never pads, since a value from 0 to 1 with four decimals already takes
// six characters.
TEST_F(EpsTest, EveryColourMatchesPrintf) {
  Open_Document();
  std::string expected;
  char line[64];
  for (int c = 0; c < RGB_ENTRIES; c++) {
    Print_Color(c);
    std::snprintf(line, sizeof line, "%5.4lf %5.4lf %5.4lf setrgbcolor\n", RGB[c][0] / 255.0,
                  RGB[c][1] / 255.0, RGB[c][2] / 255.0);
    expected += line;
  }
  EXPECT_SAME_TEXT(Text(), expected);
}

// Colour lines are made once per colour; a colour changed in the table
// must still be written with its new value.
TEST_F(EpsTest, AChangedColourIsWrittenWithItsNewValue) {
  const int c = COLOR_RED;
  unsigned char saved[3];
  std::copy(RGB[c], RGB[c] + 3, saved);
  Open_Document();
  Print_Color(c);
  RGB[c][0] = 0;
  RGB[c][1] = 128;
  RGB[c][2] = 255;
  Print_Color(c);
  // The table is restored before the text is read, so the expected second line also shows that a
  // colour is taken at the call and not when held lines are flushed. The byte 128 gives 128/255,
  // written as 0.5020.
  std::copy(saved, saved + 3, RGB[c]);
  EXPECT_SAME_TEXT(Text(), "1.0000 0.0000 0.0000 setrgbcolor\n0.0000 0.5020 1.0000 setrgbcolor\n");
}

// Single element lines are held in the writer's own buffer and handed to
// the stream a block at a time: many thousands of them, straddling many
// block boundaries, must read as the printf formats would write them.
TEST_F(EpsTest, ManySingleLinesMatchPrintf) {
  Open_Document();
  std::string expected;
  char line[128];
  for (int k = 0; k < 20000; k++) {
    // x and y stay within 0 to 512, so the upper left corner is always inside and no box is
    // skipped, even where a width of up to 1199 reaches far beyond the canvas.
    const int c = GRAY_BASE + k % 200, x = k % 513, y = (k * 7) % 513, w = k % 1200;
    Print_Color_Box(c, x, y, w, 3);
    std::snprintf(line, sizeof line, "%3d %3d %3d %3d %5.4lf %5.4lf %5.4lf colorbox\n", x, y, w, 3,
                  RGB[c][0] / 255.0, RGB[c][1] / 255.0, RGB[c][2] / 255.0);
    expected += line;
  }
  EXPECT_SAME_TEXT(Text(), expected);
}

// Whatever else writes to the document comes after the lines held back
// before it: the opening and closing lines, and texts of any length (a text
// longer than the writer's buffer included).
TEST_F(EpsTest, HeldLinesKeepTheirPlaceBeforeOtherWrites) {
  // A point before the prolog is not the order of a finished document; here it shows that the
  // prolog does not overtake a line still held back.
  Open_Document();
  Print_Point(1, 2);
  Create_Print_File_Header();
  Print_Point(3, 4);
  // Every character needs a backslash, so the text doubles to 200000 characters in the document.
  const std::string long_text(100000, ')');
  Print_Text(5, 6, long_text.c_str());
  Print_Point(7, 8);
  Create_Print_File_Footer();
  std::string escaped;
  for (int k = 0; k < 100000; k++) escaped += "\\)";
  EXPECT_SAME_TEXT(Text(), "  1   2 point\n" + std::string(kProlog512) + "  3   4 point\n(" +
                               escaped + ")   5   6 text\n  7   8 point\n" + kClosing);
}

// Lines held for a document that was replaced without being flushed are
// dropped: that stream may be closed, and they do not belong to the next.
TEST_F(EpsTest, HeldLinesNeverReachAnotherDocument) {
  // This stream is opened by hand because the fixture has room for only one buffer. It stays open
  // until the end, so the two documents exist at the same time and their FILE pointers differ.
  char *other = nullptr;
  size_t other_size = 0;
  FILE *first = open_memstream(&other, &other_size);
  ASSERT_NE(first, nullptr);
  print_info.file = first;
  Print_Point(1, 2);
  // Replaces print_info.file with no flush in between, so the point (1, 2) is still held for the
  // first stream at this moment.
  Open_Document();
  Print_Point(3, 4);
  EXPECT_SAME_TEXT(Text(), "  3   4 point\n");
  std::fclose(first);
  std::free(other);
}

// Each draw function runs while print_info.file is null, as SetUp leaves it.
struct NoFileCase {
  const char *name;
  void (*draw)();
  const char *message;
};

// The name in a message stands for a group, not for the function called: colours and points report
// Print_Points, while segments, boxes, ellipses and text report Print_Segments.
const char kPointsMessage[] = "ERROR: No print file pointer exists in Print_Points\n";
const char kSegmentsMessage[] = "ERROR: No print file pointer exists in Print_Segments\n";
// All elements are at (0, 0), inside the canvas, so clipping cannot be the reason that 1000 of
// them give a single message.
const CanvasPoint kManyPoints[1000] = {};
const CanvasSegment kManySegments[1000] = {};

// A missing file is reported even where nothing would be drawn, as for the point outside the
// canvas and for the count of 0.
const NoFileCase kNoFileCases[] = {
    {"header", Create_Print_File_Header,
     "ERROR: No print file pointer exists in Create_Print_File_Header\n"},
    {"colour", [] { Print_Color(0); }, kPointsMessage},
    {"point", [] { Print_Point(1, 1); }, kPointsMessage},
    {"point outside", [] { Print_Point(-1, 1); }, kPointsMessage},
    {"colour point", [] { Print_Color_Point(1, 1, 1); }, kPointsMessage},
    {"1000 points", [] { Print_Points(kManyPoints, 1000); }, kPointsMessage},
    {"no points", [] { Print_Points(kManyPoints, 0); }, kPointsMessage},
    {"segment", [] { Print_Segment(0, 0, 1, 1, 1); }, kSegmentsMessage},
    {"colour segment", [] { Print_Color_Segment(1, 0, 0, 1, 1, 0); }, kSegmentsMessage},
    {"1000 segments", [] { Print_Segments(kManySegments, 1000, 1); }, kSegmentsMessage},
    {"box", [] { Print_Box(0, 0, 1, 1); }, kSegmentsMessage},
    {"colour box", [] { Print_Color_Box(1, 0, 0, 1, 1); }, kSegmentsMessage},
    {"ellipse", [] { Print_Ellipse(0, 0, 1, 1); }, kSegmentsMessage},
    {"colour ellipse", [] { Print_Color_Ellipse(1, 0, 0, 1, 1); }, kSegmentsMessage},
    {"text", [] { Print_Text(0, 0, "O"); }, kSegmentsMessage},
};

TEST_F(EpsTest, WithoutADocumentEachCallLogsOnce) {
  for (const NoFileCase &c : kNoFileCases) {
    logged.clear();
    c.draw();
    // Stops the test if nothing was logged, because the next line reads the first entry.
    ASSERT_EQ(logged.size(), 1u) << c.name;
    EXPECT_EQ(logged[0], c.message) << c.name;
  }
  logged.clear();
  Create_Print_File_Footer();  // nothing to close: no message is defined
  EXPECT_TRUE(logged.empty());
}

}  // namespace
