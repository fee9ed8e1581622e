// Images, arrays and tables through the real programs: reduduv's batch
// documents and messages, reduduv-config, and reduduv-import's round trips.
#include <gtest/gtest.h>

#include <png.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <tiffio.h>

#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "hqm.h"
#include "import/image_fixtures.h"
#include "import/import.h"
#include "support/hqm_fixtures.h"
#include "support/run_process.h"

namespace {

const int FAILURE = 255;  // exit status -1 as the shell sees it

// A 4 x 4 grey ramp, a 3 x 2 colour image, a table and a point list.
const std::string PGM = "P2\n4 4\n15\n0 1 2 3\n4 5 6 7\n8 9 10 11\n12 13 14 15\n";
// 3 x 2 pixels of 3 bytes are 18 bytes: one distinct pixel, then 15 bytes for the five equal ones.
// The explicit length belongs to the string constructor that takes raw bytes.
const std::string PPM =
    std::string("P6 3 2 255\n") + std::string("\x10\x20\x30", 3) + std::string(15, '\x40');
const std::string CSV = "x,y,weight\n0,0,0.5\n1,2,1.25\n3,1,-7\n";

// Builds the file by hand: 8 bytes of magic and version, a two-byte little-endian header length,
// the header, then the values 0 to 255 row by row, so that record n is (2n, 2n + 1).
std::string Npy_Points() {
  // 128 x 2 int32, the rule's smallest point list of two columns.
  std::string header = "{'descr': '<i4', 'fortran_order': False, 'shape': (128, 2), }";
  while ((10 + header.size() + 1) % 64) header += ' ';
  // The newline is the 1 in the padding rule above. The dictionary has 61 characters, 56 spaces
  // bring it to 117, and with the newline the header is 118 long: 10 + 118 = 128, a multiple of
  // 64.
  header += '\n';
  std::string out = std::string("\x93NUMPY\x01\x00", 8);
  // The high byte of the length is written as zero, so the header has to stay below 256 bytes.
  out += static_cast<char>(header.size()), out += '\0';
  out += header;
  // Copies the integers as they lie in memory, which matches '<i4' on a little-endian machine.
  for (int32_t i = 0; i < 256; i++) out.append(reinterpret_cast<const char *>(&i), 4);
  return out;
}

// Gives every test its own folder with one small file of each kind, and runs the three programs
// inside it, so that the tests and the expected messages can use bare file names. googletest makes
// a new fixture object for each test, so outputs of one test are never seen by another.
class ImportRun : public ::testing::Test {
 protected:
  void SetUp() override {
    Write_File(dir / "ramp.pgm", PGM);
    Write_File(dir / "colour.ppm", PPM);
    Write_File(dir / "table.csv", CSV);
    // The same bytes as table.csv under a name that does not say table: it needs --as-table to be
    // read as one.
    Write_File(dir / "table.txt", CSV);
    // No label row, so --no-header has a file it can succeed on.
    Write_File(dir / "numbers.csv", "1,2\n3,4\n");
    Write_File(dir / "points.npy", Npy_Points());
    Write_File(dir / "a.hqm", EXAMPLE_HQM);
  }
  // input becomes the program's standard input; it matters only to runs that name "-" as a file.
  ProcessResult Reduduv(const std::vector<std::string> &args, const std::string &input = "") {
    return Run_Reduduv(args, input, dir.path());
  }
  ProcessResult Config(const std::vector<std::string> &args) {
    return Run_Process(REDUDUV_CONFIG_BINARY, args, "", dir.path());
  }
  ProcessResult Import(const std::vector<std::string> &args) {
    return Run_Process(REDUDUV_IMPORT_BINARY, args, "", dir.path());
  }
  TempDir dir;
};

TEST_F(ImportRun, EveryKindOpensInABatchRun) {
  const std::vector<std::vector<std::string>> runs = {{"ramp.pgm"},
                                                      {"colour.ppm"},
                                                      {"table.csv"},
                                                      {"points.npy"},
                                                      {"--as-table", "table.txt"},
                                                      {"ramp.pgm", "table.csv", "a.hqm"},
                                                      {"--as-image", "points.npy"}};
  // The runs share one output name, and each must report success with exactly these two lines: a
  // note or warning from any reader would fail the comparison.
  for (const auto &files : runs) {
    std::vector<std::string> args = {"-p", "out.eps"};
    args.insert(args.end(), files.begin(), files.end());
    SCOPED_TRACE(args.back());
    ProcessResult r = Reduduv(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err,
              "INFO : Running in batch mode with OutFile=out.eps\nINFO : Output created "
              "successfully\n");
    // %%Trailer opens the closing section of a PostScript document, so finding it shows that the
    // drawing before it was written through.
    EXPECT_NE(Read_File(dir / "out.eps").find("%%Trailer"), std::string::npos);
  }
}

// Images alone start as an image looks: Intensity pixel, y downward, square
// pixels. The same picture as a configuration asking for exactly that (the
// image is square, so filling the canvas is aspect ratio 1 too).
TEST_F(ImportRun, ImagesAloneStartAsAPicture) {
  ProcessResult r = Reduduv({"-p", "image.eps", "ramp.pgm"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Spells out the picture defaults as options and saves them, so that the next run gets them from
  // a file instead of working them out from its input.
  ProcessResult c =
      Config({"--down-right", "--method", "intensity-pixel", "-o", "image.cnf", "ramp.pgm"});
  ASSERT_EQ(c.status, 0) << c.err;
  ASSERT_EQ(Reduduv({"-c", "image.cnf", "-p", "asked.eps", "ramp.pgm"}).status, 0);
  // The whole documents are compared byte for byte, so any setting that shows in the output and
  // differs between the two routes is caught.
  EXPECT_EQ(Read_File(dir / "image.eps"), Read_File(dir / "asked.eps"));

  // With an HQM file among them, the defaults are the usual ones.
  ASSERT_EQ(Reduduv({"-p", "mixed.eps", "ramp.pgm", "a.hqm"}).status, 0);
  ASSERT_EQ(Config({"-o", "plain.cnf", "ramp.pgm", "a.hqm"}).status, 0);
  ASSERT_EQ(Reduduv({"-c", "plain.cnf", "-p", "plain.eps", "ramp.pgm", "a.hqm"}).status, 0);
  EXPECT_EQ(Read_File(dir / "mixed.eps"), Read_File(dir / "plain.eps"));
  EXPECT_NE(Read_File(dir / "mixed.eps"), Read_File(dir / "image.eps"));
}

// A colour JPEG of noise, 64 x 64 in 4:2:0 (a few kilobytes), and the same with
// its frame header claiming 16000 x 16000 pixels, 6 million blocks.
std::string Noise_Jpeg() {
  // The standard fixes what mt19937 yields for a given seed, so the samples are the same on every
  // run and platform. Noise compresses badly, which makes the coded scan a large part of the file
  // for the tests that damage its middle.
  std::mt19937 random(3);
  std::vector<uint8_t> samples(64 * 64 * 3);
  for (uint8_t &v : samples) v = static_cast<uint8_t>(random());
  return Make_Jpeg(64, 64, 3, samples);
}
std::string Claiming_16000_Square(std::string jpeg) {
  // FF C0 starts a baseline frame header; a progressive file has another marker there. After the
  // two marker bytes come two of length and one of precision, so the height lies at offset 5 and
  // the width right after it.
  const size_t sof = jpeg.find("\xFF\xC0");
  // 0x3E80 is 16000. Four bytes replace four, so the length of the file and everything behind the
  // header stay as they were.
  jpeg.replace(sof + 5, 4, "\x3E\x80\x3E\x80");
  return jpeg;
}

// Damages each format in its own way and asks both the viewer and reduduv-import for the same
// reason. Each must exit with FAILURE, print nothing on standard output and give a single line
// that names the file; the viewer must leave no document behind.
TEST_F(ImportRun, BrokenFilesEndWithOneLineAndFailureStatus) {
  struct Broken {
    const char *name;
    std::string bytes;
    const char *message;
  };
  // Three cases start from this one valid picture: a false frame size, a scan cut short and a scan
  // with altered bytes.
  const std::string jpeg = Noise_Jpeg();
  // Moved 200 bytes past the middle to keep clear of the tables at the front. In a file of 5000
  // bytes the centre is 2700, and the loop below alters bytes 2550 to 2849.
  const size_t scan_middle = jpeg.size() / 2 + 200;
  std::string flipped = jpeg;
  // XOR with a nonzero value changes every byte it touches, so none of the 300 stays as it was.
  for (size_t i = scan_middle - 150; i < scan_middle + 150; i++) flipped[i] ^= 0x5A;
  // Each message is a part of the expected line, without the file name. The huge.pgm sides are
  // 2^31, one more than a 32-bit int holds. cut.tif points to a first directory at offset 8, just
  // where the file ends. lying.jpg has 6 million blocks, and 1500000 bytes is 2 bits for each.
  // closed.jpg ends in a proper end marker, which libjpeg only warns about, so the readers have to
  // treat that warning as an error. The empty files and the folder have no first bytes, so their
  // names alone tell the kind.
  const Broken cases[] = {
      {"cut.pgm", "P5 100 100 255\n\x01\x02", "as a PGM/PPM image: the file is truncated"},
      {"huge.pgm", "P5 2147483648 2147483648 255\n", "is larger than"},
      {"cut.png", "\x89PNG\r\n\x1a\n\0\0", "as a PNG image"},
      {"cut.tif", std::string("II*\0\x08\0\0\0", 8), "as a TIFF image"},
      {"cut.jpg", "\xFF\xD8\xFF\xE0\0\x10JFIF", "as a JPEG image"},
      {"object.npy",
       std::string("\x93NUMPY\x01\x00\x36\x00", 10) +
           "{'descr': '|O', 'fortran_order': False, 'shape': (1, 1)}" + "\n",
       "as a NumPy array: object arrays (pickled Python objects) are refused"},
      {"bad.csv", "a,b\n1,2\n3,z\n", "as a table: line 3, column 2: 'z' is not a number"},
      {"ragged.csv", "1,2\n3\n", "as a table: line 2 has 1 cells where the first row has 2"},
      {"signs.csv", "a,b\n1,+-5\n2,3\n", "as a table: line 2, column 2: '+-5' is not a number"},
      {"header.csv", "a,b\n", "as a table: the table holds no rows"},
      {"comments.csv", "# a,b\n", "as a table: the table holds no rows"},
      {"lying.jpg", Claiming_16000_Square(jpeg),
       "as a JPEG image: its frame of 16000 x 16000 pixels needs at least 1500000 bytes of image "
       "data; the file holds "},
      {"closed.jpg", jpeg.substr(0, jpeg.size() / 2) + "\xFF\xD9",
       "as a JPEG image: Corrupt JPEG data: premature end of data segment"},
      {"flipped.jpg", flipped, "as a JPEG image: Corrupt JPEG data: "},
      {"empty.png", "", "as a PNG image: the file is empty"},
      {"empty.tif", "", "as a TIFF image: the file is empty"},
      {"empty.jpg", "", "as a JPEG image: the file is empty"},
      {"empty.npy", "", "as a NumPy array: the file is empty"},
      {"empty.pgm", "", "as a PGM/PPM image: the file is empty"},
      {"dir.tif", "", "as a TIFF image: it is a folder"},
      {"bitmap.pbm", std::string("P4\n8 1\n\x80", 8),
       "as a PGM/PPM image: it is a PBM bitmap (P4); reduduv reads PGM and PPM images"},
      {"width.pgm", "P5\nabc 2\n255\n\x01\x02",
       "as a PGM/PPM image: the header's width is 'abc', not a number"},
  };
  // This case is a folder, so it is made here and the loop must not write a file over it.
  ASSERT_EQ(mkdir((dir / "dir.tif").c_str(), 0700), 0);
  for (const Broken &b : cases) {
    SCOPED_TRACE(b.name);
    if (std::string(b.name) != "dir.tif") Write_File(dir / b.name, b.bytes);
    ProcessResult r = Reduduv({"-p", "out.eps", b.name});
    EXPECT_EQ(r.status, FAILURE);
    EXPECT_EQ(r.out, "");
    const std::string prefix = "INFO : Running in batch mode with OutFile=out.eps\n";
    // Stops the test if the first line differs, because the rest is cut off at its length.
    ASSERT_EQ(r.err.compare(0, prefix.size(), prefix), 0) << r.err;
    const std::string line = r.err.substr(prefix.size());
    // A match at position 0 means that the line begins with this text.
    EXPECT_EQ(line.find("REDUDUV error: can't read " + std::string(b.name)), 0u) << line;
    EXPECT_NE(line.find(b.message), std::string::npos) << line;
    // The first newline is also the last character: one line and no more.
    EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
    EXPECT_FALSE(Exists(dir / "out.eps"));
    // reduduv-import says the same reason, in one line too.
    ProcessResult i = Import({b.name});
    EXPECT_EQ(i.status, FAILURE);
    EXPECT_EQ(i.out, "");
    EXPECT_EQ(i.err.find("reduduv-import: can't read " + std::string(b.name)), 0u) << i.err;
    EXPECT_NE(i.err.find(b.message), std::string::npos) << i.err;
    EXPECT_EQ(i.err.find('\n'), i.err.size() - 1) << i.err;
  }
}

// A file of no known kind, by its first bytes or its name, is HQMRead's:
// its line, then the two lines of the viewer that name the file.
TEST_F(ImportRun, FilesOfNoKnownKindKeepTheHqmReadersMessages) {
  // Unlike empty.png and its like in the test above, this name has no ending that tells a kind, so
  // the file falls through to the HQM reader.
  Write_File(dir / "empty", "");
  ASSERT_EQ(mkdir((dir / "folder").c_str(), 0700), 0);
  for (const char *name : {"/dev/null", "empty", "folder"}) {
    SCOPED_TRACE(name);
    ProcessResult r = Reduduv({"-p", "out.eps", name});
    EXPECT_EQ(r.status, FAILURE);
    EXPECT_EQ(r.err, std::string("INFO : Running in batch mode with OutFile=out.eps\n"
                                 "HQM error: unexpected end of file in line 0\n"
                                 "REDUDUV error: can't read early vision data from ") +
                         name +
                         "..\n"
                         "               File is either corrupted, empty or not an HQM format.\n");
  }
  // The .png ending does not matter when the file cannot be opened: the run ends before anything
  // is said about its kind.
  ProcessResult r = Reduduv({"-p", "out.eps", "missing.png"});
  EXPECT_EQ(r.status, FAILURE);
  EXPECT_EQ(r.err,
            "INFO : Running in batch mode with OutFile=out.eps\n"
            "REDUDUV error: can't open 'missing.png' for reading ...\n");
}

// --page and --no-header before a file they do not apply to end the run with
// one line that names the file; before one they apply to, they are obeyed.
TEST_F(ImportRun, OptionsForAnotherKindOfFileAreRefused) {
  // Two grey pixels are enough, since the case needs only a file recognised as PNG.
  Write_File(dir / "camera.png", Make_Png(2, 1, PNG_COLOR_TYPE_GRAY, 8, {5, 6}));
  const TiffPage page{1, 1, 1, 8, SAMPLEFORMAT_UINT, PHOTOMETRIC_MINISBLACK, false, false, {42}};
  // The same page twice, so that page 2 exists and --page 2 can be obeyed.
  Write_Tiff(dir / "stack.tif", {page, page});
  struct OptionCase {
    std::vector<std::string> words;
    const char *line;  // the refusal after the program's prefix, or null
  };
  // Page 1 is refused for the HQM file as well: what counts is the kind of file, not whether the
  // number would change anything.
  const OptionCase cases[] = {
      {{"--page", "2", "camera.png"},
       "--page 2 picks a page of a TIFF image, and camera.png is a PNG image\n"},
      {{"--page", "1", "a.hqm"},
       "--page 1 picks a page of a TIFF image, and a.hqm is an HQM file\n"},
      {{"--page", "2", "table.csv"},
       "--page 2 picks a page of a TIFF image, and table.csv is a table\n"},
      {{"--no-header", "points.npy"},
       "--no-header is for a table, and points.npy is a NumPy array\n"},
      {{"--page", "2", "stack.tif"}, nullptr},
      {{"--no-header", "numbers.csv"}, nullptr},
  };
  for (const OptionCase &c : cases) {
    SCOPED_TRACE(c.words[0] + " " + c.words.back());
    std::vector<std::string> args = {"-p", "out.eps"};
    args.insert(args.end(), c.words.begin(), c.words.end());
    ProcessResult r = Reduduv(args);
    std::vector<std::string> import_args = c.words;
    // The converter gets the same words and then an output file, which it accepts after the input.
    // The result goes there and not to standard output.
    import_args.insert(import_args.end(), {"-o", "out.hqm"});
    ProcessResult i = Import(import_args);
    const std::string batch = "INFO : Running in batch mode with OutFile=out.eps\n";
    if (c.line) {
      EXPECT_EQ(r.status, FAILURE);
      // Compared whole, not searched: both programs must give the same sentence after their own
      // prefix, with nothing before or after it.
      EXPECT_EQ(r.err, batch + "REDUDUV error: " + c.line);
      EXPECT_EQ(i.status, FAILURE);
      EXPECT_EQ(i.err, std::string("reduduv-import: ") + c.line);
    } else {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(i.status, 0) << i.err;
    }
  }
  // A file that is not there is said to be missing, whatever was asked of it.
  ProcessResult missing = Reduduv({"-p", "out.eps", "--page", "2", "missing.tif"});
  EXPECT_EQ(missing.status, FAILURE);
  EXPECT_EQ(missing.err,
            "INFO : Running in batch mode with OutFile=out.eps\n"
            "REDUDUV error: can't open 'missing.tif' for reading ...\n");
  missing = Import({"--page", "2", "missing.tif"});
  EXPECT_EQ(missing.status, FAILURE);
  EXPECT_EQ(missing.err, "reduduv-import: can't open 'missing.tif' for reading\n");
  // --no-header before a table whose first row is labels: they are refused
  // as data.
  ProcessResult r = Reduduv({"-p", "out.eps", "--no-header", "table.csv"});
  EXPECT_EQ(r.status, FAILURE);
  EXPECT_NE(r.err.find("can't read table.csv as a table: line 1, column 1: 'x' is not a number"),
            std::string::npos)
      << r.err;
}

// The frame pandas writes for an array of reals (DataFrame(a).to_csv(
// index=False)): 50 rows of 3 values under the column numbers 0, 1, 2.
TEST_F(ImportRun, PandasColumnNumbersAreTheHeader) {
  std::string csv = "0,1,2\n";
  // to_string writes six decimals, and multiples of 1/8 fit in them exactly; row 1 is
  // 0.500000,-0.250000,0.125000. Together with the line of column numbers the file has 51 lines.
  for (int i = 0; i < 50; i++)
    csv += std::to_string(i * 0.5) + "," + std::to_string(-i * 0.25) + "," +
           std::to_string(i * 0.125) + "\n";
  Write_File(dir / "frame.csv", csv);
  // Both programs end with this sentence after their own prefix, so it is written once.
  const std::string note =
      "frame.csv: the first row, column numbers from 0, is taken as a header (--no-header reads "
      "it as data)\n";
  ProcessResult converted = Import({"frame.csv"});
  ASSERT_EQ(converted.status, 0) << converted.err;
  // The note goes to standard error, so the HQM text on standard output can still be piped on.
  EXPECT_EQ(converted.err, "reduduv-import: " + note);
  EXPECT_NE(converted.out.find("Data (50 Records)"), std::string::npos);
  // The bare number 0 is not used as it stands: the column's axis is labelled c0.
  EXPECT_NE(converted.out.find("Axis:\tc0\t"), std::string::npos) << converted.out;
  ProcessResult as_data = Import({"--no-header", "frame.csv"});
  ASSERT_EQ(as_data.status, 0) << as_data.err;
  EXPECT_EQ(as_data.err, "");
  // One record more than above: the row 0,1,2 is now data. There is nothing left to announce, so
  // standard error is empty.
  EXPECT_NE(as_data.out.find("Data (51 Records)"), std::string::npos);
  ProcessResult viewed = Reduduv({"-p", "out.eps", "frame.csv"});
  EXPECT_EQ(viewed.status, 0) << viewed.err;
  EXPECT_NE(viewed.err.find("INFO : " + note), std::string::npos) << viewed.err;
}

// An option must match in full, so --as-tables and --no-headers give the usage text instead of
// passing for their shorter neighbours. The table also covers bad or absent page numbers and how
// far an option reaches.
TEST_F(ImportRun, LongOptionsAreWholeWords) {
  struct OptionCase {
    std::vector<std::string> args;
    int status;
    const char *err_part;
  };
  // Most cases expect only a part of standard error, since the batch line comes before it.
  // table.txt given twice shows the reach of --as-table: the first is read as a table, the second
  // goes to the HQM reader and fails.
  const OptionCase cases[] = {
      {{"-p", "o.eps", "--page", "0", "ramp.pgm"},
       FAILURE,
       "REDUDUV error: --page needs a page number from 1, not '0'\n"},
      {{"-p", "o.eps", "ramp.pgm", "--page"},
       FAILURE,
       "REDUDUV error: --page needs a page number\n"},
      {{"-p", "o.eps", "--page", "2x", "ramp.pgm"}, FAILURE, "not '2x'"},
      {{"-p", "o.eps", "--as-tables", "table.txt"}, FAILURE, "Usage : reduduv"},
      {{"-p", "o.eps", "table.txt"}, FAILURE, "can't read early vision data from table.txt"},
      {{"-p", "o.eps", "--as-table", "table.txt"}, 0, "Output created successfully"},
      // --as-table holds for the next file only.
      {{"-p", "o.eps", "--as-table", "table.txt", "table.txt"},
       FAILURE,
       "can't read early vision data from table.txt"},
      {{"-p", "o.eps", "--as-points", "points.npy"}, 0, "Output created successfully"},
      {{"-p", "o.eps", "--no-headers", "table.csv"}, FAILURE, "Usage : reduduv"},
      {{"-p", "o.eps", "--no-header", "table.txt"},
       FAILURE,
       "--no-header is for a table, and table.txt is an HQM file"},
      // --no-header holds for the next file only: table.csv's labels stay labels.
      {{"-p", "o.eps", "--no-header", "numbers.csv", "table.csv"},
       0,
       "Output created successfully"},
  };
  for (const OptionCase &c : cases) {
    std::string words;
    // All the words go into the trace, because several cases differ in one argument only.
    for (const std::string &a : c.args) words += a + " ";
    SCOPED_TRACE(words);
    ProcessResult r = Reduduv(c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_NE(r.err.find(c.err_part), std::string::npos) << r.err;
  }
}

TEST_F(ImportRun, ReduduvConfigReadsTheSameFiles) {
  // One run with an image, a table and a point list together: the configuration program has to
  // read every kind the viewer does.
  ProcessResult r = Config({"-o", "x.cnf", "ramp.pgm", "table.csv", "points.npy"});
  EXPECT_EQ(r.status, 0) << r.err;
  Write_File(dir / "bad.csv", "a,b\n1,x\n");
  r = Config({"-o", "y.cnf", "bad.csv"});
  // This program fails with status 1, not with FAILURE as the other two do.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "reduduv-config: can't read bad.csv as a table: line 2, column 2: 'x' is not a "
            "number\n");
  // The input is read before the output is created, so a failed run leaves no configuration
  // behind.
  EXPECT_FALSE(Exists(dir / "y.cnf"));
}

// What reduduv-import writes reads back as the dataset the reader gives.
TEST_F(ImportRun, ImportRoundTrips) {
  // The four files cover grey and colour images, a table that mixes integers with reals, and a
  // binary array.
  for (const char *name : {"ramp.pgm", "colour.ppm", "table.csv", "points.npy"}) {
    SCOPED_TRACE(name);
    ProcessResult r = Import({name, "-o", "out.hqm"});
    ASSERT_EQ(r.status, 0) << r.err;
    // With -o the data goes to the file only. Without it the same bytes appear on standard output,
    // as the next run checks.
    EXPECT_EQ(r.out, "");
    ProcessResult piped = Import({name});
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.out, Read_File(dir / "out.hqm"));

    // direct comes from the import functions called inside this process, back from the HQM file
    // the program wrote. Comparing them tests the writer and the HQM reader together.
    EVD direct, back;
    ImportReport report;
    const std::string path = dir / name;
    ASSERT_TRUE(Import_Read_File(path.c_str(), Import_Detect(path.c_str(), ImportOptions()),
                                 ImportOptions(), &direct, &report));
    FILE *f = std::fopen((dir / "out.hqm").c_str(), "r");
    ASSERT_TRUE(HQMRead(f, &back));
    std::fclose(f);
    // These two must stop the test on a difference, because the loops below use the counts of
    // direct to index back.
    ASSERT_EQ(back.num_of_dimensions, direct.num_of_dimensions);
    ASSERT_EQ(back.num_of_points, direct.num_of_points);
    for (int a = 0; a < direct.num_of_dimensions; a++) {
      EXPECT_STREQ(back.axis[a].axis_label, direct.axis[a].axis_label);
      EXPECT_STREQ(back.axis[a].axis_class_label, direct.axis[a].axis_class_label);
      EXPECT_EQ(back.axis[a].axis_type, direct.axis[a].axis_type);
      EXPECT_EQ(back.axis[a].range_min, direct.axis[a].range_min);
      EXPECT_EQ(back.axis[a].range_max, direct.axis[a].range_max);
      // Coordinates are compared through the integer member for real axes too. A comparison as
      // reals would be looser, since it takes 0 and -0 for equal.
      for (int p = 0; p < direct.num_of_points; p++)
        ASSERT_EQ(back.axis[a].coordinate[p].integer, direct.axis[a].coordinate[p].integer)
            << "axis " << a << " record " << p;  // the same bits, integer or real
    }
    HQMFree(&direct);
    HQMFree(&back);
  }
}

// One cell that is not finite drops its whole record: of the four rows, the second goes for its
// nan and the third for its inf. The run still succeeds and reports the number left out.
TEST_F(ImportRun, ImportLeavesOutRecordsHqmCannotHold) {
  Write_File(dir / "gaps.csv", "v,w\n1.5,2\nnan,3\n4,inf\n5,6\n");
  ProcessResult r = Import({"gaps.csv", "-o", "gaps.hqm"});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "reduduv-import: gaps.csv: 2 records holding NaN or infinity are left out\n");
  const std::string text = Read_File(dir / "gaps.hqm");
  // The header must count the records that are written, 2 and not the 4 of the input, and they
  // must keep their order.
  EXPECT_NE(text.find("Data (2 Records)\n\t1.5\t2\n\t5\t6\nEnd Data\n"), std::string::npos) << text;
}

TEST_F(ImportRun, ImportPipesIntoTheViewer) {
  ProcessResult converted = Import({"table.csv"});
  ASSERT_EQ(converted.status, 0);
  ProcessResult r = Run_Reduduv({"-p", "piped.eps"}, converted.out, dir.path());
  EXPECT_EQ(r.status, FAILURE);  // -p needs a file after the output name: "-" is one
  // The same bytes reach the viewer twice, here through standard input and below from a file. The
  // documents must be equal, so nothing of the route may show in them.
  r = Reduduv({"-p", "piped.eps", "-"}, converted.out);
  EXPECT_EQ(r.status, 0) << r.err;
  Write_File(dir / "converted.hqm", converted.out);
  r = Reduduv({"-p", "file.eps", "converted.hqm"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Read_File(dir / "piped.eps"), Read_File(dir / "file.eps"));
}

// Standard input and FIFOs are recognised by their first bytes as files are:
// each gives the document its file gives, or one line naming what it read.
TEST_F(ImportRun, StreamsAreRecognisedByTheirFirstBytes) {
  const std::string npy = Npy_Points();
  // These three runs read from files and make the reference pictures that the stream cases are
  // compared with.
  ASSERT_EQ(Reduduv({"-p", "file.png", "points.npy"}).status, 0);
  ASSERT_EQ(Reduduv({"-p", "csv.png", "table.csv"}).status, 0);
  ASSERT_EQ(Reduduv({"-p", "hqm.png", "a.hqm"}).status, 0);
  struct Stream {
    std::vector<std::string> files;
    std::string input;
    const char *same_as;
  };
  // A table in text has no signature among its first bytes, so on a stream it needs --as-table;
  // the array and the HQM text are recognised without help.
  const Stream streams[] = {
      {{"-"}, npy, "file.png"},
      {{"--as-table", "-"}, CSV, "csv.png"},
      {{"-"}, EXAMPLE_HQM, "hqm.png"},
      {{"--as-points", "-"}, EXAMPLE_HQM, "hqm.png"},  // an option word, then "-"
  };
  for (const Stream &s : streams) {
    SCOPED_TRACE(s.same_as);
    std::vector<std::string> args = {"-p", "piped.png"};
    args.insert(args.end(), s.files.begin(), s.files.end());
    ProcessResult r = Reduduv(args, s.input);
    EXPECT_EQ(r.status, 0) << r.err;
    // EXPECT_TRUE on the comparison, not EXPECT_EQ, keeps a failure from printing the raw bytes of
    // two PNG files.
    EXPECT_TRUE(Read_File(dir / "piped.png") == Read_File(dir / s.same_as));
  }

  // A FIFO, written by another process while the viewer reads it.
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  ProcessResult writer;
  // Opening a FIFO blocks until its other end is opened too, so the writer has to run beside the
  // viewer. Use no ASSERT between here and the join: it would return early and destroy a running
  // std::thread, which terminates the whole test program.
  std::thread feed([&] {
    writer = Run_Process("/bin/sh", {"-c", "cat points.npy > fifo"}, "", dir.path());
  });
  // Bytes taken from a FIFO cannot be read again, so the viewer has to recognise the array and
  // then load it from a single pass.
  ProcessResult r = Reduduv({"-p", "fifo.png", "fifo"});
  feed.join();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Read_File(dir / "fifo.png") == Read_File(dir / "file.png"));

  // reduduv-import reads standard input the same way: the dataset of the
  // file, named as standard input, or one line for a damaged stream.
  const ProcessResult from_file = Import({"points.npy"});
  const ProcessResult from_pipe = Run_Process(REDUDUV_IMPORT_BINARY, {"-"}, npy, dir.path());
  ASSERT_EQ(from_pipe.status, 0) << from_pipe.err;
  const std::string named_file = "from points.npy", named_pipe = "from standard input";
  std::string expected = from_file.out;
  // The two outputs may differ only in the source they name, so that text is exchanged before the
  // exact comparison.
  expected.replace(expected.find(named_file), named_file.size(), named_pipe);
  EXPECT_EQ(from_pipe.out, expected);
  // 20 bytes hold the magic, the version, the length and just 10 of the 118 header bytes
  // announced. The magic is whole, so the line can still say NumPy array.
  const ProcessResult cut =
      Run_Process(REDUDUV_IMPORT_BINARY, {"-"}, npy.substr(0, 20), dir.path());
  EXPECT_EQ(cut.status, FAILURE);
  EXPECT_EQ(cut.err.find("reduduv-import: can't read standard input as a NumPy array: "), 0u)
      << cut.err;
  EXPECT_EQ(cut.err.find('\n'), cut.err.size() - 1) << cut.err;

  // Damaged streams: an array cut in its data, one cut in its header, and
  // binary bytes of no kind, quoted escaped.
  const struct {
    std::string input;
    const char *line;
  } damaged[] = {
      {npy.substr(0, npy.size() - 5),
       "REDUDUV error: can't read standard input as a NumPy array: "},
      {npy.substr(0, 20), "REDUDUV error: can't read standard input as a NumPy array: "},
      {std::string("\x01\x93\x00garbage", 10),
       "HQM error: found '\\x01\\x93' instead of 'HQM' in line 1 \n"
       "REDUDUV error: can't read early vision data from stdin.\n"},
  };
  for (const auto &d : damaged) {
    SCOPED_TRACE(d.line);
    ProcessResult bad = Reduduv({"-p", "bad.png", "-"}, d.input);
    EXPECT_EQ(bad.status, FAILURE);
    EXPECT_NE(bad.err.find(d.line), std::string::npos) << bad.err;
    // No case here makes a picture, so the shared name must stay unused to the end.
    EXPECT_FALSE(Exists(dir / "bad.png"));
  }
}

TEST_F(ImportRun, ImportCommandLine) {
  // In order: no input, two inputs, an unknown option, -o without a name, a page below 1 and a
  // file that does not exist.
  const std::vector<std::vector<std::string>> refused = {{},
                                                         {"a", "b"},
                                                         {"-x", "ramp.pgm"},
                                                         {"ramp.pgm", "-o"},
                                                         {"--page", "0", "ramp.pgm"},
                                                         {"missing.png"}};
  for (const auto &args : refused) {
    ProcessResult r = Import(args);
    EXPECT_EQ(r.status, FAILURE);
    // 16 is the length of the prefix with its colon and space. Only that much is fixed here, so
    // the rest of each message may be reworded without touching this test.
    EXPECT_EQ(r.err.compare(0, 16, "reduduv-import: "), 0) << r.err;
  }
  ProcessResult help = Import({"--help"});
  EXPECT_EQ(help.status, 0);
  // Help is asked for and so goes to standard output with status 0; the first 21 characters are
  // compared.
  EXPECT_EQ(help.out.compare(0, 21, "usage: reduduv-import"), 0);
}

}  // namespace
