#include "fit/point_batch.h"

namespace polyreg {

PointBatch::HeldNumber PointBatch::Hold(const DecimalNumber& number) {
  HeldNumber held;
  held.negative = number.negative;
  held.exponent = number.exponent;
  held.integerAt = text_.size();
  held.integerSize = number.integer.size();
  text_.append(number.integer);
  held.fractionAt = text_.size();
  held.fractionSize = number.fraction.size();
  text_.append(number.fraction);
  return held;
}

DecimalNumber PointBatch::View(const HeldNumber& number) const {
  const std::string_view text(text_);
  DecimalNumber view;
  view.negative = number.negative;
  view.exponent = number.exponent;
  view.integer = text.substr(number.integerAt, number.integerSize);
  view.fraction = text.substr(number.fractionAt, number.fractionSize);
  return view;
}

void PointBatch::Add(const ScannedPoint& point) {
  HeldPoint held;
  held.line = point.line;
  held.xDivisor = point.xDivisor;
  held.x = Hold(point.x);
  held.y = Hold(point.y);
  if (point.sigma) {
    held.hasSigma = true;
    held.sigma = Hold(*point.sigma);
  }
  if (point.exactX != nullptr) {
    held.exactAt = exact_.size();
    exact_.push_back(*point.exactX);
    exact_.push_back(*point.exactY);
    exact_.push_back(point.exactSigma != nullptr ? *point.exactSigma : mpq_class(0));
  }
  points_.push_back(held);
}

ScannedPoint PointBatch::At(std::size_t i) const {
  const HeldPoint& held = points_[i];
  ScannedPoint point;
  point.line = held.line;
  point.xDivisor = held.xDivisor;
  point.x = View(held.x);
  point.y = View(held.y);
  if (held.hasSigma) {
    point.sigma = View(held.sigma);
  }
  if (held.exactAt != kNoExact) {
    point.exactX = &exact_[held.exactAt];
    point.exactY = &exact_[held.exactAt + 1];
    point.exactSigma = held.hasSigma ? &exact_[held.exactAt + 2] : nullptr;
  }
  return point;
}

void PointBatch::Clear() {
  text_.clear();
  points_.clear();
  exact_.clear();
}

}  // namespace polyreg
