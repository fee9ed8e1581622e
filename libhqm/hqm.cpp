// The HQM dataset library: axis dictionary, record management, the tokenizer,
// the reader and writer of the HQM text format, and point access.
#include "hqm.h"
#include "line_shape.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

// ---------------------------------------------------------------------------
// Axis dictionary
// ---------------------------------------------------------------------------

const Dictionary dictionary = {
    {{0, "Unsupported"},
     {1, "Scalar"},
     {2, "Intensity"},
     {3, "Position"},
     {4, "Orientation"},
     {5, "Curvature"},
     {6, "Dimension"},
     {-1, "End Of List"}},
    {{0, "Unsupported"},
     {1, "Integer"},
     {2, "Real"},
     {3, "Enumerated"},
     {4, "Quantized"},
     {5, "Sampled"},
     {-1, "End Of List"}},
    {{0, "No label required"}, {1, "Periodic"}, {2, "Uniform"}, {-1, "End Of List"}},
};

namespace {

// Letter case is compared in ASCII only, so that the locale a program runs
// in can never change what a keyword matches.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameTextIgnoringCase(const char *a, const char *b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b)
    if (AsciiLower(*a) != AsciiLower(*b)) return false;
  return *a == *b;
}

// Entry 0 of every table is a placeholder that must never match.
int LookUpId(const DictionatyEntry *table, const char *label) {
  if (label == nullptr) return 0;
  for (int i = 1; i < HQM_DICTIONARY_ENTRIES && table[i].id != -1; ++i)
    if (SameTextIgnoringCase(table[i].label, label)) return table[i].id;
  return 0;
}

}  // namespace

int HQMAxisType(const char *type_label) { return LookUpId(dictionary.type, type_label); }

const char *HQMAxisTypeLabel(int axis_type) {
  for (int i = 1; i < HQM_DICTIONARY_ENTRIES && dictionary.type[i].id != -1; ++i)
    if (dictionary.type[i].id == axis_type) return dictionary.type[i].label;
  return nullptr;
}

int HQMAxisTypeModifier(const char *modulator_label) {
  return LookUpId(dictionary.modulator, modulator_label);
}

void HQMAxisTypeModifierLabel(int type_modeifier, char *modulator_label) {
  modulator_label[0] = '\0';
  if (type_modeifier == 0) return;
  bool any = false;
  for (int i = 1; i < HQM_DICTIONARY_ENTRIES && dictionary.modulator[i].id != -1; ++i) {
    const DictionatyEntry &entry = dictionary.modulator[i];
    if ((entry.id & type_modeifier) == 0) continue;
    strcat(modulator_label, any ? "," : "(");
    strcat(modulator_label, entry.label);
    any = true;
  }
  if (any) strcat(modulator_label, ")");
}

// ---------------------------------------------------------------------------
// Record management
// ---------------------------------------------------------------------------

void HQMInit(EVD *evd) {
  evd->certified = 0;
  evd->num_of_dimensions = 0;
  evd->num_of_points = 0;
  evd->axis = nullptr;
  evd->context_list = nullptr;
}

namespace {

// A coordinate array always gets at least one element, so that a dataset of
// zero points still has an array per axis (the writer insists on one).
Coordinate *NewCoordinates(size_t points) {
  return static_cast<Coordinate *>(calloc(points > 0 ? points : 1, sizeof(Coordinate)));
}

}  // namespace

int HQMAlloc(int dims, int points, EVD *evd) {
  if (evd == nullptr || dims <= 0 || points < 0) return 0;
  evd->certified = 0;
  evd->format_version = 1.0f;
  evd->num_of_dimensions = dims;
  evd->num_of_points = points;
  evd->context_list = nullptr;
  // calloc leaves every coordinate pointer null, so a failure half-way
  // releases exactly what was obtained.
  evd->axis = static_cast<AxisSpec *>(calloc(static_cast<size_t>(dims), sizeof(AxisSpec)));
  if (evd->axis == nullptr) {
    HQMFree(evd);
    return 0;
  }
  for (int a = 0; a < dims; ++a) {
    evd->axis[a].coordinate = NewCoordinates(static_cast<size_t>(points));
    if (evd->axis[a].coordinate == nullptr) {
      HQMFree(evd);
      return 0;
    }
  }
  return 1;
}

void HQMFree(EVD *evd) {
  if (evd == nullptr) return;
  HQMFreeContext(evd);
  HQMFreeCoordinates(evd);
  HQMFreeAxes(evd);
}

void HQMFreeContext(EVD *evd) {
  ContextVariable *cv = evd->context_list;
  while (cv != nullptr) {
    ContextVariable *next = cv->next;
    free(cv);
    cv = next;
  }
  evd->context_list = nullptr;
}

void HQMFreeCoordinates(EVD *evd) {
  if (evd->axis == nullptr) return;
  for (int a = 0; a < evd->num_of_dimensions; ++a) {
    free(evd->axis[a].coordinate);
    evd->axis[a].coordinate = nullptr;
  }
}

void HQMFreeAxes(EVD *evd) {
  free(evd->axis);
  evd->axis = nullptr;
}

ContextVariable *ReverseContextList(ContextVariable *cv) {
  ContextVariable *reversed = nullptr;
  while (cv != nullptr) {
    ContextVariable *next = cv->next;
    cv->next = reversed;
    reversed = cv;
    cv = next;
  }
  return reversed;
}

