// Access to a dataset's context variables, axes and points.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ascii_case.h"
#include "hqm.h"
#include "nonuniform_bins.h"

using hqm_internal::ReportNonuniformBins;
using hqm_internal::SameTextIgnoringCase;

// Both lengths are checked before the allocation, so a refusal leaves the list unchanged and
// nothing to release. The node holds its own copies of both texts until HQMFreeContext releases
// it.
int HQMAddContext(const char *var, const char *val, EVD *evd) {
  if (var == nullptr || val == nullptr || evd == nullptr) return 0;
  const size_t var_length = strlen(var);
  const size_t val_length = strlen(val);
  if (var_length > HQM_TEXT_MAX || val_length > HQM_TEXT_MAX) {
    fprintf(stderr, "HQM error: variable name or its value exceeds %d chars\n", HQM_TEXT_SIZE);
    return 0;
  }
  ContextVariable *cv = static_cast<ContextVariable *>(calloc(1, sizeof(ContextVariable)));
  if (cv == nullptr) return 0;
  memcpy(cv->var, var, var_length + 1);
  memcpy(cv->val, val, val_length + 1);
  cv->next = nullptr;
  // tail points at the link to fill, first the list head and then a node's next, so an empty list
  // needs no case of its own. Appending keeps insertion order.
  ContextVariable **tail = &evd->context_list;
  while (*tail != nullptr) tail = &(*tail)->next;
  *tail = cv;
  return 1;
}

// The first match wins, so a duplicate name added later stays hidden. The returned text lies
// inside the list node and lives only as long as it; the caller must not free it.
const char *HQMGetContext(const char *varname, const EVD *evd) {
  if (evd == nullptr || varname == nullptr) return nullptr;
  for (const ContextVariable *cv = evd->context_list; cv != nullptr; cv = cv->next)
    if (SameTextIgnoringCase(cv->var, varname)) return cv->val;
  return nullptr;
}

// A null argument puts no condition on the axis; with both given, both must match. The lowest
// matching index is returned.
int HQMGetAxis(const char *id, const char *class_label, const EVD *evd) {
  if (evd == nullptr || evd->axis == nullptr || (id == nullptr && class_label == nullptr))
    return -1;
  for (int a = 0; a < evd->num_of_dimensions; ++a) {
    const AxisSpec &axis = evd->axis[a];
    if (id != nullptr && !SameTextIgnoringCase(id, axis.axis_label)) continue;
    if (class_label != nullptr && !SameTextIgnoringCase(class_label, axis.axis_class_label))
      continue;
    return a;
  }
  return -1;
}

namespace {

// A point can be read only from a record whose arrays exist.
bool PointExists(int index, const EVD *evd) {
  if (evd == nullptr || evd->axis == nullptr || index < 0 || index >= evd->num_of_points)
    return false;
  for (int a = 0; a < evd->num_of_dimensions; ++a)
    if (evd->axis[a].coordinate == nullptr) return false;
  return true;
}

// A null *P gets a zeroed array with one element per axis, which the caller then releases with
// free. An array passed in must already have that many elements.
template <typename T>
bool EnsurePointArray(const EVD *evd, T **P) {
  if (evd->num_of_dimensions <= 0) return false;
  if (*P == nullptr)
    *P = static_cast<T *>(calloc(static_cast<size_t>(evd->num_of_dimensions), sizeof(T)));
  return *P != nullptr;
}

}  // namespace

int HQMGetPoint(int index, const EVD *evd, Coordinate **P) {
  if (P == nullptr || !PointExists(index, evd) || !EnsurePointArray(evd, P)) return 0;
  for (int a = 0; a < evd->num_of_dimensions; ++a) (*P)[a] = evd->axis[a].coordinate[index];
  return 1;
}

int HQMFlattenPoint(int index, const EVD *evd, float **P) {
  if (P == nullptr || !PointExists(index, evd) || !EnsurePointArray(evd, P)) return 0;
  for (int a = 0; a < evd->num_of_dimensions; ++a) {
    const AxisSpec &axis = evd->axis[a];
    const Coordinate value = axis.coordinate[index];
    switch (axis.axis_type) {
      case HQM_TYPE_INTEGER:
        (*P)[a] = static_cast<float>(value.integer);
        break;
      case HQM_TYPE_REAL:
        (*P)[a] = value.real;
        break;
      case HQM_TYPE_QUANTIZED:
      case HQM_TYPE_SAMPLED:
        // Bins are stored as integer ids, and the conversion applies one step size to the whole
        // axis. On this return *P stays allocated, with the entries of earlier axes already
        // written.
        if ((axis.axis_type_modifiers & HQM_MOD_UNIFORM) == 0) {
          ReportNonuniformBins();
          return 0;
        }
        (*P)[a] = HQMBinValue(axis.range._bins.step_size, axis.range._bins.zero_val, value.integer);
        break;
      default:
        return 0;
    }
  }
  return 1;
}

int HQMPrintPoint(int index, const EVD *evd) {
  Coordinate *point = nullptr;
  // point starts null, so HQMGetPoint allocates it; it fails only when no array was obtained, so
  // this return leaks nothing.
  if (!HQMGetPoint(index, evd, &point)) return 0;
  printf("[ ");
  for (int a = 0; a < evd->num_of_dimensions; ++a) {
    if (evd->axis[a].axis_type == HQM_TYPE_REAL)
      printf("%8.5f ", static_cast<double>(point[a].real));
    else
      printf("%d ", point[a].integer);
  }
  printf("]\n");
  free(point);
  return 1;
}
