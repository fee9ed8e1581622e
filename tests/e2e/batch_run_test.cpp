// Batch runs of the real binary: the document of the start-up configuration.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "model/configuration.h"
#include "model/record_codec.h"
#include "model/startup.h"
#include "support/eps_document.h"
#include "support/hqm_fixtures.h"
#include "support/run_process.h"
#include "support/same_text.h"

namespace {

const int FAILURE = 255;

// A configuration file for one input file: the 2D view with frame mode
// frame_mode, 1 pixel per data unit centred on the data origin, the file
// drawn in colour choice color_choice.
std::string Plain_2D_Configuration(int frame_mode, int color_choice) {
  graphic_display_size = 512;
  Reset_Configuration();
  configuration.frame_mode = frame_mode;
  ViewState v = {};
  v.mode = 0;
  v.scale_2D = {1.0, 1.0};
  GuiRecord g = {};
  g.show = 1;
  g.num_of_axes = 3;
  g.X_axis = 0;
  g.Y_axis = 1;
  g.Z_axis = 2;
  g.color_choice = color_choice;
  g.color_index = color_choice == 1 ? 1 : 7;
  uint8_t c[CONFIGURATION_BLOCK_SIZE], vb[VIEW_BLOCK_SIZE], s[SELECTION_BLOCK_SIZE];
  Encode_Configuration(configuration, c);
  Encode_View_State(v, vb);
  Encode_Selection_Block(g, s);
  return std::string(reinterpret_cast<char *>(c), sizeof c) +
         std::string(reinterpret_cast<char *>(vb), sizeof vb) +
         std::string(reinterpret_cast<char *>(s), sizeof s);
}

class BatchRun : public ::testing::Test {
 protected:
  void SetUp() override { Write_File(dir / "a.hqm", EXAMPLE_HQM); }
  ProcessResult Run(const std::vector<std::string> &args) {
    return Run_Reduduv(args, "", dir.path());
  }
  TempDir dir;
};

TEST_F(BatchRun, WithoutConfigurationFileDrawsFitted25DView) {
  ProcessResult r = Run({"-p", "out.eps", "a.hqm"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "INFO : Running in batch mode with OutFile=out.eps\n"
            "INFO : Output created successfully\n");
  EXPECT_EQ(r.out, "");
  std::string document = Read_File(dir / "out.eps");
  EXPECT_EQ(document.rfind("%!PS-Adobe-2.0 EPSF-2.0 \n%%BoundingBox: 0 0 512 512\n", 0), 0u);
  // The box of the declared ranges fills the canvas; labels outside it;
  // each point a 3 x 3 disk in black.
  EXPECT_SAME_TEXT(Data_Lines(document),
                   "0.0000 0.0000 0.0000 setrgbcolor\n"
                   "  0 512   0   0 segment\n"
                   "  0 512 512 512 segment\n"
                   "  0   0 512   0 segment\n"
                   "512 512 512   0 segment\n"
                   "0.0000 0.0000 0.0000 setrgbcolor\n"
                   "(O)  -8 526 text\n"
                   "(X) 520 526 text\n"
                   "(Y)  -8  -4 text\n"
                   " 51 383   3   3 0.0000 0.0000 0.0000 colorellipse\n"
                   "102 127   3   3 0.0000 0.0000 0.0000 colorellipse\n");
}

TEST_F(BatchRun, DisplaySizeSetsTheDocumentSize) {
  ProcessResult r = Run({"-d", "300", "-p", "out.eps", "a.hqm"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string document = Read_File(dir / "out.eps");
  EXPECT_NE(document.find("%%BoundingBox: 0 0 300 300\n"), std::string::npos);
  EXPECT_NE(document.find("gsave [1 0 0 -1 0 300] concat\n"), std::string::npos);
}

TEST_F(BatchRun, DefaultConfigurationFileSteersTheRunAndDashCOverridesIt) {
  Write_File(dir / ".vozaderaz", Plain_2D_Configuration(6, 1));  // red, no frame
  ProcessResult r = Run({"-p", "out.eps", "a.hqm"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_SAME_TEXT(Data_Lines(Read_File(dir / "out.eps")),
                   "1.0000 0.0000 0.0000 setrgbcolor\n"
                   "266 256 point\n"
                   "276 255 point\n");

  Write_File(dir / "black.cnf", Plain_2D_Configuration(6, 0));
  r = Run({"-c", "black.cnf", "-p", "out.eps", "a.hqm"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_SAME_TEXT(Data_Lines(Read_File(dir / "out.eps")),
                   "0.0000 0.0000 0.0000 setrgbcolor\n"
                   "266 256 point\n"
                   "276 255 point\n");
}

// A named configuration file that cannot be used is reported, and the
// document is fitted to the data rather than drawn from an empty view.
TEST_F(BatchRun, UnusableNamedConfigurationFileIsReportedAndTheViewFitted) {
  struct Unusable {
    const char *name, *reported;
  };
  const Unusable files[] = {
      {"missing.cnf", "failed openning configuration file missing.cnf\n"},
      {"short.cnf", "failed reading configuration block from file short.cnf\n"},
      {"viewless.cnf", "failed reading viewing block from file viewless.cnf\n"},
  };
  Write_File(dir / "short.cnf", "too short");
  Write_File(dir / "viewless.cnf",
             Plain_2D_Configuration(6, 1).substr(0, CONFIGURATION_BLOCK_SIZE));
  for (const Unusable &file : files) {
    SCOPED_TRACE(file.name);
    ProcessResult r = Run({"-c", file.name, "-p", "out.eps", "a.hqm"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(file.reported), std::string::npos) << r.err;
    // The 2D view of the default configuration, fitted: the frame of the
    // declared ranges fills the canvas and the two points lie inside it.
    const std::string lines = Data_Lines(Read_File(dir / "out.eps"));
    EXPECT_NE(lines.find("  0 512 512 512 segment\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find(" 52 384 point\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("103 128 point\n"), std::string::npos) << lines;
  }
}

// A FIFO at a configuration file's name is not opened (that would wait for
// a writer for ever): the default file is passed over silently, a named one
// is reported; both runs write the default document. Each run is ended after
// two minutes, so that a hang fails the test instead of stopping the suite.
struct FifoCase {
  std::vector<std::string> options;
  std::string fifo;
  std::string report;  // on standard error between the two INFO lines
};

void PrintTo(const FifoCase &c, std::ostream *os) { *os << c.fifo; }

class BatchRunWithFifo : public BatchRun, public ::testing::WithParamInterface<FifoCase> {};

TEST_P(BatchRunWithFifo, IsNotOpenedAndTheDefaultsAreDrawn) {
  ASSERT_EQ(mkfifo((dir / GetParam().fifo).c_str(), 0600), 0);
  std::vector<std::string> args = {"-c", "exec timeout -s KILL 120 \"$0\" \"$@\"", REDUDUV_BINARY};
  args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
  args.insert(args.end(), {"-p", "out.eps", "a.hqm"});
  ProcessResult r = Run_Process("/bin/sh", args, "", dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "INFO : Running in batch mode with OutFile=out.eps\n" + GetParam().report +
                       "INFO : Output created successfully\n");
  // The same run where nothing has that name.
  TempDir plain;
  Write_File(plain / "a.hqm", EXAMPLE_HQM);
  ProcessResult p = Run_Process("/bin/sh", args, "", plain.path());
  ASSERT_EQ(p.status, 0) << p.err;
  EXPECT_EQ(p.err, r.err);
  EXPECT_EQ(Read_File(dir / "out.eps"), Read_File(plain / "out.eps"));
}

INSTANTIATE_TEST_SUITE_P(
    BatchRun, BatchRunWithFifo,
    ::testing::Values(FifoCase{{}, ".vozaderaz", ""},
                      FifoCase{{"-c", "fifo.cnf"},
                               "fifo.cnf",
                               "ERROR: failed openning configuration file fifo.cnf\n"}));

// Datasets are read from whatever the user names: a named pipe, as
// reduduv <(zcat a.hqm.gz) gives one, works as a file does.
TEST_F(BatchRun, DatasetFromANamedPipeIsRead) {
  ASSERT_EQ(mkfifo((dir / "data.fifo").c_str(), 0600), 0);
  ProcessResult r = Run_Process(
      "/bin/sh",
      {"-c", "cat a.hqm > data.fifo & exec timeout -s KILL 120 \"$0\" -p out.eps data.fifo",
       REDUDUV_BINARY},
      "", dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(Run({"-p", "plain.eps", "a.hqm"}).status, 0);
  EXPECT_EQ(Read_File(dir / "out.eps"), Read_File(dir / "plain.eps"));
}

TEST_F(BatchRun, OutputThatCannotBeOpenedIsReportedAndNothingIsWritten) {
  ProcessResult r = Run({"-p", "no/such/dir/out.eps", "a.hqm"});
  EXPECT_EQ(r.status, FAILURE);
  EXPECT_EQ(r.err,
            "INFO : Running in batch mode with OutFile=no/such/dir/out.eps\n"
            "BATCH ERROR: failed to open no/such/dir/out.eps for writing\n");
}

TEST_F(BatchRun, FailedWriteIsNotReportedAsSuccess) {
  ProcessResult r = Run({"-p", "/dev/full", "a.hqm"});
  EXPECT_EQ(r.status, FAILURE);
  EXPECT_EQ(r.err,
            "INFO : Running in batch mode with OutFile=/dev/full\n"
            "BATCH ERROR: failed writing /dev/full\n");
}

// The name's extension picks the format, in any case; --compact goes with
// any of them; every other name still gets EPS.
TEST_F(BatchRun, OutputFormatFollowsTheNamesExtension) {
  const struct {
    std::vector<std::string> options;
    const char *name, *start, *end;
  } cases[] = {
      {{}, "view.PDF", "%PDF-1.4\n", "%%EOF\n"},
      {{}, "view.svg", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", "</svg>\n"},
      {{"--compact"}, "view.Svg", "<?xml", "</svg>\n"},
      {{"--compact"}, "view.eps", "%!PS-Adobe-2.0 EPSF-2.0", "%%Trailer\n"},
      {{}, "view.pdf.ps", "%!PS-Adobe-2.0 EPSF-2.0", "%%Trailer\n"},
      {{"--compact"}, "view.png", "\x89PNG", "IEND\xAE\x42\x60\x82"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = c.options;
    for (const char *word : {"-p", c.name, "a.hqm"}) args.push_back(word);
    ProcessResult r = Run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Ends_With(r.err, "INFO : Output created successfully\n")) << r.err;
    const std::string document = Read_File(dir / c.name);
    EXPECT_EQ(document.compare(0, std::strlen(c.start), c.start), 0) << document.substr(0, 80);
    EXPECT_TRUE(Ends_With(document, c.end));
  }
}

// --scale K makes the PNG K times larger; it takes a whole number from 1 to
// 16 and says so otherwise.
TEST_F(BatchRun, ScaleEnlargesThePicture) {
  const struct {
    const char *scale;
    unsigned side;  // 0: refused
  } cases[] = {{"1", 512}, {"3", 1536}, {"0", 0}, {"17", 0}, {"2x", 0}, {"", 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.scale);
    ProcessResult r = Run({"--scale", c.scale, "-p", "big.png", "a.hqm"});
    if (!c.side) {
      EXPECT_EQ(r.status, FAILURE);
      EXPECT_EQ(r.err,
                std::string("REDUDUV error: --scale needs a whole number from 1 to 16, not '") +
                    c.scale + "'\n");
      continue;
    }
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string png = Read_File(dir / "big.png");
    ASSERT_GT(png.size(), 24u);
    // The width, big-endian, right after the IHDR chunk's name.
    const unsigned char *w = reinterpret_cast<const unsigned char *>(png.data()) + 16;
    EXPECT_EQ((unsigned(w[0]) << 24) | (w[1] << 16) | (w[2] << 8) | w[3], c.side);
  }
}

TEST_F(BatchRun, FailedPdfAndSvgWritesAreNotReportedAsSuccess) {
  for (const char *name : {"full.pdf", "full.svg", "full.png"}) {
    ASSERT_EQ(symlink("/dev/full", (dir / name).c_str()), 0);
    ProcessResult r = Run({"--compact", "-p", name, "a.hqm"});
    EXPECT_EQ(r.status, FAILURE);
    EXPECT_TRUE(Ends_With(r.err, std::string("BATCH ERROR: failed writing ") + name + "\n"))
        << r.err;
  }
}

TEST_F(BatchRun, LongOutputNamesAreKeptWhole) {
  std::string name(200, 'n');
  name += ".eps";
  ProcessResult r = Run({"-p", name, "a.hqm"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(Read_File(dir / name).find("%%Trailer"), std::string::npos);
}

}  // namespace
