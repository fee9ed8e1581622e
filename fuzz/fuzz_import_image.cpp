// The image readers (libpng, libtiff, libjpeg, PGM/PPM) through the
// dispatcher: the first byte picks the TIFF page; the rest is the file, read
// by the reader its first bytes choose.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/import_check.h"

enum : long long { FUZZ_MAX_PIXELS = 1LL << 22 };

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  ImportOptions options;
  options.page = 1 + data[0] % 3;
  // A few bytes of header may claim the largest image the viewer opens,
  // gigabytes of columns: more than a fuzzing process may hold, and no path
  // that a smaller image does not take as well.
  options.max_pixels = FUZZ_MAX_PIXELS;
  const ImportKind kind = Import_Kind_Of("fuzz", data + 1, size - 1, options);
  if (kind == IMPORT_PNG || kind == IMPORT_TIFF || kind == IMPORT_JPEG || kind == IMPORT_PNM)
    Read_And_Check(data + 1, size - 1, kind, options);
  return 0;
}
