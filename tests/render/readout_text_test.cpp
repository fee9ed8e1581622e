// How the readout writes a point: every axis as label=value, integers as
// integers, binned axes as their bins' values, reals with up to 6
// significant digits.
#include <gtest/gtest.h>

#include <cstdio>

#include "render/readout.h"
#include "support/hqm_fixtures.h"

namespace {

TEST(ReadoutText, EveryAxisAsLabelAndValue) {
  FILE *f = fmemopen(const_cast<char *>(EXAMPLE_HQM), sizeof EXAMPLE_HQM - 1, "r");
  ASSERT_NE(f, nullptr);
  EVD dataset;
  HQMInit(&dataset);
  ASSERT_EQ(HQMRead(f, &dataset), 1);
  std::fclose(f);
  // Integer x, Real y, and theta in bins of 0.5 from 0: bin 7 is 3.5.
  EXPECT_EQ(Point_Text(&dataset, 0), "x=10 y=0.25 theta=0");
  EXPECT_EQ(Point_Text(&dataset, 1), "x=20 y=0.75 theta=3.5");
  EXPECT_EQ(Point_Text(&dataset, 2), "") << "no such point";
  HQMFree(&dataset);
}

TEST(ReadoutText, RealsWithUpToSixSignificantDigits) {
  const struct {
    double value;
    const char *text;
  } cases[] = {{3.14159265, "3.14159"},    {2.5, "2.5"},   {-0.000123456789, "-0.000123457"},
               {1234567.0, "1.23457e+06"}, {100.0, "100"}, {double(0.1f), "0.1"}};
  for (const auto &c : cases) EXPECT_EQ(Real_Text(c.value), c.text) << c.value;
}

}  // namespace
