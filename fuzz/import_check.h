// What every import fuzz target checks after a read: a success leaves a
// certified dataset whose values lie in their declared ranges (NaN and
// infinities aside); a failure leaves one line of reason and no arrays.
#ifndef REDUDUV_FUZZ_IMPORT_CHECK_H
#define REDUDUV_FUZZ_IMPORT_CHECK_H

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "hqm.h"
#include "import/import.h"

// Aborts rather than using assert, so the check also works in a build with NDEBUG, and prints
// first so that the broken rule is named beside the crash.
inline void Import_Check(bool condition, const char *what) {
  if (!condition) {
    std::fprintf(stderr, "import invariant broken: %s\n", what);
    std::abort();
  }
}

inline void Read_And_Check(const uint8_t *data, size_t size, ImportKind kind,
                           const ImportOptions &options) {
  EVD evd;
  ImportReport report;
  const int ok = Import_Read_Memory(data, size, kind, options, &evd, &report);
  if (!ok) {
    Import_Check(!report.error.empty(), "a failure names its reason");
    Import_Check(report.error.find('\n') == std::string::npos, "the reason is one line");
    // Matters because this path returns without HQMFree: an array left here would leak.
    Import_Check(evd.axis == nullptr, "a failure keeps no arrays");
    return;
  }
  Import_Check(report.error.empty(), "a success has no reason");
  Import_Check(evd.certified == 1, "certified");
  Import_Check(evd.num_of_dimensions > 0 && evd.num_of_dimensions <= IMPORT_MAX_AXES, "axes");
  Import_Check(evd.num_of_points >= 0, "points");
  // The bound counts pixels, so it is applied only when the reader reports an image.
  if (report.is_image)
    Import_Check(evd.num_of_points <= options.max_pixels, "pixels within the bound");
  for (int a = 0; a < evd.num_of_dimensions; a++) {
    const AxisSpec &axis = evd.axis[a];
    Import_Check(
        axis.axis_label[HQM_TEXT_MAX] == '\0' || std::strlen(axis.axis_label) <= HQM_TEXT_MAX,
        "label terminated");
    for (int p = 0; p < evd.num_of_points; p++) {
      if (axis.axis_type == HQM_TYPE_INTEGER) {
        const int32_t v = axis.coordinate[p].integer;
        Import_Check(v >= axis.range._ints.min && v <= axis.range._ints.max, "integer in range");
      } else {
        Import_Check(axis.axis_type == HQM_TYPE_REAL, "Integer or Real");
        const float v = axis.coordinate[p].real;
        // Infinities and NaN stay in a column but do not widen its range, so only finite values
        // can be held against it. A column of NaN alone, which Finish_Floats gives the range 0 to
        // 0, passes.
        if (std::isfinite(v))
          Import_Check(v >= axis.range._reals.min && v <= axis.range._reals.max, "real in range");
      }
    }
  }
  // The fuzzer runs many inputs in one process, so a success must give its arrays back here.
  HQMFree(&evd);
}

#endif
