#include "chunk_parse.h"

#include <cstring>
#include <initializer_list>

#include "char_classes.h"
#include "hqm_numbers.h"

namespace hqm_internal {

namespace {

// A dataset read's classes, fixed for the whole read.
constexpr const unsigned char *kClasses = kDatasetClasses.of;

// Whether lines may be taken by their shape: digits, points and '-' must be
// token characters and a line feed must end a line. A dataset read's
// comment and single-token characters keep them so.
constexpr bool ClassesAllowShapes() {
  for (unsigned char c : {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '.', '-'})
    if (kClasses[c] != TOKEN_CHAR) return false;
  return kClasses[static_cast<unsigned char>('\n')] == LINE_END;
}
static_assert(ClassesAllowShapes(), "the shapes of lines need digits, '.' and '-' as tokens");

using hqm_lines::IsDigitByte;
using hqm_lines::ValueAxis;

// Where the token starting at p ends, cut at the piece's limit as the
// tokenizer cuts it.
inline const unsigned char *TokenEnd(const unsigned char *p, const unsigned char *limit) {
  const unsigned char *q = p + 1;
  if (kClasses[*p] == TOKEN_CHAR)
    while (kClasses[*q] == TOKEN_CHAR) ++q;
  return q < limit ? q : limit;
}

// True when the plain number ending at q is its token's end: the piece ends
// there or the next character ends tokens.
inline bool EndsToken(const unsigned char *q, const unsigned char *limit) {
  return q == limit || (q < limit && kClasses[*q] != TOKEN_CHAR);
}

// The common form of a value, read in one pass: optional sign and up to nine
// digits, a whole token. False for anything else, which HQMLeadingInteger
// reads. (Loops over the digits beat reading eight bytes at once here: the
// values of a file tend to have the same length, which the processor learns.)
inline bool PlainInteger(const unsigned char *p, const unsigned char *limit,
                         const unsigned char **end, int32_t *value) {
  const bool negative = *p == '-';
  if (negative || *p == '+') ++p;
  const unsigned char *digits = p;
  uint32_t magnitude = 0;
  while (IsDigitByte(*p) && p - digits < 10) magnitude = magnitude * 10 + (*p++ - '0');
  const long count = p - digits;
  if (count == 0 || count > 9 || !EndsToken(p, limit)) return false;
  *value = negative ? -static_cast<int32_t>(magnitude) : static_cast<int32_t>(magnitude);
  *end = p;
  return true;
}

// The common form of a real, read in one pass: optional sign, digits, an
// optional point and digits, a whole token, its significand exactly a float
// and at most ten decimals. Then one division gives the correctly rounded
// value, exactly what HQMLeadingReal gives; false for anything else, which
// HQMLeadingReal reads.
inline bool PlainReal(const unsigned char *p, const unsigned char *limit, const unsigned char **end,
                      float *value) {
  const bool negative = *p == '-';
  if (negative || *p == '+') ++p;
  const unsigned char *digits = p;
  uint64_t significand = 0;
  while (IsDigitByte(*p) && p - digits < 19) significand = significand * 10 + (*p++ - '0');
  long count = p - digits;
  long decimals = 0;
  if (*p == '.') {
    const unsigned char *fraction = ++p;
    while (IsDigitByte(*p) && p - fraction < 19) significand = significand * 10 + (*p++ - '0');
    decimals = p - fraction;
    count += decimals;
  }
  if (count == 0 || count > 18 || decimals > 10 || significand > (1u << 24) || !EndsToken(p, limit))
    return false;
  const float magnitude = RealOfDigits(significand, static_cast<size_t>(decimals));
  *value = negative ? -magnitude : magnitude;
  *end = p;
  return true;
}

// The limit of the piece starting at `start`: the tokenizer reads at most
// LINE_SIZE - 1 bytes a piece.
inline const unsigned char *PieceLimit(const unsigned char *start, const unsigned char *end) {
  return end - start > LINE_SIZE - 1 ? start + (LINE_SIZE - 1) : end;
}

// Reads one record of plain values (as PlainReal and PlainInteger read
// them, each within its axis's box) starting at p, separated by blanks
// within the piece, and stores value d at values[d * stride]. Returns the
// end of the last value; null, storing nothing, when the record is anything
// else.
inline const unsigned char *PlainRecord(const unsigned char *p, const unsigned char *limit,
                                        const ValueAxis *axes, size_t dims, Coordinate *values,
                                        size_t stride) {
  constexpr size_t MOST = 8;  // more axes take the steps
  Coordinate record[MOST];
  if (dims > MOST) return nullptr;
  for (size_t d = 0; d < dims; d++) {
    if (d > 0) {
      if (p >= limit || kClasses[*p] != WHITE) return nullptr;
      while (kClasses[*p] == WHITE) ++p;
      if (p >= limit || kClasses[*p] != TOKEN_CHAR) return nullptr;
    }
    const ValueAxis &axis = axes[d];
    if (axis.real) {
      if (!PlainReal(p, limit, &p, &record[d].real) || record[d].real < axis.real_min ||
          record[d].real > axis.real_max)
        return nullptr;
    } else if (!PlainInteger(p, limit, &p, &record[d].integer) ||
               record[d].integer < axis.integer_min || record[d].integer > axis.integer_max) {
      return nullptr;
    }
  }
  for (size_t d = 0; d < dims; d++) values[d * stride] = record[d];
  return p;
}

// Passes the line feed that ends a record at *p, as the loop would pass it.
inline void PassLineFeed(const unsigned char **p, const unsigned char **limit,
                         const unsigned char *end, long long *pieces) {
  if (*p < *limit && **p == '\n' && *p + 1 != end) {
    ++*pieces;
    ++*p;
    *limit = PieceLimit(*p, end);
  }
}

// Learns the shape of the line holding the record [record, after), read
// as plain values, when blanks and its line feed follow the record within
// its piece.
void LearnShape(const unsigned char *record, const unsigned char *after, const unsigned char *limit,
                const ValueAxis *axes, size_t dims, hqm_lines::ShapeGuess *guess) {
  while (after < limit && kClasses[*after] == WHITE) ++after;
  const auto is_blank = [](unsigned char c) { return kClasses[c] == WHITE; };
  if (after >= limit || *after != '\n' ||
      !hqm_lines::LearnLineShape(record, static_cast<size_t>(after - record), axes, dims, is_blank,
                                 guess->Learning()))
    guess->Miss();
}

// Parses the text [p, end) of one chunk, which starts a piece and has a zero
// byte at end, its first value being the first axis's, into `columns`: one
// column of `column_size` values per axis, point after point. It is the tokenizer's loop with the
// pieces cut where the tokenizer cuts them: at a line feed, at LINE_SIZE - 1 bytes, and a comment
// or zero byte ending a piece's tokens. It is kept out of its callers: inlined, their copies and
// system calls took registers from its loop and made it an eighth slower. DIMS is the number of
// axes where it is one of the common ones, 0 for any other (then `any_dims`): a fixed number lets
// the compiler lay a record's values out one after another, which reads a file a twelfth faster.
template <size_t DIMS>
__attribute__((noinline)) ChunkParse ParseChunkOf(const unsigned char *p, const unsigned char *end,
                                                  const ValueAxis *axes, size_t any_dims,
                                                  Coordinate *columns, size_t column_size) {
  const size_t dims = DIMS == 0 ? any_dims : DIMS;
  ChunkParse out{0, 0, false};
  if (p >= end) return out;
  Coordinate *column = columns;  // the column of axis a
  size_t point = 0;
  out.pieces = 1;
  const unsigned char *limit = PieceLimit(p, end);
  size_t a = 0;
  hqm_lines::ShapeGuess guess(true);
  for (;;) {
    // Blanks may run on into the next pieces (the zero byte at end stops
    // them); those pieces end without a line feed.
    while (kClasses[*p] == WHITE) ++p;
    if (p >= limit) {
      while (p >= limit && limit < end) {
        ++out.pieces;
        limit = PieceLimit(limit, end);
      }
      if (p == end) break;
    }
    if (kClasses[*p] == LINE_END) {
      const unsigned char *next = p + 1;
      if (*p != '\n') {  // a comment or a zero byte: nothing more of this piece
        const void *line_feed = memchr(p, '\n', static_cast<size_t>(limit - p));
        next = line_feed != nullptr ? static_cast<const unsigned char *>(line_feed) + 1 : limit;
      }
      if (next == end) break;
      ++out.pieces;
      p = next;
      limit = PieceLimit(p, end);
      continue;
    }
    if (point == column_size) {
      out.stopped = true;
      break;
    }
    // A whole record of plain values on the rest of its line, stored at
    // once; anything else is left to the value-by-value steps below.
    if (a == 0) {
      // A line of the last line's shape, taken whole; else a record read
      // value by value, whose line's shape may be learned for the lines
      // after it.
      if (guess.TryNow()) {
        const size_t length = guess.Shape().length;
        if (end - p >= static_cast<ptrdiff_t>(hqm_lines::SHAPED_READ_BYTES) &&
            limit - p > static_cast<ptrdiff_t>(length) &&
            hqm_lines::TakeShapedLine<DIMS>(guess.Shape(), p, axes, dims, columns + point,
                                            column_size)) {
          guess.Hit();
          out.values += dims;
          ++point;
          p += length;
          PassLineFeed(&p, &limit, end, &out.pieces);
          continue;
        }
        guess.Miss();
      }
      const unsigned char *after = PlainRecord(p, limit, axes, dims, columns + point, column_size);
      if (after != nullptr && guess.WantsShape()) LearnShape(p, after, limit, axes, dims, &guess);
      if (after != nullptr) {
        out.values += dims;
        ++point;
        p = after;
        PassLineFeed(&p, &limit, end, &out.pieces);
        continue;
      }
    }
    const ValueAxis &axis = axes[a];
    const unsigned char *token_end;
    Coordinate value;
    if (axis.real) {
      if (!PlainReal(p, limit, &token_end, &value.real)) {
        token_end = TokenEnd(p, limit);
        value.real = HQMLeadingReal(reinterpret_cast<const char *>(p),
                                    reinterpret_cast<const char *>(token_end));
      }
      if (value.real < axis.real_min || value.real > axis.real_max) {
        out.stopped = true;
        break;
      }
    } else {
      if (!PlainInteger(p, limit, &token_end, &value.integer)) {
        token_end = TokenEnd(p, limit);
        value.integer = HQMLeadingInteger(reinterpret_cast<const char *>(p),
                                          reinterpret_cast<const char *>(token_end));
      }
      if (value.integer < axis.integer_min || value.integer > axis.integer_max) {
        out.stopped = true;
        break;
      }
    }
    column[point] = value;
    ++out.values;
    p = token_end;
    column += column_size;
    if (++a == dims) {
      a = 0;
      column = columns;
      ++point;
    }
  }
  return out;
}

}  // namespace

ValueAxis ValueAxisOf(const AxisSpec &axis) {
  ValueAxis v{};
  if (axis.axis_type == HQM_TYPE_REAL) {
    v.real = true;
    v.real_min = axis.range._reals.BBmin;
    v.real_max = axis.range._reals.BBmax;
  } else if (axis.axis_type == HQM_TYPE_INTEGER) {
    v.integer_min = axis.range._ints.BBmin;
    v.integer_max = axis.range._ints.BBmax;
  } else {
    v.integer_min = axis.range._bins.BBmin;
    v.integer_max = axis.range._bins.BBmax;
  }
  return v;
}

ChunkParse ParseChunk(const unsigned char *p, const unsigned char *end, const ValueAxis *axes,
                      size_t dims, Coordinate *columns, size_t column_size) {
  switch (dims) {
    case 2:
      return ParseChunkOf<2>(p, end, axes, dims, columns, column_size);
    case 3:
      return ParseChunkOf<3>(p, end, axes, dims, columns, column_size);
    case 4:
      return ParseChunkOf<4>(p, end, axes, dims, columns, column_size);
    default:
      return ParseChunkOf<0>(p, end, axes, dims, columns, column_size);
  }
}

}  // namespace hqm_internal
