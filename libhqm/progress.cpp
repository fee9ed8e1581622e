/*
 * Turns byte offsets into a percentage that is redrawn on standard error during a long read. Start
 * decides once whether the read is shown; otherwise Show returns at once. Clear wipes the text and
 * forgets the last percentage, so the next Show draws again even if the number is unchanged.
 */
#include "progress.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>

#include "hqm_source.h"

namespace hqm_internal {

namespace {

enum : long long { PROGRESS_MIN_BYTES = 100000000 };

}  // namespace

void Progress::Start(const HQMSeekableSource *source) {
  *this = Progress();
  if (source == nullptr) return;
  const long long size = source->Size();
  if (size <= PROGRESS_MIN_BYTES || !isatty(fileno(stderr))) return;
  const long long first = source->Offset();
  first_ = first > 0 ? first : 0;
  total_ = size - first_;
  active_ = total_ > 0;
}

void Progress::Show(long long offset) {
  if (!active_) return;
  long long done = offset - first_;
  if (done < 0) done = 0;
  if (done > total_) done = total_;
  const int percent = static_cast<int>(done * 100 / total_);
  if (percent == percent_) return;
  percent_ = percent;
  fprintf(stderr, "\rreading %3d%%", percent);
}

void Progress::Clear() {
  // Twelve spaces cover the longest text Show writes, "reading 100%".
  if (percent_ >= 0) fputs("\r            \r", stderr);
  percent_ = -1;
}

void Progress::Stop() {
  Clear();
  active_ = false;
}

void ReportError(Progress *progress, const char *format, ...) {
  if (progress != nullptr) progress->Clear();
  va_list arguments;
  va_start(arguments, format);
  vfprintf(stderr, format, arguments);
  va_end(arguments);
}

}  // namespace hqm_internal
