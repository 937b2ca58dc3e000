// A workflow state that holds given points, as the data entry leaves them, for
// tests of the routines after it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "workflow/workflow_state.h"

namespace polyreg::testing {

// `points` in the point table from slot 1 (pairs of x and y, or records with
// x and y), with the order and its right-hand column when one is given.
template <typename Point>
WorkflowState StateWithPoints(const std::vector<Point>& points,
                              std::optional<int> order = std::nullopt) {
  WorkflowState state;
  state.PointCount = static_cast<std::int16_t>(points.size());
  for (std::size_t j = 0; j < points.size(); ++j) {
    if constexpr (requires { points[j].first; }) {
      state.PointTable.x[j + 1] = points[j].first;
      state.PointTable.y[j + 1] = points[j].second;
    } else {
      state.PointTable.x[j + 1] = points[j].x;
      state.PointTable.y[j + 1] = points[j].y;
    }
  }
  if (order) {
    state.FitOrder = static_cast<std::int16_t>(*order);
    state.RhsColumn = static_cast<std::int16_t>(*order + 1);
  }
  return state;
}

}  // namespace polyreg::testing
