// The diagnostics of --residuals on any data: the bounded evaluation (which
// falls back to exact arithmetic where its bounds leave a double in doubt)
// gives every point the same values, bit for bit, as the exact evaluation
// throughout. The first byte chooses the order (0 to 4), a fit through the
// origin and a sigma column (the third); the rest is the file, comma
// separated.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "exact/fit_intervals.h"
#include "exact/fit_polynomials.h"
#include "exact/least_squares.h"
#include "exact/orthogonal_basis.h"
#include "exact/residuals.h"
#include "fit/data_reader.h"
#include "fit/point_batch.h"

namespace {

void Require(bool holds) {
  if (!holds) {
    std::abort();
  }
}

bool Same(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

bool Same(const std::optional<double>& a, const std::optional<double>& b) {
  return a.has_value() == b.has_value() && (!a || Same(*a, *b));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) {
    return 0;
  }
  const std::uint8_t choice = data[0];
  const int order = choice % 5;
  const bool intercept = (choice & 8) == 0 || order == 0;
  polyreg::DataOptions options;
  options.delimiter = ',';
  options.order = order;
  if ((choice & 16) != 0) {
    options.sigma = polyreg::Column{3, {}};
  }
  polyreg::PointBatch points;
  options.sink = [&points](const polyreg::ScannedPoint& point) {
    if (points.Size() < 64) {
      points.Add(point);
    }
  };
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const polyreg::DataSet read = polyreg::ReadDataText(text, "fuzz", options);
  if (!read.error.empty() || read.moments.count > 64) {
    return 0;
  }
  const auto basis = polyreg::OrthogonalBasisOf(read.moments, order, intercept);
  const auto solution = polyreg::SolveLeastSquares(read.moments, order, intercept);
  if (!basis || !solution) {
    return 0;
  }
  const polyreg::ErrorModel model = polyreg::ErrorModelOf(*basis, order, false, 1);
  const polyreg::FitPolynomials polynomials = polyreg::FitPolynomialsOf(*solution);
  const polyreg::ResidualDiagnostics bounded(*basis, polynomials, model);
  const polyreg::ResidualDiagnostics exact(*basis, polynomials, model, true);
  for (std::size_t i = 0; i < points.Size(); ++i) {
    const polyreg::ScannedPoint point = points.At(i);
    const polyreg::PointResidual a = bounded.Of(point.x, point.y, point.sigma, point.xDivisor);
    const polyreg::PointResidual b = exact.Of(point.x, point.y, point.sigma, point.xDivisor);
    Require(Same(a.fitted, b.fitted) && Same(a.residual, b.residual) &&
            Same(a.leverage, b.leverage) && Same(a.standardized, b.standardized) &&
            Same(a.studentized, b.studentized) && Same(a.cooksDistance, b.cooksDistance) &&
            Same(a.normalized, b.normalized));
  }
  return 0;
}
