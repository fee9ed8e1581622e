// Hostile inputs given to the real binary in batch mode. A dataset that
// cannot be read ends the run with exactly the reader's one "HQM error: "
// line and the start-up's two lines, status 255 and no document; one that
// reads (however odd its numbers) gives a complete document. A damaged
// configuration file still gives a document, drawn exactly as from the file
// holding the values the viewer substitutes for the damaged ones.
//
// Every run is limited to 400 MB of address space and a minute of CPU: a
// file that declares billions of records must fail at its end without first
// claiming gigabytes, and nothing may hang. Under AddressSanitizer, which
// reserves terabytes of shadow memory, the allocation limit is its own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "model/configuration.h"
#include "model/record_codec.h"
#include "model/startup.h"
#include "support/eps_document.h"
#include "support/hqm_fixtures.h"
#include "support/run_process.h"
#include "support/same_text.h"

#if defined(__SANITIZE_ADDRESS__)
#define HOSTILE_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOSTILE_UNDER_ASAN 1
#endif
#endif

namespace {

const int FAILURE = 255;
const char BATCH_INFO[] = "INFO : Running in batch mode with OutFile=out.eps\n";
const char CREATED[] = "INFO : Output created successfully\n";
const char FILE_REFUSED[] =
    "REDUDUV error: can't read early vision data from data.hqm..\n"
    "               File is either corrupted, empty or not an HQM format.\n";
const char STDIN_REFUSED[] =
    "REDUDUV error: can't read early vision data from stdin.\n"
    "               Data is either corrupted, empty or not an HQM format.\n";

#ifdef HOSTILE_UNDER_ASAN
const char LIMITS[] =
    "ulimit -t 60 && "
    "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}max_allocation_size_mb=400\" ";
#else
const char LIMITS[] = "ulimit -t 60 && ulimit -v 400000 && ";
#endif

ProcessResult Run_Limited(const TempDir &dir, const std::vector<std::string> &args,
                          bool stdin_closed) {
  std::vector<std::string> sh_args = {"-c", std::string(LIMITS) + "exec \"$0\" \"$@\"",
                                      REDUDUV_BINARY};
  sh_args.insert(sh_args.end(), args.begin(), args.end());
  return Run_Process("/bin/sh", sh_args, "", dir.path(), stdin_closed);
}

// --- datasets -------------------------------------------------------------

std::string Replace(std::string text, const std::string &from, const std::string &to) {
  const size_t at = text.find(from);
  if (at == std::string::npos) return "<" + from + " not in the text>";
  return text.replace(at, from.size(), to);
}

// Bytes of a fixed generator: the same garbage, NULs included, on every run.
std::string Garbage(size_t length) {
  std::mt19937 engine(20240601);
  std::string bytes(length, '\0');
  for (char &b : bytes) b = static_cast<char>(engine() & 0xff);
  return bytes;
}

const std::string EXAMPLE = EXAMPLE_HQM;
const std::string EXAMPLE_HEADER = EXAMPLE.substr(0, EXAMPLE.find("  10  0.25"));
const std::string TEN_MB(10 << 20, ' ');

std::string Cut_Before(const std::string &marker) {
  return EXAMPLE.substr(0, EXAMPLE.rfind(marker));
}

// One axis of reals in [0, 1], a record count and a body of three values.
std::string Real_Axis(const std::string &count) {
  return "HQM 1.0\nLayout\n  Dimensions = 1\n    Axis: v Value Real [0 1] [0 1]\n"
         "  End Dimensions\nEnd Layout\nData (" +
         count + " Records)\n  0.5 0.25 1\nEnd Data\n";
}

// Three real axes over the whole line, infinities included.
const std::string INFINITE =
    "HQM 1.0\nLayout\n  Dimensions = 3\n"
    "    Axis: x Position Real [-1e999 1e999] [-1e999 1e999]\n"
    "    Axis: y Position Real [-1e999 1e999] [-1e999 1e999]\n"
    "    Axis: z Height Real [-1e999 1e999] [-1e999 1e999]\n"
    "  End Dimensions\nEnd Layout\nData (3 Records)\n"
    "  1e999 -1e999 0\n  0 0 0\n  -3.4e38 1e-999 1e999\nEnd Data\n";

// --- configuration files ----------------------------------------------------

void Put_Int(std::string &file, size_t offset, int32_t v) {
  for (int k = 0; k < 4; k++)
    file[offset + k] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * k));
}

