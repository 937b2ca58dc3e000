#include "console/termination.h"
#include "workflow/routines.h"

namespace polyreg {
namespace {

// While a fit is being computed, shown, drawn and evaluated, a run-time error
// other than the end of the input is the fit's: the observer hears of it when
// its report line is printed.
class FitErrorWatch {
 public:
  FitErrorWatch(Services& services, const WorkflowState& state, const WorkflowObserver& observer)
      : termination_(services.termination) {
    if (!observer.fitFailed) {
      return;
    }
    listener_ = termination_.reported.Add([this, &state, &observer](const std::string& line) {
      if (active && termination_.pendingError != kInputPastEndOfFile) {
        observer.fitFailed(state, line, tableShown);
      }
    });
  }
  ~FitErrorWatch() {
    termination_.reported.Remove(listener_);
  }
  FitErrorWatch(const FitErrorWatch&) = delete;
  FitErrorWatch& operator=(const FitErrorWatch&) = delete;

  bool active = false;
  bool tableShown = false;

 private:
  TerminationState& termination_;
  int listener_ = 0;
};

}  // namespace

void RunWorkflow(Services& services, WorkflowState& state, const WorkflowObserver& observer,
                 const PromptKeys& promptKeys) {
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
    if (promptKeys.beforeOrderPrompt) {
      promptKeys.beforeOrderPrompt(services.machine.keyboard);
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
