// What the renderers and the readout work out from a file's shown points
// (the raster its points lie on, the places they take, its automatic limits,
// the readout's index), kept until the next fetch: a fetch may change every
// column. Entries are found by the points they were made from, never by a
// record's address. The renderers and the readout run on one thread.
#ifndef REDUDUV_RENDER_FETCH_CACHE_H
#define REDUDUV_RENDER_FETCH_CACHE_H

#include <vector>

#include "model/gui_record.h"
#include "model/shown_points.h"

template <class Value>
class FetchCache {
 public:
  // The value kept for points since the last fetch; else make(), kept.
  template <class Make>
  Value Get(const ShownPoints &points, Make make) {
    Drop_Stale();
    for (const Entry &e : entries_)
      if (e.points == points) return e.value;
    entries_.push_back({fetch_count, points, make()});
    return entries_.back().value;
  }

  // Forgets what was made before the last fetch.
  void Drop_Stale() {
    if (!entries_.empty() && entries_.front().fetch != fetch_count) entries_.clear();
  }
  void Clear() { std::vector<Entry>().swap(entries_); }

  // Calls visit(value) for every value kept.
  template <class Visit>
  void For_Each(Visit visit) const {
    for (const Entry &e : entries_) visit(e.value);
  }

 private:
  struct Entry {
    unsigned long fetch;
    ShownPoints points;
    Value value;
  };
  std::vector<Entry> entries_;
};

#endif
