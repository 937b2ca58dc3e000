// The exact sums a polynomial least-squares fit needs, accumulated point by
// point in integers, with no rounding and no rational arithmetic per point.
//
// What it offers:
// - IntegerMoments: sum X^k (k = 0 .. 2 order), sum Y X^k (k = 0 .. order),
//   sum Y and sum Y^2 of integers X, Y with x = X * xScale, y = Y * yScale
//   (and a weight w = W * weightScale; today every W is 1). Any fit of order
//   up to `order` can be solved from them (exact/least_squares.h).
// - MomentAccumulator: takes points as the decimals they are written in
//   (DecimalNumber: digits and a power of ten) and keeps the sums exact as it
//   goes, in integers of GMP's limbs (carry-save sums; 64 bits, 32 in wasm32
//   and other 32-bit builds) scaled by the finest
//   power of ten seen so far. Memory does not grow with the number of points;
//   a point of order 10 costs some 250 ns.
//
// Weights: a weighted fit multiplies each term of every sum by its point's
// integer weight W (the unweighted sums are those with W = 1), and sets
// weightScale; least_squares.h already carries weightScale through.
//
// The sums of separate parts of the points merge into the sums of all of
// them, exactly (exact/moment_merge.h): IntegerMoments keeps what a merge
// needs beside the sums (the distinct x while they are few, the x range).
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "exact/ratio.h"

namespace polyreg {

struct IntegerMoments {
  int order = 0;                       // the sums reach the fits up to this order
  std::vector<mpz_class> xPowerSums;   // sum W X^k, k = 0 .. 2 order
  std::vector<mpz_class> xyPowerSums;  // sum W Y X^k, k = 0 .. order
  mpz_class ySum;                      // sum W Y
  mpz_class ySquareSum;                // sum W Y^2
  Ratio xScale = {1, 1};               // x = X * xScale
  Ratio yScale = {1, 1};               // y = Y * yScale
  Ratio weightScale = {1, 1};          // w = W * weightScale
  long long count = 0;                 // points
  int distinctX = 0;                   // distinct x, counted up to order + 1
  // The distinct x as DecimalKey writes them, in byte order, while there are
  // fewer than order + 1 of them; none once there are that many (a merge
  // then needs no more to know the parts carry every fit of the order).
  std::vector<std::string> distinctValues;
  mpz_class xLeast;              // the least x, in units of xScale (0 without points)
  mpz_class xGreatest;           // the greatest x
  bool weighted = false;         // w = 1/sigma^2 of each point's own sigma
  mpq_class sigmaSquareSum = 0;  // sum sigma^2 of a weighted fit's points
};

// A number as written in decimal: (negative ? -1 : 1) * D * 10^exponent, D the
// integer whose digits are those of `integer` followed by those of `fraction`
// ("-12.5e3": "12", "5", exponent 2). Views of the text as written, so that
// reading a number copies nothing; '0'..'9' only, at least one digit in all.
struct DecimalNumber {
  bool negative = false;
  std::string_view integer;
  std::string_view fraction;
  int exponent = 0;
};

// The digits of D, leading zeros left out ("" for 0).
std::string SignificantDigits(const DecimalNumber& number);

// A decimal as a key: the same for every way of writing one value ("0",
// "-125e2" for -12.5e3 and -12500).
std::string DecimalKey(const DecimalNumber& number);
// A rational as a key: DecimalKey's for a decimal (a double is one), "p/q"
// for any other.
std::string RationalKey(const mpq_class& value);

// The unit of an accumulator's integers: x = X 10^-s of decimals read as
// written, or x = X 2^-s of doubles taken as their binary values.
enum class MomentUnit { Decimal, Binary };

class MomentAccumulator {
 public:
  // The sums for fits of order 0 .. order (0 to 20 or so: the sums are of
  // powers up to x^(2 order)).
  explicit MomentAccumulator(int order, MomentUnit unit = MomentUnit::Decimal);

