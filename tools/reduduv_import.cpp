// reduduv-import: writes an image, a NumPy array or a table (or an HQM file)
// as an HQM file, on standard output or into the -o file, with reals written
// to read back exactly. Records holding NaN or infinity, which HQM cannot
// express, are left out and counted.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/output_file.h"
#include "hqm.h"
#include "hqm_source.h"
#include "import/import.h"

namespace {

constexpr int FAILURE_STATUS = -1;

const char HELP[] =
    "usage: reduduv-import [--as-table] [--no-header] [--as-points | --as-image] [--page K] FILE\n"
    "                      [-o OUT.hqm]\n"
    "\n"
    "Writes FILE (a PNG, TIFF, JPEG, PGM/PPM image, a NumPy .npy array, a .csv or\n"
    ".tsv table, or an HQM file) as an HQM file: into OUT.hqm, or on standard\n"
    "output without -o, so that `reduduv-import a.tif | reduduv -` works. FILE\n"
    "may be - (standard input) or a pipe, recognised by its first bytes.\n"
    "\n"
    "  -o FILE       the HQM file to write\n"
    "  --as-table    read FILE as a delimited text table whatever its name\n"
    "  --no-header   read the first row of the table as data, not as labels\n"
    "  --as-points   read a 2-D .npy array as a point list (one record per row)\n"
    "  --as-image    read a 2-D .npy array as an image (one record per pixel)\n"
    "  --page K      the page of a multi-page TIFF to write, from 1 (default 1)\n"
    "  -h, --help    this text\n";

// A command line that can't be followed: the reason and where to read more.
[[noreturn]] void Refuse(const std::string &why) {
  std::fprintf(stderr, "reduduv-import: %s\n", why.c_str());
  std::fprintf(stderr, "Try 'reduduv-import --help'.\n");
  std::exit(FAILURE_STATUS);
}

// A file that can't be read or written: one line saying which and why.
[[noreturn]] void Fail(const std::string &why) {
  std::fprintf(stderr, "reduduv-import: %s\n", why.c_str());
  std::exit(FAILURE_STATUS);
}

bool Finite_Record(const EVD &evd, int p) {
  for (int a = 0; a < evd.num_of_dimensions; a++)
    if (evd.axis[a].axis_type == HQM_TYPE_REAL && !std::isfinite(evd.axis[a].coordinate[p].real))
      return false;
  return true;
}

// Moves the records without NaN or infinity to the front; returns how many
// were left out.
long long Drop_Unwritable_Records(EVD *evd) {
  int kept = 0;
  for (int p = 0; p < evd->num_of_points; p++) {
    if (!Finite_Record(*evd, p)) continue;
    if (kept != p)
      for (int a = 0; a < evd->num_of_dimensions; a++)
        evd->axis[a].coordinate[kept] = evd->axis[a].coordinate[p];
    kept++;
  }
  const long long dropped = evd->num_of_points - kept;
  evd->num_of_points = kept;
  return dropped;
}

const char *Base_Name(const char *path) {
  const char *slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

// The notes of a read, a line each.
void Say_Notes(const char *shown, const ImportReport &report) {
  for (const std::string &note : report.notes)
    std::fprintf(stderr, "reduduv-import: %s: %s\n", shown, note.c_str());
}

// A regular file (or a folder, refused in its kind's terms), recognised by
// its first bytes or its name.
void Read_File_Input(const char *input, const ImportOptions &options, EVD *evd) {
  const ImportKind kind = Import_Detect(input, options);
  const std::string misfit = Import_Misfit(input, kind, options);
  if (kind == IMPORT_HQM) {
    FILE *fp = std::fopen(input, "r");
    if (!fp) Fail(std::string("can't open '") + input + "' for reading");
    if (!misfit.empty()) Fail(misfit);
    const int ok = HQMRead(fp, evd);
    std::fclose(fp);
    if (!ok) Fail(std::string("can't read ") + input + ": not an HQM dataset");
    return;
  }
  if (!misfit.empty()) Fail(misfit);
  ImportReport report;
  if (!Import_Read_File(input, kind, options, evd, &report))
    Fail(std::string("can't read ") + input + " as a " + Import_Kind_Name(kind) + ": " +
         report.error);
  Say_Notes(input, report);
}

// Standard input (name null) or a pipe or FIFO, recognised by its first
// bytes (and its name, for a table), which are handed on with the rest.
void Read_Stream_Input(const char *name, const ImportOptions &options, EVD *evd) {
  const char *shown = name ? name : "standard input";
  FILE *fp = name ? std::fopen(name, "r") : stdin;
  if (!fp) Fail(std::string("can't open '") + name + "' for reading");
  StreamHead head;
  const ImportKind kind = Import_Stream_Kind(fp, name, options, &head);
  const std::string misfit = Import_Misfit(shown, kind, options);
  if (!misfit.empty()) Fail(misfit);
  if (kind == IMPORT_HQM) {
    HQMStreamSource rest(fp);
    HQMPrefixedSource source(head.bytes, head.size, &rest);
    if (!HQMReadSource(&source, evd))
      Fail(std::string("can't read ") + shown + ": not an HQM dataset");
  } else {
    ImportReport report;
    if (!Import_Read_Stream(fp, head, kind, options, evd, &report))
      Fail(std::string("can't read ") + shown + " as a " + Import_Kind_Name(kind) + ": " +
           report.error);
    Say_Notes(shown, report);
  }
  if (name) std::fclose(fp);
}

}  // namespace

int main(int argc, char **argv) {
  ImportOptions options;
  const char *input = nullptr;
  const char *output = nullptr;
  for (int i = 1; i < argc; i++) {
    const std::string word = argv[i];
    if (word == "-h" || word == "--help") {
      std::fputs(HELP, stdout);
      return 0;
    } else if (word == "-o" || word == "--output") {
      if (i + 1 >= argc) Refuse(word + " needs a file name");
      output = argv[++i];
    } else if (word == "--as-table") {
      options.as_table = true;
    } else if (word == "--no-header") {
      options.no_header = true;
    } else if (word == "--as-points") {
      options.npy = NPY_AS_POINTS;
    } else if (word == "--as-image") {
      options.npy = NPY_AS_IMAGE;
    } else if (word == "--page") {
      if (i + 1 >= argc) Refuse("--page needs a page number");
      char *end = nullptr;
      const long page = std::strtol(argv[++i], &end, 10);
      if (end == argv[i] || *end != '\0' || page < 1 || page > 1000000)
        Refuse(std::string("--page needs a page number from 1, not '") + argv[i] + "'");
      options.page = static_cast<int>(page);
      options.page_asked = true;
    } else if (word.size() > 1 && word[0] == '-') {
      Refuse("unknown option '" + word + "'");
    } else if (input) {
      Refuse("one file at a time: '" + std::string(input) + "' and '" + word + "'");
    } else {
      input = argv[i];
    }
  }
  if (!input) Refuse("no file named");

  const bool from_stdin = std::strcmp(input, "-") == 0;
  const char *shown = from_stdin ? "standard input" : input;
  EVD evd;
  HQMInit(&evd);
  if (from_stdin || Import_Is_Stream(input))
    Read_Stream_Input(from_stdin ? nullptr : input, options, &evd);
  else
    Read_File_Input(input, options, &evd);
  const long long dropped = Drop_Unwritable_Records(&evd);
  if (dropped > 0)
    std::fprintf(stderr, "reduduv-import: %s: %lld records holding NaN or infinity are left out\n",
                 shown, dropped);

  // A regular file gets the dataset whole or not at all; a device or FIFO
  // is written directly and never removed.
  Output_File file;
  if (output && !file.Open(output)) {
    HQMFree(&evd);
    Fail(std::string("can't open '") + output + "' for writing");
  }
  FILE *out = output ? file.stream() : stdout;
  const std::string message = std::string("converted by reduduv-import from ") + Base_Name(shown);
  bool written = HQMWriteExact(out, &evd, message.c_str()) && !std::ferror(out);
  if (output && !written) file.Abandon();
  if (output && !file.Commit()) written = false;
  if (!output && std::fflush(stdout) != 0) written = false;
  HQMFree(&evd);
  if (!written) {
    std::fprintf(stderr, "reduduv-import: failed writing %s\n",
                 output ? output : "standard output");
    return FAILURE_STATUS;
  }
  return 0;
}
