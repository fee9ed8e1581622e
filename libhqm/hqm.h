// The HQM dataset library: one "early vision" dataset in memory, the axis
// dictionary, the HQM text format (tokenizer, reader, writer) and point access.
// Self-contained: it depends on nothing else of the viewer. Beyond the C++
// standard library it needs POSIX and glibc: fstat and fileno (is the stream
// a regular file), flockfile/funlockfile and fgets_unlocked (one lock for a
// whole read), posix_memalign, sysconf and madvise (large arrays on huge
// pages, mapped a range at a time by the threads that fill them), pread,
// fseeko and isatty (a file's records parsed on every core, the progress of
// a long read on a terminal); and the standard library's threads.
//
// Beside this header: hqm_source.h (reading from a source of the caller's:
// memory, or bytes already taken from a stream followed by its rest),
// hqm_numbers.h (numbers in text), hqm_cores.h (work on every core) and
// hqm_memory.h (large arrays).
#ifndef HQM_H
#define HQM_H

#include <cstdint>
#include <cstdio>

// Text fields hold at most HQM_TEXT_MAX characters and a terminating zero.
enum { HQM_TEXT_SIZE = 64, HQM_TEXT_MAX = HQM_TEXT_SIZE - 1 };

// Type codes of the dictionary's type table.
enum {
  HQM_TYPE_UNSUPPORTED = 0,
  HQM_TYPE_INTEGER = 1,
  HQM_TYPE_REAL = 2,
  HQM_TYPE_ENUMERATED = 3,
  HQM_TYPE_QUANTIZED = 4,
  HQM_TYPE_SAMPLED = 5
};

// Modifier bits of the dictionary's modulator table.
enum { HQM_MOD_PERIODIC = 1, HQM_MOD_UNIFORM = 2 };

// One value of one point on one axis; the axis type says which member holds it.
union Coordinate {
  float real;       // Real axes
  int32_t integer;  // Integer axes (the value), Quantized and Sampled (bin id)
};

struct MinMaxInt {
  int32_t min, max;
  int32_t BBmin, BBmax;
};

struct MinMaxReal {
  float min, max;
  float BBmin, BBmax;
};

// Bin id k stands for zero_val + k * step_size.
struct UniformBins {
  int32_t min, max;
  float zero_val;
  float step_size;
  int32_t BBmin, BBmax;
};

union AxisRange {
  MinMaxInt _ints;
  MinMaxReal _reals;
  UniformBins _bins;
};

struct AxisSpec {
  char axis_label[HQM_TEXT_SIZE];
  char axis_class_label[HQM_TEXT_SIZE];
  int32_t axis_type;
  int32_t axis_type_modifiers;
  AxisRange range;
  float range_min;         // derived: lower end of the axis on the real line
  float range_max;         // derived: upper end of the axis on the real line
  float voronoi_r;         // derived: half-width of one value's cell; 0 when undefined
  Coordinate *coordinate;  // num_of_points values, in point order
};

struct ContextVariable {
  char var[HQM_TEXT_SIZE];
  char val[HQM_TEXT_SIZE];
  ContextVariable *next;
};

struct early_vision_data {
  int16_t certified;
  float format_version;
  int32_t num_of_dimensions;
  int32_t num_of_points;
  AxisSpec *axis;
  ContextVariable *context_list;
};
typedef early_vision_data EVD;

// The axis dictionary: three tables, each ended by an entry with id -1.
enum { HQM_DICTIONARY_ENTRIES = 100 };

struct dic_entry {
  int32_t id;
  char label[HQM_TEXT_SIZE];
};
typedef dic_entry DictionatyEntry;

struct Dictionary {
  DictionatyEntry class_[HQM_DICTIONARY_ENTRIES];  // "class" is a C++ keyword
  DictionatyEntry type[HQM_DICTIONARY_ENTRIES];
  DictionatyEntry modulator[HQM_DICTIONARY_ENTRIES];
};
extern const Dictionary dictionary;

// Dictionary look-ups.
int HQMAxisType(const char *type_label);
const char *HQMAxisTypeLabel(int axis_type);
int HQMAxisTypeModifier(const char *modulator_label);
// Writes e.g. "(Periodic,Uniform)" into modulator_label (room for 256 bytes).
void HQMAxisTypeModifierLabel(int type_modeifier, char *modulator_label);

