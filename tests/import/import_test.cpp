// The readers of import/: for every kind a table of small fixtures, made in
// the test, with the axes, types, ranges and values they must give, and the
// hostile or broken files they must refuse with one reason.
#include <gtest/gtest.h>

#include <png.h>
#include <tiffio.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "hqm.h"
#include "hqm_numbers.h"
#include "import/columns.h"
#include "import/image_fixtures.h"
#include "import/import.h"
#include "support/run_process.h"

namespace {

// Holds what one read produced and owns the arrays in evd. The braces start evd as all zeros, so
// the destructor can run HQMFree whether the read filled it, was refused or never took place.
// Helpers take it by pointer, so that one object stays the owner and the arrays are freed once.
struct Read_Result {
  bool ok = false;
  EVD evd{};
  ImportReport report;
  ~Read_Result() { HQMFree(&evd); }
};

// The length comes from the string's size and not from a terminator, so fixtures may hold NUL
// bytes anywhere. The return value 1 counts as success; a refusal leaves its reason in r->report.
void Read(const std::string &bytes, ImportKind kind, const ImportOptions &options, Read_Result *r) {
  r->ok = Import_Read_Memory(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(),
                             kind, options, &r->evd, &r->report) == 1;
}

// "label class type [min max]" of every axis, "; " between them.
std::string Axes(const EVD &evd) {
  // The result is compared as text with the expected axes, so the form is part of the tests: a
  // changed blank or separator here breaks the expectations of the tables below.
  std::string text;
  for (int a = 0; a < evd.num_of_dimensions; a++) {
    const AxisSpec &axis = evd.axis[a];
    char range[80];
    // axis_type says which member of range holds the limits, so it has to be asked before either
    // is read. The real form uses %g, six significant digits: 2147483647 and 2147483648 both print
    // as 2.14748e+09, and closer differences need a comparison of the values themselves.
    if (axis.axis_type == HQM_TYPE_INTEGER)
      std::snprintf(range, sizeof range, "[%d %d]", axis.range._ints.min, axis.range._ints.max);
    else
      std::snprintf(range, sizeof range, "[%g %g]", axis.range._reals.min, axis.range._reals.max);
    text += std::string(a ? "; " : "") + axis.axis_label + " " + axis.axis_class_label + " " +
            HQMAxisTypeLabel(axis.axis_type) + " " + range;
  }
  return text;
}

// Every record, values separated by blanks, records by "|".
std::string Values(const EVD &evd) {
  std::string text;
  // Each axis keeps its own coordinate array, so record p is gathered by taking element p of one
  // axis after another. Two axes holding 1, 4 and 2, -5 give "1 2|4 -5".
  for (int p = 0; p < evd.num_of_points; p++) {
    if (p) text += "|";
    for (int a = 0; a < evd.num_of_dimensions; a++) {
      char value[40];
      // As in Axes, the axis type picks the member to read. A real prints through %g, so 3.0 shows
      // as "3", and the text alone does not tell an integer column from a real one; the type word
      // in Axes does.
      if (evd.axis[a].axis_type == HQM_TYPE_INTEGER)
        std::snprintf(value, sizeof value, "%d", evd.axis[a].coordinate[p].integer);
      else
        std::snprintf(value, sizeof value, "%g", evd.axis[a].coordinate[p].real);
      text += std::string(a ? " " : "") + value;
    }
  }
  return text;
}

// Joins the notes into one string, so that a case can look for a part of any note, and so that the
// empty string means there were none.
std::string Notes(const ImportReport &report) {
  std::string text;
  for (const std::string &n : report.notes) text += n + "\n";
  return text;
}

// One row of a test table. The bytes are held by the case, but name, axes, values and note are
// plain pointers: a string built at run time must be kept in a named variable that outlives the
// case, as cut_axes and points_values are below.
struct Case {
  const char *name;
  std::string bytes;
  ImportKind kind;
  ImportOptions options;
  const char *axes;       // expected axes, or null for a refusal
  const char *values;     // expected records; or a part of the refusal's reason
  const char *note = "";  // a part of the notes ("" for none expected)
};

// Reads the case from memory and compares it with what is expected. SCOPED_TRACE puts the case's
// name into each failure, which is needed because the tables run many cases through these same
// lines.
void Check(const Case &c) {
  SCOPED_TRACE(c.name);
  Read_Result r;
  Read(c.bytes, c.kind, c.options, &r);
  // A null axes pointer marks a refusal, and values is then searched for within the reason. An
  // empty values string is found in any reason, so such a case only asks for the refusal, for an
  // EVD without axes and for a reason of one line.
  if (c.axes == nullptr) {
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.report.error.find(c.values), std::string::npos) << r.report.error;
    EXPECT_EQ(r.evd.axis, nullptr);
    EXPECT_EQ(r.report.error.find('\n'), std::string::npos);
    return;
  }
  // A failed ASSERT returns from Check, not from the calling test, so the remaining cases of a
  // table still run. It has to come first, because the comparisons after it need a filled EVD.
  ASSERT_TRUE(r.ok) << r.report.error;
  EXPECT_EQ(r.evd.certified, 1);
  EXPECT_EQ(Axes(r.evd), c.axes);
  EXPECT_EQ(Values(r.evd), c.values);
  // An empty note is a demand too: the read must then have given no notes at all. A reader that
  // starts to warn about an ordinary file fails here.
  if (*c.note)
    EXPECT_NE(Notes(r.report).find(c.note), std::string::npos) << Notes(r.report);
  else
    EXPECT_EQ(Notes(r.report), "");
}

// Checks the case, then reads the same bytes from a file (which arrays read a
// block at a time): the answer must be the same.
void Check_In_Memory_And_File(const Case &c) {
  // Check compares the in-memory read with the expected text; the rest compares the file read with
  // a second in-memory read. Errors and notes must be equal in full here, which is stricter than
  // the search for a part in Check.
  Check(c);
  SCOPED_TRACE(std::string(c.name) + ", from a file");
  TempDir dir;
  Write_File(dir / "case", c.bytes);
  Read_Result from_memory, from_file;
  Read(c.bytes, c.kind, c.options, &from_memory);
  from_file.ok = Import_Read_File((dir / "case").c_str(), c.kind, c.options, &from_file.evd,
                                  &from_file.report) == 1;
  EXPECT_EQ(from_file.ok, from_memory.ok);
  EXPECT_EQ(from_file.report.error, from_memory.report.error);
  EXPECT_EQ(Notes(from_file.report), Notes(from_memory.report));
  // The tables are compared only when both reads succeeded. After a refusal there are no axes to
  // print, and the comparison of ok above has already reported a disagreement.
  if (from_file.ok && from_memory.ok) {
    EXPECT_EQ(Axes(from_file.evd), Axes(from_memory.evd));
    EXPECT_EQ(Values(from_file.evd), Values(from_memory.evd));
  }
}

// ---------------------------------------------------------------------------
// The dispatcher.

TEST(ImportKind, FirstBytesThenTheName) {
  // head is a std::string and not a pointer, so that the signatures containing a NUL can be given
  // with their length. A bare literal would end at its first NUL: "MM\0*" would shrink to "MM" and
  // no longer be a TIFF header.
  struct KindCase {
    std::string head;
    const char *name;
    bool as_table;
    ImportKind kind;
  };
  // The rows fix an order of precedence. as_table wins over everything, then the binary signatures
  // and a sound PGM/PPM header, then a table's extension, then the weaker Netpbm forms, then the
  // other extensions, and HQM is left for the rest. So "P5 1 1 255 x" in t.csv is an image, while
  // "P5\nabc" in t.csv is a table.
  const KindCase cases[] = {
      {"\x89PNG\r\n\x1a\n", "a.dat", false, IMPORT_PNG},
      {std::string("II*\0", 4), "a", false, IMPORT_TIFF},
      {std::string("MM\0*", 4), "a", false, IMPORT_TIFF},
      {std::string("II+\0", 4), "a", false, IMPORT_TIFF},
      {std::string("MM\0+", 4), "a", false, IMPORT_TIFF},
      {"\xFF\xD8\xFF\xE0", "a.csv", false, IMPORT_JPEG},  // the bytes win over the name
      {"\x93NUMPY\x01\x00", "a", false, IMPORT_NPY},
      {"P5\n2 2\n255\n", "a", false, IMPORT_PNM},
      {"P6 1 1 255 ", "a", false, IMPORT_PNM},
      {"P2\n# made by hand\n2 2\n", "a", false, IMPORT_PNM},
      {"P3  \t\n 4", "a", false, IMPORT_PNM},
      {"P5x", "a", false, IMPORT_HQM},  // no blank after the magic
      // The other Netpbm forms, and a header gone wrong after the magic, are
      // recognised so that their refusal says what they are.
      {"P4\n1 1\n", "a", false, IMPORT_PNM},
      {"P1 1 1 1", "a", false, IMPORT_PNM},
      {"P7\nWIDTH 1\n", "a", false, IMPORT_PNM},
      {"P5\n\nabc", "a", false, IMPORT_PNM},
      {"P8 1 1", "a", false, IMPORT_HQM},
      {"P0 1 1", "a", false, IMPORT_HQM},
      {"P7 1 1", "a", false, IMPORT_HQM},
      {"P1 is a text", "a", false, IMPORT_HQM},
      // A table's name wins over them, not over a PGM/PPM header.
      {"P1 P2\n1 2\n", "t.csv", false, IMPORT_TABLE},
      {"P5\nabc", "t.csv", false, IMPORT_TABLE},
      {"P5 1 1 255 x", "t.csv", false, IMPORT_PNM},
      {"a,b\n1,2\n", "t.csv", false, IMPORT_TABLE},
      {"a,b\n1,2\n", "T.CSV", false, IMPORT_TABLE},
      {"a\tb\n", "t.Tsv", false, IMPORT_TABLE},
      {"a,b\n1,2\n", "t.txt", true, IMPORT_TABLE},
      {"a,b\n1,2\n", "t.txt", false, IMPORT_HQM},
      {"a,b\n1,2\n", "csv", false, IMPORT_HQM},
      {"HQM 1.0\n", "a.hqm", false, IMPORT_HQM},
      {"", "empty", false, IMPORT_HQM},
      {"\x89PN", "short", false, IMPORT_HQM},
      // First bytes of no kind: the name's extension, any case, decides.
      {"", "empty.png", false, IMPORT_PNG},
      {"\x89PN", "short.png", false, IMPORT_PNG},
      {"", "a.tif", false, IMPORT_TIFF},
      {"", "dir/A.TIFF", false, IMPORT_TIFF},
      {"", "a.jpg", false, IMPORT_JPEG},
      {"", "a.Jpeg", false, IMPORT_JPEG},
      {"", "a.npy", false, IMPORT_NPY},
      {"", "a.pgm", false, IMPORT_PNM},
      {"", "a.ppm", false, IMPORT_PNM},
      {"", "a.pnm", false, IMPORT_PNM},
      {"", "a.pbm", false, IMPORT_PNM},
      {"HQM 1.0\n", "text.jpg", false, IMPORT_JPEG},
      {"\x89PNG\r\n\x1a\n", "a.jpg", false, IMPORT_PNG},  // the bytes win
      {"1,2\n", "a.png", true, IMPORT_TABLE},             // and then --as-table
      {"HQM 1.0\n", "a.png.hqm", false, IMPORT_HQM},
      {"HQM 1.0\n", "dir.png/a", false, IMPORT_HQM},  // a folder's extension is not the file's
      {"HQM 1.0\n", "png", false, IMPORT_HQM},
      {"HQM 1.0\n", "a.png5", false, IMPORT_HQM},
  };
  for (const KindCase &c : cases) {
    // The head goes into the trace because several rows share the name "a" and could not be told
    // apart by it.
    SCOPED_TRACE(c.name + std::string(" ") + c.head);
    ImportOptions options;
    options.as_table = c.as_table;
    EXPECT_EQ(Import_Kind_Of(c.name, reinterpret_cast<const unsigned char *>(c.head.data()),
                             c.head.size(), options),
              c.kind);
  }
}

