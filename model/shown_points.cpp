/*
 * Turns the raw columns of a dataset into coordinates without keeping a copy. AxisColumn::Of picks
 * the kind of a column once, from the type of its axis, and the copying and float routines then
 * run a loop made for that kind. ShownPoints applies the same call to its three columns. The
 * columns point into the dataset, so they are valid only while it stays loaded.
 */
#include "model/shown_points.h"

AxisColumn AxisColumn::Of(const AxisSpec &axis) {
  AxisColumn c;
  c.values_ = axis.coordinate;
  // A fresh column is returned so that the result is the plain column of zeros, with nothing half
  // set.
  if (!c.values_) return AxisColumn();
  switch (axis.axis_type) {
    case HQM_TYPE_INTEGER:
      c.kind_ = INTEGERS;
      c.low_ = axis.range._ints.min;
      c.high_ = axis.range._ints.max;
      break;
    case HQM_TYPE_REAL:
      c.kind_ = REALS;
      break;
    case HQM_TYPE_QUANTIZED:
    case HQM_TYPE_SAMPLED:
      // The step and zero value describe uniform bins only; other bins show as zeros.
      if ((axis.axis_type_modifiers & HQM_MOD_UNIFORM) == 0) return AxisColumn();
      c.kind_ = BINS;
      c.step_ = axis.range._bins.step_size;
      c.zero_ = axis.range._bins.zero_val;
      break;
    default:
      return AxisColumn();
  }
  return c;
}

AxisColumn AxisColumn::Integers(const Coordinate *values) {
  AxisColumn c;
  // The declared range keeps its initial 0 to -1, which is empty, so Declared_Range reports false
  // for such a column.
  c.kind_ = values ? INTEGERS : ZEROS;
  c.values_ = values;
  return c;
}

AxisColumn AxisColumn::Reals(const Coordinate *values) {
  AxisColumn c;
  c.kind_ = values ? REALS : ZEROS;
  c.values_ = values;
  return c;
}

// One loop per kind, so that nothing is decided per value; store(k, v)
// puts value k.
template <class Store>
void AxisColumn::Each(int first, int count, Store store) const {
  // A column of zeros may have no values, so no offset is added to its pointer.
  const Coordinate *v = kind_ == ZEROS ? nullptr : values_ + first;
  switch (kind_) {
    case INTEGERS:
      // The conversion to float rounds large integers: 16777217 becomes 16777216. The other
      // readers convert likewise, so all agree.
      for (int k = 0; k < count; k++) store(k, static_cast<float>(v[k].integer));
      break;
    case REALS:
      for (int k = 0; k < count; k++) store(k, v[k].real);
      break;
    case BINS:
      for (int k = 0; k < count; k++) store(k, HQMBinValue(step_, zero_, v[k].integer));
      break;
    default:
      for (int k = 0; k < count; k++) store(k, 0.0);
      break;
  }
}

void AxisColumn::Copy(int first, int count, Point3D *out, double Point3D::*m) const {
  Each(first, count, [=](int k, double v) { out[k].*m = v; });
}

void AxisColumn::Copy(int first, int count, double *out) const {
  Each(first, count, [=](int k, double v) { out[k] = v; });
}

void ShownPoints::Copy(int first, int count, Point3D *out) const {
  x_.Copy(first, count, out, &Point3D::x);
  y_.Copy(first, count, out, &Point3D::y);
  z_.Copy(first, count, out, &Point3D::z);
}

const float *AxisColumn::Floats(int first, int count, float *scratch) const {
  // No copy is made: the result points into the dataset and scratch stays untouched. This needs a
  // Coordinate to be exactly as large as a float.
  if (kind_ == REALS) return &values_[first].real;
  if (kind_ == INTEGERS) {
    // The commonest kind (pixel positions): a loop of its own, which the
    // compiler turns into vector conversions.
    const Coordinate *v = values_ + first;
    for (int k = 0; k < count; k++) scratch[k] = static_cast<float>(v[k].integer);
    return scratch;
  }
  Each(first, count, [=](int k, double v) { scratch[k] = static_cast<float>(v); });
  return scratch;
}

FloatPoints ShownPoints::Floats(int first, int count, FloatScratch *scratch) const {
  return FloatPoints{x_.Floats(first, count, scratch->x), y_.Floats(first, count, scratch->y),
                     z_.Floats(first, count, scratch->z)};
}

FloatPoints ShownPoints::Columns(int first, int count, FloatScratch *scratch) const {
  FloatPoints points;
  points.xi = x_.Integers(first);
  points.yi = y_.Integers(first);
  points.zi = z_.Integers(first);
  // Either the integers or the floats of an axis are set, never both.
  points.x = points.xi ? nullptr : x_.Floats(first, count, scratch->x);
  points.y = points.yi ? nullptr : y_.Floats(first, count, scratch->y);
  points.z = points.zi ? nullptr : z_.Floats(first, count, scratch->z);
  return points;
}
