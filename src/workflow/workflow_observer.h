// What the workflow tells a watcher beside the screens (a report, a plot) about
// its results. It changes nothing on the screens; every member may be left
// empty.
#pragma once

#include <functional>
#include <string>

#include "workflow/workflow_state.h"

namespace polyreg {

struct WorkflowObserver {
  // A fit's coefficient table has just been shown (PointTable, FitOrder and
  // the coefficients NormalMatrix[k][RhsColumn]).
  std::function<void(const WorkflowState&)> coefficientsShown;
  // Command Y has just shown EvalY, the polynomial at EvalX.
  std::function<void(const WorkflowState&)> evaluated;
  // The computation of the fit (the fit itself, its curve, its graph or a Y
  // evaluation) ends the program with this run-time error report line;
  // `tableShown` tells whether coefficientsShown came for this fit.
  std::function<void(const WorkflowState&, const std::string& errorLine, bool tableShown)> fitEnded;
  // The order prompt is about to be shown and read: after the points, and after
  // every command O. A watcher may type keys ahead for it.
  std::function<void()> orderAsked;
};

// An observer that tells every event to `first`, then to `second`.
WorkflowObserver Combined(WorkflowObserver first, WorkflowObserver second);

}  // namespace polyreg
