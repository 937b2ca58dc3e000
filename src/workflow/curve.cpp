#include "console/termination.h"
#include "workflow/routines.h"

namespace polyreg {

// Not built yet: the program ends here cleanly.
void EvaluatePolynomial(Services& services, WorkflowState& /*state*/) {
  EndProgram(services);
}

void WaitForKey(Services& services, WorkflowState& /*state*/) {
  EndProgram(services);
}

void SampleCurve(Services& services, WorkflowState& /*state*/) {
  EndProgram(services);
}

void AskAndEvaluate(Services& services, WorkflowState& /*state*/) {
  EndProgram(services);
}

}  // namespace polyreg