// Record management.
void HQMInit(EVD *evd);
int HQMAlloc(int dims, int points, EVD *evd);
void HQMFree(EVD *evd);
void HQMFreeContext(EVD *evd);
void HQMFreeCoordinates(EVD *evd);
void HQMFreeAxes(EVD *evd);
ContextVariable *ReverseContextList(ContextVariable *cv);

// The module-level tokenizer, for programs that tokenize a stream of their
// own: one comment character, single-token set, current line and line
// number for the whole program, which any thread may use (one call at a
// time is served). Every read has a tokenizer of its own and hands its state
// over to this one when it ends: NextToken then reads on after "End Data"
// (the rest of that line first), and HQMLineNumber names the read's last
// line, as the writer's and HQMFlattenPoint's messages do.
void SetCommentChar(char c);
int SetSingleTokens(const char *tokens);
void FilterLine(char *line, char **read_position);
int ExtractNextToken(char *token);
int NextToken(FILE *fp, char *token);
int NextTokenIs(FILE *fp, const char *expected_token);
// The tokenizer's line number: how many pieces it has read, so the number of
// the line messages name. HQMRead starts it at 0; a caller that tokenizes a
// stream of its own may set it. It stops at its largest value instead of
// wrapping.
long long HQMLineNumber();
void HQMSetLineNumber(long long line);

// Reading and writing the text format.

// Reads one dataset from fp (from its current position to "End Data") into
// evd, which is initialised first (HQMInit) and owns the arrays afterwards
// (HQMFree). Returns 1 with evd certified; returns 0 after the first format
// error, with one "HQM error: ..." line on standard error naming the line
// (lines are counted from the read's start; a line longer than 255 characters
// counts once per 255-character piece) and nothing of the dataset kept. A
// regular file is read in large blocks; any other stream (a pipe, a
// terminal) line by line, so reading stops at the end of the dataset. Each
// call has a reader of its own: reads of different streams may run in
// different threads at once, each giving what it gives alone.
int HQMRead(FILE *fp, EVD *evd);

// The records of a regular file (or any seekable source) of more than a
// megabyte are parsed on every core: the text is cut into chunks at line
// starts, and the result, every message and its line number are those of
// reading it piece by piece. While a file of more than 100 MB is read and
// standard error is a terminal, the share read so far is shown there as a
// percentage, rewritten in place and cleared at the end. No thread outlives
// the read.
//
// For tests: HQMSetReadChunks(n) with n > 0 makes every read of a regular
// file (or seekable source), in any thread, cut its records into n chunks
// (however short the text), so that small files show what chunk boundaries
// could change; 0 restores the reader's own choice.
void HQMSetReadChunks(int chunks);

// Writes the certified dataset evd to fp in the text format: a header whose
// comment line holds msg (null for none), the layout, the context and one
// line per record (reals with four decimals). Returns 1, or 0 when evd is not
// certified, has an axis without values or of an unknown type (with an
// "HQM error: ..." line), or fp is null. Write errors of the stream are not
// checked here: the caller checks ferror/fclose.
int HQMWrite(FILE *fp, EVD *evd, const char *msg);

// HQMWrite with every real (values, ranges, bin origins and steps) written
// with nine significant digits ("%.9g"), which HQMRead reads back as the same
// float. The rest of the text is HQMWrite's.
int HQMWriteExact(FILE *fp, EVD *evd, const char *msg);

// Access.
int HQMAddContext(const char *var, const char *val, EVD *evd);
const char *HQMGetContext(const char *varname, const EVD *evd);
int HQMGetAxis(const char *id, const char *class_label, const EVD *evd);
int HQMGetPoint(int index, const EVD *evd, Coordinate **P);
int HQMFlattenPoint(int index, const EVD *evd, float **P);

// The value bin id k of uniform bins stands for, as HQMFlattenPoint gives
// it: zero_val + k * step_size, computed in double and rounded to a float
// once.
inline float HQMBinValue(float step_size, float zero_val, int32_t k) {
  return static_cast<float>(static_cast<double>(k) * step_size + zero_val);
}
int HQMPrintPoint(int index, const EVD *evd);

#endif
