// Reading a dataset: every read has a reader of its own, over the source it
// is given.
#include <memory>
#include <new>

#include "module_tokenizer.h"
#include "reader.h"

namespace hqm_internal {

namespace {

bool ReadDataset(DatasetReader &r) {
  EVD *evd = r.evd;
  if (!ReadLayout(r)) return false;
  if (!Expect(r, "Data") || !Expect(r, "(")) return false;
  if (!IntegerToken(r, &evd->num_of_points)) return false;
  if (evd->num_of_points < 0) {
    ReportError(&r.progress,
                "HQM error: number of data records in line %lld cannot be less than 0.\n",
                r.Line());
    return false;
  }
  if (!Expect(r, "Records") || !Expect(r, ")")) return false;
  if (!ReadRecords(r)) return false;
  return Expect(r, "End") && Expect(r, "Data");
}

// Releases what a failed read obtained: only the axis entries obtained so
// far exist, and the counts stay as they were read.
void ReleaseFailedRead(const DatasetReader &r) {
  EVD *evd = r.evd;
  const int32_t dimensions = evd->num_of_dimensions;
  evd->num_of_dimensions = static_cast<int32_t>(r.axes_obtained);
  HQMFree(evd);
  evd->num_of_dimensions = dimensions;
}

}  // namespace

}  // namespace hqm_internal

int HQMReadSource(HQMSource *source, EVD *evd) {
  using namespace hqm_internal;
  if (evd == nullptr) return 0;
  HQMInit(evd);
  // The reader holds a block of read-ahead: on the heap, whatever the
  // caller's thread has for a stack.
  std::unique_ptr<DatasetReader> reader(new (std::nothrow) DatasetReader);
  if (!reader) {
    ReportError(nullptr, "HQM error: failed to allocate memory for reading\n");
    return 0;
  }
  DatasetReader &r = *reader;
  r.source = source;
  r.seekable = source != nullptr ? source->Seekable() : nullptr;
  r.evd = evd;
  r.tokens.SetCommentChar(kDatasetCommentChar);
  r.tokens.SetSingleTokens(kDatasetSingleTokens);
  r.tokens.ReportTo(&r.progress);
  r.progress.Start(r.seekable);
  r.tokens.StartReadingAhead(r.seekable);
  const bool complete = ReadDataset(r);
  r.tokens.StopReadingAhead();
  r.progress.Stop();
  HandOverToModuleTokenizer(r.tokens);
  if (!complete) {
    ReleaseFailedRead(r);
    return 0;
  }
  evd->certified = 1;
  return 1;
}

int HQMRead(FILE *fp, EVD *evd) {
  if (evd == nullptr) return 0;
  if (fp == nullptr) return HQMReadSource(nullptr, evd);
  if (HQMIsRegularFile(fp)) {
    HQMFileSource source(fp);
    return HQMReadSource(&source, evd);
  }
  HQMStreamSource source(fp);
  return HQMReadSource(&source, evd);
}