// Import_Detect works from a path and has no way to report an error, so a file it cannot open must
// come out as some kind. That kind is IMPORT_HQM, which leaves the complaint to the reader of HQM
// files.
TEST(ImportKind, DetectReadsTheFileAndLeavesOthersToTheHqmReader) {
  TempDir dir;
  Write_File(dir / "image", "P5 1 1 255 x");
  Write_File(dir / "data.csv", "1,2\n");
  Write_File(dir / "data.hqm", "HQM 1.0\n");
  ImportOptions options;
  EXPECT_EQ(Import_Detect((dir / "image").c_str(), options), IMPORT_PNM);
  EXPECT_EQ(Import_Detect((dir / "data.csv").c_str(), options), IMPORT_TABLE);
  EXPECT_EQ(Import_Detect((dir / "data.hqm").c_str(), options), IMPORT_HQM);
  EXPECT_EQ(Import_Detect((dir / "missing").c_str(), options), IMPORT_HQM);
  EXPECT_EQ(Import_Detect(dir.path().c_str(), options), IMPORT_HQM);  // a folder
  // A missing file keeps HQMRead's "can't open" path whatever its name; a
  // folder or an empty file is of the kind its name gives.
  EXPECT_EQ(Import_Detect((dir / "missing.png").c_str(), options), IMPORT_HQM);
  // The folder has to exist before the detection below, otherwise the path would count as missing
  // and give IMPORT_HQM instead of the kind of its extension.
  ASSERT_EQ(mkdir((dir / "folder.tif").c_str(), 0700), 0);
  EXPECT_EQ(Import_Detect((dir / "folder.tif").c_str(), options), IMPORT_TIFF);
  Write_File(dir / "empty.npy", "");
  EXPECT_EQ(Import_Detect((dir / "empty.npy").c_str(), options), IMPORT_NPY);
}

// A file of a known kind that can't be read, whether its first bytes or only
// its name say which kind: one reason in that kind's terms, from the file
// itself (empty, a folder, a Netpbm form that is not read, a header that is
// no header).
TEST(ImportKind, BadFilesOfKnownKindsSayWhatIsWrongInTheirTerms) {
  // One file, or one folder when the flag is set, with the kind that must be detected and the
  // words its refusal must begin with.
  struct BadFile {
    const char *name;
    std::string bytes;  // the file's (none for a folder)
    bool folder;
    ImportKind kind;
    const char *error;
  };
  const BadFile cases[] = {
      {"empty.png", "", false, IMPORT_PNG, "the file is empty"},
      {"empty.tif", "", false, IMPORT_TIFF, "the file is empty"},
      {"empty.jpg", "", false, IMPORT_JPEG, "the file is empty"},
      {"empty.npy", "", false, IMPORT_NPY, "the file is empty"},
      {"empty.pgm", "", false, IMPORT_PNM, "the file is empty"},
      {"dir.tif", "", true, IMPORT_TIFF, "it is a folder"},
      {"dir.png", "", true, IMPORT_PNG, "it is a folder"},
      {"dir.csv", "", true, IMPORT_TABLE, "it is a folder"},
      {"raw.pbm", std::string("P4\n8 1\n\x80", 8), false, IMPORT_PNM,
       "it is a PBM bitmap (P4); reduduv reads PGM and PPM images (P2, P3, P5, P6)"},
      {"plain", "P1\n2 1\n1 0\n", false, IMPORT_PNM, "it is a PBM bitmap (P1)"},
      {"arbitrary.pam", "P7\nWIDTH 1\nHEIGHT 1\n", false, IMPORT_PNM,
       "it is a Netpbm file of form P7"},
      {"width.pgm", "P5\nabc 2\n255\n\x01\x02", false, IMPORT_PNM,
       "the header's width is 'abc', not a number"},
      {"text.jpg", "HQM 1.0\n", false, IMPORT_JPEG,
       "its first bytes are not a JPEG start-of-image marker"},
      {"short.png", "\x89PN", false, IMPORT_PNG, "its first bytes are not the PNG signature"},
      {"text.npy", "{'descr': '<f8'}", false, IMPORT_NPY,
       "its first bytes are not the NumPy magic string"},
      {"text.tiff", "II", false, IMPORT_TIFF, "its first bytes are not a TIFF header"},
      {"text.ppm", "P6", false, IMPORT_PNM, "its first bytes are not a PGM/PPM magic number"},
  };
  TempDir dir;
  for (const BadFile &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / c.name;
    if (c.folder)
      ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    else
      Write_File(path, c.bytes);
    // Detection and reading run one after the other with the detected kind passed on, so the test
    // covers the pair: a file given to the wrong reader would be refused in the wrong terms.
    const ImportKind kind = Import_Detect(path.c_str(), ImportOptions());
    ASSERT_EQ(kind, c.kind);
    Read_Result r;
    r.ok = Import_Read_File(path.c_str(), kind, ImportOptions(), &r.evd, &r.report) == 1;
    EXPECT_FALSE(r.ok);
    // Position 0 means that the reason must begin with the expected text but may go on after it.
    // That is why the plain PBM row can stop at "(P1)" while the raw one spells out the whole
    // sentence.
    EXPECT_EQ(r.report.error.find(c.error), 0u) << r.report.error;
    EXPECT_EQ(r.report.error.find('\n'), std::string::npos);
    EXPECT_EQ(r.evd.axis, nullptr);
  }
}

// --page picks a TIFF's page and --no-header reads a table's first row: for
// a file of any other kind each is refused with the file named, not passed
// over.
TEST(ImportKind, OptionsThatDoNotApplyToTheFileAreNamed) {
  ImportOptions page;
  page.page = 2;
  page.page_asked = true;
  ImportOptions no_header;
  no_header.no_header = true;
  // Only page_asked is set here and page keeps its default, which the message below shows as 1. So
  // the flag, and not a page number other than 1, makes --page count as given.
  ImportOptions first_page;
  first_page.page_asked = true;
  EXPECT_EQ(Import_Misfit("camera.png", IMPORT_PNG, page),
            "--page 2 picks a page of a TIFF image, and camera.png is a PNG image");
  EXPECT_EQ(Import_Misfit("a.hqm", IMPORT_HQM, first_page),
            "--page 1 picks a page of a TIFF image, and a.hqm is an HQM file");
  EXPECT_EQ(Import_Misfit("t.csv", IMPORT_TABLE, page),
            "--page 2 picks a page of a TIFF image, and t.csv is a table");
  // An empty string means that the options suit the file. The pairs that fit, --page with a TIFF
  // and --no-header with a table, are checked beside those that do not, so a function that refused
  // too much would fail as well.
  EXPECT_EQ(Import_Misfit("stack.tif", IMPORT_TIFF, page), "");
  EXPECT_EQ(Import_Misfit("flow.npy", IMPORT_NPY, no_header),
            "--no-header is for a table, and flow.npy is a NumPy array");
  EXPECT_EQ(Import_Misfit("t.csv", IMPORT_TABLE, no_header), "");
  EXPECT_EQ(Import_Misfit("camera.png", IMPORT_PNG, ImportOptions()), "");
}

// ---------------------------------------------------------------------------
// Tables.

Case Table(const char *name, const std::string &text, const char *axes, const char *values,
           const char *note = "") {
  // Builds the case with default options. A case that needs others, such as no_header, is made
  // first and has its options changed before it goes into a table.
  return {name, text, IMPORT_TABLE, ImportOptions(), axes, values, note};
}

TEST(ImportTable, ReadsLabelsTypesAndValues) {
  // Seventy letters are more than a label keeps: 63 of them must survive, and the read must say so
  // in a note.
  const std::string long_label(70, 'L');
  // This has to be a named variable, since the case stores only the pointer from c_str(). A
  // temporary would be gone before the loop reads it.
  const std::string cut_axes = std::string(63, 'L') + " Scalar Integer [1 1]";
  // A column is integer only if all its cells are integers of 32 bits. In "3.5" and "6" the first
  // makes column c real; 2147483647 still fits, but 2147483648 is one too large and turns both
  // values real, with a note. 0.1 has no exact float and so brings the rounding note, while 2.5
  // has one and brings none. NaN and infinity are kept as values but left out of the range, which
  // is why -2 and 1.5 are the limits there.
  const Case cases[] = {
      Table("header and commas", "a,b,c\n1,2,3.5\n4,-5,6\n",
            "a Scalar Integer [1 4]; b Scalar Integer [-5 2]; c Scalar Real [3.5 6]",
            "1 2 3.5|4 -5 6"),
      Table("no header", "1,2\n3,4\n", "c0 Scalar Integer [1 3]; c1 Scalar Integer [2 4]",
            "1 2|3 4"),
      Table("tabs", "x\ty\n1\t2\n", "x Scalar Integer [1 1]; y Scalar Integer [2 2]", "1 2"),
      Table("semicolons", "1;2.5\n3;4\n", "c0 Scalar Integer [1 3]; c1 Scalar Real [2.5 4]",
            "1 2.5|3 4"),
      Table("blanks", "  1   2\n\t3 4  \n", "c0 Scalar Integer [1 3]; c1 Scalar Integer [2 4]",
            "1 2|3 4"),
      Table("comments, blank lines, CRLF", "# made by hand\r\nu,v\r\n\r\n1,2\r\n# end\r\n",
            "u Scalar Integer [1 1]; v Scalar Integer [2 2]", "1 2"),
      Table("quoted", "\"p q\",\"r\"\n\"1\", \"2.5\" \n",
            "p_q Scalar Integer [1 1]; r Scalar Real [2.5 2.5]", "1 2.5"),
      Table("blanks around cells", "a , b\n 1 , 2 \n",
            "a Scalar Integer [1 1]; b Scalar Integer [2 2]", "1 2"),
      Table("a real written as 1.0 keeps the column real", "1.0\n2\n", "c0 Scalar Real [1 2]",
            "1|2"),
      Table("beyond 32 bits", "v\n2147483647\n2147483648\n",
            "v Scalar Real [2.14748e+09 2.14748e+09]", "2.14748e+09|2.14748e+09", "beyond 32 bits"),
      Table("doubles rounded", "v\n0.1\n", "v Scalar Real [0.1 0.1]", "0.1", "single-precision"),
      Table("NaN and inf stay out of the range", "v\n1.5\nnan\ninf\n-2\n", "v Scalar Real [-2 1.5]",
            "1.5|nan|inf|-2"),
      Table("long label cut", long_label + "\n1\n", cut_axes.c_str(), "1", "cut to 63"),
      Table("byte order mark", "\xEF\xBB\xBFz\n7\n", "z Scalar Integer [7 7]", "7"),
      Table("exponents", "1e3,-2.5E-1\n",
            "c0 Scalar Real [1000 1000]; c1 Scalar Real [-0.25 -0.25]", "1000 -0.25"),
  };
  for (const Case &c : cases) Check_In_Memory_And_File(c);
}

TEST(ImportTable, RefusesWithLineAndColumn) {
  const Case cases[] = {
      Table("non-numeric cell", "a,b\n1,2\n3,x\n", nullptr,
            "line 3, column 2: 'x' is not a number"),
      Table("empty cell", "a,b\n1,\n", nullptr, "line 2, column 2: the cell is empty"),
      Table("short row", "a,b\n1,2\n3\n", nullptr, "line 3 has 1 cells where the first row has 2"),
      Table("long row", "1,2\n3,4,5\n", nullptr, "line 2 has 3 cells"),
      Table("nothing", "# only a comment\n\n", nullptr, "the table holds no rows"),
      Table("empty file", "", nullptr, "the table holds no rows"),
      Table("header only", "a,b\n", nullptr, "the table holds no rows"),
      Table("header and comments", "a,b\n# nothing yet\n\n", nullptr, "the table holds no rows"),
      Table("+- in a plain row", "a,b\n1,+-5\n2,3\n", nullptr,
            "line 2, column 2: '+-5' is not a number"),
      Table("+- before a decimal", "a,b\n1,+-1.5\n", nullptr,
            "line 2, column 2: '+-1.5' is not a number"),
      Table("+- between blanks", "a b\n1 +-5\n", nullptr,
            "line 2, column 2: '+-5' is not a number"),
      Table("+- quoted", "a,b\n1,\"+-5\"\n", nullptr, "line 2, column 2: '+-5' is not a number"),
      Table("-+", "a,b\n1,-+5\n", nullptr, "line 2, column 2: '-+5' is not a number"),
      Table("++", "a,b\n1,++5\n", nullptr, "line 2, column 2: '++5' is not a number"),
      Table("one billion commas, in small", std::string(100000, ','), nullptr,
            "more than 256 cells"),
      Table("open quote", "1,2\n\"3,4\n", nullptr, "line 2, column 1: '\"3' is not a number"),
      Table("number then text", "a,b\n1,2x\n", nullptr, "line 2, column 2: '2x'"),
      Table("a row that is all text, after the header", "a,b\nc,d\n", nullptr,
            "line 2, column 1: 'c' is not a number"),
  };
  for (const Case &c : cases) Check_In_Memory_And_File(c);
}

