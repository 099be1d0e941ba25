/*
 * Checks that the same seed gives the same sequence, that Random(n) stays within 0..n-1 with
 * near-even counts, that RandomReal stays in [0, 1), and that a range of zero, a negative range or
 * a range of one gives 0.
 */
#include "platform/random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Random, SameSeedSameSequenceAndRangesHold) {
  platform::RandSeed(42);
  std::vector<int> first;
  for (int i = 0; i < 100; ++i) first.push_back(platform::Random(1000));
  platform::RandSeed(42);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(platform::Random(1000), first[i]);

  int counts[7] = {};
  for (int i = 0; i < 70000; ++i) {
    const int v = platform::Random(7);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 7);
    ++counts[v];
  }
  // 70000 draws over 7 values expect 10000 each. The standard deviation is about 93, so a
  // tolerance of 500 is over five of them.
  for (int c : counts) EXPECT_NEAR(c, 10000, 500);  // uniform, not stuck
  for (int i = 0; i < 1000; ++i) {
    const double r = platform::RandomReal();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
  }
  EXPECT_EQ(platform::Random(0), 0);
  EXPECT_EQ(platform::Random(-5), 0);
  EXPECT_EQ(platform::Random(1), 0);
}

}  // namespace
