/*
 * Does component arithmetic on vectors the caller owns; the in-place operations overwrite their
 * first argument.
 */
#include "base/vector.h"

#include <cmath>

void Point2DInit(Point2D *p, double x, double y) {
  p->x = x;
  p->y = y;
}

void Point3DInit(Point3D *p, double x, double y, double z) {
  p->x = x;
  p->y = y;
  p->z = z;
}

void Point3DCopy(Point3D *dst, const Point3D *src) { *dst = *src; }

void Add3D(Point3D *a, const Point3D *b) {
  a->x += b->x;
  a->y += b->y;
  a->z += b->z;
}

void Sub3D(Point3D *a, const Point3D *b) {
  a->x -= b->x;
  a->y -= b->y;
  a->z -= b->z;
}

void Mult3D(Point3D *a, double s) {
  a->x *= s;
  a->y *= s;
  a->z *= s;
}

void Div3D(Point3D *a, double s) {
  a->x /= s;
  a->y /= s;
  a->z /= s;
}

double Dot3D(const Point3D *a, const Point3D *b) { return a->x * b->x + a->y * b->y + a->z * b->z; }

// c must be a different vector from a and b, since c->x is written before their x is read for
// c->y.
void Cross3D(const Point3D *a, const Point3D *b, Point3D *c) {
  c->x = a->y * b->z - a->z * b->y;
  c->y = a->z * b->x - a->x * b->z;
  c->z = a->x * b->y - a->y * b->x;
}

double Length3D(const Point3D *a) { return std::sqrt(a->x * a->x + a->y * a->y + a->z * a->z); }

void MakeUnit3D(Point3D *a) {
  double length = Length3D(a);
  // Dividing by a zero length would turn the components into NaN. The length is taken once, before
  // a->x changes.
  if (length == 0.0) return;
  a->x /= length;
  a->y /= length;
  a->z /= length;
}
