// The message with which the writer and point access refuse binned axes
// without uniform bins, naming the module tokenizer's line as a read would.
#ifndef REDUDUV_LIBHQM_NONUNIFORM_BINS_H
#define REDUDUV_LIBHQM_NONUNIFORM_BINS_H

#include <cstdio>

#include "hqm.h"

namespace hqm_internal {

inline void ReportNonuniformBins() {
  fprintf(stderr,
          "HQM error: nonuniform quantized/sampled data type in line %lld  not supported yet.\n",
          HQMLineNumber());
}

}  // namespace hqm_internal

#endif
