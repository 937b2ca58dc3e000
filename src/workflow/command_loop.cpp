#include "console/print.h"
#include "console/termination.h"
#include "console/text_screen.h"
#include "keyboard/keyboard.h"
#include "workflow/routines.h"
#include "workflow/step_location.h"

namespace polyreg {

// Under the graph, in text rows 20 to 23: one key per command. Y evaluates the
// polynomial and asks again; O and N leave for the order prompt or a new data
// set; E ends the program; any other key beeps.
WorkflowJump RunCommandLoop(Services& services, WorkflowState& state,
                            const WorkflowObserver& observer) {
  using enum PrintSeparator;
  for (;;) {
    MarkStep(services, Routine::RunCommandLoop, Step(1));
    PrintItem(services, "(Y),  (O)rder,  (N)ext  or  (E)xit  ?", LineEnd);
    MarkStep(services, Routine::RunCommandLoop, Step(2));
    WaitForKey(services, state);
    state.KeyText = ToUpper(state.KeyText);
    MarkStep(services, Routine::RunCommandLoop, Step(4));
    for (int i = 0; i < 3; ++i) {
      PrintItem(services, "", LineEnd);
    }
    MarkStep(services, Routine::RunCommandLoop, Step(5));
    if (state.KeyText == "Y") {
      AskAndEvaluate(services, state);
      if (observer.evaluated) {
        observer.evaluated(state);
      }
    } else if (state.KeyText == "O") {
      state.PlotRange.yMin = state.DataYRange.yMin;
      state.PlotRange.yMax = state.DataYRange.yMax;
      ShowTitle(services, state);
      return WorkflowJump::ToOrder;
    } else if (state.KeyText == "N") {
      state.PointCount = 0;
      return WorkflowJump::ToTitle;
    } else if (state.KeyText == "E") {
      EndProgram(services);
    } else {
      Beep(services);
    }
  }
}

}  // namespace polyreg