// The column numbers 0 ... n-1 pandas writes as the header of a frame made
// from an array: a header when the rows after them are of another kind (not
// all integers), data when they might be the first record of a table of
// integers; --no-header makes any first row data.
TEST(ImportTable, ColumnNumbersAboveRealsAreAHeader) {
  // The header cases must give this note, and the cases kept as data must give none, so the
  // expected note tells the two outcomes apart even where the values would look alike.
  const char *header_note = "column numbers from 0, is taken as a header";
  Case no_header = Table("--no-header keeps the numbers as data", "0,1,2\n0.5,1.5,2.5\n",
                         "c0 Scalar Real [0 0.5]; c1 Scalar Real [1 1.5]; c2 Scalar Real [2 2.5]",
                         "0 1 2|0.5 1.5 2.5");
  no_header.options.no_header = true;
  Case no_header_labels = Table("--no-header refuses labels as data", "a,b\n1,2\n", nullptr,
                                "line 1, column 1: 'a' is not a number");
  no_header_labels.options.no_header = true;
  // The first row counts as a header only if it reads exactly 0, 1, 2 and so on, written as
  // integers, and no sampled row after it is all integers. "0,1" above "5,0.25" is a header, since
  // 0.25 is real; above "0.5,1.5" and "2,3" it stays data because of the second of these rows. A
  // column with no finite value, like the one holding only nan, gets the range [0 0].
  const Case cases[] = {
      Table("pandas' header of a float frame", "0,1,2\n0.5,1.5,2.5\n-1.25,3.0,4.75\n",
            "c0 Scalar Real [-1.25 0.5]; c1 Scalar Real [1.5 3]; c2 Scalar Real [2.5 4.75]",
            "0.5 1.5 2.5|-1.25 3 4.75", header_note),
      Table("one column", "0\n0.5\n0.25\n", "c0 Scalar Real [0.25 0.5]", "0.5|0.25", header_note),
      Table("mixed integer and real columns", "0,1\n5,0.25\n6,0.5\n",
            "c0 Scalar Integer [5 6]; c1 Scalar Real [0.25 0.5]", "5 0.25|6 0.5", header_note),
      Table("quoted, between blanks", "\"0\" \"1\"\n0.5 nan\n",
            "c0 Scalar Real [0.5 0.5]; c1 Scalar Real [0 0]", "0.5 nan", header_note),
      Table("comments and CRLF around it", "# from pandas\r\n0;1\r\n\r\n1e3;2\r\n",
            "c0 Scalar Real [1000 1000]; c1 Scalar Integer [2 2]", "1000 2", header_note),
      Table("a table of integers keeps it as data", "0,1,2\n3,4,5\n",
            "c0 Scalar Integer [0 3]; c1 Scalar Integer [1 4]; c2 Scalar Integer [2 5]",
            "0 1 2|3 4 5"),
      Table("one sampled row of integers keeps it as data", "0,1\n0.5,1.5\n2,3\n",
            "c0 Scalar Real [0 2]; c1 Scalar Real [1 3]", "0 1|0.5 1.5|2 3"),
      Table("alone it is data", "0,1,2\n",
            "c0 Scalar Integer [0 0]; c1 Scalar Integer [1 1]; c2 Scalar Integer [2 2]", "0 1 2"),
      Table("not in order", "0,2,1\n0.5,0.5,0.5\n",
            "c0 Scalar Real [0 0.5]; c1 Scalar Real [0.5 2]; c2 Scalar Real [0.5 1]",
            "0 2 1|0.5 0.5 0.5"),
      Table("not from 0", "1,2\n0.5,0.5\n", "c0 Scalar Real [0.5 1]; c1 Scalar Real [0.5 2]",
            "1 2|0.5 0.5"),
      Table("written as reals", "0.0,1.0\n0.5,0.5\n",
            "c0 Scalar Real [0 0.5]; c1 Scalar Real [0.5 1]", "0 1|0.5 0.5"),
      no_header,
      no_header_labels,
  };
  for (const Case &c : cases) Check_In_Memory_And_File(c);
}

// A table large enough to be read in stretches on several cores reads as in
// one: rows in order, a column that turns real in a later stretch, line
// numbers counted on across stretches (comment and blank lines included).
TEST(ImportTable, StretchesReadAsOne) {
  const int rows = 200000;
  std::string text = "a,b\n";
  for (int i = 0; i < rows; i++) {
    // Each thousandth row, the first included, is preceded by a comment and a blank line: 200
    // times two lines that are no records. A reader that counted records instead of lines would
    // name a wrong line further down.
    if (i % 1000 == 0) text += "# rows from " + std::to_string(i) + "\n\n";
    text += std::to_string(i) + "," + std::to_string(-i) + "\n";
  }
  // Each line ends with a line feed, so the count of line feeds is the number of lines: 1 for the
  // header, 200000 for the rows and 400 for the comments and blanks, 200401 in all.
  const long long lines = std::count(text.begin(), text.end(), '\n');
  // The test is worth something only if the table is large enough to be split. The assertion keeps
  // that true should rows or the text of a row be made smaller.
  ASSERT_GT(text.size(), size_t(2) << 20);

  Read_Result whole;
  // The one real value of column b stands in the very last row. The integers read from the earlier
  // stretches have to become reals afterwards, while column a must stay integer.
  Read(text + "7,0.5\n", IMPORT_TABLE, ImportOptions(), &whole);
  ASSERT_TRUE(whole.ok) << whole.report.error;
  EXPECT_EQ(Axes(whole.evd), "a Scalar Integer [0 199999]; b Scalar Real [-199999 0.5]");
  ASSERT_EQ(whole.evd.num_of_points, rows + 1);
  for (int i : {0, 1, rows / 2, rows - 1}) {
    EXPECT_EQ(whole.evd.axis[0].coordinate[i].integer, i);
    // Column b is read through its real member although the cells were written as integers,
    // because the last row made the column real. The float is exact here: integers up to 16777216
    // in size have one.
    EXPECT_EQ(whole.evd.axis[1].coordinate[i].real, float(-i));
  }
  EXPECT_EQ(whole.evd.axis[1].coordinate[rows].real, 0.5f);

  Read_Result refused;
  Read(text + "1,2\nx,3\n", IMPORT_TABLE, ImportOptions(), &refused);
  EXPECT_FALSE(refused.ok);
  // "1,2" is line lines + 1 and "x,3" is line lines + 2, that is 200403. The number comes out
  // right only if the count is carried across the stretches.
  EXPECT_EQ(refused.report.error,
            "line " + std::to_string(lines + 2) + ", column 1: 'x' is not a number");
  // The inserted "1\n" breaks the row in the middle of the text into two, one of them with a
  // single cell: "123,-1" and "23" would become "123,-11" and "23". The result object is used
  // again here, which works because the refusal before left no arrays in it.
  Read(text.substr(0, text.size() / 2) + "1\n" + text.substr(text.size() / 2), IMPORT_TABLE,
       ImportOptions(), &refused);
  EXPECT_NE(refused.report.error.find("has 1 cells where the first row has 2"), std::string::npos)
      << refused.report.error;
}

TEST(ImportTable, LongHeaderLineIsCutNotRefused) {
  Read_Result r;
  // Ten mebibytes without a line feed make the first row far longer than any usual block of a
  // file. The label must still be cut to 63 characters instead of the line being refused.
  Read(std::string(10 << 20, 'h') + "\n1\n", IMPORT_TABLE, ImportOptions(), &r);
  ASSERT_TRUE(r.ok) << r.report.error;
  EXPECT_EQ(std::strlen(r.evd.axis[0].axis_label), 63u);
}

// The value a table cell stands for as the standard library reads it: an
// integer literal of 32 bits as such, every other number through
// std::from_chars (a leading '+' allowed), kept as a float.
float Float_Of_Cell(const std::string &text) {
  // std::from_chars takes a leading '-' but not a '+', so the plus sign is stepped over by hand
  // before both conversions.
  const char *p = text.c_str() + (text[0] == '+');
  const char *end = text.c_str() + text.size();
  long long i = 0;
  const auto as_int = std::from_chars(p, end, i);
  // Counts the characters without the sign. Ten digits are enough for 2147483647; "00000000001"
  // has eleven and so goes through the double below, which gives the same 1.
  const size_t digits = text.size() - (text[0] == '+' || text[0] == '-');
  // The integer reading counts only if it used up the whole cell. For "1.5" from_chars stops at
  // the point and would report a valid 1, so the check of the end pointer is what sends such cells
  // on to the real conversion.
  if (as_int.ptr == end && as_int.ec == std::errc() && digits <= 10 && i >= INT32_MIN &&
      i <= INT32_MAX)
    return static_cast<float>(i);
  double d = 0;
  const auto as_real = std::from_chars(p, end, d);
  EXPECT_EQ(as_real.ptr, end) << text;
  // On a number outside the range from_chars leaves its output untouched, so d would still be 0
  // for both extremes. The exponent's sign tells them apart: "1e-400" becomes 0 and "1e400"
  // infinity, each with the sign of the text.
  if (as_real.ec == std::errc::result_out_of_range) {  // beyond double's range
    const float magnitude = text.find("e-") != text.npos ? 0.0f : INFINITY;
    return text[0] == '-' ? -magnitude : magnitude;
  }
  // The value is rounded twice, first to double and then to float, and the reader is held to the
  // same. For example 16777217.0 is exact as a double but lies halfway between two floats and
  // becomes 16777216.
  return static_cast<float>(d);
}

