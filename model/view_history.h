// The views the user has been at, to go back and forward through as a
// browser's pages: the view state and the three settings that shape the
// mappings with it (aspect ratio and the two 3D stretches). The box of the
// shown data is not part of a view: it follows the fetched data.
#ifndef REDUDUV_MODEL_VIEW_HISTORY_H
#define REDUDUV_MODEL_VIEW_HISTORY_H

#include <cstddef>
#include <vector>

#include "model/view.h"

struct ViewSnapshot {
  ViewState view;
  double aspect_2D, scale_Y_3D, scale_Z_3D;
};

ViewSnapshot Current_View_Snapshot();
// Puts the snapshot's view in force (view and configuration), the box fields
// of view excepted.
void Apply_View_Snapshot(const ViewSnapshot &snapshot);
// True when the two views draw alike: every field but the box, bit for bit.
bool Same_View(const ViewSnapshot &a, const ViewSnapshot &b);

class ViewHistory {
 public:
  // Oldest views are forgotten beyond this many.
  static constexpr size_t kCapacity = 256;

  // Remembers a finished view unless it is the one the history stands at;
  // views ahead of that one are dropped.
  void Note(const ViewSnapshot &snapshot);
  // Puts snapshot in place of the view the history stands at (views ahead of
  // it dropped): the later steps of one change still under way.
  void Replace_Current(const ViewSnapshot &snapshot);
  // The view before (after) the one the history stands at, which it then
  // stands at; false when there is none. Back first notes current, so that
  // a view not yet noted is not lost.
  bool Back(const ViewSnapshot &current, ViewSnapshot *earlier);
  bool Forward(ViewSnapshot *later);
  void Clear();
  size_t Size() const { return views_.size(); }
  size_t Position() const { return at_; }

 private:
  std::vector<ViewSnapshot> views_;
  size_t at_ = 0;  // index of the view the history stands at
};

extern ViewHistory view_history;

#endif
