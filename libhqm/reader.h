// One read of a dataset: its source, its tokenizer, the progress shown and
// the record being filled. The reader's parts share it: the header
// (header.cpp), the records read by the tokenizer (serial_records.cpp) and
// the records parsed on every core (parallel_records.cpp).
#ifndef REDUDUV_LIBHQM_READER_H
#define REDUDUV_LIBHQM_READER_H

#include <cstddef>
#include <cstdint>

#include "hqm.h"
#include "hqm_numbers.h"
#include "hqm_source.h"
#include "progress.h"
#include "tokenizer.h"

namespace hqm_internal {

struct DatasetReader {
  HQMSource *source = nullptr;
  HQMSeekableSource *seekable = nullptr;  // the source, when it is seekable
  EVD *evd = nullptr;
  Tokenizer tokens;
  Progress progress;
  int declared_dimensions = 0;
  size_t axes_obtained = 0;        // axis entries allocated (all zeroed)
  size_t coordinate_capacity = 0;  // elements allocated per coordinate array
  char token[LINE_SIZE] = "";

  long long Line() const { return tokens.LineCount(); }
};

inline bool Expect(DatasetReader &r, const char *keyword) {
  return r.tokens.NextTokenIs(r.source, keyword);
}

inline bool Token(DatasetReader &r) { return r.tokens.NextToken(r.source, r.token); }

inline bool IntegerToken(DatasetReader &r, int32_t *value) {
  const char *begin, *end;
  if (!r.tokens.NextTokenSpan(r.source, &begin, &end)) return false;
  *value = HQMLeadingInteger(begin, end);
  return true;
}

inline bool RealToken(DatasetReader &r, float *value) {
  const char *begin, *end;
  if (!r.tokens.NextTokenSpan(r.source, &begin, &end)) return false;
  *value = HQMLeadingReal(begin, end);
  return true;
}

// The header up to and including "End Layout": the axes and the context.
bool ReadLayout(DatasetReader &r);
// The records' values, after "Records )".
bool ReadRecords(DatasetReader &r);
// Reads the records' values from *next on, from the pieces after the
// current one, on every core; the tokenizer reads on from where the threads
// stop, with *next the number of its first value. Does nothing when the
// text is short, the machine has one core, or the source is not read ahead.
// False after a message.
bool ReadValuesOnEveryCore(DatasetReader &r, size_t values, size_t *next);

}  // namespace hqm_internal

#endif