// Compares the stored pattern instead of the value, since == would call -0.0 and 0.0 equal and let
// a lost sign pass. memcpy is the defined way to get at the bits of a float.
uint32_t Bits(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

// Numbers at the edges of exact decimal reading: every value is the float of
// the double the standard library reads, bit for bit.
const char *const TRICKY_NUMBERS[] = {"0.1",
                                      "0.2",
                                      "0.30000000000000004",
                                      "1e22",
                                      "1e23",
                                      "-1e22",
                                      "1e-22",
                                      "1e-23",
                                      "9007199254740992",
                                      "9007199254740993",
                                      "9007199254740993.0",
                                      "9007199254740992.5",
                                      "18014398509481985",
                                      "-0.0",
                                      "0.0",
                                      "-0e5",
                                      "4.9e-324",
                                      "5e-324",
                                      "2.2250738585072011e-308",
                                      "2.2250738585072014e-308",
                                      "1.7976931348623157e308",
                                      "1.4e-45",
                                      "7e-46",
                                      "1.17549435e-38",
                                      "3.4028235e38",
                                      "3.4028236e38",
                                      "16777217.0",
                                      "16777217e0",
                                      "0.1e-21",
                                      "123456789012345678",
                                      "1234567890123456789",
                                      "12345678901234567890",
                                      "1.2345678901234567890",
                                      "0.12345678901234567",
                                      "99999999999999999999e-10",
                                      "1.5",
                                      "+1.5",
                                      "1E5",
                                      "1e+5",
                                      "1.e5",
                                      "-.5",
                                      "123.456e-5",
                                      "2147483648",
                                      "-2147483649",
                                      "00000000001",
                                      "3.0000000000000001",
                                      "1e400",
                                      "-1e400",
                                      "1e-400",
                                      "0e400",
                                      "8.5",
                                      "1e0000"};

TEST(ImportTable, NumbersReadExactly) {
  // All numbers go into one column, so the reals among them make the whole column real and the
  // integers are stored as floats too. This is why Float_Of_Cell returns a float for both.
  std::string text = "v\n";
  for (const char *number : TRICKY_NUMBERS) text += std::string(number) + "\n";
  Read_Result r;
  Read(text, IMPORT_TABLE, ImportOptions(), &r);
  ASSERT_TRUE(r.ok) << r.report.error;
  ASSERT_EQ(r.evd.num_of_points, static_cast<int>(std::size(TRICKY_NUMBERS)));
  // Has to hold before the loop reads the real member: an integer column would keep its values in
  // the other one.
  ASSERT_EQ(r.evd.axis[0].axis_type, HQM_TYPE_REAL);
  for (size_t p = 0; p < std::size(TRICKY_NUMBERS); p++)
    EXPECT_EQ(Bits(r.evd.axis[0].coordinate[p].real), Bits(Float_Of_Cell(TRICKY_NUMBERS[p])))
        << TRICKY_NUMBERS[p];
}

// The fast path of decimal reading gives the very double std::from_chars
// gives, whenever it takes a number: the tricky ones, and many generated in
// the forms programs write (fixed digits, shortest, exponents).
TEST(ImportDecimal, SameDoubleAsTheStandardLibrary) {
  std::vector<std::string> numbers(std::begin(TRICKY_NUMBERS), std::end(TRICKY_NUMBERS));
  // The fixed seed makes the sequence repeatable, so a number that fails once can be met again.
  std::mt19937_64 random(17);
  char text[64];
  for (int i = 0; i < 200000; i++) {
    // The shift leaves 53 random bits, as many as a double's significand holds, so the conversion
    // is exact. The exponent runs from -120 to 39, which spreads the values from tiny fractions to
    // about 2 to the power 92.
    const double x =
        std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 160) - 120);
    // One to 19 digits. Seventeen are enough to name a double, so the longer ones test numbers
    // with more digits than that.
    const int digits = static_cast<int>(random() % 19) + 1;
    // The four forms take turns: general with a chosen precision, exponent form with a minus sign,
    // fixed point with at most 11 decimals of a very small number, and an integer of random length
    // followed by an exponent from -30 to 29.
    switch (i % 4) {
      case 0:
        std::snprintf(text, sizeof text, "%.*g", digits, x);
        break;
      case 1:
        std::snprintf(text, sizeof text, "%.*e", digits, -x);
        break;
      case 2:
        std::snprintf(text, sizeof text, "%.*f", digits % 12, x * 1e-30);
        break;
      default:
        std::snprintf(text, sizeof text, "%llue%d",
                      static_cast<unsigned long long>(random() >> (random() % 64)),
                      static_cast<int>(random() % 60) - 30);
    }
    numbers.push_back(text);
  }
  size_t taken = 0;
  for (const std::string &number : numbers) {
    const char *begin = number.c_str(), *end = begin + number.size();
    double fast = 0, library = 0;
    // HQMShortDecimal answers null when it does not take a number. That is allowed and no failure,
    // because such a number is left to the slower way; only the numbers it takes are compared.
    const char *stop = HQMShortDecimal(begin, end, &fast);
    if (!stop) continue;
    taken++;
    const auto r = std::from_chars(begin, end, library);
    // Both must stop at the same character. An equal value with a different end would make the
    // reader find the next separator in the wrong place.
    ASSERT_EQ(stop, r.ptr) << number;
    // Compares the bytes of the doubles, so a difference in the last bit or in the sign of zero
    // counts.
    ASSERT_EQ(std::memcmp(&fast, &library, sizeof fast), 0)
        << number << ": " << fast << " where the library reads " << library;
  }
  // Without this a function that declined every number would pass, since the loop skips what is
  // declined. Of somewhat more than 200000 numbers, more than 66666 must have been taken.
  EXPECT_GT(taken, numbers.size() / 3);  // the fast path is taken for most of them
}

// A table in several stretches whose columns turn real in different ones,
// with comment and blank lines in the first (the rows after them move up),
// reads as one, from memory and from a file (read on several cores too).
TEST(ImportTable, StretchesOfMixedKindsReadAsOne) {
  const int rows = 400000;
  // Column a is real from its first record on and holds only integers after it, while b is integer
  // until the last record. The stretches therefore disagree about the types of both columns, in
  // opposite ways.
  std::string text = "a,b\n0.5,0\n";
  for (int i = 1; i < rows; i++) {
    // Comments stand only in the first quarter of the rows, at multiples of 997, a hundred times
    // in all. The first stretch then has fewer records than lines, and its successors must be
    // placed directly behind its last record.
    if (i % 997 == 0 && i < rows / 4) text += "# a comment\n\n";
    // Column b runs through -500 to 499 again and again, and a is the row's own number, so a
    // record that landed in a wrong place shows up at once.
    text += std::to_string(i) + "," + std::to_string(i % 1000 - 500) + "\n";
  }
  text += "-1,2.25\n";
  ASSERT_GT(text.size(), size_t(4) << 20);
  TempDir dir;
  Write_File(dir / "t.csv", text);
  Read_Result in_memory, from_file;
  Read(text, IMPORT_TABLE, ImportOptions(), &in_memory);
  from_file.ok = Import_Read_File((dir / "t.csv").c_str(), IMPORT_TABLE, ImportOptions(),
                                  &from_file.evd, &from_file.report) == 1;
  for (Read_Result *r : {&in_memory, &from_file}) {
    ASSERT_TRUE(r->ok) << r->report.error;
    EXPECT_EQ(Axes(r->evd), "a Scalar Real [-1 399999]; b Scalar Real [-500 499]");
    // No rounding note may appear: 0.5, 2.25 and integers of this size all have exact floats.
    EXPECT_EQ(Notes(r->report), "");
    // Record 0 is "0.5,0", records 1 to 399999 come from the loop and the last is "-1,2.25", which
    // makes rows + 1.
    ASSERT_EQ(r->evd.num_of_points, rows + 1);
    const Coordinate *a = r->evd.axis[0].coordinate, *b = r->evd.axis[1].coordinate;
    EXPECT_EQ(a[0].real, 0.5f);
    EXPECT_EQ(b[0].real, 0.0f);
    for (int i = 1; i < rows; i++) {
      ASSERT_EQ(a[i].real, static_cast<float>(i)) << i;
      ASSERT_EQ(b[i].real, static_cast<float>(i % 1000 - 500)) << i;
    }
    EXPECT_EQ(a[rows].real, -1.0f);
    EXPECT_EQ(b[rows].real, 2.25f);
  }
}

// ---------------------------------------------------------------------------
// NumPy arrays.

std::string Npy(const std::string &dict, const std::string &data, int major = 1) {
  // Builds a NumPy file: magic, version, header length, header, data. The dictionary is taken as
  // text and is not checked, so the same function makes the broken headers of the refusal cases.
  std::string header = dict;
  // Six bytes of magic, two of version and the length field, which has two bytes in version 1 and
  // four from version 2 on: 10 or 12. The blanks then fill the header until data begins at a
  // multiple of 64. With the 59 characters of Dict("|u1", "(2, 3)") that takes 58 blanks and the
  // line feed: 10 + 118 = 128.
  const size_t prefix = major == 1 ? 10 : 12;
  while ((prefix + header.size() + 1) % 64 != 0) header += ' ';
  header += '\n';
  std::string out = "\x93NUMPY";
  out += static_cast<char>(major);
  out += '\0';
  // The length covers the padding and the line feed, so it has to be taken after both are added.
  // It is stored low byte first.
  const size_t n = header.size();
  out += static_cast<char>(n & 255);
  out += static_cast<char>((n >> 8) & 255);
  // The upper half of the four-byte length. Zeros are right as long as the header is shorter than
  // 65536 bytes, which holds for the dictionaries used here.
  if (major != 1) out += std::string(2, '\0');
  return out + header + data;
}

std::string Dict(const char *descr, const char *shape, bool fortran = false) {
  // Writes the dictionary in the form NumPy itself uses, with the comma before the closing brace.
  // The shape is passed as text, so that a case can also give a scalar, a negative size or one too
  // large.
  return std::string("{'descr': '") + descr +
         "', 'fortran_order': " + (fortran ? "True" : "False") + ", 'shape': " + shape + ", }";
}

template <typename T>
std::string Raw(const std::vector<T> &values) {
  // Copies the values as they lie in memory, in the byte order of the machine that runs the test.
  // The cases that pair it with '<' types therefore need a little-endian machine; big-endian data
  // are spelled out byte by byte or swapped first.
  return std::string(reinterpret_cast<const char *>(values.data()), values.size() * sizeof(T));
}

Case NpyCase(const char *name, const std::string &bytes, const char *axes, const char *values,
             const char *note = "", NpyLayout layout = NPY_BY_SHAPE) {
  // The layout is the one option these cases vary. NPY_BY_SHAPE, the default, lets the reader
  // decide between an image and a list of points.
  ImportOptions options;
  options.npy = layout;
  return {name, bytes, IMPORT_NPY, options, axes, values, note};
}

TEST(ImportNpy, ReadsEveryNumericDtypeAndLayout) {
  std::vector<float> points(128 * 2);
  // Row r holds r and r + 0.5: row 3 takes elements 6 and 7, which are 3 and 3.5. All are exact
  // floats, so no rounding note is expected.
  for (int i = 0; i < 256; i++) points[i] = i * 0.5f;
  std::string points_values;
  for (int r = 0; r < 128; r++)
    points_values += (r ? "|" : "") + std::to_string(r) + " " + std::to_string(r) + ".5";
  // The shape is (rows, columns), so x runs along the second size and y along the first. Fortran
  // order stores column after column: 1, 4, 2, 5, 3, 6 in (2, 3) is the same image as 1 to 6 in
  // row order. The big-endian bytes ff fe are -2 and 01 00 are 256; the half floats 3c00 and c000
  // are 1 and -2. A float array stays real even if it holds whole numbers. A (128, 2) array is
  // read as points, a (1, 2) array as an image.
  const Case cases[] = {
      NpyCase("uint8 image", Npy(Dict("|u1", "(2, 3)"), Raw<uint8_t>({1, 2, 3, 4, 5, 6})),
              "x Position Integer [0 2]; y Position Integer [0 1]; value Intensity Integer [1 6]",
              "0 0 1|1 0 2|2 0 3|0 1 4|1 1 5|2 1 6"),
      NpyCase("fortran order", Npy(Dict("|u1", "(2, 3)", true), Raw<uint8_t>({1, 4, 2, 5, 3, 6})),
              "x Position Integer [0 2]; y Position Integer [0 1]; value Intensity Integer [1 6]",
              "0 0 1|1 0 2|2 0 3|0 1 4|1 1 5|2 1 6"),
      NpyCase(
          "big-endian int16", Npy(Dict(">i2", "(1, 2)"), std::string("\xff\xfe\x01\x00", 4)),
          "x Position Integer [0 1]; y Position Integer [0 0]; value Intensity Integer [-2 256]",
          "0 0 -2|1 0 256"),
      NpyCase("bool", Npy(Dict("|b1", "(1, 2)"), std::string("\x01\x00", 2)),
              "x Position Integer [0 1]; y Position Integer [0 0]; value Intensity Integer [0 1]",
              "0 0 1|1 0 0"),
      NpyCase("float16", Npy(Dict("<f2", "(1, 2)"), std::string("\x00\x3c\x00\xc0", 4)),
              "x Position Integer [0 1]; y Position Integer [0 0]; value Intensity Real [-2 1]",
              "0 0 1|1 0 -2"),
      NpyCase("float64 rounded", Npy(Dict("<f8", "(1, 1)"), Raw<double>({0.1})),
              "x Position Integer [0 0]; y Position Integer [0 0]; value Intensity Real [0.1 0.1]",
              "0 0 0.1", "single-precision"),
      NpyCase("float64 whole numbers stay real", Npy(Dict("<f8", "(1, 1)"), Raw<double>({7})),
              "x Position Integer [0 0]; y Position Integer [0 0]; value Intensity Real [7 7]",
              "0 0 7"),
      NpyCase("float64 mask of 0.0 and 1.0 as an image",
              Npy(Dict("<f8", "(1, 3)"), Raw<double>({0.0, 1.0, 1.0})),
              "x Position Integer [0 2]; y Position Integer [0 0]; value Intensity Real [0 1]",
              "0 0 0|1 0 1|2 0 1"),
      NpyCase(
          "float64 whole numbers as points, fortran",
          Npy(Dict(">f8", "(2, 2)", true),
              std::string("\x3f\xf0\0\0\0\0\0\0", 8) + std::string(8, '\0') +
                  std::string("\xc0\x00\0\0\0\0\0\0", 8) + std::string("\x40\x59\0\0\0\0\0\0", 8)),
          "c0 Scalar Real [0 1]; c1 Scalar Real [-2 100]", "1 -2|0 100", "", NPY_AS_POINTS),
      NpyCase("float64 beyond 32 bits, whole", Npy(Dict("<f8", "(1, 1)"), Raw<double>({1e12})),
              "x Position Integer [0 0]; y Position Integer [0 0]; value Intensity Real [1e+12 "
              "1e+12]",
              "0 0 1e+12", "single-precision"),
      NpyCase("int64 beyond 32 bits", Npy(Dict("<i8", "(1, 1)"), Raw<int64_t>({1LL << 40})),
              "x Position Integer [0 0]; y Position Integer [0 0]; value Intensity Real "
              "[1.09951e+12 1.09951e+12]",
              "0 0 1.09951e+12", "beyond 32 bits"),
      NpyCase("uint64 small", Npy(Dict("<u8", "(1, 1)"), Raw<uint64_t>({9})),
              "x Position Integer [0 0]; y Position Integer [0 0]; value Intensity Integer [9 9]",
              "0 0 9"),
      NpyCase(
          "uint32 large", Npy(Dict("<u4", "(1, 1)"), Raw<uint32_t>({4000000000u})),
          "x Position Integer [0 0]; y Position Integer [0 0]; value Intensity Real [4e+09 4e+09]",
          "0 0 4e+09", "beyond 32 bits"),
      NpyCase("3-D colour", Npy(Dict("|u1", "(1, 1, 3)"), Raw<uint8_t>({7, 8, 9})),
              "x Position Integer [0 0]; y Position Integer [0 0]; c0 Intensity Integer [7 7]; c1 "
              "Intensity Integer [8 8]; c2 Intensity Integer [9 9]",
              "0 0 7 8 9"),
      NpyCase("3-D fortran", Npy(Dict("|u1", "(1, 2, 2)", true), Raw<uint8_t>({1, 2, 3, 4})),
              "x Position Integer [0 1]; y Position Integer [0 0]; c0 Intensity Integer [1 2]; c1 "
              "Intensity Integer [3 4]",
              "0 0 1 3|1 0 2 4"),
      NpyCase("as points", Npy(Dict("<i4", "(2, 2)"), Raw<int32_t>({1, 2, 3, 4})),
              "c0 Scalar Integer [1 3]; c1 Scalar Integer [2 4]", "1 2|3 4", "", NPY_AS_POINTS),
      NpyCase("as points, fortran", Npy(Dict("<i4", "(2, 2)", true), Raw<int32_t>({1, 3, 2, 4})),
              "c0 Scalar Integer [1 3]; c1 Scalar Integer [2 4]", "1 2|3 4", "", NPY_AS_POINTS),
      NpyCase("point list by shape", Npy(Dict("<f4", "(128, 2)"), Raw<float>(points)),
              "c0 Scalar Real [0 127]; c1 Scalar Real [0.5 127.5]", points_values.c_str()),
      NpyCase("too few rows for points: an image", Npy(Dict("<f4", "(1, 2)"), Raw<float>({1, 2})),
              "x Position Integer [0 1]; y Position Integer [0 0]; value Intensity Real [1 2]",
              "0 0 1|1 0 2"),
      NpyCase("version 2 header", Npy(Dict("<i4", "(1, 1)"), Raw<int32_t>({5}), 2),
              "x Position Integer [0 0]; y Position Integer [0 0]; value Intensity Integer [5 5]",
              "0 0 5"),
      NpyCase("keys in any order",
              Npy("{'shape': (1, 1), 'fortran_order': False, 'descr': '<i4'}", Raw<int32_t>({5})),
              "x Position Integer [0 0]; y Position Integer [0 0]; value Intensity Integer [5 5]",
              "0 0 5"),
  };
  for (const Case &c : cases) Check_In_Memory_And_File(c);
}

