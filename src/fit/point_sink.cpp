#include "fit/point_sink.h"

#include "exact/ratio.h"
#include "fit/decimal_field.h"

namespace polyreg {

PointSink::PointSink(int order, bool weighted, bool keepPoints)
    : sums_(weighted ? 0 : order), keepPoints_(keepPoints) {
  if (weighted) {
    weighted_.emplace(order);
  }
}

double PointSink::X(const DecimalNumber& x) const {
  if (xDivisor_ == 1) {
    return NearestDouble(x);
  }
  const mpq_class exact = ExactValue(x) / mpz_class(static_cast<long>(xDivisor_));
  return RoundToDouble(Ratio{exact.get_num(), exact.get_den()});
}

void PointSink::Add(const RowPoint& point) {
  if (weighted_) {
    weighted_->Add(point.x, point.y, point.sigma);
  } else {
    sums_.Add(point.x, point.y);
  }
  if (keepPoints_) {
    points_.push_back({X(point.x), NearestDouble(point.y)});
    if (weighted_) {
      const double s = NearestDouble(point.sigma);
      weights_.push_back(1 / (s * s));
    }
  }
}

void PointSink::Finish(DataSet& data) {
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