void Put_Double(std::string &file, size_t offset, double d) {
  uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  for (int k = 0; k < 8; k++) file[offset + k] = static_cast<char>(u >> (8 * k));
}

enum { VIEW = CONFIGURATION_BLOCK_SIZE, SELECTION = VIEW + VIEW_BLOCK_SIZE };

// A valid file for the example dataset: the defaults, a view of the data in
// view mode `mode` (the 2D window and an orthographic camera looking down z),
// the file shown in black with axes 0, 1, 2.
std::string Valid_Configuration(int mode) {
  graphic_display_size = 512;
  Reset_Configuration();
  ViewState v = {};
  v.mode = mode;
  v.center_2D = {15.0, 0.5};
  v.scale_2D = {20.0, 400.0};
  v.view_direction = {0, 0, 1};
  v.image_center = {15.0, 0.5, 0.0};
  v.image_right = {1, 0, 0};
  v.image_up = {0, 1, 0};
  v.scale_3D = 20.0;
  GuiRecord g = {};
  g.show = 1;
  g.num_of_axes = 3;
  g.X_axis = 0;
  g.Y_axis = 1;
  g.Z_axis = 2;
  g.color_index = 7;
  uint8_t c[CONFIGURATION_BLOCK_SIZE], vb[VIEW_BLOCK_SIZE], s[SELECTION_BLOCK_SIZE];
  Encode_Configuration(configuration, c);
  Encode_View_State(v, vb);
  Encode_Selection_Block(g, s);
  return std::string(reinterpret_cast<char *>(c), sizeof c) +
         std::string(reinterpret_cast<char *>(vb), sizeof vb) +
         std::string(reinterpret_cast<char *>(s), sizeof s);
}

// The valid file with every field of the configuration block and every
// selection word out of its range, and labels that fill their 16 bytes.
std::string Hostile_Configuration(int mode) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  std::string f = Valid_Configuration(mode);
  Put_Int(f, 8, 99);                      // frame mode
  f.replace(12, 16, "ABCDEFGHIJKLMNOP");  // labels without a NUL
  f.replace(28, 16, std::string(16, 'X'));
  f.replace(44, 16, "((((((((((((((((");
  f.replace(60, 16, std::string(16, '\n'));
  Put_Double(f, 76, nan);   // aspect
  Put_Int(f, 84, -5);       // 2D frame type
  Put_Double(f, 88, -inf);  // segment length
  Put_Int(f, 96, 2);        // 2.5D order
  Put_Int(f, 100, 1000);    // projection
  Put_Double(f, 104, inf);  // stretches
  Put_Double(f, 112, 0.0);
  Put_Int(f, 120, 3);             // XY projection
  Put_Int(f, 124, -3);            // its colour
  Put_Int(f, 128, 8);             // and colour choice
  Put_Double(f, 132, nan);        // focal length
  Put_Double(f, 140, -1.0);       // pixel size
  Put_Int(f, SELECTION + 8, 50);  // X, Y, Z axes
  Put_Int(f, SELECTION + 12, -1);
  Put_Int(f, SELECTION + 16, std::numeric_limits<int32_t>::min());
  Put_Int(f, SELECTION + 24, 99);    // method choice
  Put_Int(f, SELECTION + 28, -3);    // colour index
  Put_Int(f, SELECTION + 32, 1234);  // colour choice
  return f;
}

// What the viewer makes of the hostile file: the defaults in place of every
// damaged value, the labels cut to 15 characters.
std::string Sanitized_Configuration(int mode) {
  std::string f = Valid_Configuration(mode);
  f.replace(12, 16, std::string("ABCDEFGHIJKLMNO") + '\0');
  f.replace(28, 16, std::string(15, 'X') + '\0');
  f.replace(44, 16, std::string(15, '(') + '\0');
  f.replace(60, 16, std::string(15, '\n') + '\0');
  return f;
}

// A file that draws nothing at all: no frame, the only file hidden.
std::string Empty_Drawing() {
  std::string f = Valid_Configuration(1);
  Put_Int(f, 8, 6);
  Put_Int(f, SELECTION, 0);
  return f;
}

std::string With_View_Mode(std::string f, int mode) {
  Put_Int(f, VIEW, mode);
  return f;
}

// --- the table ----------------------------------------------------------------