// A file that shrinks while it is read is refused, never read past its end.
TEST(ImportNpy, FileThatEndsWhileReadIsRefused) {
  TempDir dir;
  // The array needs 8 bytes of data, and the file is written without the last 4.
  const std::string bytes = Npy(Dict("<i4", "(1, 2)"), Raw<int32_t>({1, 2}));
  Write_File(dir / "a.npy", bytes.substr(0, bytes.size() - 4));  // its last value cut off
  const int fd = open((dir / "a.npy").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  // The source is told the full length while the file behind it is shorter. The header's size
  // check is then satisfied, and the missing bytes show only when the data are read, as with a
  // file cut meanwhile.
  FileSource source(fd, bytes.size());  // the size it had when it was opened
  // Read_Npy is called directly here, without Read_Result, so the test itself has to initialise
  // the EVD, free it and close the descriptor.
  EVD evd;
  HQMInit(&evd);
  ImportReport report;
  EXPECT_FALSE(Read_Npy(&source, ImportOptions(), &evd, &report));
  EXPECT_EQ(report.error, "the file ended while it was read");
  close(fd);
  HQMFree(&evd);
}

TEST(ImportNpy, RefusesWhatItDoesNotExpect) {
  const std::string one = Raw<int32_t>({1});
  std::string long_header = Npy(Dict("<i4", "(1, 1)"), one, 2);
  // A version 2 header claiming 10 MB.
  long_header[8] = 0;
  // In version 2 the length is in bytes 8 to 11, low byte first. Set to 00 00 a0 00 it claims
  // 10485760 bytes, far more than follow; the reader must refuse the number itself and not try to
  // fetch that much.
  long_header[9] = 0;
  long_header[10] = static_cast<char>(0xa0);
  // Sizes must be checked before they are multiplied. Three times 4294967296 is 2 to the power 96
  // and overflows as a count of elements. 288230376151711744 is 2 to the power 58: times 8 the
  // count still fits in 64 bits, but times 8 bytes an element it does not. A plain (1000, 1000) of
  // four-byte integers needs 4000000 bytes where the file has 4.
  const Case cases[] = {
      NpyCase("object array", Npy(Dict("|O", "(1, 1)"), "x"), nullptr, "pickled"),
      NpyCase("string array", Npy(Dict("<U3", "(1, 1)"), std::string(12, 'a')), nullptr, "string"),
      NpyCase("structured",
              Npy("{'descr': [('a', '<i4')], 'fortran_order': False, 'shape': (1,)}", one), nullptr,
              "structured"),
      NpyCase("complex", Npy(Dict("<c8", "(1, 1)"), std::string(8, '\0')), nullptr, "complex"),
      NpyCase("1-D", Npy(Dict("<i4", "(1,)"), one), nullptr, "1-D"),
      NpyCase("scalar", Npy(Dict("<i4", "()"), one), nullptr, "0-D"),
      NpyCase("more data claimed than held", Npy(Dict("<i4", "(1000, 1000)"), one), nullptr,
              "the file holds 4"),
      NpyCase("overflowing shape", Npy(Dict("<i4", "(4294967296, 4294967296, 4294967296)"), one),
              nullptr, "overflows"),
      NpyCase("overflowing bytes", Npy(Dict("<f8", "(288230376151711744, 8)"), one), nullptr,
              "needs more bytes"),
      NpyCase("header too long", long_header, nullptr, "at most 65536"),
      NpyCase("extra key",
              Npy("{'descr': '<i4', 'fortran_order': False, 'shape': (1, 1), 'x': 1}", one),
              nullptr, "unexpected or repeated key 'x'"),
      NpyCase("repeated key",
              Npy("{'descr': '<i4', 'descr': '<i4', 'fortran_order': False, 'shape': (1, 1)}", one),
              nullptr, "repeated"),
      NpyCase("missing key", Npy("{'descr': '<i4', 'shape': (1, 1)}", one), nullptr, "lacks"),
      NpyCase("no byte order", Npy(Dict("i4", "(1, 1)"), one), nullptr, "no byte order"),
      NpyCase("fortran_order 1", Npy("{'descr': '<i4', 'fortran_order': 1, 'shape': (1, 1)}", one),
              nullptr, "neither True nor False"),
      NpyCase("negative size", Npy(Dict("<i4", "(-1, 1)"), one), nullptr, "shape"),
      NpyCase("text after the dict", Npy(Dict("<i4", "(1, 1)") + " x", one), nullptr, "text after"),
      NpyCase("truncated header", std::string("\x93NUMPY\x01\x00\x40\x00{'descr'", 17), nullptr,
              "ends inside its header"),
      NpyCase("version 4", Npy(Dict("<i4", "(1, 1)"), one, 4), nullptr, "version 4.0"),
      NpyCase("3-D as points", Npy(Dict("|u1", "(1, 1, 1)"), "x"), nullptr, "3-D", "",
              NPY_AS_POINTS),
      NpyCase("huge image", Npy(Dict("|u1", "(100000, 100000)"), ""), nullptr, "the file holds 0"),
      NpyCase("empty image", Npy(Dict("|u1", "(0, 5)"), ""), nullptr, "no pixel"),
  };
  for (const Case &c : cases) Check_In_Memory_And_File(c);
}

// ---------------------------------------------------------------------------
// PGM and PPM.

Case Pnm(const char *name, const std::string &bytes, const char *axes, const char *values) {
  // Leaves the note at its empty default, so a PGM or PPM that is read must come without notes.
  return {name, bytes, IMPORT_PNM, ImportOptions(), axes, values};
}

TEST(ImportPnm, PlainAndRawGreyAndColour) {
  // Samples above 255 take two bytes, high byte first: 01 02 is 258. In "P3 1 1 7 7 0 5" the first
  // 7 is the largest value and 7, 0, 5 are the pixel. Raw fixtures with a NUL byte need their
  // length given. The header cases show that the reason names the field and quotes the offending
  // word only if it is printable.
  const Case cases[] = {
      Pnm("P5", std::string("P5\n2 1\n255\n\x00\xff", 13),
          "x Position Integer [0 1]; y Position Integer [0 0]; value Intensity Integer [0 255]",
          "0 0 0|1 0 255"),
      Pnm("P5 16-bit", std::string("P5 1 1 65535 \x01\x02", 15),
          "x Position Integer [0 0]; y Position Integer [0 0]; value Intensity Integer [258 258]",
          "0 0 258"),
      Pnm("P2 with comments", "P2\n# hand made\n2 2 9\n1 2\n3 9\n",
          "x Position Integer [0 1]; y Position Integer [0 1]; value Intensity Integer [1 9]",
          "0 0 1|1 0 2|0 1 3|1 1 9"),
      Pnm("P6", std::string("P6 1 1 255\n\x01\x02\x03", 14),
          "x Position Integer [0 0]; y Position Integer [0 0]; red Intensity Integer [1 1]; green "
          "Intensity Integer [2 2]; blue Intensity Integer [3 3]",
          "0 0 1 2 3"),
      Pnm("P3", "P3 1 1 7 7 0 5",
          "x Position Integer [0 0]; y Position Integer [0 0]; red Intensity Integer [7 7]; green "
          "Intensity Integer [0 0]; blue Intensity Integer [5 5]",
          "0 0 7 0 5"),
      Pnm("truncated P5", "P5 4 4 255 \x01\x02", nullptr, "truncated"),
      Pnm("truncated P2", "P2 4 4 255 1 2 3", nullptr, "truncated"),
      Pnm("above the largest value", "P2 1 1 5 6", nullptr, "above the largest value"),
      Pnm("huge", "P5 2147483648 2147483648 255 ", nullptr, "larger than"),
      Pnm("zero width", "P5 0 4 255 ", nullptr, "no pixel"),
      Pnm("maxval 0", "P5 1 1 0 \x01", nullptr, "not within"),
      Pnm("no maxval", "P5 1 1", nullptr,
          "the header is incomplete: it ends before the largest value"),
      Pnm("nothing after the magic", "P5 ", nullptr, "it ends before the width"),
      Pnm("width abc", "P5\nabc 2\n255\n", nullptr, "the header's width is 'abc', not a number"),
      Pnm("negative height", "P2 2 -1 255\n", nullptr, "the header's height is '-1', not a number"),
      Pnm("width of 20 digits", "P5 99999999999999999999 1 255 ", nullptr,
          "the header's width is '99999999999999999999', too large"),
      Pnm("control bytes are not quoted", "P6 \x01\x02x 1 255 ", nullptr,
          "the header's width is not a number"),
      Pnm("raw PBM", std::string("P4 8 1 \x80", 8), nullptr, "it is a PBM bitmap (P4)"),
      Pnm("plain PBM", "P1 2 1 1 0", nullptr, "it is a PBM bitmap (P1)"),
      Pnm("PAM", "P7\nWIDTH 1\n", nullptr, "it is a Netpbm file of form P7"),
  };
  for (const Case &c : cases) Check_In_Memory_And_File(c);
}

// ---------------------------------------------------------------------------
// PNG.

Case Png(const char *name, const std::string &bytes, const char *axes, const char *values,
         const char *note = "") {
  return {name, bytes, IMPORT_PNG, ImportOptions(), axes, values, note};
}

// A format string whose %s takes the range of the value axis; the positions are the same for all
// images of 2 x 2 pixels.
const char GREY_2x2[] =
    "x Position Integer [0 1]; y Position Integer [0 1]; value Intensity Integer [%s]";

std::string Grey(const char *range) {
  char text[200];
  std::snprintf(text, sizeof text, GREY_2x2, range);
  return text;
}

TEST(ImportPng, EveryDepthAndColourType) {
  // These strings are kept in variables because the cases point into them, and a result of Grey
  // used in place would be gone before the loop.
  const std::string grey8 = Grey("0 255"), grey16 = Grey("1 65535"), bits = Grey("0 1");
  const char *rgb =
      "x Position Integer [0 0]; y Position Integer [0 0]; red Intensity Integer "
      "[10 10]; green Intensity Integer [20 20]; blue Intensity Integer [30 30]";
  const std::string png8 = Make_Png(2, 2, PNG_COLOR_TYPE_GRAY, 8, {0, 10, 200, 255});
  // Sixteen-bit samples are stored high byte first, so 0, 1, 1, 0 are the values 1 and 256. At one
  // bit each row starts a new byte: 0x80 gives 1 0 and 0x40 gives 0 1, and the values are not
  // stretched to 255. The palette image holds index 1, which is the second triple. For the cut
  // files no words are expected, only that they are refused with a reason of one line.
  const Case cases[] = {
      Png("grey 8", png8, grey8.c_str(), "0 0 0|1 0 10|0 1 200|1 1 255"),
      Png("grey 16", Make_Png(2, 2, PNG_COLOR_TYPE_GRAY, 16, {0, 1, 1, 0, 0xff, 0xff, 0, 2}),
          grey16.c_str(), "0 0 1|1 0 256|0 1 65535|1 1 2"),
      Png("1 bit reads as 0/1", Make_Png(2, 2, PNG_COLOR_TYPE_GRAY, 1, {0x80, 0x40}), bits.c_str(),
          "0 0 1|1 0 0|0 1 0|1 1 1"),
      Png("rgb", Make_Png(1, 1, PNG_COLOR_TYPE_RGB, 8, {10, 20, 30}), rgb, "0 0 10 20 30"),
      Png("rgba drops alpha", Make_Png(1, 1, PNG_COLOR_TYPE_RGBA, 8, {10, 20, 30, 40}), rgb,
          "0 0 10 20 30", "alpha"),
      Png("palette", Make_Png(1, 1, PNG_COLOR_TYPE_PALETTE, 8, {1}, {0, 0, 0, 10, 20, 30}), rgb,
          "0 0 10 20 30"),
      Png("interlaced", Make_Png(2, 2, PNG_COLOR_TYPE_GRAY, 8, {0, 10, 200, 255}, {}, true),
          grey8.c_str(), "0 0 0|1 0 10|0 1 200|1 1 255"),
      Png("truncated", png8.substr(0, png8.size() / 2), nullptr, ""),
      Png("only the signature", png8.substr(0, 8), nullptr, ""),
  };
  for (const Case &c : cases) Check_In_Memory_And_File(c);
}

TEST(ImportPng, HugeDimensionsAreRefusedBeforeAnyPixel) {
  // The width begins at byte 16 of a PNG: after 8 bytes of signature, 4 of chunk length and 4 of
  // chunk type. Width and height take four bytes each, high byte first, so 40 00 00 00 is
  // 1073741824.
  std::string png = Make_Png(1, 1, PNG_COLOR_TYPE_GRAY, 8, {0});
  // Width and height in the header chunk become 2^30 each (the CRC is wrong
  // too; either refusal is fine, neither may allocate).
  png.replace(16, 8, std::string("\x40\x00\x00\x00\x40\x00\x00\x00", 8));
  Read_Result r;
  Read(png, IMPORT_PNG, ImportOptions(), &r);
  EXPECT_FALSE(r.ok);
}

// ---------------------------------------------------------------------------
// TIFF.

std::vector<uint8_t> U16(const std::vector<uint16_t> &v) {
  // Gives the bytes of the samples as they lie in memory, since TiffPage takes its pixels as bytes
  // whatever the sample format. F32 and F64 do the same with four and eight bytes a sample.
  std::vector<uint8_t> out(v.size() * 2);
  std::memcpy(out.data(), v.data(), out.size());
  return out;
}
std::vector<uint8_t> F32(const std::vector<float> &v) {
  std::vector<uint8_t> out(v.size() * 4);
  std::memcpy(out.data(), v.data(), out.size());
  return out;
}
std::vector<uint8_t> F64(const std::vector<double> &v) {
  std::vector<uint8_t> out(v.size() * 8);
  std::memcpy(out.data(), v.data(), out.size());
  return out;
}

// The TIFF form of Case: it holds pages to be written instead of bytes. As there, null axes mean a
// refusal and values is then a part of the reason. big asks for the BigTIFF form, and page counts
// from 1.
struct TiffCase {
  const char *name;
  std::vector<TiffPage> pages;
  bool big;
  int page;
  const char *axes;
  const char *values;
  const char *note;
};

TEST(ImportTiff, StripsTilesPlanesPagesAndSampleFormats) {
  TempDir dir;
  std::vector<uint16_t> ramp(20 * 18);
  // Each pixel holds its own index, so a tile put in a wrong place changes values that the loop at
  // the end can name.
  for (size_t i = 0; i < ramp.size(); i++) ramp[i] = static_cast<uint16_t>(i);
  const TiffPage grey16{
      2, 2, 1, 16, SAMPLEFORMAT_UINT, PHOTOMETRIC_MINISBLACK, false, false, U16({1, 2, 3, 65535})};
  const TiffPage tiled{20,    18,   1,        16, SAMPLEFORMAT_UINT, PHOTOMETRIC_MINISBLACK,
                       false, true, U16(ramp)};
  const char *grey16_axes =
      "x Position Integer [0 1]; y Position Integer [0 1]; value Intensity Integer [1 65535]";
  const char *rgb_axes =
      "x Position Integer [0 1]; y Position Integer [0 0]; red Intensity Integer [1 4]; green "
      "Intensity Integer [2 5]; blue Intensity Integer [3 6]";
  // The contiguous 1 2 3 4 5 6 and the planes 1 4, 2 5, 3 6 are the same two pixels and must give
  // the same records. A fourth sample in an RGB image is dropped with a note. In the one-bit row
  // 0xa0 begins with the bits 1 0 1. The bytes fe ff ff ff are -2 as a signed number of 32 bits. A
  // file of several pages brings a note even when its first page is the one read.
  const TiffCase cases[] = {
      {"grey 16", {grey16}, false, 1, grey16_axes, "0 0 1|1 0 2|0 1 3|1 1 65535", ""},
      {"bigtiff", {grey16}, true, 1, grey16_axes, "0 0 1|1 0 2|0 1 3|1 1 65535", ""},
      {"rgb contiguous",
       {{2, 1, 3, 8, SAMPLEFORMAT_UINT, PHOTOMETRIC_RGB, false, false, {1, 2, 3, 4, 5, 6}}},
       false,
       1,
       rgb_axes,
       "0 0 1 2 3|1 0 4 5 6",
       ""},
      {"rgb planes",
       {{2, 1, 3, 8, SAMPLEFORMAT_UINT, PHOTOMETRIC_RGB, true, false, {1, 4, 2, 5, 3, 6}}},
       false,
       1,
       rgb_axes,
       "0 0 1 2 3|1 0 4 5 6",
       ""},
      {"rgba drops alpha",
       {{2, 1, 4, 8, SAMPLEFORMAT_UINT, PHOTOMETRIC_RGB, false, false, {1, 2, 3, 9, 4, 5, 6, 9}}},
       false,
       1,
       rgb_axes,
       "0 0 1 2 3|1 0 4 5 6",
       "alpha"},
      {"float",
       {{2, 1, 1, 32, SAMPLEFORMAT_IEEEFP, PHOTOMETRIC_MINISBLACK, false, false,
         F32({0.25f, NAN})}},
       false,
       1,
       "x Position Integer [0 1]; y Position Integer [0 0]; value Intensity Real [0.25 0.25]",
       "0 0 0.25|1 0 nan",
       ""},
      {"float64 whole numbers stay real",
       {{3, 1, 1, 64, SAMPLEFORMAT_IEEEFP, PHOTOMETRIC_MINISBLACK, false, false,
         F64({0.0, 1.0, 1.0})}},
       false,
       1,
       "x Position Integer [0 2]; y Position Integer [0 0]; value Intensity Real [0 1]",
       "0 0 0|1 0 1|2 0 1",
       ""},
      {"signed 16",
       {{1, 1, 1, 16, SAMPLEFORMAT_INT, PHOTOMETRIC_MINISBLACK, false, false, U16({0xfffe})}},
       false,
       1,
       "x Position Integer [0 0]; y Position Integer [0 0]; value Intensity Integer [-2 -2]",
       "0 0 -2",
       ""},
      {"signed 32 (a fuzzer found them read as huge unsigned values)",
       {{2,
         1,
         1,
         32,
         SAMPLEFORMAT_INT,
         PHOTOMETRIC_MINISBLACK,
         false,
         false,
         {0xfe, 0xff, 0xff, 0xff, 7, 0, 0, 0}}},
       false,
       1,
       "x Position Integer [0 1]; y Position Integer [0 0]; value Intensity Integer [-2 7]",
       "0 0 -2|1 0 7",
       ""},
      {"1 bit",
       {{3, 1, 1, 1, SAMPLEFORMAT_UINT, PHOTOMETRIC_MINISBLACK, false, false, {0xa0}}},
       false,
       1,
       "x Position Integer [0 2]; y Position Integer [0 0]; value Intensity Integer [0 1]",
       "0 0 1|1 0 0|2 0 1",
       ""},
      {"second page",
       {grey16, {1, 1, 1, 8, SAMPLEFORMAT_UINT, PHOTOMETRIC_MINISBLACK, false, false, {42}}},
       false,
       2,
       "x Position Integer [0 0]; y Position Integer [0 0]; value Intensity Integer [42 42]",
       "0 0 42",
       "2 pages"},
      {"first of two pages",
       {grey16, grey16},
       false,
       1,
       grey16_axes,
       "0 0 1|1 0 2|0 1 3|1 1 65535",
       "2 pages: this is page 1"},
      {"no such page", {grey16}, false, 3, nullptr, "1 page, no page 3", ""},
  };
  for (const TiffCase &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / "image.tif";
    Write_Tiff(path, c.pages, c.big);
    // The file is read back into memory at once, so the next case can write over the same path.
    Case as_case{c.name, Read_File(path), IMPORT_TIFF, ImportOptions(), c.axes, c.values, c.note};
    as_case.options.page = c.page;
    Check(as_case);
  }
  // Tiles: 20 x 18 pixels in 16 x 16 tiles, the edge tiles partly used.
  Write_Tiff(dir / "tiled.tif", {tiled});
  Read_Result r;
  Read(Read_File(dir / "tiled.tif"), IMPORT_TIFF, ImportOptions(), &r);
  ASSERT_TRUE(r.ok) << r.report.error;
  ASSERT_EQ(r.evd.num_of_points, 20 * 18);
  // Pixel p stands at x = p % 20 and y = p / 20. Pixel 16 is the first to come from the second
  // tile, and x = 19 is the last used column there: the remaining twelve columns are padding and
  // must not appear as pixels.
  for (int p = 0; p < 20 * 18; p++) {
    ASSERT_EQ(r.evd.axis[0].coordinate[p].integer, p % 20);
    ASSERT_EQ(r.evd.axis[1].coordinate[p].integer, p / 20);
    ASSERT_EQ(r.evd.axis[2].coordinate[p].integer, p);
  }
}

// A file whose libtiff message quotes a line feed (found by the fuzzer): the
// reason stays one line.
TEST(ImportTiff, ReasonIsOneLineWhateverTheLibrarySays) {
  const std::string bytes = Read_File(std::string(REDUDUV_SOURCE_DIR) +
                                      "/tests/import/fixtures/tiff_message_with_line_feed.tif");
  // An empty fixture would be refused too, with a harmless reason, and the test would then prove
  // nothing.
  ASSERT_FALSE(bytes.empty());
  Read_Result r;
  Read(bytes, IMPORT_TIFF, ImportOptions(), &r);
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.report.error.empty());
  // The cast matters: where char is signed, a byte from 0x80 up would be negative and fail the
  // comparison although it is no control character.
  for (char c : r.report.error) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << r.report.error;
}

