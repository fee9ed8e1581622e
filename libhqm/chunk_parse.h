// One chunk of a record section parsed on its own: the pieces the tokenizer
// would cut, their tokens and their values, into columns of the chunk's
// own. parallel_records.cpp hands the chunks out and puts their values in
// place.
#ifndef REDUDUV_LIBHQM_CHUNK_PARSE_H
#define REDUDUV_LIBHQM_CHUNK_PARSE_H

#include <cstddef>

#include "hqm.h"
#include "line_shape.h"

namespace hqm_internal {

struct ChunkParse {
  size_t values;     // values parsed
  long long pieces;  // pieces of the chunk: the lines its text adds
  bool stopped;      // the chunk holds something only the tokenizer may judge
};

// The conversion and the box of a value of `axis`.
hqm_lines::ValueAxis ValueAxisOf(const AxisSpec &axis);

// Parses the text [p, end) of one chunk, which starts a piece and has a
// zero byte at end, its first value being the first axis's, into
// `columns`: one column of `column_size` values per axis, point after
// point. It is the tokenizer's loop, with a dataset read's comment and
// single-token characters, and the pieces cut where the tokenizer cuts
// them: at a line feed, at LINE_SIZE - 1 bytes, and a comment or zero byte
// ending a piece's tokens. It stops, with `stopped` set, at a value outside
// its box, a full column or anything else out of the ordinary.
ChunkParse ParseChunk(const unsigned char *p, const unsigned char *end,
                      const hqm_lines::ValueAxis *axes, size_t dims, Coordinate *columns,
                      size_t column_size);

}  // namespace hqm_internal

#endif
