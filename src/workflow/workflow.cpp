#include "workflow/routines.h"

namespace polyreg {

void RunWorkflow(Services& services, WorkflowState& state) {
  WorkflowJump next = WorkflowJump::ToTitle;
  for (;;) {
    if (next == WorkflowJump::ToTitle) {
      ShowTitle(services, state);
      EnterPoints(services, state);
      FindPlotRange(services, state);
    }
    AskOrder(services, state);
    FitPolynomial(services, state);
    ReportCoefficients(services, state);
    SampleCurve(services, state);
    DrawGraph(services, state);
    next = RunCommandLoop(services, state);
  }
}

}  // namespace polyreg