TEST(ImportTiff, TruncatedAndHugeFilesAreRefused) {
  TempDir dir;
  std::vector<uint8_t> pixels(64 * 64, 7);
  Write_Tiff(dir / "a.tif",
             {{64, 64, 1, 8, SAMPLEFORMAT_UINT, PHOTOMETRIC_MINISBLACK, false, false, pixels}});
  const std::string whole = Read_File(dir / "a.tif");
  // Every cut of the file: nothing may crash, and a read that succeeds must
  // hold the whole image.
  for (size_t cut = 0; cut < whole.size(); cut += 97) {
    // The cuts are 97 bytes apart and begin with the empty file, so they fall into the header, the
    // pixels and the directory alike. Where the pixels are complete a read may succeed, which is
    // why both outcomes are accepted.
    Read_Result r;
    Read(whole.substr(0, cut), IMPORT_TIFF, ImportOptions(), &r);
    if (r.ok)
      EXPECT_EQ(r.evd.num_of_points, 64 * 64);
    else
      EXPECT_FALSE(r.report.error.empty());
  }
  // A header claiming 2^31 x 2^31 pixels: a hand-made little-endian file of
  // one directory (width, height, bits, strip offsets, rows, byte counts).
  std::string huge("II*\0\x08\0\0\0", 8);
  // Low byte first, as the "II" at the start of the file announces; u32 follows the same order.
  auto u16 = [&](uint16_t v) {
    huge += static_cast<char>(v & 255), huge += static_cast<char>(v >> 8);
  };
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; i++) huge += static_cast<char>((v >> (8 * i)) & 255);
  };
  // A directory entry has 12 bytes: tag, type, count and value. The value is written with four
  // bytes even for type 3, which uses two of them; in little-endian order these are the first two,
  // so 8 is still read as 8.
  auto entry = [&](uint16_t tag, uint16_t type, uint32_t value) {
    u16(tag), u16(type), u32(1), u32(value);
  };
  // The number of entries, which must match the calls below. The directory starts at byte 8, right
  // behind the header, as the header's offset says, and the tags must rise from entry to entry.
  u16(6);
  entry(256, 4, 0x80000000u);
  entry(257, 4, 0x80000000u);
  entry(258, 3, 8);
  // The strip is said to lie at byte 8 with 16 bytes, which is within this file of 86 bytes. The
  // refusal therefore cannot rest on a strip outside the file and has to come from the claimed
  // size.
  entry(273, 4, 8);
  entry(278, 4, 0x80000000u);
  entry(279, 4, 16);
  // A next-directory offset of 0 ends the chain of pages.
  u32(0);
  Read_Result r;
  Read(huge, IMPORT_TIFF, ImportOptions(), &r);
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.report.error.empty());
}