struct HostileCase {
  const char *name;
  std::string data;         // data.hqm
  std::string hqm_error;    // refused: the reader's line (or its beginning)
  std::string config;       // drawn: given with -c when not empty
  std::string twin_data;    // drawn: the document equals the one drawn from
  std::string twin_config;  //   these two (when twin_data is not empty)
  bool stdin_closed;        // no file: the dataset is read from a closed stdin
};

HostileCase Refused(const char *name, const std::string &data, const std::string &hqm_error) {
  return {name, data, hqm_error, "", "", "", false};
}

HostileCase Drawn(const char *name, const std::string &data, const std::string &config = "",
                  const std::string &twin_data = "", const std::string &twin_config = "") {
  return {name, data, "", config, twin_data, twin_config, false};
}

std::vector<HostileCase> Cases() {
  std::vector<HostileCase> cases = {
      Refused("empty file", "", "HQM error: unexpected end of file in line 0\n"),
      Refused("cut in the keyword", Cut_Before("QM 1.0"),
              "HQM error: found 'H' instead of 'HQM' in line 2 \n"),
      Refused("cut in an axis", Cut_Before(" [10 20]"),
              "HQM error: unexpected end of file in line 5\n"),
      Refused("cut in the context", Cut_Before("camera1"),
              "HQM error: unexpected end of file in line 10\n"),
      Refused("cut between records", Cut_Before("  20  0.75"),
              "HQM error: unexpected end of file in line 14\n"),
      Refused("cut in the last keyword", Cut_Before("ta\n"),
              "HQM error: found 'Da' instead of 'Data' in line 16 \n"),
      Refused("binary garbage", Garbage(4096), "HQM error: found '"),
      Refused("garbage records", EXAMPLE_HEADER + Garbage(4096),
              "HQM error: integer data point 0 is outside bounding box in line 14.\n"),
      Refused("10 MB line", std::string(10 << 20, 'x'),
              "HQM error: found '" + std::string(255, 'x') + "' instead of 'HQM' in line 1 \n"),
      Refused("10 MB blank line before a bad value",
              Replace(Replace(EXAMPLE, "Layout\n", "Layout\n" + TEN_MB + "\n"), "  20  0.75",
                      "  21  0.75"),
              // Lines of 255 characters or more count once per piece of 255.
              "HQM error: integer data point 21 is outside bounding box in line 41136.\n"),
      Refused(
          "label of 10000 characters",
          Replace(EXAMPLE, "Axis: x ", "Axis: " + std::string(10000, 'L') + " "),
          "HQM error: token 'LLLLLLLLLLLLLLLLLLLL...' in line 5 is longer than 63 characters.\n"),
      Refused(
          "context value of 10000 characters", Replace(EXAMPLE, "camera1", std::string(10000, 'c')),
          "HQM error: token 'cccccccccccccccccccc...' in line 10 is longer than 63 characters.\n"),
      Refused("number of 10000 digits",
              Replace(EXAMPLE, "0.25  0", "0.3" + std::string(9997, '3') + "  0"),
              "HQM error: bin id 2147483647 is outside bounding box in line 15.\n"),
      Refused("2^31 records declared", Replace(EXAMPLE, "(2 Records)", "(2147483648 Records)"),
              "HQM error: integer data point 0 is outside bounding box in line 16.\n"),
      Refused("2147483647 records declared", Real_Axis("2147483647"),
              "HQM error: unexpected end of file in line 9\n"),
      Refused("10000-digit record count", Real_Axis(std::string(10000, '9')),
              "HQM error: found '999"),
      Refused("negative records", Real_Axis("-1"),
              "HQM error: number of data records in line 7 cannot be less than 0.\n"),
      Refused("negative dimensions", Replace(EXAMPLE, "= 3", "= -1"),
              "HQM error: number in 'Dimensions=-1' in line 4 must greater than zero\n"),
      Refused("dimensions below the int range", Replace(EXAMPLE, "= 3", "= -99999999999"),
              "HQM error: number in 'Dimensions=-2147483648' in line 4 must greater than zero\n"),
      Refused("2147483647 dimensions", Replace(EXAMPLE, "= 3", "= 2147483647"),
              "HQM error: found 'End' instead of 'Axis' in line 8 \n"),
      Refused("value of 1e999", Replace(EXAMPLE, "0.25  0", "1e999  0"),
              "HQM error: real data point  inf is outside bounding box in line 14.\n"),
      Refused("value of -1e999", Replace(EXAMPLE, "0.75  7", "-1e999  7"),
              "HQM error: real data point -inf is outside bounding box in line 15.\n"),
      // Words that are not numbers read as 0.
      Refused("value of nan", Replace(EXAMPLE, "0.25  0", "nan  0"),
              "HQM error: real data point 0.00 is outside bounding box in line 14.\n"),
      Refused("range of nan to inf", Replace(EXAMPLE, "[0.0 1.0]", "[nan inf]"),
              "HQM error: invalid bounding box data in line 6.\n"),
      Refused("step size of nan", Replace(EXAMPLE, "0.0 0.5]", "0.0 nan]"),
              "HQM error: invalid step size in line 7.\n"),
      Drawn("infinite ranges and values", INFINITE),
      Drawn("infinite step size", Replace(EXAMPLE, "0.0 0.5]", "0.0 1e999]")),
      Drawn("infinite format version", Replace(EXAMPLE, "HQM 1.0", "HQM 1e999"), "", EXAMPLE),
      Drawn("10 MB blank line", Replace(EXAMPLE, "Layout\n", "Layout\n" + TEN_MB + "\n"), "",
            EXAMPLE),
      {"standard input closed", "", "HQM error: unexpected end of file in line 0\n", "", "", "",
       true},
  };
  for (int mode = 0; mode < 3; mode++)
    cases.push_back(Drawn("configuration out of range", EXAMPLE, Hostile_Configuration(mode),
                          EXAMPLE, Sanitized_Configuration(mode)));
  cases.push_back(Drawn("configuration of view mode 7", EXAMPLE,
                        With_View_Mode(Hostile_Configuration(1), 7), EXAMPLE, Empty_Drawing()));
  return cases;
}

