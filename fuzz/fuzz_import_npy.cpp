// The .npy reader: the first byte chooses the layout rule (by shape, as
// points, as an image); the rest is the file, from its magic on.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/import_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  ImportOptions options;
  options.npy = static_cast<NpyLayout>(data[0] % 3);
  Read_And_Check(data + 1, size - 1, IMPORT_NPY, options);
  return 0;
}
