// Every fit of a session, in order, as the workflow's observer tells of them:
// the points, the order, the screen's coefficients, the exact analysis (made
// here, once a fit), the evaluations and the error that ended the program.
// The side outputs (the report, the plot) read it; none of them records fits
// of its own.
#pragma once

#include <cstdint>
#include <vector>

#include "report/report_json.h"
#include "workflow/workflow_observer.h"
#include "workflow/workflow_state.h"

namespace polyreg {

struct LoggedFit {
  ReportedFit fit;
  // The x range of the graph screen at the fit, which the plot spans.
  double graphXMin = 0;
  double graphXMax = 0;
};

class FitLog {
 public:
  // Callbacks that record the fits into this log, which must outlive them.
  WorkflowObserver Observer();

  const std::vector<LoggedFit>& fits() const {
    return fits_;
  }
  // Counts every change: a fit, an evaluation, an error. Only the latest fit
  // ever changes once recorded.
  std::uint64_t changes() const {
    return changes_;
  }
  // The order prompt has come since the log began.
  bool orderAsked() const {
    return orderAsked_;
  }

 private:
  void Record(const WorkflowState& state, bool tableShown);

  std::vector<LoggedFit> fits_;
  std::uint64_t changes_ = 0;
  bool orderAsked_ = false;
};

// The fit of the workflow's points and order, with the screen's coefficients
// when its table was shown, and its exact analysis.
ReportedFit RecordFit(const WorkflowState& state, bool tableShown);

}  // namespace polyreg
