/*
 * Copies the live view and its three shaping settings into snapshots, and keeps these in one list
 * with a cursor, at_. Note and Replace_Current cut off whatever lies ahead of the cursor. Back and
 * Forward only move it and hand out a copy, which takes effect through Apply_View_Snapshot. While
 * the list holds views, at_ indexes one of them; when empty, it is 0.
 */
#include "model/view_history.h"

#include <cstring>

#include "model/configuration.h"

ViewHistory view_history;

ViewSnapshot Current_View_Snapshot() {
  ViewSnapshot s;
  std::memset(&s, 0, sizeof s);  // padding too: views are compared as bytes
  s.view = view;
  s.aspect_2D = configuration.aspect_2D;
  s.scale_Y_3D = configuration.scale_Y_3D;
  s.scale_Z_3D = configuration.scale_Z_3D;
  return s;
}

void Apply_View_Snapshot(const ViewSnapshot &snapshot) {
  const Point3D box_min = view.box_min, box_max = view.box_max, box_center = view.box_center;
  const double box_radius = view.box_radius;
  view = snapshot.view;
  view.box_min = box_min;
  view.box_max = box_max;
  view.box_center = box_center;
  view.box_radius = box_radius;
  configuration.aspect_2D = snapshot.aspect_2D;
  configuration.scale_Y_3D = snapshot.scale_Y_3D;
  configuration.scale_Z_3D = snapshot.scale_Z_3D;
}

// Bit for bit, so that a NaN equals itself and 0 differs from -0: a view
// restored is then exactly the one left.
template <class T>
static bool Same_Bits(const T &a, const T &b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool Same_View(const ViewSnapshot &a, const ViewSnapshot &b) {
  const ViewState &u = a.view, &v = b.view;
  // Compared field by field to leave out the box, so a field added to ViewState must be added here
  // too, or Note would miss changes in it.
  return u.mode == v.mode && Same_Bits(u.camera, v.camera) &&
         Same_Bits(u.view_direction, v.view_direction) &&
         Same_Bits(u.image_center, v.image_center) && Same_Bits(u.image_right, v.image_right) &&
         Same_Bits(u.image_up, v.image_up) && Same_Bits(u.azimuth, v.azimuth) &&
         Same_Bits(u.elevation, v.elevation) && Same_Bits(u.distance, v.distance) &&
         Same_Bits(u.scale_3D, v.scale_3D) && Same_Bits(u.center_2D, v.center_2D) &&
         Same_Bits(u.scale_2D, v.scale_2D) && Same_Bits(a.aspect_2D, b.aspect_2D) &&
         Same_Bits(a.scale_Y_3D, b.scale_Y_3D) && Same_Bits(a.scale_Z_3D, b.scale_Z_3D);
}

void ViewHistory::Note(const ViewSnapshot &snapshot) {
  if (!views_.empty() && Same_View(views_[at_], snapshot)) return;
  if (!views_.empty()) views_.resize(at_ + 1);  // a new way forward
  views_.push_back(snapshot);
  // Erasing shifts every index down, so at_ is set afterwards: a 257th view leaves 256, with at_
  // 255.
  if (views_.size() > kCapacity) views_.erase(views_.begin());
  at_ = views_.size() - 1;
}

void ViewHistory::Replace_Current(const ViewSnapshot &snapshot) {
  if (views_.empty()) return Note(snapshot);
  views_.resize(at_ + 1);
  views_[at_] = snapshot;
}

bool ViewHistory::Back(const ViewSnapshot &current, ViewSnapshot *earlier) {
  // With A, B, C stored and the cursor on B, an unnoted D gives A, B, D; B is returned and Forward
  // then leads to D.
  Note(current);
  if (at_ == 0) return false;
  *earlier = views_[--at_];
  return true;
}

bool ViewHistory::Forward(ViewSnapshot *later) {
  if (views_.empty() || at_ + 1 >= views_.size()) return false;
  *later = views_[++at_];
  return true;
}

void ViewHistory::Clear() {
  views_.clear();
  at_ = 0;
}