  // A point of decimals, to a decimal accumulator.
  void Add(const DecimalNumber& x, const DecimalNumber& y);
  // A point of finite doubles, each its exact binary value, to a binary one.
  void Add(double x, double y);

  long long Count() const {
    return count_;
  }

  // The sums of the points so far.
  IntegerMoments Moments() const;

  // The work of the points costlier than kLightPointWork each, so far
  // (exact/work_bounds.h), and whether it is beyond kMostHeavyWork.
  double HeavyWork() const {
    return heavyWork_;
  }
  bool Overworked() const;
  // The limbs of the largest |X| at the finest unit so far.
  std::size_t XLimbs() const;
  int Order() const {
    return order_;
  }

 private:
  // A sum of signed terms, as the sums of its positive and of its negative
  // terms' magnitudes, each in carry-save form: the value is the sum of
  // entry i times 2^(L i) for limbs of L bits, and an entry of 2 L bits takes
  // the limbs added to it without a carry to the next one (2^(L - 2) points
  // and more before it could overflow; Normalise carries long before that).
  __extension__ using Wide =
      std::conditional_t<GMP_LIMB_BITS == 64, unsigned __int128, std::uint64_t>;
  using WideLimbs = std::vector<Wide>;
  struct Sum {
    WideLimbs positive;
    WideLimbs negative;
  };
  using Limbs = std::vector<mp_limb_t>;

  mpz_class PowerOfBase(unsigned long exponent) const;
  void Rescale(Sum& sum, unsigned long power) const;
  // The point of x_ and yInt_ (empty for 0) added to every sum.
  void AddIntegers(bool xNegative, bool yNegative);
  void AddPowersFrom(std::size_t k, std::size_t pn, bool xNegative, bool yNegative);
  // The points of one-limb x and y (the common ones), gathered apart.
  void GatherOneLimbPoint(bool xNegative, bool yNegative);
  Sum& Target(std::size_t t);
  void LayOutGathered();
  void FoldGathered();
  void NormaliseAll();
  void RaiseXScale(int scale);
  void RaiseYScale(int scale);
  // The integer of `number` at the power of ten 10^-scale (scale >= -exponent).
  void ToInteger(const DecimalNumber& number, int scale, Limbs& out);
  void CountDistinct(const DecimalNumber& x);
  // A signed integer of limbs: the least and the greatest X so far.
  struct Signed {
    bool negative = false;
    Limbs magnitude;  // no high zero limbs; empty for 0
  };
  void TakeRange(bool negative, const Limbs& magnitude);

  int order_;
  MomentUnit unit_;
  long long count_ = 0;
  double heavyWork_ = 0;
  // PointWork of the last point's limbs of x and y.
  std::size_t workXLimbs_ = SIZE_MAX;
  std::size_t workYLimbs_ = SIZE_MAX;
  double pointWork_ = 0;
  int xScale_ = 0;  // x = X * 10^-xScale_ (2^-xScale_ binary)
  int yScale_ = 0;
  std::vector<Sum> xPowers_;   // 2 order + 1
  std::vector<Sum> xyPowers_;  // order + 1
  Sum y_;
  Sum ySquare_;
  // The carry-save entries of the points of one-limb x and y, every sum's
  // of either sign at a place of its own in one array: added to the Sums
  // (FoldGathered) before they are carried, rescaled or read.
  struct Gathered {
    std::vector<Wide> entries;
    std::vector<std::size_t> at;      // 2 t + (negative ? 1 : 0): where target t's entries start
    std::vector<std::size_t> length;  // the same: the length its vector takes at the fold
  };
  Gathered gathered_;
  std::vector<std::string> distinct_;    // the first distinct x, normalised
  std::vector<double> distinctDoubles_;  // of a binary accumulator
  Signed least_;
  Signed greatest_;
  // Scratch space, kept between points.
  Limbs x_;
  Limbs yInt_;
  Limbs power_;
  Limbs next_;
  Limbs product_;
  std::string digitValues_;
};

}  // namespace polyreg
