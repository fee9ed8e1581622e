// The records on every core.
//
// A seekable source's records are parsed by several threads at once. The
// text after the piece holding "Records )" is cut into chunks at line
// starts, which are piece starts too, so that every chunk cuts the pieces
// the tokenizer cuts, with the same tokens and the same line numbers. Each
// thread parses whole chunks into a buffer of its own, taking a chunk's
// first value as the first axis's, which it is whenever every record starts
// a line (as HQMWrite writes them). A cursor then takes the chunks in file
// order: it knows where each one starts (the values and pieces of the
// chunks before it) and copies its values into the dataset.
//
// Where a chunk does not simply continue the records -- its first value is
// not the first axis's, a value is outside its bounding box, it holds the
// end of the records, or anything else out of the ordinary -- the threads
// stop and the tokenizer reads on from that chunk's start, one piece at a
// time as before. So every message, its line number, the end of the records
// and the source's final position are the tokenizer's own, and a message is
// always about the first fault in the file.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

#include "chunk_parse.h"
#include "hqm_cores.h"
#include "hqm_memory.h"
#include "reader.h"

namespace {

// HQMSetReadChunks; 0: the reader chooses.
std::atomic<int> forced_read_chunks{0};

}  // namespace

void HQMSetReadChunks(int chunks) { forced_read_chunks.store(chunks > 0 ? chunks : 0); }

namespace hqm_internal {

namespace {

// Below this much text starting threads costs more than it saves.
enum : long long { PARALLEL_MIN_BYTES = 1 << 20 };
// A chunk's text and its values stay in the processor's caches while the
// chunk is parsed and copied, and its buffers add little to the memory a
// read needs; many chunks a thread share the work evenly also when other
// programs take turns on the cores. Chunks wait in slots to be copied in
// file order: with several slots a thread, one thread may fall behind for
// a time slice of the system's while the others go on.
enum : size_t { CHUNK_BYTES = 256 << 10, SLOTS_PER_THREAD = 8 };
// How far before a chunk's nominal start a line start is looked for: first
// a few lines' worth, then further. A chunk without one is joined to the
// chunk before it; a chunk grown to more than twice its size (a file of
// very long lines) is left to the tokenizer.
enum : size_t { LINE_START_FIRST_SEARCH = 4 << 10, LINE_START_SEARCH = 64 << 10 };

using hqm_lines::ValueAxis;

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
  const HQMSeekableSource *source;
  Progress *progress;
  std::vector<long long> bounds;  // chunk i is the text [bounds[i], bounds[i + 1])
  std::vector<ValueAxis> axes;
  EVD *evd;
  size_t values;                                        // the values of all records
  size_t max_chunk_bytes;                               // a longer chunk is left to the tokenizer
  size_t column_size;                                   // values of one axis a slot holds
  std::vector<std::unique_ptr<unsigned char[]>> texts;  // a chunk's text, one a thread

  // Shared by the threads, under `lock`.
  std::mutex lock;
  std::condition_variable changed;
  std::vector<ChunkSlot> slots;
  size_t cursor;      // the first chunk the cursor has not passed
  size_t next_value;  // the number of the cursor chunk's first value
  long long pieces;   // the pieces before the cursor chunk
  bool stopped;       // the cursor has met a chunk the tokenizer must read

  size_t Chunks() const { return bounds.size() - 1; }
};

ChunkParse ParseChunkOfSource(const RecordsOnEveryCore &job, size_t chunk, unsigned char *text,
                              Coordinate *values) {
  const ChunkParse unread{0, 0, true};
  const long long begin = job.bounds[chunk];
  const size_t length = static_cast<size_t>(job.bounds[chunk + 1] - begin);
  if (length > job.max_chunk_bytes || !job.source->ReadAt(begin, text, length)) return unread;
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
    HQMPreparePages(to, n * sizeof(Coordinate));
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
    job.progress->Show(job.bounds[job.cursor]);
  }
  return count;
}

