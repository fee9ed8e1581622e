// The shown coordinates of one file's points, read straight from the
// dataset's columns: no copy of them is kept beside the dataset (it would
// take twice the dataset's memory), and a redraw reads 4 bytes a coordinate
// instead of 8. Each value is the one the library's HQMFlattenPoint gives (a
// float), widened to double: exact, so the renderers' arithmetic is that of
// a copy of doubles.
#ifndef REDUDUV_MODEL_SHOWN_POINTS_H
#define REDUDUV_MODEL_SHOWN_POINTS_H

#include <algorithm>
#include <cstdint>

#include "base/vector.h"
#include "hqm.h"

// Points are handed out a block at a time, copied into a buffer small enough
// to stay in the processor's second-level cache.
constexpr int POINT_BLOCK = 4096;

// Coordinates of points in three arrays, as floats: the values of the
// columns, every one exact as a double.
// An axis may instead come as its column's integers (xi, yi or zi set, the
// float array unused), each standing for the float it converts to: the
// projection then converts them in its own registers rather than in a pass
// of its own.
struct FloatPoints {
  const float *x, *y, *z;
  const int32_t *xi = nullptr, *yi = nullptr, *zi = nullptr;

  double X(int k) const { return xi ? static_cast<float>(xi[k]) : x[k]; }
  double Y(int k) const { return yi ? static_cast<float>(yi[k]) : y[k]; }
  double Z(int k) const { return zi ? static_cast<float>(zi[k]) : z[k]; }
};

// Room for a block of coordinates that must be converted to floats.
struct FloatScratch {
  float x[POINT_BLOCK], y[POINT_BLOCK], z[POINT_BLOCK];
};

// One shown axis: how its column's values become coordinates.
class AxisColumn {
 public:
  // Every value 0: an axis not fetched yet.
  AxisColumn() = default;
  static AxisColumn Of(const AxisSpec &axis);
  static AxisColumn Integers(const Coordinate *values);
  static AxisColumn Reals(const Coordinate *values);

  double operator[](int j) const {
    switch (kind_) {
      case INTEGERS:
        return static_cast<float>(values_[j].integer);
      case REALS:
        return values_[j].real;
      case BINS:
        return HQMBinValue(step_, zero_, values_[j].integer);
      default:
        return 0.0;
    }
  }
  // Values first .. first + count - 1 into member m of out[0 .. count - 1],
  // or into out[0 .. count - 1].
  void Copy(int first, int count, Point3D *out, double Point3D::*m) const;
  void Copy(int first, int count, double *out) const;
  // Values first .. first + count - 1 as floats: the column itself where it
  // holds them so, else converted into scratch.
  const float *Floats(int first, int count, float *scratch) const;
  // The column's integers from first on, for a column of Integer values;
  // else null.
  const int32_t *Integers(int first) const {
    return kind_ == INTEGERS ? &values_[first].integer : nullptr;
  }
  // The range a column of Integer values declares (its values may still lie
  // outside); false for other columns.
  bool Declared_Range(int32_t *low, int32_t *high) const {
    *low = low_;
    *high = high_;
    return kind_ == INTEGERS && low_ <= high_;
  }
  bool operator==(const AxisColumn &o) const {
    return kind_ == o.kind_ && values_ == o.values_ && step_ == o.step_ && zero_ == o.zero_;
  }

 private:
  enum Kind { ZEROS, INTEGERS, REALS, BINS };
  template <class Store>
  void Each(int first, int count, Store store) const;
  Kind kind_ = ZEROS;
  const Coordinate *values_ = nullptr;
  float step_ = 0.0f, zero_ = 0.0f;  // of uniform bins
  int32_t low_ = 0, high_ = -1;      // declared, of Integer values
};

class ShownPoints {
 public:
  ShownPoints() = default;
  ShownPoints(const AxisColumn &x, const AxisColumn &y, const AxisColumn &z, int n)
      : x_(x), y_(y), z_(z), n_(std::max(n, 0)) {}

  int size() const { return n_; }
  Point3D operator[](int j) const { return Point3D{x_[j], y_[j], z_[j]}; }
  // Points first .. first + count - 1 into out.
  void Copy(int first, int count, Point3D *out) const;
  const AxisColumn &x() const { return x_; }
  const AxisColumn &y() const { return y_; }
  const AxisColumn &z() const { return z_; }
  // Points first .. first + count - 1 (at most POINT_BLOCK) as floats;
  // scratch is room for what must be converted.
  FloatPoints Floats(int first, int count, FloatScratch *scratch) const;
  // As Floats, with Integer columns handed over as their integers.
  FloatPoints Columns(int first, int count, FloatScratch *scratch) const;
  bool operator==(const ShownPoints &o) const {
    return n_ == o.n_ && x_ == o.x_ && y_ == o.y_ && z_ == o.z_;
  }
  bool operator!=(const ShownPoints &o) const { return !(*this == o); }

 private:
  AxisColumn x_, y_, z_;
  int n_ = 0;
};

// Calls visit(at, block, count) for consecutive blocks of points first ..
// first + count - 1, block[k] being point at + k.
template <class Visit>
void For_Point_Blocks(const ShownPoints &points, int first, int count, Visit visit) {
  Point3D block[POINT_BLOCK];
  const int end = first + count;
  for (int at = first; at < end; at += POINT_BLOCK) {
    const int in_block = std::min(POINT_BLOCK, end - at);
    points.Copy(at, in_block, block);
    visit(at, static_cast<const Point3D *>(block), in_block);
  }
}

template <class Visit>
void For_Point_Blocks(const ShownPoints &points, Visit visit) {
  For_Point_Blocks(points, 0, points.size(), visit);
}

#endif
