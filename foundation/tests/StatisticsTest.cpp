/*
 * Feeds small hand-checked series to the running statistics and the two grouping summers.
 * TDeviation is tested on sum, mean, spread and maximum, also when empty. The summers collect
 * amounts under a number or a text key: AddValue returns the zero-based index of the group it
 * used, and GroupSum or NextGroup reads the totals back by that index.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/lib/Statistics.h"

TEST(Statistics, DeviationOfASeries) {
  TDeviation d;
  for (double v : {2, 4, 4, 4, 5, 5, 7, 9}) d.AddValue(v);
  EXPECT_DOUBLE_EQ(d.Sum(), 40);
  EXPECT_DOUBLE_EQ(d.Mean(), 5);
  EXPECT_DOUBLE_EQ(d.StdDev(), 2);  // population form: sqrt(32 / 8)
  EXPECT_DOUBLE_EQ(d.MaxValue(), 9);
  // The ninth value returns 8, its zero-based index, not the new count.
  EXPECT_EQ(d.AddValue(1), 8);
}

TEST(Statistics, DeviationEdges) {
  TDeviation empty;
  EXPECT_EQ(empty.Sum(), 0);
  EXPECT_EQ(empty.Mean(), 0);
  EXPECT_EQ(empty.StdDev(), 0);
  EXPECT_EQ(empty.MaxValue(), 0);

  TDeviation low;
  low.AddValue(-3e9);
  low.AddValue(-5e9);
  EXPECT_EQ(low.MaxValue(), -2147483647.0);  // the search starts there

  TDeviation one;
  one.AddValue(-4);
  EXPECT_EQ(one.MaxValue(), -4);
  EXPECT_EQ(one.StdDev(), 0);
}

TEST(Statistics, RealGroupsJoinKeysWithinTolerance) {
  TSummerRealGroups g;
  EXPECT_EQ(g.AddValue(1.0005, 10), 0);
  EXPECT_EQ(g.AddValue(1.0, 5), 0);  // within 0.001: the same group
  EXPECT_EQ(g.AddValue(2.001, 1), 1);
  EXPECT_EQ(g.AddValue(2.0, 1), 1);  // exactly 0.001 apart
  // Measured from the group's first key 2.001 this is 0.0011 away, so a new group starts.
  EXPECT_EQ(g.AddValue(2.0021, 1), 2);
  EXPECT_EQ(g.GroupCount(), 3);
  EXPECT_DOUBLE_EQ(g.GroupKey(0), 1.0005);  // the first key seen
  EXPECT_DOUBLE_EQ(g.GroupSum(0), 15);
  EXPECT_DOUBLE_EQ(g.GroupSum(1), 2);
  EXPECT_EQ(g.GroupSum(3), 0);
  EXPECT_EQ(g.GroupKey(-1), 0);
  // A start value no search would return, so the 0 below must come from FindKey.
  int index = -5;
  EXPECT_TRUE(g.FindKey(1.0009, index));
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(g.FindKey(7, index));
}

TEST(Statistics, RealGroupsWalkInKeyOrder) {
  TSummerRealGroups g;
  g.AddValue(3, 30);
  g.AddValue(1, 10);
  g.AddValue(2, 20);
  std::vector<double> keys, sums;
  // NextKey looks for the next key above this one, so the start has to lie below the smallest key,
  // here 1.
  double key = -1;
  int index = -1;
  while (g.NextKey(key, index)) {
    keys.push_back(key);
    sums.push_back(g.GroupSum(index));
  }
  EXPECT_EQ(keys, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(sums, (std::vector<double>{10, 20, 30}));
  EXPECT_EQ(key, 3);  // unchanged by the final false
}

TEST(Statistics, StringGroupsKeepCase) {
  TSummerStrGroups g;
  EXPECT_EQ(g.AddValue("A", 1), 0);
  EXPECT_EQ(g.AddValue("a", 2), 1);
  EXPECT_EQ(g.AddValue("A", 3), 0);
  EXPECT_EQ(g.AddValue("", 4), 2);
  EXPECT_EQ(g.GroupCount(), 3);
  int index = -1;
  EXPECT_TRUE(g.FindKey("a", index));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(g.FindKey("b", index));

  std::vector<std::string> keys;
  std::vector<double> sums;
  std::string key;
  double sum;
  // The loop has no step of its own: NextGroup moves i on after each group and leaves it alone
  // when it returns false.
  for (int i = 0; g.NextGroup(i, key, sum);) {
    keys.push_back(key);
    sums.push_back(sum);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"A", "a", ""}));
  EXPECT_EQ(sums, (std::vector<double>{4, 2, 4}));
  int outside = 3;
  key = "x";
  EXPECT_FALSE(g.NextGroup(outside, key, sum));
  EXPECT_EQ(key, "");
  EXPECT_EQ(outside, 3);
}