// One chunk, on thread `thread`: parsed once its slot is free, then taken
// by the cursor with every chunk before it that is ready. The thread that
// moves the cursor past chunks copies their values into the dataset,
// outside the lock: the copies, and the first touches of the dataset's
// fresh pages, run on every core.
void ParseAndPlaceChunk(RecordsOnEveryCore &job, int thread, size_t chunk) {
  size_t passed[SLOTS_PER_THREAD * HQM_MAX_CORE_THREADS];
  std::unique_lock<std::mutex> hold(job.lock);
  ChunkSlot &slot = job.slots[chunk % job.slots.size()];
  job.changed.wait(hold, [&] { return job.stopped || slot.turn == chunk; });
  if (job.stopped) return;
  hold.unlock();
  const ChunkParse parse = ParseChunkOfSource(
      job, chunk, job.texts[static_cast<size_t>(thread)].get(), slot.values.get());
  hold.lock();
  slot.parse = parse;
  slot.parsed = true;
  const size_t count = MoveCursor(job, passed);
  if (count == 0) return;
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

// The offset just after the last line feed in [from, to), or -1, looked
// for at most LINE_START_SEARCH bytes back from `to`.
long long LineStartBefore(const HQMSeekableSource &source, long long from, long long to,
                          unsigned char *buffer) {
  for (size_t window = LINE_START_FIRST_SEARCH;; window = LINE_START_SEARCH) {
    const long long start = to - from > static_cast<long long>(window) ? to - window : from;
    const size_t length = static_cast<size_t>(to - start);
    if (length == 0 || !source.ReadAt(start, buffer, length)) return -1;
    const void *line_feed = memrchr(buffer, '\n', length);
    if (line_feed != nullptr)
      return start + (static_cast<const unsigned char *>(line_feed) - buffer) + 1;
    if (start == from || window == LINE_START_SEARCH) return -1;
  }
}

// Cuts [begin, end) into `chunks` chunks of about equal size, each starting
// a line (the first one a piece).
std::vector<long long> ChunkBounds(const HQMSeekableSource &source, long long begin, long long end,
                                   size_t chunks) {
  std::vector<long long> bounds(chunks + 1);
  std::unique_ptr<unsigned char[]> buffer(new unsigned char[LINE_START_SEARCH]);
  bounds[0] = begin;
  const long long length = end - begin;
  for (size_t i = 1; i < chunks; ++i) {
    const long long nominal =
        begin + static_cast<long long>(static_cast<double>(length) * i / chunks);
    const long long line_start = LineStartBefore(source, bounds[i - 1], nominal, buffer.get());
    bounds[i] = line_start >= 0 ? line_start : bounds[i - 1];
  }
  bounds[chunks] = end;
  return bounds;
}

// Sets up the chunks of [begin, begin + length) and a text buffer and
// slots for each of `threads` threads. Throws when the memory is not there.
void PrepareJob(DatasetReader &r, long long begin, long long length, size_t chunks, size_t threads,
                size_t values, size_t first_value, RecordsOnEveryCore *job) {
  job->source = r.seekable;
  job->progress = &r.progress;
  job->bounds = ChunkBounds(*r.seekable, begin, begin + length, chunks);
  for (size_t a = 0; a < static_cast<size_t>(r.evd->num_of_dimensions); ++a)
    job->axes.push_back(ValueAxisOf(r.evd->axis[a]));
  job->evd = r.evd;
  job->values = values;
  const size_t nominal = static_cast<size_t>(length) / chunks + 1;
  job->max_chunk_bytes = 2 * nominal + LINE_START_SEARCH;
  // Every token but a chunk's last is followed by a separator, unless
  // single-token characters stand together; a chunk of those goes to the
  // tokenizer.
  job->column_size = (job->max_chunk_bytes / 2 + 1) / job->axes.size() + 1;
  job->slots.resize(SLOTS_PER_THREAD * threads);
  for (size_t i = 0; i < job->slots.size(); ++i) {
    job->slots[i].turn = i;
    job->slots[i].parsed = false;
    job->slots[i].values.reset(new Coordinate[job->column_size * job->axes.size()]);
  }
  for (size_t t = 0; t < threads; ++t)
    job->texts.emplace_back(new unsigned char[job->max_chunk_bytes + 1]);
  job->cursor = 0;
  job->next_value = first_value;
  job->pieces = r.Line();
  job->stopped = false;
}

}  // namespace

bool ReadValuesOnEveryCore(DatasetReader &r, size_t values, size_t *next) {
  if (r.seekable == nullptr || !r.tokens.InBlockPiece()) return true;
  const long long source_end = r.seekable->Size();
  const long long piece_start = r.tokens.PieceOffset();
  const int forced = forced_read_chunks.load();
  const size_t cores = static_cast<size_t>(HQMCoreThreads(HQM_MAX_CORE_THREADS));
  if (forced <= 0 && (cores < 2 || source_end - piece_start < PARALLEL_MIN_BYTES)) return true;

  // The rest of the current piece holds no more tokens: the chunks start
  // after it.
  const long long begin = r.tokens.SkipRestOfPiece();
  const long long length = source_end > begin ? source_end - begin : 0;
  const size_t chunks = forced > 0
                            ? static_cast<size_t>(forced)
                            : static_cast<size_t>(length / static_cast<long long>(CHUNK_BYTES)) + 1;
  const size_t threads = static_cast<size_t>(HQMCoreThreads(chunks));

  RecordsOnEveryCore job;
  try {
    PrepareJob(r, begin, length, chunks, threads, values, *next, &job);
  } catch (const std::exception &) {
    // Not enough memory for the buffers: the tokenizer reads it all.
    return r.tokens.ResumeAt(begin, r.Line());
  }
  HQMRunOnEveryCore(chunks,
                    [&job](int thread, size_t chunk) { ParseAndPlaceChunk(job, thread, chunk); });
  *next = job.next_value;
  return r.tokens.ResumeAt(job.bounds[job.cursor], job.pieces);
}

}  // namespace hqm_internal
