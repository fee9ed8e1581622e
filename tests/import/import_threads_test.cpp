// The readers that share their work out over the cores (a file read whole, a
// table's stretches, an image's rows) give the same dataset, or refuse a
// damaged file with the same reason, when no helper thread can start: the
// calling thread then does all of it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "hqm.h"
#include "hqm_cores.h"
#include "import/image_fixtures.h"
#include "import/import.h"
#include "support/run_process.h"

namespace {

struct Imported {
  int ok = 0;
  EVD evd{};
  ImportReport report;
  ~Imported() { HQMFree(&evd); }
};

bool SameDataset(const EVD &a, const EVD &b) {
  if (a.num_of_dimensions != b.num_of_dimensions || a.num_of_points != b.num_of_points)
    return false;
  for (int d = 0; d < a.num_of_dimensions; d++) {
    if (a.axis[d].axis_type != b.axis[d].axis_type ||
        std::memcmp(&a.axis[d].range, &b.axis[d].range, sizeof a.axis[d].range) != 0 ||
        std::memcmp(a.axis[d].coordinate, b.axis[d].coordinate,
                    sizeof(Coordinate) * static_cast<size_t>(a.num_of_points)) != 0)
      return false;
  }
  return true;
}

// Imports the file at `path` as `kind` with threads, then with every
// helper thread failing to start: both must give the same dataset, or the
// same reason for refusing the file. Returns whether the file was read.
bool ExpectSameWithoutThreads(const std::string &path, ImportKind kind,
                              const ImportOptions &options) {
  Imported with_threads, without;
  with_threads.ok =
      Import_Read_File(path.c_str(), kind, options, &with_threads.evd, &with_threads.report);
  HQMFailThreadStarts(1 << 30);
  without.ok = Import_Read_File(path.c_str(), kind, options, &without.evd, &without.report);
  HQMFailThreadStarts(0);
  EXPECT_EQ(without.ok, with_threads.ok);
  EXPECT_EQ(without.report.error, with_threads.report.error);
  EXPECT_EQ(without.report.notes, with_threads.report.notes);
  if (with_threads.ok == 1 && without.ok == 1) {
    EXPECT_TRUE(SameDataset(with_threads.evd, without.evd));
  }
  return with_threads.ok == 1;
}

// A table of more than 4 MB: the file is read whole a part on every core,
// then its rows in stretches on every core, one column turning real in a
// later stretch; and damaged copies, refused for a row of a later stretch.
TEST(ImportThreads, LargeTableWithoutHelperThreads) {
  TempDir dir;
  std::string text = "a,b,c\n";
  for (int r = 0; r < 300000; r++) {
    char line[64];
    if (r == 250000)
      std::snprintf(line, sizeof line, "%d,%d,%d.5\n", r, -r, r % 1000);
    else
      std::snprintf(line, sizeof line, "%d,%d,%d\n", r, -r, r % 1000);
    text += line;
  }
  ASSERT_GT(text.size(), size_t(4) << 20);
  const size_t late_row = text.find("\n280000,") + 1;
  std::string bad_cell = text, cut_row = text;
  bad_cell.replace(late_row, 6, "28x000");
  cut_row.erase(text.find(',', late_row), text.find('\n', late_row) - text.find(',', late_row));
  const std::string tables[] = {text, bad_cell, cut_row};
  for (size_t i = 0; i < std::size(tables); i++) {
    Write_File(dir / "t.csv", tables[i]);
    EXPECT_EQ(ExpectSameWithoutThreads(dir / "t.csv", IMPORT_TABLE, ImportOptions()), i == 0);
  }
}

// A 16-bit TIFF whose rows are filled on every core, whole and cut short.
TEST(ImportThreads, LargeTiffWithoutHelperThreads) {
  TempDir dir;
  TiffPage page;
  page.width = 640;
  page.height = 480;
  page.spp = 1;
  page.bps = 16;
  page.format = 1;       // unsigned integers
  page.photometric = 1;  // min-is-black
  page.samples.resize(640 * 480 * 2);
  for (size_t i = 0; i < page.samples.size(); i++)
    page.samples[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
  Write_Tiff(dir / "whole.tif", {page});
  EXPECT_TRUE(ExpectSameWithoutThreads(dir / "whole.tif", IMPORT_TIFF, ImportOptions()));
  const std::string bytes = Read_File(dir / "whole.tif");
  Write_File(dir / "cut.tif", bytes.substr(0, bytes.size() * 7 / 10));
  EXPECT_FALSE(ExpectSameWithoutThreads(dir / "cut.tif", IMPORT_TIFF, ImportOptions()));
}

// A NumPy image of 16-bit samples, large enough that its rows are filled
// on every core.
TEST(ImportThreads, LargeImageWithoutHelperThreads) {
  TempDir dir;
  const int height = 700, width = 500;
  std::string header = "{'descr': '<u2', 'fortran_order': False, 'shape': (700, 500), }";
  while ((10 + header.size() + 1) % 64 != 0) header += ' ';
  header += '\n';
  std::string bytes = "\x93NUMPY";
  bytes += '\x01';
  bytes += '\0';
  bytes += static_cast<char>(header.size() & 255);
  bytes += static_cast<char>(header.size() >> 8);
  bytes += header;
  for (int p = 0; p < height * width; p++) {
    const unsigned value = static_cast<unsigned>(p * 2654435761u) >> 16;
    bytes += static_cast<char>(value & 255);
    bytes += static_cast<char>(value >> 8);
  }
  Write_File(dir / "i.npy", bytes);
  ImportOptions options;
  options.npy = NPY_AS_IMAGE;
  EXPECT_TRUE(ExpectSameWithoutThreads(dir / "i.npy", IMPORT_NPY, options));
  // A header that promises more rows than the data holds.
  const size_t shape = bytes.find("(700, 500)");
  Write_File(dir / "lying.npy", bytes.substr(0, shape) + "(900, 500)" + bytes.substr(shape + 10));
  EXPECT_FALSE(ExpectSameWithoutThreads(dir / "lying.npy", IMPORT_NPY, options));
}

}  // namespace
