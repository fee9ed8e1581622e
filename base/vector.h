// 2D and 3D vectors of doubles with in-place operations.
#ifndef REDUDUV_BASE_VECTOR_H
#define REDUDUV_BASE_VECTOR_H

struct Point2D {
  double x, y;
};

struct Point3D {
  double x, y, z;
};

void Point2DInit(Point2D *p, double x, double y);
void Point3DInit(Point3D *p, double x, double y, double z);
void Point3DCopy(Point3D *dst, const Point3D *src);
void Add3D(Point3D *a, const Point3D *b);  // a += b
void Sub3D(Point3D *a, const Point3D *b);  // a -= b
void Mult3D(Point3D *a, double s);         // a *= s
void Div3D(Point3D *a, double s);          // a /= s (s = 0 not tested)
double Dot3D(const Point3D *a, const Point3D *b);
void Cross3D(const Point3D *a, const Point3D *b, Point3D *c);  // c = a x b
double Length3D(const Point3D *a);
void MakeUnit3D(Point3D *a);  // zero vector unchanged

#endif
