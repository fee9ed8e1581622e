// Opening data that is not HQM: images (PNG, TIFF and BigTIFF, JPEG,
// PGM/PPM), NumPy .npy arrays and delimited text tables. The dispatcher
// recognises a file by its first bytes (tables by the name's extension or
// when asked; the other kinds by their extensions when the first bytes are
// of no kind) and returns a dataset through libhqm's API; every other file
// is left to HQMRead, exactly as before.
#ifndef REDUDUV_IMPORT_IMPORT_H
#define REDUDUV_IMPORT_IMPORT_H

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "hqm.h"

enum ImportKind {
  IMPORT_HQM = 0,  // not one of the kinds below: read by HQMRead
  IMPORT_PNG,
  IMPORT_TIFF,
  IMPORT_JPEG,
  IMPORT_NPY,
  IMPORT_PNM,
  IMPORT_TABLE
};

enum NpyLayout { NPY_BY_SHAPE = 0, NPY_AS_POINTS = 1, NPY_AS_IMAGE = 2 };

// Largest image the readers accept, in pixels, and the most axes of a table
// or of a channel list: bounds that keep a hostile header from asking for
// memory without limit.
enum : long long { IMPORT_MAX_PIXELS = 1LL << 28 };
enum { IMPORT_MAX_AXES = 256 };

struct ImportOptions {
  bool as_table = false;         // read as a delimited table whatever the name
  bool no_header = false;        // a table's first row is data, whatever it holds
  int page = 1;                  // page of a multi-page TIFF, from 1
  bool page_asked = false;       // page was named on the command line
  NpyLayout npy = NPY_BY_SHAPE;  // how a 2-D .npy array is read
  // Largest image accepted, in pixels: IMPORT_MAX_PIXELS, or less where a
  // caller (the fuzzers) cannot afford the memory of the largest one.
  long long max_pixels = IMPORT_MAX_PIXELS;
};

// What a read says besides the dataset: notes for the log (each said once)
// and, when it failed, the one reason.
struct ImportReport {
  std::vector<std::string> notes;
  std::string error;
  bool is_image = false;  // the dataset holds one record per pixel
};

// The kind of a file from its first bytes and its name. head holds the
// first head_size bytes of the file (fewer when the file is shorter). The
// bytes win; then a name ending in .csv or .tsv, or as_table, makes a table;
// then a start of the Netpbm family that is not read (a PBM bitmap, a PGM
// whose header is no header) is a PGM/PPM image, to be refused as one; then
// a name with the extension of another kind makes that kind (so that an
// empty or damaged file is refused in its own format's terms).
ImportKind Import_Kind_Of(const char *name, const unsigned char *head, size_t head_size,
                          const ImportOptions &options);

// The kind of the file at path: reads its first bytes. A folder is of the
// kind its name gives. Any other file that cannot be opened or is not a
// regular file is IMPORT_HQM (unless a table is asked for by name or
// option), so that HQMRead's own path and messages apply to it.
ImportKind Import_Detect(const char *path, const ImportOptions &options);

// Whether path names a pipe, FIFO, socket or device: a stream, read as it
// comes and never looked into first (a FIFO's writer would start, and its
// first bytes be lost to the look).
bool Import_Is_Stream(const char *path);

// The first bytes of a stream that cannot be looked into before it is read
// (standard input, a pipe, a FIFO), taken to recognise its kind.
struct StreamHead {
  unsigned char bytes[64];
  size_t size = 0;
};

// Reads the first bytes of fp (all of them only at its end) into *head and
// returns the kind they show, with name (null for standard input) counting
// as a file's name does in Import_Kind_Of. A stream of IMPORT_HQM is then
// read by libhqm from the head and the rest of fp; any other kind by
// Import_Read_Stream.
ImportKind Import_Stream_Kind(FILE *fp, const char *name, const ImportOptions &options,
                              StreamHead *head);

// Reads a stream of a kind other than IMPORT_HQM whose head was taken by
// Import_Stream_Kind: the head, then the rest of fp. As Import_Read_File.
int Import_Read_Stream(FILE *fp, const StreamHead &head, ImportKind kind,
                       const ImportOptions &options, EVD *evd, ImportReport *report);

// Human name of a kind ("PNG image", ...).
const char *Import_Kind_Name(ImportKind kind);

// Why an option asked for the file at path does not apply to its kind
// (--page to a file that is not a TIFF, --no-header to one that is not a
// table), as one line naming the file; empty when every option applies.
std::string Import_Misfit(const char *path, ImportKind kind, const ImportOptions &options);

// Reads the file at path, of a kind other than IMPORT_HQM, into evd (which is
// initialised first). Returns 1 with evd certified; returns 0 with
// report->error set and evd holding nothing.
int Import_Read_File(const char *path, ImportKind kind, const ImportOptions &options, EVD *evd,
                     ImportReport *report);

// Reads bytes already in memory (the same readers; name is used for the
// table's extension and in messages only).
int Import_Read_Memory(const unsigned char *data, size_t size, ImportKind kind,
                       const ImportOptions &options, EVD *evd, ImportReport *report);

#endif
