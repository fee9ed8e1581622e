// Fuzz target for HQMRead. Every input is read three times: from a memory
// stream (read line by line), from a memory-backed regular file (read in
// blocks), and from that file with its records cut into 2 to 9 chunks
// parsed on every core; all must give the same record. Each read must either certify a
// record that keeps the record invariants and print nothing, or fail with
// exactly one "HQM error: " line and leave no array behind.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hqm.h"

namespace {

int regular_file = -1;  // memfd: fstat reports a regular file
char message[1 << 16];

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// Reads one dataset with the library's messages caught in `message`.
int ReadCapturingMessages(FILE *fp, EVD *evd, size_t *message_length) {
  FILE *sink = fmemopen(message, sizeof message, "w");
  Check(sink != nullptr);
  FILE *real_stderr = stderr;
  stderr = sink;
  const int result = HQMRead(fp, evd);
  stderr = real_stderr;
  fflush(sink);
  *message_length = static_cast<size_t>(ftell(sink));
  fclose(sink);
  return result;
}

void CheckMessage(int result, size_t length) {
  if (result) {
    Check(length == 0);
    return;
  }
  Check(length > 11 && strncmp(message, "HQM error: ", 11) == 0);
  Check(memchr(message, '\n', length) == message + length - 1);
}

void CheckRecord(int result, const EVD &evd) {
  if (!result) {
    Check(evd.certified == 0 && evd.axis == nullptr && evd.context_list == nullptr);
    return;
  }
  Check(evd.certified == 1 && evd.num_of_dimensions > 0 && evd.num_of_points >= 0);
  for (int a = 0; a < evd.num_of_dimensions; ++a) {
    const AxisSpec &axis = evd.axis[a];
    Check(axis.coordinate != nullptr);
    Check(memchr(axis.axis_label, 0, HQM_TEXT_SIZE) != nullptr);
    Check(memchr(axis.axis_class_label, 0, HQM_TEXT_SIZE) != nullptr);
    for (int p = 0; p < evd.num_of_points; ++p) {
      const Coordinate c = axis.coordinate[p];
      switch (axis.axis_type) {
        case HQM_TYPE_INTEGER:
          Check(c.integer >= axis.range._ints.BBmin && c.integer <= axis.range._ints.BBmax);
          break;
        case HQM_TYPE_REAL:
          Check(!(c.real < axis.range._reals.BBmin) && !(c.real > axis.range._reals.BBmax));
          break;
        case HQM_TYPE_QUANTIZED:
        case HQM_TYPE_SAMPLED:
          Check((axis.axis_type_modifiers & HQM_MOD_UNIFORM) != 0);
          Check(axis.range._bins.step_size > 0);
          Check(c.integer >= axis.range._bins.BBmin && c.integer <= axis.range._bins.BBmax);
          break;
        default:
          Check(false);
      }
    }
  }
}

bool SameRecord(const EVD &x, const EVD &y) {
  if (x.certified != y.certified) return false;
  if (!x.certified) return true;
  if (x.num_of_dimensions != y.num_of_dimensions || x.num_of_points != y.num_of_points)
    return false;
  for (int a = 0; a < x.num_of_dimensions; ++a) {
    const AxisSpec &ax = x.axis[a], &ay = y.axis[a];
    if (strcmp(ax.axis_label, ay.axis_label) != 0 || ax.axis_type != ay.axis_type) return false;
    if (memcmp(ax.coordinate, ay.coordinate, sizeof(Coordinate) * x.num_of_points) != 0)
      return false;
  }
  const ContextVariable *cx = x.context_list, *cy = y.context_list;
  for (; cx != nullptr && cy != nullptr; cx = cx->next, cy = cy->next)
    if (strcmp(cx->var, cy->var) != 0 || strcmp(cx->val, cy->val) != 0) return false;
  return cx == nullptr && cy == nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  regular_file = memfd_create("hqm", 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static char empty[1];
  FILE *memory =
      size > 0 ? fmemopen(const_cast<uint8_t *>(data), size, "r") : fmemopen(empty, 1, "r");
  if (memory == nullptr) return 0;
  if (size == 0) fgetc(memory);  // an empty stream
  EVD by_lines;
  size_t length = 0;
  const int result = ReadCapturingMessages(memory, &by_lines, &length);
  const long line_position = ftell(memory);
  fclose(memory);
  CheckMessage(result, length);
  CheckRecord(result, by_lines);
  static char first_message[sizeof message];
  memcpy(first_message, message, length);

  const int chunk_counts[] = {0, 2 + static_cast<int>(size % 8)};
  for (int chunks : chunk_counts) {
    if (regular_file < 0 || ftruncate(regular_file, 0) != 0 ||
        pwrite(regular_file, data, size, 0) != static_cast<ssize_t>(size) ||
        lseek(regular_file, 0, SEEK_SET) != 0)
      break;
    HQMSetReadChunks(chunks);
    FILE *file = fdopen(dup(regular_file), "r");
    if (file != nullptr) {
      EVD by_blocks;
      size_t block_length = 0;
      const int block_result = ReadCapturingMessages(file, &by_blocks, &block_length);
      // Read-ahead is given back: the stream is left right after the piece
      // holding the last token read, as reading line by line leaves it.
      const long position = ftell(file);
      fclose(file);
      Check(block_result == result);
      Check(size == 0 || position == line_position);
      Check(block_length == length && memcmp(first_message, message, length) == 0);
      Check(SameRecord(by_lines, by_blocks));
      HQMFree(&by_blocks);
    }
  }
  HQMSetReadChunks(0);
  HQMFree(&by_lines);
  return 0;
}
