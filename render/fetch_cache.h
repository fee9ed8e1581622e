// What a renderer works out from a file's shown points, kept until the next
// fetch: a fetch may change every column. The renderers run on one thread.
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
    if (!entries_.empty() && entries_.front().fetch != fetch_count) entries_.clear();
    for (const Entry &e : entries_)
      if (e.points == points) return e.value;
    entries_.push_back({fetch_count, points, make()});
    return entries_.back().value;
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
