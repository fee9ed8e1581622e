/*
 * Runs the vector functions on triples of whole length, such as (3, 0, 4) with 5 and (2, 3, 6)
 * with 7, so that results can be checked by hand.
 */
#include <gtest/gtest.h>

#include "base/vector.h"

namespace {

void Expect_Point(const Point3D &p, double x, double y, double z) {
  EXPECT_DOUBLE_EQ(p.x, x);
  EXPECT_DOUBLE_EQ(p.y, y);
  EXPECT_DOUBLE_EQ(p.z, z);
}

// Dividing by a length of zero would give NaN, which EXPECT_DOUBLE_EQ never accepts.
TEST(Vector3D, UnitLengthLeavesZeroVectorAlone) {
  Point3D p;
  Point3DInit(&p, 0, 0, 0);
  MakeUnit3D(&p);
  Expect_Point(p, 0, 0, 0);
  Point3DInit(&p, 3, 0, 4);
  MakeUnit3D(&p);
  Expect_Point(p, 0.6, 0, 0.8);
}

TEST(Vector3D, CrossProductFollowsRightHandRule) {
  Point3D x, y, c;
  Point3DInit(&x, 1, 0, 0);
  Point3DInit(&y, 0, 1, 0);
  Cross3D(&x, &y, &c);
  Expect_Point(c, 0, 0, 1);
  Cross3D(&y, &x, &c);
  Expect_Point(c, 0, 0, -1);
}

// The steps build on each other: b is doubled, halved, then reduced to zero.
TEST(Vector3D, Arithmetic) {
  Point3D a, b;
  Point3DInit(&a, 2, 3, 6);
  EXPECT_DOUBLE_EQ(Length3D(&a), 7);
  Point3DCopy(&b, &a);
  EXPECT_DOUBLE_EQ(Dot3D(&a, &b), 49);
  Add3D(&b, &a);
  Expect_Point(b, 4, 6, 12);
  Div3D(&b, 2);
  Expect_Point(b, 2, 3, 6);
  Sub3D(&b, &a);
  Expect_Point(b, 0, 0, 0);
  Mult3D(&a, 0);
  Expect_Point(a, 0, 0, 0);
}

}  // namespace