// ---------------------------------------------------------------------------
// JPEG.

TEST(ImportJpeg, GreyAndColourAndTruncation) {
  // A uniform grey image survives the compression exactly, so its range can be asked for as [100
  // 100].
  const std::string grey = Make_Jpeg(8, 8, 1, std::vector<uint8_t>(64, 100));
  std::vector<uint8_t> rgb_samples;
  for (int i = 0; i < 64; i++) rgb_samples.insert(rgb_samples.end(), {200, 40, 40});
  const std::string rgb = Make_Jpeg(8, 8, 3, rgb_samples);
  {
    Read_Result r;
    Read(grey, IMPORT_JPEG, ImportOptions(), &r);
    ASSERT_TRUE(r.ok) << r.report.error;
    EXPECT_EQ(Axes(r.evd),
              "x Position Integer [0 7]; y Position Integer [0 7]; value Intensity Integer [100 "
              "100]");
  }
  {
    Read_Result r;
    Read(rgb, IMPORT_JPEG, ImportOptions(), &r);
    ASSERT_TRUE(r.ok) << r.report.error;
    ASSERT_EQ(r.evd.num_of_dimensions, 5);
    EXPECT_STREQ(r.evd.axis[2].axis_label, "red");
    // Colour goes through another colour space and is rounded on the way, so the samples are
    // allowed to be off by 3.
    EXPECT_NEAR(r.evd.axis[2].coordinate[0].integer, 200, 3);
    EXPECT_NEAR(r.evd.axis[3].coordinate[0].integer, 40, 3);
    EXPECT_NEAR(r.evd.axis[4].coordinate[63].integer, 40, 3);
  }
  // The cuts fall one byte behind the start marker, within the first segments, in the middle, and
  // shortly before the end, where nearly all pixels are already there. The last one must be
  // refused as well.
  for (size_t cut : {size_t{3}, size_t{20}, grey.size() / 2, grey.size() - 10}) {
    SCOPED_TRACE(cut);
    Read_Result r;
    Read(grey.substr(0, cut), IMPORT_JPEG, ImportOptions(), &r);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.report.error.empty());
  }
}

// Where the first segment of the marker (0xC0 a baseline frame, 0xDA the
// start of scan, ...) begins, walking the segments from the file's start.
size_t Jpeg_Segment(const std::string &jpeg, unsigned char marker) {
  // Starts behind the two bytes of the start-of-image marker, which has no length field.
  size_t i = 2;
  // Four bytes must be left, two for the marker and two for its length, before any of them is
  // read.
  while (i + 4 <= jpeg.size() && static_cast<unsigned char>(jpeg[i]) == 0xFF) {
    const unsigned char code = static_cast<unsigned char>(jpeg[i + 1]);
    if (code == marker) return i;
    // After the start of scan come compressed data without lengths, so the walk cannot go on. The
    // comparison with the wanted marker stands before this, so that 0xDA itself can be found.
    if (code == 0xDA) break;
    // The length counts its own two bytes but not the marker's, hence the added 2. A segment at 2
    // with length 16 is followed by one at 20.
    i += 2 +
         (static_cast<unsigned char>(jpeg[i + 2]) << 8 | static_cast<unsigned char>(jpeg[i + 3]));
  }
  // This marks the test as failed but does not stop it. The 0 returned keeps the callers'
  // arithmetic within the string and is no position of a segment.
  ADD_FAILURE() << "no marker 0x" << std::hex << int(marker);
  return 0;
}

size_t Jpeg_Segment_Length(const std::string &jpeg, size_t segment) {
  return static_cast<unsigned char>(jpeg[segment + 2]) << 8 |
         static_cast<unsigned char>(jpeg[segment + 3]);
}

// Where the entropy-coded data of the first scan begins, and the end-of-image
// marker at the file's end.
size_t Jpeg_Scan_Start(const std::string &jpeg) {
  const size_t sos = Jpeg_Segment(jpeg, 0xDA);
  // A scan header of three components has length 12, so its data begin 14 bytes after the marker.
  return sos + 2 + Jpeg_Segment_Length(jpeg, sos);
}
size_t Jpeg_End(const std::string &jpeg) {
  // The damage tests cut and flip relative to the end marker, so they rest on the file really
  // ending with one.
  EXPECT_EQ(jpeg.substr(jpeg.size() - 2), "\xFF\xD9");
  return jpeg.size() - 2;
}

// The file with its baseline frame header claiming width x height pixels.
std::string With_Frame_Size(std::string jpeg, int width, int height) {
  // Behind the marker and the length, each of two bytes, comes one byte of precision; height is
  // then at offset 5 and width at 7, high byte first. 2000 is stored as 07 d0. The string is taken
  // by value, so the caller's image stays as it was.
  const size_t sof = Jpeg_Segment(jpeg, 0xC0);
  jpeg[sof + 5] = static_cast<char>(height >> 8), jpeg[sof + 6] = static_cast<char>(height);
  jpeg[sof + 7] = static_cast<char>(width >> 8), jpeg[sof + 8] = static_cast<char>(width);
  return jpeg;
}

// Samples no encoder can squeeze: a scan of many bytes for few pixels.
std::vector<uint8_t> Noise(size_t count) {
  // A fixed seed gives the same samples in each run, so the sizes of the files, on which several
  // tests rest, do not change from run to run.
  std::mt19937 random(7);
  std::vector<uint8_t> samples(count);
  for (uint8_t &v : samples) v = static_cast<uint8_t>(random());
  return samples;
}

// A frame header that claims more pixels than the scan holds: refused when
// the file is too short for the claimed frame (before a column is
// allocated: the reason is that check's), and when its scan ends before the
// frame is complete.
TEST(ImportJpeg, FrameLargerThanItsDataIsRefused) {
  const std::string colour = Make_Jpeg(64, 64, 3, Noise(64 * 64 * 3));
  // 2000 x 2000 in 4:2:0: 250 x 250 luma blocks and 125 x 125 of each
  // chroma component, two bits each at the least.
  const size_t least = (250 * 250 + 2 * 125 * 125) * 2 / 8;
  // By the numbers above, 93750 blocks of two bits make 187500 bits, and the integer division
  // gives 23437 bytes. If the noise file were larger than this, the check that the test is after
  // would never be reached.
  ASSERT_LT(colour.size(), least);
  Read_Result huge;
  Read(With_Frame_Size(colour, 2000, 2000), IMPORT_JPEG, ImportOptions(), &huge);
  EXPECT_FALSE(huge.ok);
  EXPECT_EQ(huge.report.error, "its frame of 2000 x 2000 pixels needs at least " +
                                   std::to_string(least) + " bytes of image data; the file holds " +
                                   std::to_string(colour.size()));
  // 600 x 600 needs fewer bytes than the file holds: the scan ends early.
  Read_Result larger;
  // By the same count 600 x 600 pixels need only about 2100 bytes, so the size check lets the file
  // through and the decoder must notice that the scan ends early.
  Read(With_Frame_Size(colour, 600, 600), IMPORT_JPEG, ImportOptions(), &larger);
  EXPECT_FALSE(larger.ok);
  EXPECT_EQ(larger.report.error, "Corrupt JPEG data: premature end of data segment");
}

// Scan data that is cut, flipped or out of step: libjpeg goes on with grey or
// garbage pixels after each of these, so each is refused with its words.
TEST(ImportJpeg, DamagedScanDataIsRefused) {
  const std::string colour = Make_Jpeg(64, 64, 3, Noise(64 * 64 * 3));
  JpegCoding restarts;
  // Restart markers are asked for so that the scan of this image contains one whose number can be
  // changed.
  restarts.restarts = true;
  const std::string grey = Make_Jpeg(64, 64, 1, Noise(64 * 64), restarts);
  const size_t start = Jpeg_Scan_Start(colour), end = Jpeg_End(colour);
  // The flipped stretch reaches 150 bytes to each side of the middle. A scan of more than 1000
  // bytes keeps it clear of the headers and the end marker.
  ASSERT_GT(end - start, 1000u);

  // The added end marker makes the file look complete, so a look at its last bytes finds nothing
  // wrong. The last case, cut without a marker, must be refused for another reason.
  std::string cut_and_closed = colour.substr(0, start + (end - start) / 2) + "\xFF\xD9";
  std::string flipped = colour;
  // XOR with a constant other than zero changes each byte it touches, so none of the 300 stays the
  // same by chance.
  for (size_t i = (start + end) / 2 - 150; i < (start + end) / 2 + 150; i++) flipped[i] ^= 0x5A;
  std::string restart_out_of_step = grey;
  // The search begins at the scan's data. There an FF that belongs to the data is followed by a
  // zero byte, so FF D0 can only be a restart marker.
  const size_t rst0 = grey.find("\xFF\xD0", Jpeg_Scan_Start(grey));
  ASSERT_NE(rst0, std::string::npos);
  restart_out_of_step[rst0 + 1] = '\xD3';
  std::string spectral_end_62 = colour;
  const size_t sos = Jpeg_Segment(colour, 0xDA);
  // The segment ends at sos + 2 + length, and its last byte is the one for Ah/Al. The byte before
  // it is at sos + length: offset 12 for a scan of three components.
  spectral_end_62[sos + Jpeg_Segment_Length(colour, sos)] = 62;  // Se, before Ah/Al

  struct Damage {
    const char *name;
    std::string bytes;
    const char *error;
  };
  const Damage cases[] = {
      {"cut in half and closed with an end-of-image marker", cut_and_closed,
       "Corrupt JPEG data: premature end of data segment"},
      {"300 bytes flipped in the middle of the scan", flipped, "Corrupt JPEG data: "},
      {"a restart marker out of step", restart_out_of_step,
       "Corrupt JPEG data: found marker 0xd3 instead of RST0"},
      {"a baseline scan of coefficients 0 to 62", spectral_end_62,
       "Invalid SOS parameters for sequential JPEG"},
      {"cut in half", colour.substr(0, colour.size() / 2), "the file is truncated"},
  };
  for (const Damage &c : cases) {
    SCOPED_TRACE(c.name);
    Read_Result r;
    Read(c.bytes, IMPORT_JPEG, ImportOptions(), &r);
    EXPECT_FALSE(r.ok);
    // Asks only for the beginning, since what follows "Corrupt JPEG data: " for the flipped bytes
    // depends on where the decoder loses its way.
    EXPECT_EQ(r.report.error.find(c.error), 0u) << r.report.error;
    EXPECT_EQ(r.evd.axis, nullptr);
  }
}

