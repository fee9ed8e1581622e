// Record management: initialising, allocating and releasing a dataset.
#include <cstdlib>

#include "hqm.h"

void HQMInit(EVD *evd) {
  evd->certified = 0;
  evd->num_of_dimensions = 0;
  evd->num_of_points = 0;
  evd->axis = nullptr;
  evd->context_list = nullptr;
}

namespace {

// A coordinate array always gets at least one element, so that a dataset of
// zero points still has an array per axis (the writer insists on one).
Coordinate *NewCoordinates(size_t points) {
  return static_cast<Coordinate *>(calloc(points > 0 ? points : 1, sizeof(Coordinate)));
}

}  // namespace

int HQMAlloc(int dims, int points, EVD *evd) {
  if (evd == nullptr || dims <= 0 || points < 0) return 0;
  evd->certified = 0;
  evd->format_version = 1.0f;
  evd->num_of_dimensions = dims;
  evd->num_of_points = points;
  evd->context_list = nullptr;
  // calloc leaves every coordinate pointer null, so a failure half-way
  // releases exactly what was obtained.
  evd->axis = static_cast<AxisSpec *>(calloc(static_cast<size_t>(dims), sizeof(AxisSpec)));
  if (evd->axis == nullptr) {
    HQMFree(evd);
    return 0;
  }
  for (int a = 0; a < dims; ++a) {
    evd->axis[a].coordinate = NewCoordinates(static_cast<size_t>(points));
    if (evd->axis[a].coordinate == nullptr) {
      HQMFree(evd);
      return 0;
    }
  }
  return 1;
}

void HQMFree(EVD *evd) {
  if (evd == nullptr) return;
  HQMFreeContext(evd);
  HQMFreeCoordinates(evd);
  HQMFreeAxes(evd);
}

void HQMFreeContext(EVD *evd) {
  ContextVariable *cv = evd->context_list;
  while (cv != nullptr) {
    ContextVariable *next = cv->next;
    free(cv);
    cv = next;
  }
  evd->context_list = nullptr;
}

void HQMFreeCoordinates(EVD *evd) {
  if (evd->axis == nullptr) return;
  for (int a = 0; a < evd->num_of_dimensions; ++a) {
    free(evd->axis[a].coordinate);
    evd->axis[a].coordinate = nullptr;
  }
}

void HQMFreeAxes(EVD *evd) {
  free(evd->axis);
  evd->axis = nullptr;
}

ContextVariable *ReverseContextList(ContextVariable *cv) {
  ContextVariable *reversed = nullptr;
  while (cv != nullptr) {
    ContextVariable *next = cv->next;
    cv->next = reversed;
    reversed = cv;
    cv = next;
  }
  return reversed;
}
