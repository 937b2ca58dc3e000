// Weighted fits, w = 1/sigma^2: the exact sums of the weighted accumulator
// against the exact rational fit of tests/exact/exact_reference.h, whether
// the sigmas are few or so many that their groups are merged as they come,
// and the data reader's sigma column.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exact/exact_reference.h"  // tests/exact/
#include "exact/least_squares.h"
#include "exact/orthogonal_basis.h"
#include "exact/weighted_moments.h"
#include "fit/analysis_options.h"
#include "fit/data_reader.h"
#include "fit/decimal_field.h"

namespace polyreg {
namespace {

// Data rows are kept as decimal text and scanned to exact decimals, so that a sigma such as 0.1 is
// not first rounded to a binary double. The same rows then go two ways: through the weighted
// accumulator and the solvers under test, and as rational points with weight 1/sigma^2 into a
// reference fit. The results must be equal, with no tolerance. The last test enters through the
// data reader instead and also covers its refusals.
struct Row {
  std::string x, y, sigma;
};

DecimalNumber Scan(const std::string& text) {
  DecimalNumber number;
  EXPECT_EQ(ScanDecimal(text, '.', number), FieldScan::Number) << text;
  return number;
}

void ExpectExactFit(const std::vector<Row>& rows, int order,
                    std::size_t mostGroups = kMostSigmaGroups) {
  // The group limit is a parameter so that a test can force merging with few rows. Merging must
  // not change any result.
  WeightedMomentAccumulator sums(order, mostGroups);
  std::vector<ExactPoint> exact;
  for (const Row& row : rows) {
    const DecimalNumber x = Scan(row.x);
    const DecimalNumber y = Scan(row.y);
    const DecimalNumber sigma = Scan(row.sigma);
    sums.Add(x, y, sigma);
    const mpq_class s = ExactValue(sigma);
    // A sigma of 0.1 gives the weight 100. Sigma must not be 0 here, as the division is done in
    // rationals.
    exact.push_back({ExactValue(x), ExactValue(y), 1 / (s * s)});
  }
  const IntegerMoments moments = sums.Moments();
  EXPECT_EQ(moments.count, static_cast<long long>(rows.size()));
  const auto solution = SolveLeastSquares(moments, order);
  const auto basis = OrthogonalBasisOf(moments, order);
  ASSERT_TRUE(solution && basis);
  const RationalFit reference = RationalFitOf(exact, order);
  for (int k = 0; k <= order; ++k) {
    mpq_class c(solution->coefficients[k].num, solution->coefficients[k].den);
    // Equality of GMP rationals compares numerators and denominators, so an unreduced 2/4 would
    // not equal 1/2.
    c.canonicalize();
    EXPECT_EQ(c, reference.coefficients[k]) << k;
  }
  EXPECT_EQ(ResidualSumOfSquares(*basis, order), reference.rss);
  mpq_class mean = 0;
  for (const ExactPoint& p : exact) {
    // The inverse of the weight is sigma^2 again, so this sums the variances without keeping the
    // sigmas.
    mean += 1 / p.w;
  }
  EXPECT_EQ(sums.MeanSigmaSquare(), mean / static_cast<long>(exact.size()));
}

TEST(WeightedMoments, AFewSigmasGiveTheExactWeightedFit) {
  // The sigma 0.1 occurs three times, once spelled 1e-1, so the six rows hold four distinct
  // values.
  ExpectExactFit({{"0", "1.02", "0.1"},
                  {"1", "2.9", "0.2"},
                  {"2.5", "7.1", "0.05"},
                  {"3", "9.4", "0.1"},
                  {"4", "16.2", "1e-1"},
                  {"-1.5", "2.5", "0.3"}},
                 2);
}

TEST(WeightedMoments, ManySigmasMergedAsTheyComeGiveTheExactWeightedFit) {
  std::vector<Row> rows;
  for (int i = 0; i < 600; ++i) {
    // Each sigma from 0.001 to 0.300 is used twice, 300 rows apart, so it returns long after the
    // limit of 16 groups was passed. Row 1 reads x = 1.1, y = 9.19, sigma = 0.002.
    rows.push_back({std::to_string(i % 37) + "." + std::to_string(i % 10),
                    std::to_string((i * 7919) % 1000) + "e-2",
                    std::to_string(1 + i % 300) + "e-3"});  // 300 distinct sigmas
  }
  ExpectExactFit(rows, 3, 16);  // merged every 16 groups
}

TEST(WeightedMoments, TheReaderTakesSigmaByColumnAndRefusesSigmasThatAreNotAboveZero) {
  DataOptions options;
  options.order = 1;
  options.sigma = Column{1, "u"};
  options.keepPoints = true;
  const DataSet data = ReadDataText("x,y,u\n0,1,0.5\n1,3,0.25\n2,4,1\n", "t.csv", options);
  ASSERT_EQ(data.error, "");
  // The weights are 1/0.5^2 = 4, 1/0.25^2 = 16 and 1, in the order of the rows. The sigmas are
  // powers of two, so comparing doubles for equality is exact.
  ASSERT_EQ(data.weights, (std::vector<double>{4, 16, 1}));
  EXPECT_EQ(data.newObservationVariance, mpq_class(7, 16));  // (1/4 + 1/16 + 1) / 3
  const auto solution = SolveLeastSquares(data.moments, 1);
  ASSERT_TRUE(solution);
  // The weighted sums give a slope of (21 * 56 - 18 * 56) / (21 * 20 - 18^2) = 168 / 96 = 7/4.
  // Without weights it would be 3/2, so ignored sigmas would show.
  const RationalFit reference = RationalFitOf({{0, 1, 4}, {1, 3, 16}, {2, 4, 1}}, 1);
  mpq_class slope(solution->coefficients[1].num, solution->coefficients[1].den);
  slope.canonicalize();
  EXPECT_EQ(slope, reference.coefficients[1]);

  // A negative sigma needs its own refusal, because squaring would turn -0.5 into the ordinary
  // weight 4. Zero would have no finite weight.
  for (const auto& [text, error] : std::vector<std::pair<std::string, std::string>>{
           {"x,y,u\n0,1,0\n", "t.csv:2: sigma (column 3) must be above 0, not '0'"},
           {"x,y,u\n0,1,-0.5\n", "t.csv:2: sigma (column 3) must be above 0, not '-0.5'"},
           {"x,y,u\n0,1\n", "t.csv:2: no column 3: the line has 2 fields separated by commas"},
           {"x,y,u\n0,1,a\n", "t.csv:2: sigma (column 3) is not a number: 'a'"},
       }) {
    EXPECT_EQ(ReadDataText(text, "t.csv", options).error, error);
  }
}

}  // namespace
}  // namespace polyreg
