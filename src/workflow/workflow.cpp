#include "console/termination.h"
#include "workflow/routines.h"

namespace polyreg {
namespace {

// While a fit is being computed, shown, drawn and evaluated, a run-time error
// other than the end of the input is the fit's: the observer hears of it when
// its report line is printed (before whoever heard of report lines before).
class FitErrorWatch {
 public:
  FitErrorWatch(Services& services, const WorkflowState& state, const WorkflowObserver& observer)
      : termination_(services.termination), previous_(termination_.reported) {
    if (!observer.fitEnded) {
      return;
    }
    termination_.reported = [this, &state, &observer](const std::string& line) {
      if (active && termination_.pendingError != kInputPastEndOfFile) {
        observer.fitEnded(state, line, tableShown);
      }
      if (previous_) {
        previous_(line);
      }
    };
  }
  ~FitErrorWatch() {
    termination_.reported = previous_;
  }
  FitErrorWatch(const FitErrorWatch&) = delete;
  FitErrorWatch& operator=(const FitErrorWatch&) = delete;

  bool active = false;
  bool tableShown = false;

 private:
  TerminationState& termination_;
  std::function<void(const std::string&)> previous_;
};

}  // namespace

void RunWorkflow(Services& services, WorkflowState& state, const WorkflowObserver& observer) {
  FitErrorWatch watch(services, state, observer);
  WorkflowJump next = WorkflowJump::ToTitle;
  for (;;) {
    if (next == WorkflowJump::ToTitle) {
      ShowTitle(services, state);
      EnterPoints(services, state);
      FindPlotRange(services, state);
    }
    if (observer.orderAsked) {
      observer.orderAsked();
    }
    AskOrder(services, state);
    watch.active = true;
    watch.tableShown = false;
    FitPolynomial(services, state);
    ReportCoefficients(services, state);
    watch.tableShown = true;
    if (observer.coefficientsShown) {
      observer.coefficientsShown(state);
    }
    SampleCurve(services, state);
    DrawGraph(services, state);
    next = RunCommandLoop(services, state, observer);
    watch.active = false;
  }
}

}  // namespace polyreg
