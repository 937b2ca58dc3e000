// The merge of exact sums: any split of the points, merged in any order and
// grouping, gives the very sums one accumulator gives over all of them.
#include "exact/moment_merge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "exact/least_squares.h"
#include "exact/weighted_moments.h"
#include "support/decimal_text.h"

namespace polyreg {
namespace {

using testing::DecimalOfText;

struct Row {
  std::string x, y, sigma;
};

// The sums of rows [first, last), weighted when the rows have sigmas.
IntegerMoments SumsOf(const std::vector<Row>& rows, std::size_t first, std::size_t last, int order,
                      bool weighted, std::size_t mostGroups = kMostSigmaGroups) {
  std::deque<std::string> store;
  if (weighted) {
    WeightedMomentAccumulator sums(order, mostGroups);
    for (std::size_t i = first; i < last; ++i) {
      sums.Add(DecimalOfText(rows[i].x, store), DecimalOfText(rows[i].y, store),
               DecimalOfText(rows[i].sigma, store));
    }
    return sums.Moments();
  }
  MomentAccumulator sums(order);
  for (std::size_t i = first; i < last; ++i) {
    sums.Add(DecimalOfText(rows[i].x, store), DecimalOfText(rows[i].y, store));
  }
  return sums.Moments();
}

// Decimals as files write them: a few digits or many, trailing zeros, an
// exponent now and then, zeros of every form, and values repeated.
std::string RandomDecimalOfText(std::mt19937_64& random, bool positive) {
  static const std::vector<std::string> kPool = {"0", "-0.00", "1.5", "1.50", "-2", "3e2", "7.25"};
  std::uniform_int_distribution<int> pick(0, 9);
  if (pick(random) < 3) {
    const std::string value = kPool[random() % kPool.size()];
    return positive ? (value.find_first_not_of("-0.") == std::string::npos ? "1" : value) : value;
  }
  std::string text = !positive && pick(random) < 5 ? "-" : "";
  text += std::to_string(random() % 1000);
  const int decimals = static_cast<int>(random() % 5);
  if (decimals > 0) {
    text += ".";
    for (int i = 0; i < decimals; ++i) {
      text += static_cast<char>('0' + random() % 10);
    }
  }
  if (pick(random) == 0) {
    text += std::string(22, '3');  // past one limb
  }
  if (pick(random) == 0) {
    text += "e" + std::to_string(static_cast<int>(random() % 7) - 3);
  }
  if (positive && text.find_first_not_of("0.") == std::string::npos) {
    text = "0.5";
  }
  return text;
}

std::vector<Row> RandomRows(std::mt19937_64& random, std::size_t count) {
  static const std::vector<std::string> kSigmas = {"0.5", "2", "0.03", "1e-3", "7"};
  std::vector<Row> rows;
  for (std::size_t i = 0; i < count; ++i) {
    rows.push_back({RandomDecimalOfText(random, false), RandomDecimalOfText(random, false),
                    random() % 3 == 0 ? RandomDecimalOfText(random, true)
                                      : kSigmas[random() % kSigmas.size()]});
  }
  return rows;
}

// The rows cut at random places into `parts` runs, some of them empty.
std::vector<std::size_t> RandomCuts(std::mt19937_64& random, std::size_t count, std::size_t parts) {
  std::vector<std::size_t> cuts{0, count};
  for (std::size_t i = 1; i < parts; ++i) {
    cuts.push_back(random() % (count + 1));
  }
  std::sort(cuts.begin(), cuts.end());
  return cuts;
}

// Merged one at a time in a random order, or as a random tree.
IntegerMoments MergedInRandomShape(std::mt19937_64& random, std::vector<IntegerMoments> parts) {
  std::shuffle(parts.begin(), parts.end(), random);
  while (parts.size() > 1) {
    const std::size_t i = random() % (parts.size() - 1);
    parts[i] = MergeMoments(parts[i], parts[i + 1]);
    parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(i) + 1);
  }
  return parts[0];
}

TEST(MomentMerge, AnySplitMergedAnyWayGivesTheSumsOfOnePass) {
  std::mt19937_64 random(20240611);
  for (int trial = 0; trial < 60; ++trial) {
    const bool weighted = trial % 2 == 1;
    const int order = static_cast<int>(random() % 5);
    const std::vector<Row> rows = RandomRows(random, 1 + random() % 40);
    // A few groups per fold, so that the weighted sums merge as they go.
    const std::size_t mostGroups = trial % 4 == 3 ? 2 : kMostSigmaGroups;
    const IntegerMoments whole = SumsOf(rows, 0, rows.size(), order, weighted, mostGroups);
    const std::vector<std::size_t> cuts = RandomCuts(random, rows.size(), 1 + random() % 6);
    std::vector<IntegerMoments> parts;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
      parts.push_back(SumsOf(rows, cuts[i], cuts[i + 1], order, weighted, mostGroups));
    }
    SCOPED_TRACE("trial " + std::to_string(trial));
    EXPECT_TRUE(PossibleSums(whole));
    EXPECT_TRUE(SameMoments(MergeMoments(parts), whole));
    EXPECT_TRUE(SameMoments(MergedInRandomShape(random, parts), whole));
  }
}