// What libjpeg warns of without losing a pixel still opens: bytes between
// segments and an unknown JFIF version, as camera files have; and the
// smallest files a frame may have, sequential (two bits a block) and
// progressive (less).
TEST(ImportJpeg, WholeImagesOpenWhateverElseTheyHold) {
  const std::string grey = Make_Jpeg(16, 8, 1, Noise(16 * 8));
  std::string extraneous = grey;
  // Three bytes that belong to no segment are put right before the scan's marker. The length has
  // to be given because the first of them is a NUL.
  extraneous.insert(Jpeg_Segment(grey, 0xDA), std::string("\0\x11\x22", 3));
  std::string jfif_2 = grey;
  const size_t app0 = Jpeg_Segment(grey, 0xE0);
  // Makes sure that the segment found is the JFIF one: the name takes bytes 4 to 8 of it, which
  // puts the major version at byte 9, the one changed next.
  ASSERT_EQ(grey.substr(app0 + 4, 5), std::string("JFIF\0", 5));
  jfif_2[app0 + 9] = 2;

  const int side = 1024;
  const std::vector<uint8_t> uniform(side * side, 77);
  JpegCoding optimized, progressive;
  optimized.optimized = true;
  progressive.progressive = true;
  const std::string smallest_sequential = Make_Jpeg(side, side, 1, uniform, optimized);
  const std::string progressive_uniform = Make_Jpeg(side, side, 1, uniform, progressive);
  // 128 x 128 blocks of two bits are 32768 bits, or 4096 bytes, the least that a sequential frame
  // of this size can have.
  const size_t least_sequential = (side / 8) * (side / 8) * 2 / 8;
  // Shows that the optimized file really lies close to the lower bound, within 1000 bytes, headers
  // included. Only then does it prove that the size check does not refuse the smallest honest
  // files.
  EXPECT_LT(smallest_sequential.size(), least_sequential + 1000);
  // The progressive file is smaller than the sequential minimum, so a reader that applied that
  // minimum to it as well would refuse a whole image.
  ASSERT_LT(progressive_uniform.size(), least_sequential);

  struct Whole {
    const char *name;
    std::string bytes;
    int width, height;
  };
  const Whole cases[] = {{"extraneous bytes before the scan", extraneous, 16, 8},
                         {"JFIF version 2.01", jfif_2, 16, 8},
                         {"uniform, sequential, optimized", smallest_sequential, side, side},
                         {"uniform, progressive", progressive_uniform, side, side}};
  for (const Whole &c : cases) {
    SCOPED_TRACE(c.name);
    Read_Result r;
    Read(c.bytes, IMPORT_JPEG, ImportOptions(), &r);
    ASSERT_TRUE(r.ok) << r.report.error;
    EXPECT_EQ(r.evd.num_of_points, c.width * c.height);
    // The oddities must pass without a note too, as no pixel was lost.
    EXPECT_EQ(Notes(r.report), "");
  }
  Read_Result r;
  Read(progressive_uniform, IMPORT_JPEG, ImportOptions(), &r);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(Axes(r.evd),
            "x Position Integer [0 1023]; y Position Integer [0 1023]; value Intensity Integer "
            "[77 77]");
}

// Every image reader honours a lower pixel limit (the fuzzers lower it), and
// refuses at the limit's edge by the same rule as at the built-in one.
TEST(ImportImages, EveryReaderHonoursThePixelLimit) {
  struct LimitCase {
    const char *name;
    std::string bytes;
    ImportKind kind;
  };
  const std::vector<LimitCase> cases = {
      {"png", Make_Png(3, 2, PNG_COLOR_TYPE_GRAY, 8, {1, 2, 3, 4, 5, 6}), IMPORT_PNG},
      {"jpeg", Make_Jpeg(3, 2, 1, std::vector<uint8_t>(6, 9)), IMPORT_JPEG},
      {"pnm", std::string("P5 3 2 255 ") + std::string(6, '\x07'), IMPORT_PNM},
      {"npy", Npy(Dict("|u1", "(2, 3)"), Raw<uint8_t>({1, 2, 3, 4, 5, 6})), IMPORT_NPY},
  };
  for (const LimitCase &c : cases) {
    SCOPED_TRACE(c.name);
    ImportOptions options;
    // 3 x 2 pixels are exactly 6, so the limit itself is still allowed. With 5 the same image is
    // one pixel too large, and the message must name the limit that was set.
    options.max_pixels = 6;
    Read_Result fits;
    Read(c.bytes, c.kind, options, &fits);
    EXPECT_TRUE(fits.ok) << fits.report.error;
    options.max_pixels = 5;
    Read_Result refused;
    Read(c.bytes, c.kind, options, &refused);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.report.error,
              "an image of 3 x 2 pixels is larger than the 5 pixels reduduv opens");
  }
}

// Images large enough to be filled on several cores, straight from their
// strips or rows, read in memory and from a file: every pixel in its place,
// in either byte order, the alpha sample skipped.
TEST(ImportImages, LargeImagesFillEveryPixel) {
  const int width = 700, height = 500;
  // The sum grows up to 680872 and is cut to 16 bits, so values wrap around many times. Neighbours
  // in both directions differ, in both bytes, which shows a swapped byte as well as a misplaced
  // pixel.
  auto grey = [](int x, int y) { return static_cast<uint16_t>(x * 91 + y * 1237); };
  std::vector<uint16_t> grey_pixels;
  std::vector<uint8_t> rgba;
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      grey_pixels.push_back(grey(x, y));
      rgba.insert(rgba.end(), {static_cast<uint8_t>(x), static_cast<uint8_t>(y),
                               static_cast<uint8_t>(x + y), 255});
    }
  // Taken from the pixels because the wrapped maximum is not plain to see. The minimum needs no
  // search: pixel 0, 0 is 0.
  const int grey_max = *std::max_element(grey_pixels.begin(), grey_pixels.end());
  std::vector<uint16_t> swapped(grey_pixels);
  // Exchanges the two bytes of each sample, 0x1234 to 0x3412. Npy writes bytes as they are, so
  // big.npy needs swapped data, while Write_Tiff is given the plain samples for both byte orders.
  for (uint16_t &v : swapped) v = static_cast<uint16_t>(v << 8 | v >> 8);
  // The height comes first, as NumPy's shapes are (rows, columns).
  const std::string shape = "(" + std::to_string(height) + ", " + std::to_string(width) + ")";
  TempDir dir;
  const TiffPage grey_page{
      width, height,          1, 16, SAMPLEFORMAT_UINT, PHOTOMETRIC_MINISBLACK, false,
      false, U16(grey_pixels)};
  const TiffPage rgba_page{width,           height, 4,     8,   SAMPLEFORMAT_UINT,
                           PHOTOMETRIC_RGB, false,  false, rgba};
  Write_Tiff(dir / "little.tif", {grey_page});
  Write_Tiff(dir / "big.tif", {grey_page}, false, true);
  Write_Tiff(dir / "rgba.tif", {rgba_page});
  Write_File(dir / "little.npy", Npy(Dict("<u2", shape.c_str()), Raw<uint16_t>(grey_pixels)));
  Write_File(dir / "big.npy", Npy(Dict(">u2", shape.c_str()), Raw<uint16_t>(swapped)));
  struct ImageCase {
    const char *file;
    ImportKind kind;
    int channels;
  };
  // channels counts the axes after x and y. For rgba.tif it is 3 although the file has four
  // samples a pixel, since alpha is not kept.
  const ImageCase cases[] = {{"little.tif", IMPORT_TIFF, 1},
                             {"big.tif", IMPORT_TIFF, 1},
                             {"rgba.tif", IMPORT_TIFF, 3},
                             {"little.npy", IMPORT_NPY, 1},
                             {"big.npy", IMPORT_NPY, 1}};
  for (const ImageCase &c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = dir / c.file;
    Read_Result in_memory, from_file;
    Read(Read_File(path), c.kind, ImportOptions(), &in_memory);
    from_file.ok = Import_Read_File(path.c_str(), c.kind, ImportOptions(), &from_file.evd,
                                    &from_file.report) == 1;
    // Both ways of reading are held to the computed pixels instead of to each other, so an error
    // that they share would still be found.
    for (Read_Result *r : {&in_memory, &from_file}) {
      ASSERT_TRUE(r->ok) << r->report.error;
      ASSERT_EQ(r->evd.num_of_points, width * height);
      ASSERT_EQ(r->evd.num_of_dimensions, 2 + c.channels);
      const std::string positions = "x Position Integer [0 699]; y Position Integer [0 499]; ";
      if (c.channels == 1)
        EXPECT_EQ(Axes(r->evd),
                  positions + "value Intensity Integer [0 " + std::to_string(grey_max) + "]");
      else
        EXPECT_EQ(Axes(r->evd), positions +
                                    "red Intensity Integer [0 255]; green Intensity Integer [0 "
                                    "255]; blue Intensity Integer [0 255]");
      // Stops at the first wrong pixel, since the ASSERTs end the test; otherwise one shifted row
      // could print up to 350000 failures. The colour samples were cut to 8 bits when made, so
      // they are compared with & 255: x = 300 is stored as 44.
      for (int p = 0; p < width * height; p++) {
        const int x = p % width, y = p / width;
        ASSERT_EQ(r->evd.axis[0].coordinate[p].integer, x) << p;
        ASSERT_EQ(r->evd.axis[1].coordinate[p].integer, y) << p;
        if (c.channels == 1) {
          ASSERT_EQ(r->evd.axis[2].coordinate[p].integer, grey(x, y)) << p;
        } else {
          ASSERT_EQ(r->evd.axis[2].coordinate[p].integer, x & 255) << p;
          ASSERT_EQ(r->evd.axis[3].coordinate[p].integer, y & 255) << p;
          ASSERT_EQ(r->evd.axis[4].coordinate[p].integer, (x + y) & 255) << p;
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------
// HQM written in full precision reads back the same values.

TEST(ImportRoundTrip, ExactWriterReadsBackTheSameFloats) {
  Read_Result r;
  // The reals include some that six digits do not restore, such as 123456.789, and a value near
  // the largest float; the integers reach both ends of 32 bits.
  Read("a,b\n0.1,-3\n1e-7,2147483647\n3.40282e38,0\n123456.789,-2147483648\n", IMPORT_TABLE,
       ImportOptions(), &r);
  ASSERT_TRUE(r.ok) << r.report.error;
  TempDir dir;
  FILE *f = std::fopen((dir / "t.hqm").c_str(), "w");
  ASSERT_TRUE(HQMWriteExact(f, &r.evd, "test"));
  // The file must be closed before it is opened again, or what is still in the buffer would be
  // missing from the read.
  std::fclose(f);
  f = std::fopen((dir / "t.hqm").c_str(), "r");
  EVD back;
  ASSERT_TRUE(HQMRead(f, &back));
  std::fclose(f);
  // Axes prints reals with six digits only and would hide a small loss, so the loop after it
  // compares the floats themselves, and the largest value of the range is compared exactly as
  // well.
  EXPECT_EQ(Axes(back), Axes(r.evd));
  for (int p = 0; p < r.evd.num_of_points; p++) {
    EXPECT_EQ(back.axis[0].coordinate[p].real, r.evd.axis[0].coordinate[p].real);
    EXPECT_EQ(back.axis[1].coordinate[p].integer, r.evd.axis[1].coordinate[p].integer);
  }
  EXPECT_EQ(back.axis[0].range._reals.max, r.evd.axis[0].range._reals.max);
  // back is a plain EVD without the owner that r has, so it is freed by hand.
  HQMFree(&back);
}

}  // namespace
