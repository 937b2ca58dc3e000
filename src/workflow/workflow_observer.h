// What the workflow tells a watcher beside the screens (the session's fit log)
// about its results, and the keys that may be typed ahead for its prompts.
#pragma once

#include <functional>
#include <string>

#include "platform/virtual_keyboard.h"
#include "workflow/workflow_state.h"

namespace polyreg {

// The events of the fits. A watcher changes nothing on the screens; every
// member may be left empty.
struct WorkflowObserver {
  // A fit's coefficient table has just been shown (PointTable, FitOrder and
  // the coefficients NormalMatrix[k][RhsColumn]).
  std::function<void(const WorkflowState&)> coefficientsShown;
  // Command Y has just shown EvalY, the polynomial at EvalX.
  std::function<void(const WorkflowState&)> evaluated;
  // The computation of the fit (the fit itself, its curve, its graph or a Y
  // evaluation) has ended the program with this run-time error report line,
  // just printed; `tableShown` tells whether coefficientsShown came for this
  // fit. The end of the input is no error of a fit.
  std::function<void(const WorkflowState&, const std::string& errorLine, bool tableShown)>
      fitFailed;
  // The order prompt is about to be shown and read: after the points, and after
  // every command O.
  std::function<void()> orderAsked;
};

// Keys put into the keyboard buffer just before a prompt reads its line, as if
// typed there (the order of the command line). Unlike the observer they change
// the screens, as typed keys do; a member may be left empty.
struct PromptKeys {
  std::function<void(VirtualKeyboard&)> beforeOrderPrompt;
};

}  // namespace polyreg
