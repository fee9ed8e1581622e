// The progress of a long read, and the messages of a read, which must not
// be appended to the percentage on the terminal.
#ifndef REDUDUV_LIBHQM_PROGRESS_H
#define REDUDUV_LIBHQM_PROGRESS_H

class HQMSeekableSource;

namespace hqm_internal {

// While a source of more than 100 MB is read and standard error is a
// terminal, the share of it read so far is shown there as a percentage,
// rewritten in place and cleared at the end. Anywhere else (a log file, a
// pipe, the tests) nothing is written.
class Progress {
 public:
  // Starts showing the read of `source` from its read position on, where
  // it is large enough and standard error is a terminal; null: never.
  void Start(const HQMSeekableSource *source);
  // offset: how far into the source the read has got.
  void Show(long long offset);
  // Leaves the terminal's line empty, so that what follows starts at its
  // beginning.
  void Clear();
  void Stop();

 private:
  bool active_ = false;  // the percentage is being shown
  long long first_ = 0;  // the offset where the read started
  long long total_ = 0;  // bytes from there to the end
  int percent_ = -1;     // the percentage on the terminal, -1 before the first
};

// Writes one message of a read on standard error, after clearing the
// percentage of `progress` (null: none) from the terminal.
__attribute__((format(printf, 2, 3))) void ReportError(Progress *progress, const char *format, ...);

}  // namespace hqm_internal

#endif
