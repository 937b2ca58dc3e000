#include "fit/point_sums.h"

#include "exact/ratio.h"
#include "exact/work_bounds.h"
#include "fit/data_options.h"
#include "fit/decimal_field.h"

namespace polyreg {

PointSums::PointSums(int order, bool weighted, bool keepPoints)
    : order_(order), sums_(weighted ? 0 : order), keepPoints_(keepPoints) {
  if (weighted) {
    weighted_.emplace(order);
  }
}

void PointSums::Add(const RowPoint& point) {
  if (weighted_) {
    weighted_->Add(point.x, point.y, point.sigma);
  } else {
    sums_.Add(point.x, point.y);
  }
  if (keepPoints_) {
    ScannedPoint scanned;
    scanned.x = point.x;
    scanned.xDivisor = xDivisor_;
    points_.push_back({PointX(scanned), NearestDouble(point.y)});
    if (weighted_) {
      const double s = NearestDouble(point.sigma);
      weights_.push_back(1 / (s * s));
    }
  }
}

std::optional<std::string> PointSums::Overwork() const {
  if (weighted_ && weighted_->WeightBits() > kMostWeightBits) {
    return "the 1/sigma^2 of the sigma so far have no common unit of fewer than " +
           std::to_string(weighted_->WeightBits() * 30103 / 100000) +
           " digits: exact weights that long are more than polyreg fit computes (at most " +
           std::to_string(kMostWeightBits * 30103 / 100000) +
           "); give sigma with fewer significant digits";
  }
  if (!(weighted_ ? weighted_->Overworked() : sums_.Overworked())) {
    return std::nullopt;
  }
  const std::size_t limbs = weighted_ ? weighted_->XLimbs() : sums_.XLimbs();
  const int light = HighestLightOrder(order_, limbs);
  return "x spreads over some " + std::to_string(limbs * 64 * 30103 / 100000) +
         " decimal digits, from its finest digit to its largest magnitude: the exact sums of "
         "order " +
         std::to_string(order_) +
         " of so many points so spread take more work than polyreg fit does" +
         (light >= 0 ? "; order " + std::to_string(light) + " or lower takes any number of them"
                     : "") +
         ", and x over fewer decades any order";
}

void PointSums::Finish(DataSet& data) {
  if (weighted_) {
    data.moments = weighted_->Moments();
    data.newObservationVariance = weighted_->MeanSigmaSquare();
  } else {
    data.moments = sums_.Moments();
  }
  if (xDivisor_ != 1) {
    data.moments.xScale.den *= static_cast<long>(xDivisor_);
  }
  data.points = std::move(points_);
  data.weights = std::move(weights_);
}

}  // namespace polyreg
