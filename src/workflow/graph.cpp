#include "console/termination.h"
#include "workflow/routines.h"

namespace polyreg {

// Not built yet: the program ends here cleanly.
void DrawGraph(Services& services, WorkflowState& /*state*/) {
  EndProgram(services);
}

}  // namespace polyreg
