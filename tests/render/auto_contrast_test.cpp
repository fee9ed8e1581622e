// Automatic limits against the sorted values: exact at the ranks that leave
// out the lowest and highest 0.1 %, whatever the values are like.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "render/auto_contrast.h"

namespace {

// As a limit hint, NaN stands for no range given; among the values it is something to be skipped.
const double NaN = std::numeric_limits<double>::quiet_NaN();
const double INF = std::numeric_limits<double>::infinity();

// The limits by sorting the finite values.
bool Sorted_Limits(std::vector<double> values, double *low, double *high) {
  // NaN has to go before the sort, since it breaks the ordering std::sort relies on.
  values.erase(
      std::remove_if(values.begin(), values.end(), [](double v) { return !std::isfinite(v); }),
      values.end());
  if (values.empty()) return false;
  std::sort(values.begin(), values.end());
  // Integer division: 999 values cut nothing, 1000 cut one at each end, 2001 cut two.
  const size_t k = values.size() / 1000;
  *low = values[k];
  *high = values[values.size() - 1 - k];
  return true;
}

// The fixed seed repeats the same values on each run, so a failing case can be reproduced.
std::vector<double> Random(size_t n, unsigned seed, double spread) {
  std::mt19937_64 random(seed);
  std::normal_distribution<double> normal(0.0, spread);
  std::vector<double> v(n);
  for (double &x : v) x = normal(random);
  return v;
}

struct Case {
  std::string what;
  std::vector<double> values;
  double hint_low, hint_high;
};

std::vector<Case> Cases() {
  std::vector<Case> cases = {
      {"one value", {4.5}, NaN, NaN},
      {"all equal", std::vector<double>(5000, 2.0), NaN, NaN},
      {"all equal, with a range given", std::vector<double>(5000, 2.0), 0, 10},
      {"fewer than 1000: the extremes", {3, -1, 8, 2, 8, -1}, NaN, NaN},
      {"NaN and infinities do not count", {NaN, 1, INF, 5, -INF, 3, NaN}, NaN, NaN},
      {"values beyond the range given", {-50, 1, 2, 3, 400}, 0, 10},
  };
  std::vector<double> ties;  // many equal values around both cut points
  // With 3000 values the cut rank is 3. Ten zeros and nine nines surround the cut points, so the
  // limits are 0 and 9.
  for (int k = 0; k < 3000; k++) ties.push_back(k < 10 ? 0.0 : k > 2990 ? 9.0 : (k % 7) * 1.0);
  cases.push_back({"ties at the cut points", ties, NaN, NaN});
  // Sizes on both sides of a change in the cut rank. 7919 is prime and divides none of them, so
  // each v holds 0 to n - 1 once, out of order.
  for (size_t n : {999u, 1000u, 1999u, 2000u, 2001u}) {
    std::vector<double> v(n);
    for (size_t k = 0; k < n; k++) v[k] = double((k * 7919) % n);
    cases.push_back({"a permutation of " + std::to_string(n), v, NaN, NaN});
  }
  cases.push_back({"normal, a million", Random(1000000, 1, 3.0), NaN, NaN});
  cases.push_back({"normal, with a range", Random(300000, 2, 1.0), -10, 10});
  // Millions: the bins of the cut points are guessed from a sample first.
  cases.push_back({"normal, 1.5 million", Random(1500000, 5, 2.0), -10, 10});
  std::vector<double> misleading(1500000);
  // The cut rank is 1500, and the true limits, 0.001 and 0.998, lie far from the 0.5 a sample
  // would suggest.
  for (size_t k = 0; k < misleading.size(); k++)  // every value a sample takes is 0.5
    misleading[k] = k % 22 == 0 ? 0.5 : double(k % 1000) / 1000;
  cases.push_back({"a sample that guesses wrong", misleading, 0, 1});
  std::vector<double> outliers = Random(200000, 3, 1e-6);
  // Equal bins over a range of 2e300 would put all the other values, about 1e-6 in size, into one
  // bin. The cut rank is 200, so the outliers themselves are left out.
  outliers[17] = 1e300;
  outliers[99] = -1e300;
  cases.push_back({"two far outliers crowd one bin", outliers, NaN, NaN});
  std::vector<double> with_nan = Random(100000, 4, 1.0);
  // The rank must come from the 66666 finite values, which gives 66, and not from the full 100000,
  // which would give 100.
  for (size_t k = 0; k < with_nan.size(); k += 3) with_nan[k] = NaN;
  cases.push_back({"a third NaN", with_nan, NaN, NaN});
  return cases;
}

TEST(AutoContrastTest, LimitsAreTheSortedValuesAtTheCutRanks) {
  for (const Case &c : Cases()) {
    // The limits are compared exactly, as they must be actual values from the data and not bin
    // edges.
    double low = -7, high = -7, want_low, want_high;
    ASSERT_TRUE(Sorted_Limits(c.values, &want_low, &want_high)) << c.what;
    ASSERT_TRUE(Auto_Contrast_Limits(c.values.data(), c.values.size(), 1, c.hint_low, c.hint_high,
                                     &low, &high))
        << c.what;
    EXPECT_EQ(low, want_low) << c.what;
    EXPECT_EQ(high, want_high) << c.what;
  }
}

// The z of (x, y, z) triples, as the renderer passes them.
TEST(AutoContrastTest, EveryStrideTakesItsOwnValues) {
  std::vector<double> triples;
  for (int k = 0; k < 3000; k++) {
    triples.push_back(1e9);  // never a z
    triples.push_back(-1e9);
    triples.push_back(k);
  }
  double low, high;
  // The count is of values, not of doubles in the array. Rank 3 of 0 to 2999 gives 3 and 2999 - 3
  // = 2996.
  ASSERT_TRUE(Auto_Contrast_Limits(triples.data() + 2, 3000, 3, NaN, NaN, &low, &high));
  EXPECT_EQ(low, 3);
  EXPECT_EQ(high, 2996);
}

TEST(AutoContrastTest, NothingFiniteLeavesTheLimits) {
  const std::vector<double> none = {NaN, INF, -INF};
  // The outputs must survive all three failing calls, with a range given or not, and with no array
  // at all.
  double low = 1, high = 2;
  EXPECT_FALSE(Auto_Contrast_Limits(none.data(), none.size(), 1, NaN, NaN, &low, &high));
  EXPECT_FALSE(Auto_Contrast_Limits(none.data(), none.size(), 1, 0, 1, &low, &high));
  EXPECT_FALSE(Auto_Contrast_Limits(nullptr, 0, 1, 0, 1, &low, &high));
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 2);
}

}  // namespace