TEST(MomentMerge, DistinctXAreCountedOnceAcrossParts) {
  const std::vector<Row> rows = {{"1", "1", "1"},    {"2", "3", "1"},   {"1.0", "2", "1"},
                                 {"2.00", "4", "1"}, {"1", "1.5", "1"}, {"3", "6", "1"}};
  for (const bool weighted : {false, true}) {
    // Two parts over the same two x: still two distinct x, too few for a line
    // through them and a parabola.
    const IntegerMoments shared =
        MergeMoments(SumsOf(rows, 0, 2, 2, weighted), SumsOf(rows, 2, 5, 2, weighted));
    EXPECT_EQ(shared.distinctX, 2);
    EXPECT_EQ(shared.distinctValues, (std::vector<std::string>{"1e0", "2e0"}));
    EXPECT_FALSE(SolveLeastSquares(shared, 2));
    // A third x in a part of its own makes three: the parabola is determined.
    const IntegerMoments three = MergeMoments(shared, SumsOf(rows, 5, 6, 2, weighted));
    EXPECT_EQ(three.distinctX, 3);
    EXPECT_TRUE(three.distinctValues.empty());
    EXPECT_TRUE(SolveLeastSquares(three, 2));
  }
}

TEST(MomentMerge, TheMergeServesTheLeastOrderOfItsParts) {
  const std::vector<Row> rows = {{"0", "1", ""}, {"1", "2", ""}, {"2", "5", ""}, {"3", "10", ""}};
  const IntegerMoments merged =
      MergeMoments(SumsOf(rows, 0, 2, 5, false), SumsOf(rows, 2, 4, 2, false));
  EXPECT_TRUE(SameMoments(merged, SumsOf(rows, 0, 4, 2, false)));
  EXPECT_EQ(merged.order, 2);
  // A part without points is no part, whatever units it would start with.
  const IntegerMoments empty = EmptyMoments(7, false);
  EXPECT_TRUE(SameMoments(MergeMoments(empty, merged), merged));
  EXPECT_TRUE(SameMoments(MergeMoments(EmptyMoments(2, false), EmptyMoments(4, false)),
                          SumsOf(rows, 0, 0, 2, false)));
}

TEST(MomentMerge, SumsNoPointsHaveAreNotPossible) {
  const std::vector<Row> rows = {{"1", "2", ""}, {"2", "3", ""}, {"4", "1", ""}};
  const IntegerMoments sums = SumsOf(rows, 0, rows.size(), 2, false);
  ASSERT_TRUE(PossibleSums(sums));
  IntegerMoments cauchy = sums;  // sum x^2 below (sum x)^2 / n
  cauchy.xPowerSums[2] = 10;
  IntegerMoments residual = sums;  // sum y^2 below what the parabola leaves
  residual.ySquareSum -= 1;
  IntegerMoments range = sums;  // sum x beyond n times the greatest x
  range.xGreatest = 2;
  for (const IntegerMoments& m : {cauchy, residual, range}) {
    EXPECT_FALSE(PossibleSums(m));
  }
}

TEST(MomentMerge, TheXRangeIsExactInTheMergedUnit) {
  const std::vector<Row> rows = {{"-2.5", "1", ""}, {"7", "1", ""}, {"0.125", "1", ""}};
  const IntegerMoments merged =
      MergeMoments(SumsOf(rows, 0, 2, 1, false), SumsOf(rows, 2, 3, 1, false));
  const mpq_class unit(merged.xScale.num, merged.xScale.den);
  EXPECT_EQ(merged.xLeast * unit, mpq_class(-5, 2));
  EXPECT_EQ(merged.xGreatest * unit, mpq_class(7));
}

}  // namespace
}  // namespace polyreg