// Draws data (with config as -c when given) in dir; returns the lines of the
// document's data section.
std::string Draw(const TempDir &dir, const std::string &data, const std::string &config) {
  Write_File(dir / "data.hqm", data);
  std::vector<std::string> args = {"-p", "out.eps", "data.hqm"};
  if (!config.empty()) {
    Write_File(dir / "hostile.cnf", config);
    args = {"-c", "hostile.cnf", "-p", "out.eps", "data.hqm"};
  }
  ProcessResult r = Run_Limited(dir, args, false);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, std::string(BATCH_INFO) + CREATED);
  const std::string document = Read_File(dir / "out.eps");
  const size_t start = document.find(DATA_SECTION) + std::strlen(DATA_SECTION);
  const size_t end = document.size() - std::strlen(CLOSING);
  EXPECT_TRUE(start <= end && document.rfind(CLOSING) == end) << "not a whole document";
  std::string lines = start <= end ? document.substr(start, end - start) : "";
  return lines;
}

TEST(HostileInputs, EndWithOneClearErrorOrAWholeDocument) {
  for (const HostileCase &c : Cases()) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (c.hqm_error.empty()) {
      const std::string lines = Draw(dir, c.data, c.config);
      EXPECT_EQ(lines.find("nan"), std::string::npos);
      EXPECT_EQ(lines.find("inf"), std::string::npos);
      if (!c.twin_data.empty()) {
        TempDir twin_dir;
        EXPECT_SAME_TEXT(lines, Draw(twin_dir, c.twin_data, c.twin_config));
      }
      continue;
    }

    std::vector<std::string> args = {"-p", "out.eps", "-d", "300"};
    if (!c.stdin_closed) {
      Write_File(dir / "data.hqm", c.data);
      args.push_back("data.hqm");
    }
    ProcessResult r = Run_Limited(dir, args, c.stdin_closed);
    EXPECT_EQ(r.status, FAILURE);
    EXPECT_EQ(r.out, "");
    // The batch request, the reader's line, the start-up's two lines.
    const std::string refused = c.stdin_closed ? STDIN_REFUSED : FILE_REFUSED;
    const std::string &err = r.err;
    ASSERT_GE(err.size(), std::strlen(BATCH_INFO) + refused.size());
    const std::string reader_line =
        err.substr(std::strlen(BATCH_INFO), err.size() - std::strlen(BATCH_INFO) - refused.size());
    EXPECT_EQ(err.substr(0, std::strlen(BATCH_INFO)), BATCH_INFO) << err;
    EXPECT_EQ(err.substr(err.size() - refused.size()), refused) << err;
    EXPECT_EQ(reader_line.substr(0, c.hqm_error.size()), c.hqm_error);
    EXPECT_EQ(reader_line.find('\n'), reader_line.size() - 1) << reader_line;
    EXPECT_FALSE(std::ifstream(dir / "out.eps").good()) << "a document was written";
  }
}

}  // namespace