// ---------------------------------------------------------------------------
// Tokenizer
// ---------------------------------------------------------------------------
//
// Input is read one piece at a time into current_line: a piece is what
// fgets gives for a 256-byte buffer, i.e. up to and including the next line
// feed but never more than 255 characters. Every piece counts as one line in
// messages.
//
// Outside HQMRead, and inside it for streams that are not regular files
// (pipes, terminals, memory streams), pieces come straight from fgets, so the
// reader never takes bytes beyond the piece holding the last token it needed
// and never waits on a pipe for more than that piece.
//
// For a regular file HQMRead reads ahead in large blocks, which is several
// times faster than a call per line, and cuts the same pieces out of the
// block. When the read ends, the bytes read ahead but not used are given back
// by seeking the stream back, so it is left where fgets would have left it:
// nothing after the piece holding "End Data" is consumed.
namespace {

enum { LINE_SIZE = 256 };

// Classes of characters for the tokenizer, one table lookup per character.
enum CharClass : unsigned char { TOKEN_CHAR = 0, WHITE = 1, SINGLE = 2, LINE_END = 3 };

char comment_char = '#';
char singletokens[LINE_SIZE] = "";
char current_line[LINE_SIZE] = "";
char *current_input = current_line;
// 64 bits and saturating: a stream of endless empty lines (/dev/zero) passes
// 2^31 of them within minutes, and a message must never show a wrapped
// number.
long long line_count = 0;
unsigned char char_class[256];

bool IsWhite(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The comment character ends the line for the tokenizer exactly as cutting
// the line there would, without a scan of every line for it.
void BuildCharClasses() {
  for (int c = 0; c < 256; ++c)
    char_class[c] = IsWhite(static_cast<unsigned char>(c)) ? WHITE : TOKEN_CHAR;
  for (const char *s = singletokens; *s != '\0'; ++s)
    char_class[static_cast<unsigned char>(*s)] = SINGLE;
  char_class[static_cast<unsigned char>(comment_char)] = LINE_END;
  // A line feed can only be the last character of a piece; ending the line
  // on it lets block reading find a piece's end without a scan of its own.
  char_class[static_cast<unsigned char>('\n')] = LINE_END;
  char_class[0] = LINE_END;
}

// The class table must be ready before the first token even if nobody has
// called SetSingleTokens yet.
struct CharClassInit {
  CharClassInit() { BuildCharClasses(); }
} char_class_init;

// The size of the regular file behind fp, or -1 for any other stream.
long long RegularFileSize(FILE *fp) {
  const int fd = fileno(fp);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<long long>(st.st_size);
}

bool IsRegularFile(FILE *fp) { return RegularFileSize(fp) >= 0; }

// Progress of a long read: while a regular file of more than 100 MB is read
// and standard error is a terminal, the share of it read so far is shown
// there as a percentage, rewritten in place and cleared at the end. Anywhere
// else (a log file, a pipe, the tests) nothing is written.
enum : long long { PROGRESS_MIN_FILE_BYTES = 100000000 };

struct Progress {
  bool active;      // the percentage is being shown
  long long first;  // the file offset where the read started
  long long total;  // bytes from there to the end of the file
  int percent;      // the percentage on the terminal, -1 before the first
};
Progress progress;

void StartProgress(FILE *fp) {
  progress = Progress{false, 0, 0, -1};
  if (fp == nullptr) return;
  const long long size = RegularFileSize(fp);
  if (size <= PROGRESS_MIN_FILE_BYTES || !isatty(fileno(stderr))) return;
  const long long first = ftello(fp);
  progress.first = first > 0 ? first : 0;
  progress.total = size - progress.first;
  progress.active = progress.total > 0;
}

// offset: how far into the file the read has got.
void ShowProgress(long long offset) {
  if (!progress.active) return;
  long long done = offset - progress.first;
  if (done < 0) done = 0;
  if (done > progress.total) done = progress.total;
  const int percent = static_cast<int>(done * 100 / progress.total);
  if (percent == progress.percent) return;
  progress.percent = percent;
  fprintf(stderr, "\rreading %3d%%", percent);
}

// Leaves the terminal's line empty, so that what follows starts at its
// beginning.
void ClearProgress() {
  if (progress.percent >= 0) fputs("\r            \r", stderr);
  progress.percent = -1;
}

void StopProgress() {
  ClearProgress();
  progress.active = false;
}

// Every message of a read goes through here: it must not be appended to the
// percentage on the terminal.
__attribute__((format(printf, 1, 2))) void ReportError(const char *format, ...) {
  ClearProgress();
  va_list arguments;
  va_start(arguments, format);
  vfprintf(stderr, format, arguments);
  va_end(arguments);
}

// Read-ahead of a regular file during HQMRead. The current piece is
// tokenised where it lies in the block: the byte after its longest possible
// extent (255 characters) is replaced by a terminating zero while the piece
// is in use. Where the piece really ends, after its line feed, is found
// only once it is done with: the line feed ends the line for the tokenizer,
// so in the common case the tokenizer has already stopped on it.
struct BlockSource {
  FILE *fp;                  // the stream being read in blocks; null when not in use
  size_t begin;              // first byte of the current piece, or of the next one
  size_t end;                // one past the last byte read
  bool exhausted;            // the stream has no more bytes
  char *limit;               // where the current piece's terminating zero stands
  char saved;                // the byte that the terminating zero replaced
  long long end_offset;      // the file offset of data[end]
  char data[(1 << 16) + 1];  // one spare byte for the last piece's zero
};
BlockSource block;

void StartBlockReading(FILE *fp) {
  block.fp = (fp != nullptr && IsRegularFile(fp)) ? fp : nullptr;
  block.begin = block.end = 0;
  block.exhausted = false;
  block.limit = nullptr;
  block.end_offset = block.fp != nullptr ? ftello(block.fp) : 0;
}

// The file offset of the byte block.data[index].
long long BlockOffset(size_t index) {
  return block.end_offset - static_cast<long long>(block.end - index);
}

// One past the last byte of the current piece, given a position in it that
// the tokenizer reached.
char *PieceEnd(char *reached) {
  if (reached == block.limit) return block.limit;
  if (*reached == '\n') return reached + 1;
  char *line_feed =
      static_cast<char *>(memchr(reached, '\n', static_cast<size_t>(block.limit - reached)));
  return line_feed != nullptr ? line_feed + 1 : block.limit;
}

// Ends the current piece at its true end; returns that end.
char *FinishPiece() {
  char *piece_end = PieceEnd(current_input);
  *block.limit = block.saved;
  block.limit = nullptr;
  block.begin = static_cast<size_t>(piece_end - block.data);
  return piece_end;
}

// Moves what is left of the current piece into current_line and seeks the
// stream back over what was read ahead beyond it.
void StopBlockReading() {
  if (block.fp == nullptr) return;
  if (block.limit != nullptr) {  // current_input lies in the piece
    char *rest = current_input;
    char *piece_end = PieceEnd(rest);
    const size_t length = static_cast<size_t>(piece_end - rest);
    FinishPiece();
    memmove(current_line, rest, length);
    current_line[length] = '\0';
    current_input = current_line;
  }
  const size_t unused = block.end - block.begin;
  if (unused > 0) fseek(block.fp, -static_cast<long>(unused), SEEK_CUR);
  block.fp = nullptr;
  block.begin = block.end = 0;
}

// Keeps at least one full piece in the block while the stream has bytes.
void RefillBlock() {
  const size_t kept = block.end - block.begin;
  memmove(block.data, block.data + block.begin, kept);
  block.begin = 0;
  block.end = kept;
  const size_t wanted = sizeof block.data - 1 - kept;
#if defined(__GLIBC__)
  const size_t got = fread_unlocked(block.data + kept, 1, wanted, block.fp);
#else
  const size_t got = fread(block.data + kept, 1, wanted, block.fp);
#endif
  block.end += got;
  block.end_offset += static_cast<long long>(got);
  if (got < wanted) block.exhausted = true;
  ShowProgress(block.end_offset);
}

char *ReadPieceFromBlock() {
  if (block.limit != nullptr) FinishPiece();
  if (block.end - block.begin < LINE_SIZE - 1 && !block.exhausted) RefillBlock();
  size_t length = block.end - block.begin;
  if (length == 0) return nullptr;
  if (length > LINE_SIZE - 1) length = LINE_SIZE - 1;
  char *start = block.data + block.begin;
  block.limit = start + length;
  block.saved = *block.limit;
  *block.limit = '\0';
  return start;
}

// The next piece of the stream, terminated by a zero, or null at its end.
char *ReadPiece(FILE *fp) {
  if (block.fp != nullptr && fp == block.fp) return ReadPieceFromBlock();
#if defined(__GLIBC__)
  return fgets_unlocked(current_line, LINE_SIZE, fp);
#else
  return fgets(current_line, LINE_SIZE, fp);
#endif
}

// Finds the next token of the current line without copying it: [*begin, *end).
inline bool ExtractTokenSpan(const char **begin, const char **end) {
  const unsigned char *p = reinterpret_cast<const unsigned char *>(current_input);
  while (char_class[*p] == WHITE) ++p;
  const unsigned char cls = char_class[*p];
  if (cls == LINE_END) {
    current_input = reinterpret_cast<char *>(const_cast<unsigned char *>(p));
    return false;
  }
  const unsigned char *start = p++;
  if (cls == TOKEN_CHAR)
    while (char_class[*p] == TOKEN_CHAR) ++p;
  current_input = reinterpret_cast<char *>(const_cast<unsigned char *>(p));
  *begin = reinterpret_cast<const char *>(start);
  *end = reinterpret_cast<const char *>(p);
  return true;
}

// Reads pieces until one holds a token. The comment character needs no
// cutting here: the character classes already end the line at it.
__attribute__((noinline)) bool NextTokenFromNewPiece(FILE *fp, const char **begin,
                                                     const char **end) {
  do {
    char *piece = fp != nullptr ? ReadPiece(fp) : nullptr;
    if (piece == nullptr) {
      current_line[0] = '\0';
      current_input = current_line;
      ReportError("HQM error: unexpected end of file in line %lld\n", line_count);
      return false;
    }
    if (line_count < LLONG_MAX) ++line_count;
    current_input = piece;
  } while (!ExtractTokenSpan(begin, end));
  return true;
}

// The next token of the stream, reading further pieces as needed.
inline bool NextTokenSpan(FILE *fp, const char **begin, const char **end) {
  return ExtractTokenSpan(begin, end) || NextTokenFromNewPiece(fp, begin, end);
}

void CopySpan(const char *begin, const char *end, char *token) {
  const size_t length = static_cast<size_t>(end - begin);
  memcpy(token, begin, length);
  token[length] = '\0';
}

// Reader, writer and point access all refuse binned axes without uniform
// bins with this message, naming the tokenizer's current line.
void ReportNonuniformBins() {
  ReportError(
      "HQM error: nonuniform quantized/sampled data type in line %lld  not supported yet.\n",
      line_count);
}

}  // namespace

long long HQMLineNumber() { return line_count; }

void HQMSetLineNumber(long long line) { line_count = line < 0 ? 0 : line; }

void SetCommentChar(char c) {
  comment_char = c;
  BuildCharClasses();
}

int SetSingleTokens(const char *tokens) {
  if (tokens == nullptr) return 0;
  const size_t length = strlen(tokens);
  if (length > LINE_SIZE - 1) return 0;
  for (size_t i = 0; i < length; ++i)
    if (IsWhite(static_cast<unsigned char>(tokens[i]))) return 0;
  memcpy(singletokens, tokens, length + 1);
  BuildCharClasses();
  return 1;
}

void FilterLine(char *line, char **read_position) {
  if (comment_char != '\0') {
    char *comment = strchr(line, comment_char);
    if (comment != nullptr) *comment = '\0';
  }
  if (read_position != nullptr) *read_position = line;
}

int ExtractNextToken(char *token) {
  const char *begin, *end;
  if (!ExtractTokenSpan(&begin, &end)) return 0;
  CopySpan(begin, end, token);
  return 1;
}

int NextToken(FILE *fp, char *token) {
  const char *begin, *end;
  if (!NextTokenSpan(fp, &begin, &end)) return 0;
  CopySpan(begin, end, token);
  return 1;
}

int NextTokenIs(FILE *fp, const char *expected_token) {
  char token[LINE_SIZE];
  if (!NextToken(fp, token)) return 0;
  if (SameTextIgnoringCase(token, expected_token)) return 1;
  ReportError("HQM error: found '%s' instead of '%s' in line %lld \n", token, expected_token,
              line_count);
  return 0;
}

// ---------------------------------------------------------------------------
// Number conversion
// ---------------------------------------------------------------------------

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Magnitude of a number of more than 19 digits, which may be mostly
// leading zeros; anything beyond 32 bits comes back as the largest value.
__attribute__((noinline)) uint64_t LongInteger(const char *p, const char *end) {
  if (*p == '+' || *p == '-') ++p;
  while (p < end && *p == '0') ++p;
  uint64_t value = 0;
  int digits = 0;
  for (; p < end && IsDigit(*p); ++p, ++digits)
    if (digits < 11) value = value * 10 + static_cast<unsigned>(*p - '0');
  return digits > 10 ? UINT64_MAX : value;
}

// The value of the leading decimal integer of [begin, end) (optional sign,
// digits), saturated to the 32-bit range; 0 when there is no leading number.
// Inlined into the record loop, where it runs once per value.
inline __attribute__((always_inline)) int32_t LeadingInteger(const char *begin, const char *end) {
  const char *p = begin;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = (*p++ == '-');
  // Up to 19 digits fit a 64-bit value without any check.
  const char *digits_end = p + 19 < end ? p + 19 : end;
  uint64_t value = 0;
  for (; p < digits_end && IsDigit(*p); ++p) value = value * 10 + static_cast<unsigned>(*p - '0');
  if (p < end && IsDigit(*p)) value = LongInteger(begin, end);
  if (negative) return value >= 2147483648u ? INT32_MIN : -static_cast<int32_t>(value);
  return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

// Saturating accumulation of an exponent's digits; far beyond any float.
int ExponentDigits(const char *p, const char *end) {
  int value = 0;
  for (; p < end && IsDigit(*p); ++p) value = value < 100000 ? value * 10 + (*p - '0') : value;
  return value;
}

using hqm_lines::kExactPowersOfTen;

// The value of the leading decimal floating-point number of [begin, end)
// (optional sign, digits with an optional fraction, optional exponent),
// rounded to float as strtof rounds; 0 when there is no leading number.
// Only decimal text is a number here: "inf", "nan" and hexadecimal give 0.
float LeadingReal(const char *begin, const char *end) {
  const char *p = begin;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = (*p++ == '-');
  const char *mantissa = p;
  // The number is significand * 10^scale while the digits fit the
  // significand; magnitude is the decimal exponent of the first non-zero
  // digit, which tells overflow from underflow when the value fits no float.
  uint64_t significand = 0;
  bool significand_complete = true;
  int scale = 0;
  int magnitude = 0;
  int digits = 0;
  auto take_digit = [&](char c) {
    ++digits;
    if (significand == 0 && c == '0') return;
    if (significand < 100000000000000000u)
      significand = significand * 10 + static_cast<unsigned>(c - '0');
    else
      significand_complete = false;
  };
  for (; p < end && IsDigit(*p); ++p) {
    if (significand != 0) ++magnitude;
    take_digit(*p);
    if (!significand_complete) ++scale;
  }
  if (p < end && *p == '.') {
    ++p;
    for (; p < end && IsDigit(*p); ++p) {
      if (significand == 0) --magnitude;
      take_digit(*p);
      if (significand_complete) --scale;
    }
  }
  if (digits == 0) return 0.0f;
  if (p < end && (*p == 'e' || *p == 'E')) {
    const char *q = p + 1;
    bool negative_exponent = false;
    if (q < end && (*q == '+' || *q == '-')) negative_exponent = (*q++ == '-');
    if (q < end && IsDigit(*q)) {
      const int exponent = negative_exponent ? -ExponentDigits(q, end) : ExponentDigits(q, end);
      magnitude += exponent;
      scale += exponent;
      while (q < end && IsDigit(*q)) ++q;
      p = q;
    }
  }
  float value;
  if (significand == 0) {
    value = 0.0f;
  } else if (significand_complete && significand <= (1u << 24) && scale >= -10 && scale <= 10) {
    // Both operands are exact floats, so one correctly rounded operation
    // gives the correctly rounded result, as strtof would.
    const float exact = static_cast<float>(significand);
    value = scale < 0 ? exact / kExactPowersOfTen[-scale] : exact * kExactPowersOfTen[scale];
  } else {
    value = 0.0f;
    const std::from_chars_result result =
        std::from_chars(mantissa, p, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) value = magnitude >= 0 ? HUGE_VALF : 0.0f;
  }
  return negative ? -value : value;
}

}  // namespace

// ---------------------------------------------------------------------------
// Reader
// ---------------------------------------------------------------------------

namespace {

// Coordinate arrays are grown as values arrive rather than sized from the
// declared record count, so that a file declaring billions of records but
// holding a few fails at its end of file without first claiming gigabytes.
// The first reservation is shared by all axes; growth never goes past the
// declared count, so a complete read ends with arrays of exactly that size.
enum : size_t { FIRST_COORDINATE_RESERVATION = size_t(1) << 20, FIRST_AXIS_RESERVATION = 16 };

size_t NextCapacity(size_t capacity, size_t wanted) {
  const size_t doubled = capacity * 2;
  return doubled < wanted ? doubled : wanted;
}

// One read in progress: the record being filled and how much of its arrays
// exists so far.
struct Reader {
  FILE *fp;
  EVD *evd;
  int declared_dimensions;
  size_t axes_obtained;        // axis entries allocated (all zeroed)
  size_t coordinate_capacity;  // elements allocated per coordinate array
  char token[LINE_SIZE];
};

bool Expect(Reader &r, const char *keyword) { return NextTokenIs(r.fp, keyword) != 0; }

bool Token(Reader &r) { return NextToken(r.fp, r.token) != 0; }

bool IntegerToken(Reader &r, int32_t *value) {
  const char *begin, *end;
  if (!NextTokenSpan(r.fp, &begin, &end)) return false;
  *value = LeadingInteger(begin, end);
  return true;
}

bool RealToken(Reader &r, float *value) {
  const char *begin, *end;
  if (!NextTokenSpan(r.fp, &begin, &end)) return false;
  *value = LeadingReal(begin, end);
  return true;
}

// Text fields of the record take a token whole or not at all: a longer
// token is refused rather than cut.
bool FitsTextField(const Reader &r) {
  if (strlen(r.token) <= HQM_TEXT_MAX) return true;
  ReportError("HQM error: token '%.20s...' in line %lld is longer than %d characters.\n", r.token,
              line_count, HQM_TEXT_MAX);
  return false;
}

bool TextToken(Reader &r, char *field) {
  if (!Token(r) || !FitsTextField(r)) return false;
  memcpy(field, r.token, strlen(r.token) + 1);
  return true;
}

// The axis array grows as axis descriptions arrive, for the same reason as
// the coordinate arrays, and ends with exactly the declared number.
bool ObtainAxis(Reader &r, int index) {
  const size_t wanted = static_cast<size_t>(index) + 1;
  if (wanted <= r.axes_obtained) return true;
  size_t capacity = r.axes_obtained == 0 ? FIRST_AXIS_RESERVATION : r.axes_obtained * 2;
  if (capacity > static_cast<size_t>(r.declared_dimensions))
    capacity = static_cast<size_t>(r.declared_dimensions);
  void *grown = realloc(r.evd->axis, capacity * sizeof(AxisSpec));
  if (grown == nullptr) {
    ReportError("HQM error: failed to allocate memory for %d axes\n", r.declared_dimensions);
    return false;
  }
  r.evd->axis = static_cast<AxisSpec *>(grown);
  memset(r.evd->axis + r.axes_obtained, 0, (capacity - r.axes_obtained) * sizeof(AxisSpec));
  r.axes_obtained = capacity;
  return true;
}

bool ReadModifiers(Reader &r, AxisSpec &axis) {
  for (;;) {
    if (!Token(r)) return false;
    const int modifier = HQMAxisTypeModifier(r.token);
    if (modifier == 0) {
      ReportError("HQM error: Unknown type modifier '%s' in line %lld.\n", r.token, line_count);
      return false;
    }
    axis.axis_type_modifiers |= modifier;
    if (!Token(r)) return false;
    if (strcmp(r.token, ")") == 0) return Expect(r, "[");
    if (strcmp(r.token, ",") != 0) {
      ReportError("HQM error: list of axis type modifiers in line %lld is incomplete\n",
                  line_count);
      return false;
    }
  }
}

bool InvalidRange() {
  ReportError("HQM error: invalid range data in line %lld.\n", line_count);
  return false;
}

bool InvalidBoundingBox() {
  ReportError("HQM error: invalid bounding box data in line %lld.\n", line_count);
  return false;
}

bool ReadRange(Reader &r, AxisSpec &axis) {
  switch (axis.axis_type) {
    case HQM_TYPE_INTEGER: {
      MinMaxInt &range = axis.range._ints;
      if (!IntegerToken(r, &range.min) || !IntegerToken(r, &range.max)) return false;
      if (range.min > range.max) return InvalidRange();
      axis.range_min = static_cast<float>(range.min);
      axis.range_max = static_cast<float>(range.max);
      axis.voronoi_r = 0.5f;
      return true;
    }
    case HQM_TYPE_REAL: {
      MinMaxReal &range = axis.range._reals;
      if (!RealToken(r, &range.min) || !RealToken(r, &range.max)) return false;
      if (range.min > range.max) return InvalidRange();
      axis.range_min = range.min;
      axis.range_max = range.max;
      axis.voronoi_r = 0.0f;
      return true;
    }
    case HQM_TYPE_ENUMERATED:
      ReportError("HQM error: Enumerated data type is currently unsupported.\n");
      return false;
    default: {  // Quantized or Sampled
      if ((axis.axis_type_modifiers & HQM_MOD_UNIFORM) == 0) {
        ReportNonuniformBins();
        return false;
      }
      UniformBins &bins = axis.range._bins;
      if (!IntegerToken(r, &bins.min) || !IntegerToken(r, &bins.max)) return false;
      if (bins.min > bins.max) return InvalidRange();
      if (!RealToken(r, &bins.zero_val) || !RealToken(r, &bins.step_size)) return false;
      if (!(bins.step_size > 0.0f)) {
        ReportError("HQM error: invalid step size in line %lld.\n", line_count);
        return false;
      }
      axis.range_min = static_cast<float>(bins.zero_val + (bins.min - 0.5) * bins.step_size);
      axis.range_max = static_cast<float>(bins.zero_val + (bins.max + 0.5) * bins.step_size);
      axis.voronoi_r = bins.step_size / 2.0f;
      return true;
    }
  }
}

bool ReadBoundingBox(Reader &r, AxisSpec &axis) {
  if (axis.axis_type == HQM_TYPE_REAL) {
    MinMaxReal &range = axis.range._reals;
    if (!RealToken(r, &range.BBmin) || !RealToken(r, &range.BBmax)) return false;
    if (range.BBmin < range.min || range.BBmax > range.max) return InvalidBoundingBox();
    return true;
  }
  // Integer, and the bin ids of Quantized and Sampled axes.
  int32_t *min = axis.axis_type == HQM_TYPE_INTEGER ? &axis.range._ints.min : &axis.range._bins.min;
  int32_t *max = axis.axis_type == HQM_TYPE_INTEGER ? &axis.range._ints.max : &axis.range._bins.max;
  int32_t *bbmin =
      axis.axis_type == HQM_TYPE_INTEGER ? &axis.range._ints.BBmin : &axis.range._bins.BBmin;
  int32_t *bbmax =
      axis.axis_type == HQM_TYPE_INTEGER ? &axis.range._ints.BBmax : &axis.range._bins.BBmax;
  if (!IntegerToken(r, bbmin) || !IntegerToken(r, bbmax)) return false;
  if (*bbmin < *min || *bbmax > *max) return InvalidBoundingBox();
  return true;
}

bool ReadAxis(Reader &r, int index) {
  if (!ObtainAxis(r, index)) return false;
  AxisSpec &axis = r.evd->axis[index];
  if (!Expect(r, "Axis") || !Expect(r, ":")) return false;
  if (!TextToken(r, axis.axis_label) || !TextToken(r, axis.axis_class_label)) return false;
  if (!Token(r)) return false;
  axis.axis_type = HQMAxisType(r.token);
  if (axis.axis_type == 0) {
    ReportError("HQM error: Unknown data type '%s' in line %lld.\n", r.token, line_count);
    return false;
  }
  axis.axis_type_modifiers = 0;
  // Without a modifier list this token opens the range; it is not checked.
  if (!Token(r)) return false;
  if (strcmp(r.token, "(") == 0 && !ReadModifiers(r, axis)) return false;
  if (!ReadRange(r, axis)) return false;
  if (!Expect(r, "]") || !Expect(r, "[")) return false;
  if (!ReadBoundingBox(r, axis)) return false;
  return Expect(r, "]");
}

bool ReadContext(Reader &r) {
  for (;;) {
    if (!Token(r)) return false;
    if (SameTextIgnoringCase(r.token, "End")) break;
    if (!FitsTextField(r)) return false;
    ContextVariable *cv = static_cast<ContextVariable *>(calloc(1, sizeof(ContextVariable)));
    if (cv == nullptr) {
      ReportError("HQM error: failed to allocated memory for context var '%s' in line %lld.\n",
                  r.token, line_count);
      return false;
    }
    memcpy(cv->var, r.token, strlen(r.token) + 1);
    cv->next = r.evd->context_list;
    r.evd->context_list = cv;
    if (!Expect(r, "=") || !TextToken(r, cv->val)) return false;
  }
  r.evd->context_list = ReverseContextList(r.evd->context_list);
  return Expect(r, "Context") && Expect(r, "End");
}

bool ReadLayout(Reader &r) {
  EVD *evd = r.evd;
  if (!Expect(r, "HQM") || !RealToken(r, &evd->format_version)) return false;
  if (!Expect(r, "Layout") || !Expect(r, "Dimensions") || !Expect(r, "=")) return false;
  if (!IntegerToken(r, &evd->num_of_dimensions)) return false;
  if (evd->num_of_dimensions <= 0) {
    ReportError("HQM error: number in 'Dimensions=%d' in line %lld must greater than zero\n",
                evd->num_of_dimensions, line_count);
    return false;
  }
  r.declared_dimensions = evd->num_of_dimensions;
  if (!ObtainAxis(r, 0)) return false;
  for (int a = 0; a < r.declared_dimensions; ++a)
    if (!ReadAxis(r, a)) return false;
  if (!Expect(r, "End") || !Expect(r, "Dimensions")) return false;
  if (!Token(r)) return false;
  if (SameTextIgnoringCase(r.token, "Context")) {
    if (!ReadContext(r)) return false;
  } else if (!SameTextIgnoringCase(r.token, "End")) {
    ReportError("HQM error: either 'End' or 'Context' expected in line %lld instead of '%s'.\n",
                line_count, r.token);
    return false;
  }
  return Expect(r, "Layout");
}

bool GrowCoordinates(Reader &r, size_t capacity) {
  for (size_t a = 0; a < r.axes_obtained; ++a) {
    void *grown = realloc(r.evd->axis[a].coordinate, capacity * sizeof(Coordinate));
    if (grown == nullptr) {
      ReportError("HQM error: failed to allocate memory for coordinate %d of data records.\n",
                  static_cast<int>(a));
      return false;
    }
    r.evd->axis[a].coordinate = static_cast<Coordinate *>(grown);
  }
  r.coordinate_capacity = capacity;
  return true;
}

// A regular file at least two bytes per value long (a digit and a
// separator) proves its declared count well enough to reserve every array
// whole: no growth.
bool FileHoldsValues(FILE *fp, size_t values) {
  const long long size = RegularFileSize(fp);
  return size >= 0 && values <= static_cast<size_t>(size) / 2;
}

size_t PageSize() {
  static const size_t page = [] {
    const long size = sysconf(_SC_PAGESIZE);
    return size > 0 ? static_cast<size_t>(size) : size_t(4096);
  }();
  return page;
}

// Whole arrays start on a page, so that the threads filling them can make
// their pages ready a range at a time (PrepareFreshPages). They are not
// advised onto huge pages: where a virtual machine's host takes back the
// guest's free 2 MB blocks at once, every huge page of a large array is a
// block the host supplies and clears afresh, and 1.2 GB of them cost 2 to 3
// s of processor time against under half a second in small pages.
bool ReserveWholeCoordinates(Reader &r, size_t points) {
  const size_t bytes = points * sizeof(Coordinate);
  for (size_t a = 0; a < r.axes_obtained; ++a) {
    void *array = nullptr;
    if (posix_memalign(&array, PageSize(), bytes) != 0) return GrowCoordinates(r, points);
    free(r.evd->axis[a].coordinate);
    r.evd->axis[a].coordinate = static_cast<Coordinate *>(array);
  }
  r.coordinate_capacity = points;
  return true;
}

// Has the system map the pages holding [begin, begin + bytes) of a fresh
// array in one call instead of one fault per page, which costs a third
// less. Only a hint: where the system cannot, the first writes fault as
// usual. Pages at either end may be shared with a neighbouring range that
// another thread fills; making a mapped page ready again changes nothing.
void PrepareFreshPages(void *begin, size_t bytes) {
#if defined(MADV_POPULATE_WRITE)
  if (bytes == 0) return;
  const uintptr_t page = PageSize();
  const uintptr_t first = reinterpret_cast<uintptr_t>(begin) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(begin) + bytes + page - 1) & ~(page - 1);
  madvise(reinterpret_cast<void *>(first), end - first, MADV_POPULATE_WRITE);
#else
  (void)begin;
  (void)bytes;
#endif
}

// ---------------------------------------------------------------------------
// The records on every core
// ---------------------------------------------------------------------------
//
// A regular file's records are parsed by several threads at once. The text
// after the piece holding "Records )" is cut into chunks at line starts,
// which are piece starts too, so that every chunk cuts the pieces the
// tokenizer cuts, with the same tokens and the same line numbers. Each thread
// parses whole chunks into a buffer of its own, taking a chunk's first value
// as the first axis's, which it is whenever every record starts a line (as
// HQMWrite writes them). A cursor then takes the chunks in file order: it
// knows where each one starts (the values and pieces of the chunks before
// it) and copies its values into the dataset.
//
// Where a chunk does not simply continue the records -- its first value is
// not the first axis's, a value is outside its bounding box, it holds the
// end of the records, or anything else out of the ordinary -- the threads
// stop and the tokenizer reads on from that chunk's start, one piece at a
// time as before. So every message, its line number, the end of the records
// and the stream's final position are the tokenizer's own, and a message is
// always about the first fault in the file.

// HQMSetReadChunks; 0: the reader chooses.
int forced_read_chunks = 0;

// Below this much text starting threads costs more than it saves.
enum : long long { PARALLEL_MIN_BYTES = 1 << 20 };
// A chunk's text and its values stay in the processor's caches while the
// chunk is parsed and copied, and its buffers add little to the memory a
// read needs; many chunks a thread share the work evenly also when other
// programs take turns on the cores. Chunks wait in slots to be copied in
// file order: with several slots a thread, one thread may fall behind for
// a time slice of the system's while the others go on.
enum : size_t { CHUNK_BYTES = 256 << 10, MAX_READ_THREADS = 16, SLOTS_PER_THREAD = 8 };
// How far before a chunk's nominal start a line start is looked for: first
// a few lines' worth, then further. A chunk without one is joined to the
// chunk before it; a chunk grown to more than twice its size (a file of
// very long lines) is left to the tokenizer.
enum : size_t { LINE_START_FIRST_SEARCH = 4 << 10, LINE_START_SEARCH = 64 << 10 };

using hqm_lines::IsDigitByte;
using hqm_lines::ValueAxis;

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

// Where the token starting at p ends, cut at the piece's limit as the
// tokenizer cuts it.
inline const unsigned char *TokenEnd(const unsigned char *p, const unsigned char *limit) {
  const unsigned char *q = p + 1;
  if (char_class[*p] == TOKEN_CHAR)
    while (char_class[*q] == TOKEN_CHAR) ++q;
  return q < limit ? q : limit;
}

// True when the plain number ending at q is its token's end: the piece ends
// there or the next character ends tokens.
inline bool EndsToken(const unsigned char *q, const unsigned char *limit) {
  return q == limit || (q < limit && char_class[*q] != TOKEN_CHAR);
}

// The common form of a value, read in one pass: optional sign and up to nine
// digits, a whole token. False for anything else, which LeadingInteger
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
// value, exactly what LeadingReal gives; false for anything else, which
// LeadingReal reads.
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
  const float magnitude = hqm_lines::RealOfDigits(significand, static_cast<size_t>(decimals));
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
      if (p >= limit || char_class[*p] != WHITE) return nullptr;
      while (char_class[*p] == WHITE) ++p;
      if (p >= limit || char_class[*p] != TOKEN_CHAR) return nullptr;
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

// Whether lines may be taken by their shape: digits, points and '-' must be
// token characters and a line feed must end a line. A read's own comment
// and single-token characters keep them so; other ones would not.
bool ClassesAllowShapes() {
  for (unsigned char c : {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '.', '-'})
    if (char_class[c] != TOKEN_CHAR) return false;
  return char_class[static_cast<unsigned char>('\n')] == LINE_END;
}

// Learns the shape of the line holding the record [record, after), read
// as plain values, when blanks and its line feed follow the record within
// its piece.
void LearnShape(const unsigned char *record, const unsigned char *after, const unsigned char *limit,
                const ValueAxis *axes, size_t dims, hqm_lines::ShapeGuess *guess) {
  while (after < limit && char_class[*after] == WHITE) ++after;
  const auto is_blank = [](unsigned char c) { return char_class[c] == WHITE; };
  if (after >= limit || *after != '\n' ||
      !hqm_lines::LearnLineShape(record, static_cast<size_t>(after - record), axes, dims, is_blank,
                                 guess->Learning()))
    guess->Miss();
}

struct ChunkParse {
  size_t values;     // values parsed
  long long pieces;  // pieces of the chunk: the lines its text adds
  bool stopped;      // the chunk holds something only the tokenizer may judge
};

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
  hqm_lines::ShapeGuess guess(ClassesAllowShapes());
  for (;;) {
    // Blanks may run on into the next pieces (the zero byte at end stops
    // them); those pieces end without a line feed.
    while (char_class[*p] == WHITE) ++p;
    if (p >= limit) {
      while (p >= limit && limit < end) {
        ++out.pieces;
        limit = PieceLimit(limit, end);
      }
      if (p == end) break;
    }
    if (char_class[*p] == LINE_END) {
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
        value.real = LeadingReal(reinterpret_cast<const char *>(p),
                                 reinterpret_cast<const char *>(token_end));
      }
      if (value.real < axis.real_min || value.real > axis.real_max) {
        out.stopped = true;
        break;
      }
    } else {
      if (!PlainInteger(p, limit, &token_end, &value.integer)) {
        token_end = TokenEnd(p, limit);
        value.integer = LeadingInteger(reinterpret_cast<const char *>(p),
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

// One chunk's parsed values on their way into the dataset. Chunk c uses
// slot c % slots, after chunk c - slots has left it.
struct ChunkSlot {
  size_t turn;  // the chunk that uses the slot now or next
  bool parsed;  // it holds chunk `turn`, parsed
  ChunkParse parse;
  size_t first_value;  // the number of its first value, once the cursor has passed it
  std::unique_ptr<Coordinate[]> values;
};

// A read of the records on every core.
struct RecordsOnEveryCore {
  int fd;
  std::vector<long long> bounds;  // chunk i is the text [bounds[i], bounds[i + 1])
  std::vector<ValueAxis> axes;
  EVD *evd;
  size_t values;           // the values of all records
  size_t max_chunk_bytes;  // a longer chunk is left to the tokenizer
  size_t column_size;      // values of one axis a slot holds

  // Shared by the threads, under `lock`.
  std::mutex lock;
  std::condition_variable changed;
  std::vector<ChunkSlot> slots;
  size_t next_chunk;  // the next chunk a thread takes
  size_t cursor;      // the first chunk the cursor has not passed
  size_t next_value;  // the number of the cursor chunk's first value
  long long pieces;   // the pieces before the cursor chunk
  bool stopped;       // the cursor has met a chunk the tokenizer must read

  size_t Chunks() const { return bounds.size() - 1; }
};

// Reads exactly `length` bytes at `offset`; false when the file has fewer.
bool ReadAt(int fd, unsigned char *buffer, size_t length, long long offset) {
  while (length > 0) {
    const ssize_t got = pread(fd, buffer, length, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    buffer += got;
    length -= static_cast<size_t>(got);
    offset += got;
  }
  return true;
}

ChunkParse ParseChunkOfFile(const RecordsOnEveryCore &job, size_t chunk, unsigned char *text,
                            Coordinate *values) {
  const ChunkParse unread{0, 0, true};
  const long long begin = job.bounds[chunk];
  const size_t length = static_cast<size_t>(job.bounds[chunk + 1] - begin);
  if (length > job.max_chunk_bytes || !ReadAt(job.fd, text, length, begin)) return unread;
  text[length] = '\0';
  return ParseChunk(text, text + length, job.axes.data(), job.axes.size(), values, job.column_size);
}

// Copies `count` values from a slot's columns into the dataset's arrays,
// the first of them value number `first` (of the first axis).
void CopyValues(EVD *evd, size_t first, const Coordinate *columns, size_t column_size,
                size_t count) {
  const size_t dims = static_cast<size_t>(evd->num_of_dimensions);
  const size_t points = count / dims;
  for (size_t a = 0; a < dims; ++a, columns += column_size) {
    const size_t n = points + (a < count % dims ? 1 : 0);
    Coordinate *to = evd->axis[a].coordinate + first / dims;
    PrepareFreshPages(to, n * sizeof(Coordinate));
    memcpy(to, columns, n * sizeof(Coordinate));
  }
}

// Moves the cursor over every parsed chunk that continues the records,
// giving each the number of its first value, and notes their slots in
// `passed` (returning how many) for the caller to copy. Called with
// job.lock held.
size_t MoveCursor(RecordsOnEveryCore &job, size_t *passed) {
  const size_t dims = job.axes.size();
  size_t count = 0;
  while (!job.stopped && job.cursor < job.Chunks()) {
    const size_t index = job.cursor % job.slots.size();
    ChunkSlot &slot = job.slots[index];
    if (slot.turn != job.cursor || !slot.parsed) break;
    const ChunkParse &parse = slot.parse;
    if (parse.stopped || job.next_value % dims != 0 || parse.values > job.values - job.next_value) {
      job.stopped = true;
      job.changed.notify_all();
      break;
    }
    slot.first_value = job.next_value;
    job.next_value += parse.values;
    job.pieces += parse.pieces;
    ++job.cursor;
    passed[count++] = index;
    ShowProgress(job.bounds[job.cursor]);
  }
  return count;
}

// One thread's work: chunk after chunk, in file order, while the cursor
// goes on. The thread that moves the cursor past chunks copies their values
// into the dataset, outside the lock: the copies, and the first touches of
// the dataset's fresh pages, run on every core.
void ParseChunks(RecordsOnEveryCore &job, unsigned char *text) {
  size_t passed[SLOTS_PER_THREAD * MAX_READ_THREADS];
  std::unique_lock<std::mutex> hold(job.lock);
  while (!job.stopped && job.next_chunk < job.Chunks()) {
    const size_t chunk = job.next_chunk++;
    ChunkSlot &slot = job.slots[chunk % job.slots.size()];
    job.changed.wait(hold, [&] { return job.stopped || slot.turn == chunk; });
    if (job.stopped) break;
    hold.unlock();
    const ChunkParse parse = ParseChunkOfFile(job, chunk, text, slot.values.get());
    hold.lock();
    slot.parse = parse;
    slot.parsed = true;
    const size_t count = MoveCursor(job, passed);
    if (count == 0) continue;
    hold.unlock();
    for (size_t i = 0; i < count; ++i) {
      const ChunkSlot &done = job.slots[passed[i]];
      CopyValues(job.evd, done.first_value, done.values.get(), job.column_size, done.parse.values);
    }
    hold.lock();
    for (size_t i = 0; i < count; ++i) {
      ChunkSlot &done = job.slots[passed[i]];
      done.parsed = false;
      done.turn += job.slots.size();
    }
    job.changed.notify_all();
  }
}

// The offset just after the last line feed in [from, to), or -1, looked
// for at most LINE_START_SEARCH bytes back from `to`.
long long LineStartBefore(int fd, long long from, long long to, unsigned char *buffer) {
  for (size_t window = LINE_START_FIRST_SEARCH;; window = LINE_START_SEARCH) {
    const long long start = to - from > static_cast<long long>(window) ? to - window : from;
    const size_t length = static_cast<size_t>(to - start);
    if (length == 0 || !ReadAt(fd, buffer, length, start)) return -1;
    const void *line_feed = memrchr(buffer, '\n', length);
    if (line_feed != nullptr)
      return start + (static_cast<const unsigned char *>(line_feed) - buffer) + 1;
    if (start == from || window == LINE_START_SEARCH) return -1;
  }
}

// Cuts [begin, end) into `chunks` chunks of about equal size, each starting
// a line (the first one a piece).
std::vector<long long> ChunkBounds(int fd, long long begin, long long end, size_t chunks) {
  std::vector<long long> bounds(chunks + 1);
  std::unique_ptr<unsigned char[]> buffer(new unsigned char[LINE_START_SEARCH]);
  bounds[0] = begin;
  const long long length = end - begin;
  for (size_t i = 1; i < chunks; ++i) {
    const long long nominal =
        begin + static_cast<long long>(static_cast<double>(length) * i / chunks);
    const long long line_start = LineStartBefore(fd, bounds[i - 1], nominal, buffer.get());
    bounds[i] = line_start >= 0 ? line_start : bounds[i - 1];
  }
  bounds[chunks] = end;
  return bounds;
}

size_t ReadThreads() {
  const unsigned hardware = std::thread::hardware_concurrency();
  return hardware == 0 ? 1 : std::min<size_t>(hardware, MAX_READ_THREADS);
}

// Makes the tokenizer read on at the piece starting at `offset`, with
// `pieces` pieces before it.
bool ResumeTokenizer(FILE *fp, long long offset, long long pieces) {
  current_line[0] = '\0';
  current_input = current_line;
  line_count = pieces;
  if (fseeko(fp, static_cast<off_t>(offset), SEEK_SET) != 0) {
    ReportError("HQM error: unexpected end of file in line %lld\n", line_count);
    return false;
  }
  StartBlockReading(fp);
  return true;
}

// Reads the records' values from *next on, from the pieces after the current
// one, on every core; the tokenizer reads on from where the threads stop,
// with *next the number of its first value. Does nothing when the text is
// short, the machine has one core, or the stream is not a file read in
// blocks. False after a message.
bool ReadValuesOnEveryCore(Reader &r, size_t values, size_t *next) {
  if (block.fp == nullptr || block.fp != r.fp || block.limit == nullptr) return true;
  const long long file_end = RegularFileSize(r.fp);
  const long long piece_start = BlockOffset(block.begin);
  const size_t threads_available = ReadThreads();
  if (forced_read_chunks <= 0 &&
      (threads_available < 2 || file_end - piece_start < PARALLEL_MIN_BYTES))
    return true;

  // The rest of the current piece holds no more tokens: the chunks start
  // after it.
  FinishPiece();
  current_line[0] = '\0';
  current_input = current_line;
  const long long begin = BlockOffset(block.begin);
  const long long length = file_end > begin ? file_end - begin : 0;
  const size_t chunks = forced_read_chunks > 0
                            ? static_cast<size_t>(forced_read_chunks)
                            : static_cast<size_t>(length / static_cast<long long>(CHUNK_BYTES)) + 1;
  const size_t threads = std::min(threads_available, chunks);

  RecordsOnEveryCore job;
  std::vector<std::unique_ptr<unsigned char[]>> texts;
  std::vector<std::thread> helpers;
  try {
    job.fd = fileno(r.fp);
    job.bounds = ChunkBounds(job.fd, begin, begin + length, chunks);
    for (size_t a = 0; a < static_cast<size_t>(r.evd->num_of_dimensions); ++a)
      job.axes.push_back(ValueAxisOf(r.evd->axis[a]));
    job.evd = r.evd;
    job.values = values;
    const size_t nominal = static_cast<size_t>(length) / chunks + 1;
    job.max_chunk_bytes = 2 * nominal + LINE_START_SEARCH;
    // Every token but a chunk's last is followed by a separator, unless
    // single-token characters stand together; a chunk of those goes to the
    // tokenizer.
    job.column_size = (job.max_chunk_bytes / 2 + 1) / job.axes.size() + 1;
    job.slots.resize(SLOTS_PER_THREAD * threads);
    for (size_t i = 0; i < job.slots.size(); ++i) {
      job.slots[i].turn = i;
      job.slots[i].parsed = false;
      job.slots[i].values.reset(new Coordinate[job.column_size * job.axes.size()]);
    }
    for (size_t t = 0; t < threads; ++t)
      texts.emplace_back(new unsigned char[job.max_chunk_bytes + 1]);
  } catch (const std::exception &) {
    // Not enough memory for the buffers: the tokenizer reads it all.
    return ResumeTokenizer(r.fp, begin, line_count);
  }
  job.next_chunk = 0;
  job.cursor = 0;
  job.next_value = *next;
  job.pieces = line_count;
  job.stopped = false;

  for (size_t t = 1; t < threads; ++t) {
    try {
      helpers.reserve(threads - 1);
      helpers.emplace_back(ParseChunks, std::ref(job), texts[t].get());
    } catch (const std::exception &) {
      break;  // fewer threads do the same work
    }
  }
  ParseChunks(job, texts[0].get());
  for (std::thread &helper : helpers) helper.join();

  *next = job.next_value;
  return ResumeTokenizer(r.fp, job.bounds[job.cursor], job.pieces);
}

// Stores the value [begin, end) as value `point` of `axis`, after checking
// it against the axis's bounding box.
inline bool StoreValue(AxisSpec &axis, size_t point, const char *begin, const char *end) {
  if (axis.axis_type == HQM_TYPE_REAL) {
    const float value = LeadingReal(begin, end);
    if (value < axis.range._reals.BBmin || value > axis.range._reals.BBmax) {
      ReportError("HQM error: real data point %4.2f is outside bounding box in line %lld.\n",
                  static_cast<double>(value), line_count);
      return false;
    }
    axis.coordinate[point].real = value;
  } else if (axis.axis_type == HQM_TYPE_INTEGER) {
    const int32_t value = LeadingInteger(begin, end);
    if (value < axis.range._ints.BBmin || value > axis.range._ints.BBmax) {
      ReportError("HQM error: integer data point %d is outside bounding box in line %lld.\n", value,
                  line_count);
      return false;
    }
    axis.coordinate[point].integer = value;
  } else {
    const int32_t value = LeadingInteger(begin, end);
    if (value < axis.range._bins.BBmin || value > axis.range._bins.BBmax) {
      ReportError("HQM error: bin id %d is outside bounding box in line %lld.\n", value,
                  line_count);
      return false;
    }
    axis.coordinate[point].integer = value;
  }
  return true;
}

bool ReadRecords(Reader &r) {
  EVD *evd = r.evd;
  const size_t points = static_cast<size_t>(evd->num_of_points);
  const size_t dims = static_cast<size_t>(evd->num_of_dimensions);
  if (points > 0 && FileHoldsValues(r.fp, points * dims)) {
    if (!ReserveWholeCoordinates(r, points)) return false;
  } else {
    size_t first = FIRST_COORDINATE_RESERVATION / dims;
    if (first < 1) first = 1;
    if (first > points) first = points > 0 ? points : 1;
    if (!GrowCoordinates(r, first)) return false;
  }

  // Values are numbered record by record: value v is point v / dims of axis
  // v % dims.
  const size_t values = points * dims;
  size_t next = 0;
  if (r.coordinate_capacity == points && points > 0) {
    // The rest of the piece holding "Records )" is the tokenizer's; the
    // pieces after it may go to every core.
    const char *begin, *end;
    while (next < values && ExtractTokenSpan(&begin, &end)) {
      if (!StoreValue(evd->axis[next % dims], next / dims, begin, end)) return false;
      ++next;
    }
    if (next < values && !ReadValuesOnEveryCore(r, values, &next)) return false;
  }
  for (size_t p = next / dims, first_axis = next % dims; p < points; ++p, first_axis = 0) {
    if (p == r.coordinate_capacity && !GrowCoordinates(r, NextCapacity(p, points))) return false;
    for (size_t a = first_axis; a < dims; ++a) {
      const char *begin, *end;
      if (!NextTokenSpan(r.fp, &begin, &end)) return false;
      if (!StoreValue(evd->axis[a], p, begin, end)) return false;
    }
  }
  return true;
}

bool ReadDataset(Reader &r) {
  EVD *evd = r.evd;
  if (!ReadLayout(r)) return false;
  if (!Expect(r, "Data") || !Expect(r, "(")) return false;
  if (!IntegerToken(r, &evd->num_of_points)) return false;
  if (evd->num_of_points < 0) {
    ReportError("HQM error: number of data records in line %lld cannot be less than 0.\n",
                line_count);
    return false;
  }
  if (!Expect(r, "Records") || !Expect(r, ")")) return false;
  if (!ReadRecords(r)) return false;
  return Expect(r, "End") && Expect(r, "Data");
}

}  // namespace

void HQMSetReadChunks(int chunks) { forced_read_chunks = chunks > 0 ? chunks : 0; }

int HQMRead(FILE *fp, EVD *evd) {
  if (evd == nullptr) return 0;
  HQMInit(evd);
  line_count = 0;
  current_line[0] = '\0';
  current_input = current_line;
  SetCommentChar('#');
  SetSingleTokens("[],=():");

  Reader r{};
  r.fp = fp;
  r.evd = evd;
  if (fp != nullptr) flockfile(fp);
  StartProgress(fp);
  StartBlockReading(fp);
  const bool complete = ReadDataset(r);
  StopBlockReading();
  StopProgress();
  if (fp != nullptr) funlockfile(fp);
  if (!complete) {
    // Only the axis entries obtained so far exist; free exactly those and
    // leave the counts as they were read.
    const int32_t dimensions = evd->num_of_dimensions;
    evd->num_of_dimensions = static_cast<int32_t>(r.axes_obtained);
    HQMFree(evd);
    evd->num_of_dimensions = dimensions;
    return 0;
  }
  evd->certified = 1;
  return 1;
}

// ---------------------------------------------------------------------------
// Writer
// ---------------------------------------------------------------------------

namespace {

const char kRule[] = "#-----------------------------------------------\n";

// How reals are written: with four decimals (HQMWrite), or with the nine
// significant digits that read back as the same float (HQMWriteExact).
struct RealFormat {
  const char *range;  // two values
  const char *bins;   // the bin range of Quantized and Sampled axes
  const char *value;  // one value of a record
};
const RealFormat kFourDecimals = {" \t[%6.4f %6.4f] \t[%6.4f %6.4f]\n",
                                  " \t[%d %d %6.4f %6.4f] \t[%d %d]\n", "\t%6.4f"};
const RealFormat kExactReals = {" \t[%.9g %.9g] \t[%.9g %.9g]\n",
                                " \t[%d %d %.9g %.9g] \t[%d %d]\n", "\t%.9g"};

bool WriteAxis(FILE *fp, const AxisSpec &axis, int index, const RealFormat &format) {
  if (axis.coordinate == nullptr) {
    fprintf(stderr, "HQM error: EVD doesn't have a coordinate array for axis %d\n", index);
    return false;
  }
  const char *type_label = HQMAxisTypeLabel(axis.axis_type);
  if (type_label == nullptr) {
    fprintf(stderr, "HQM error: EVD has an unknown type code %d for axis %d\n", axis.axis_type,
            index);
    return false;
  }
  char modifiers[LINE_SIZE];
  HQMAxisTypeModifierLabel(axis.axis_type_modifiers, modifiers);
  fprintf(fp, "    %s:\t%s\t%s", "Axis", axis.axis_label, axis.axis_class_label);
  fprintf(fp, "\t%s", type_label);
  fprintf(fp, "%s ", modifiers);
  switch (axis.axis_type) {
    case HQM_TYPE_INTEGER: {
      const MinMaxInt &range = axis.range._ints;
      fprintf(fp, " \t[%d %d] \t[%d %d]\n", range.min, range.max, range.BBmin, range.BBmax);
      return true;
    }
    case HQM_TYPE_REAL: {
      const MinMaxReal &range = axis.range._reals;
      fprintf(fp, format.range, static_cast<double>(range.min), static_cast<double>(range.max),
              static_cast<double>(range.BBmin), static_cast<double>(range.BBmax));
      return true;
    }
    case HQM_TYPE_ENUMERATED:
      fprintf(fp, " \t[Unsupported at this time]\n");
      return true;
    default: {  // Quantized or Sampled
      if ((axis.axis_type_modifiers & HQM_MOD_UNIFORM) == 0) {
        ReportNonuniformBins();
        return false;
      }
      const UniformBins &bins = axis.range._bins;
      fprintf(fp, format.bins, bins.min, bins.max, static_cast<double>(bins.zero_val),
              static_cast<double>(bins.step_size), bins.BBmin, bins.BBmax);
      return true;
    }
  }
}

int WriteDataset(FILE *fp, EVD *evd, const char *msg, const RealFormat &format) {
  if (evd == nullptr || evd->certified == 0 || evd->axis == nullptr) {
    fprintf(stderr, "HQM error: EVD is not certified\n");
    return 0;
  }
  if (fp == nullptr) return 0;
  fprintf(fp, "#! /usr/bin/reduduv\n");
  fprintf(fp, "%s %3.1lf\n", "HQM", static_cast<double>(evd->format_version));
  fputs(kRule, fp);
  fprintf(fp, "# %s \n", msg != nullptr ? msg : "");
  fputs(kRule, fp);
  fprintf(fp, "%s\n", "Layout");
  fprintf(fp, "\n");
  fprintf(fp, "  %s=%d\n", "Dimensions", evd->num_of_dimensions);
  for (int a = 0; a < evd->num_of_dimensions; ++a)
    if (!WriteAxis(fp, evd->axis[a], a, format)) return 0;
  fprintf(fp, "  %s %s\n", "End", "Dimensions");
  fprintf(fp, "\n");
  fprintf(fp, "  %s\n", "Context");
  for (const ContextVariable *cv = evd->context_list; cv != nullptr; cv = cv->next)
    fprintf(fp, "    %s\t= %s\n", cv->var, cv->val);
  fprintf(fp, "  %s %s\n", "End", "Context");
  fprintf(fp, "\n");
  fprintf(fp, "%s %s\n", "End", "Layout");
  fputs(kRule, fp);
  fprintf(fp, "# Data points \n");
  fputs(kRule, fp);
  fprintf(fp, "%s (%d %s)\n", "Data", evd->num_of_points, "Records");
  for (int p = 0; p < evd->num_of_points; ++p) {
    for (int a = 0; a < evd->num_of_dimensions; ++a) {
      const AxisSpec &axis = evd->axis[a];
      if (axis.axis_type == HQM_TYPE_REAL)
        fprintf(fp, format.value, static_cast<double>(axis.coordinate[p].real));
      else
        fprintf(fp, "\t%d", axis.coordinate[p].integer);
    }
    fprintf(fp, "\n");
  }
  fprintf(fp, "%s %s\n", "End", "Data");
  fputs(kRule, fp);
  fprintf(fp, "# End of file\n");
  fputs(kRule, fp);
  fflush(fp);
  return 1;
}

}  // namespace

int HQMWrite(FILE *fp, EVD *evd, const char *msg) {
  return WriteDataset(fp, evd, msg, kFourDecimals);
}

int HQMWriteExact(FILE *fp, EVD *evd, const char *msg) {
  return WriteDataset(fp, evd, msg, kExactReals);
}

// ---------------------------------------------------------------------------
// Access
// ---------------------------------------------------------------------------

int HQMAddContext(const char *var, const char *val, EVD *evd) {
  if (var == nullptr || val == nullptr || evd == nullptr) return 0;
  const size_t var_length = strlen(var);
  const size_t val_length = strlen(val);
  if (var_length > HQM_TEXT_MAX || val_length > HQM_TEXT_MAX) {
    fprintf(stderr, "HQM error: variable name or its value exceeds %d chars\n", HQM_TEXT_SIZE);
    return 0;
  }
  ContextVariable *cv = static_cast<ContextVariable *>(calloc(1, sizeof(ContextVariable)));
  if (cv == nullptr) return 0;
  memcpy(cv->var, var, var_length + 1);
  memcpy(cv->val, val, val_length + 1);
  cv->next = nullptr;
  ContextVariable **tail = &evd->context_list;
  while (*tail != nullptr) tail = &(*tail)->next;
  *tail = cv;
  return 1;
}

const char *HQMGetContext(const char *varname, const EVD *evd) {
  if (evd == nullptr || varname == nullptr) return nullptr;
  for (const ContextVariable *cv = evd->context_list; cv != nullptr; cv = cv->next)
    if (SameTextIgnoringCase(cv->var, varname)) return cv->val;
  return nullptr;
}

int HQMGetAxis(const char *id, const char *class_label, const EVD *evd) {
  if (evd == nullptr || evd->axis == nullptr || (id == nullptr && class_label == nullptr))
    return -1;
  for (int a = 0; a < evd->num_of_dimensions; ++a) {
    const AxisSpec &axis = evd->axis[a];
    if (id != nullptr && !SameTextIgnoringCase(id, axis.axis_label)) continue;
    if (class_label != nullptr && !SameTextIgnoringCase(class_label, axis.axis_class_label))
      continue;
    return a;
  }
  return -1;
}

namespace {

// A point can be read only from a record whose arrays exist.
bool PointExists(int index, const EVD *evd) {
  if (evd == nullptr || evd->axis == nullptr || index < 0 || index >= evd->num_of_points)
    return false;
  for (int a = 0; a < evd->num_of_dimensions; ++a)
    if (evd->axis[a].coordinate == nullptr) return false;
  return true;
}

template <typename T>
bool EnsurePointArray(const EVD *evd, T **P) {
  if (evd->num_of_dimensions <= 0) return false;
  if (*P == nullptr)
    *P = static_cast<T *>(calloc(static_cast<size_t>(evd->num_of_dimensions), sizeof(T)));
  return *P != nullptr;
}

}  // namespace

int HQMGetPoint(int index, const EVD *evd, Coordinate **P) {
  if (P == nullptr || !PointExists(index, evd) || !EnsurePointArray(evd, P)) return 0;
  for (int a = 0; a < evd->num_of_dimensions; ++a) (*P)[a] = evd->axis[a].coordinate[index];
  return 1;
}

int HQMFlattenPoint(int index, const EVD *evd, float **P) {
  if (P == nullptr || !PointExists(index, evd) || !EnsurePointArray(evd, P)) return 0;
  for (int a = 0; a < evd->num_of_dimensions; ++a) {
    const AxisSpec &axis = evd->axis[a];
    const Coordinate value = axis.coordinate[index];
    switch (axis.axis_type) {
      case HQM_TYPE_INTEGER:
        (*P)[a] = static_cast<float>(value.integer);
        break;
      case HQM_TYPE_REAL:
        (*P)[a] = value.real;
        break;
      case HQM_TYPE_QUANTIZED:
      case HQM_TYPE_SAMPLED:
        if ((axis.axis_type_modifiers & HQM_MOD_UNIFORM) == 0) {
          ReportNonuniformBins();
          return 0;
        }
        (*P)[a] = HQMBinValue(axis.range._bins.step_size, axis.range._bins.zero_val, value.integer);
        break;
      default:
        return 0;
    }
  }
  return 1;
}

int HQMPrintPoint(int index, const EVD *evd) {
  Coordinate *point = nullptr;
  if (!HQMGetPoint(index, evd, &point)) return 0;
  printf("[ ");
  for (int a = 0; a < evd->num_of_dimensions; ++a) {
    if (evd->axis[a].axis_type == HQM_TYPE_REAL)
      printf("%8.5f ", static_cast<double>(point[a].real));
    else
      printf("%d ", point[a].integer);
  }
  printf("]\n");
  free(point);
  return 1;
}
