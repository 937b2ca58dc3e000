#include "fit/point_sums.h"

#include "exact/ratio.h"
#include "fit/data_options.h"
#include "fit/decimal_field.h"

namespace polyreg {

PointSums::PointSums(int order, bool weighted, bool keepPoints)
    : sums_(weighted ? 0 : order), keepPoints_(keepPoints) {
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
