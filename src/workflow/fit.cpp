#include "console/termination.h"
#include "workflow/routines.h"

namespace polyreg {

// Not built yet: the program ends here cleanly.
void AskOrder(Services& services, WorkflowState& /*state*/) {
  EndProgram(services);
}

void FitPolynomial(Services& services, WorkflowState& /*state*/) {
  EndProgram(services);
}

void ReportCoefficients(Services& services, WorkflowState& /*state*/) {
  EndProgram(services);
}

}  // namespace polyreg
