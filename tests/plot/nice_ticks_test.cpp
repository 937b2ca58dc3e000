#include "plot/nice_ticks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace polyreg {
namespace {

struct TickCase {
  double low, high;
  // An upper bound, not a target: 0 to 10 gets six ticks at a limit of 6 but only three at 5,
  // since a step of 2 would need six.
  int maxTicks;
  std::vector<double> values;
  std::vector<std::string> labels;
  // Exponent taken out of the labels but not the values: 2e6 is labelled "2" with power 6.
  int power;
};

TEST(NiceTicks, Ranges) {
  const std::string m = "\u2212";
  const TickCase cases[] = {
      {0, 10, 6, {0, 2, 4, 6, 8, 10}, {"0", "2", "4", "6", "8", "10"}, 0},
      {0, 10, 5, {0, 5, 10}, {"0", "5", "10"}, 0},
      {-1, 21.05, 8, {0, 5, 10, 15, 20}, {"0", "5", "10", "15", "20"}, 0},
      {0.1,
       0.7,
       7,
       {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7},
       {"0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7"},
       0},
      {-0.27, 0.27, 4, {-0.2, 0, 0.2}, {m + "0.2", "0.0", "0.2"}, 0},
      {-3.5,
       -1.2,
       6,
       {-3.5, -3, -2.5, -2, -1.5},
       {m + "3.5", m + "3.0", m + "2.5", m + "2.0", m + "1.5"},
       0},
      {4.5, 5.5, 6, {4.6, 4.8, 5.0, 5.2, 5.4}, {"4.6", "4.8", "5.0", "5.2", "5.4"}, 0},
      {999,
       1021.05,
       9,
       {1000, 1005, 1010, 1015, 1020},
       {"1000", "1005", "1010", "1015", "1020"},
       0},
      {0, 4.2e6, 6, {0, 1e6, 2e6, 3e6, 4e6}, {"0", "1", "2", "3", "4"}, 6},
      {-3e-7, 5e-7, 5, {-2e-7, 0, 2e-7, 4e-7}, {m + "2", "0", "2", "4"}, -7},
      {1e6, 1e6 + 1, 3, {1e6, 1e6 + 0.5, 1e6 + 1}, {"1000000.0", "1000000.5", "1000001.0"}, 0},
      {1e5,
       1e5 + 20,
       5,
       {1e5, 1e5 + 5, 1e5 + 10, 1e5 + 15, 1e5 + 20},
       {"100000", "100005", "100010", "100015", "100020"},
       0},
      {-2.1e5, 2.1e5, 5, {-2e5, -1e5, 0, 1e5, 2e5}, {m + "2", m + "1", "0", "1", "2"}, 5},
      {0.00099, 0.00121, 3, {0.001, 0.0011, 0.0012}, {"0.0010", "0.0011", "0.0012"}, 0},
      {0.00049, 0.00061, 3, {0.0005, 0.00055, 0.0006}, {"5.0", "5.5", "6.0"}, -4},
      {-1e300, 1e300, 3, {-1e300, 0, 1e300}, {m + "1", "0", "1"}, 300},
      // The ends of the doubles: a span beyond them, and one of subnormals,
      // in doubles alone (no wider type on any processor).
      {-1.7e308, 1.7e308, 5, {-1e308, 0, 1e308}, {m + "1", "0", "1"}, 308},
      {1e308, 1.5e308, 4, {1e308, 1.2e308, 1.4e308}, {"1.0", "1.2", "1.4"}, 308},
      {0, 1e-320, 3, {0, 5e-321, 1e-320}, {"0", "5", "10"}, -321},
  };
  for (const TickCase& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "[" << c.low << ", " << c.high << "] at most " << c.maxTicks);
    const TickScale scale = NiceTicks(c.low, c.high, c.maxTicks);
    EXPECT_EQ(TickValues(scale), c.values);
    const TickLabels labels = LabelTicks(scale);
    EXPECT_EQ(labels.texts, c.labels);
    EXPECT_EQ(labels.power, c.power);
  }
}

TEST(NiceTicks, PowerOfTenText) {
  EXPECT_EQ(PowerOfTenText(6), "\u00d710\u2076");
  // Superscript 1 and 2 lie outside the block of the other superscript digits, so no single offset
  // yields them all.
  EXPECT_EQ(PowerOfTenText(-12), "\u00d710\u207b\u00b9\u00b2");
}

}  // namespace
}  // namespace polyreg
