// The table reader on arbitrary text.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/import_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  Read_And_Check(data, size, IMPORT_TABLE, ImportOptions());
  return 0;
}
