// The routines of the workflow. Each works on WorkflowState through the
// console and graphics services.
#pragma once

#include "services/services.h"
#include "workflow/workflow_observer.h"
#include "workflow/workflow_state.h"

namespace polyreg {

// Where the command loop sends the workflow next.
enum class WorkflowJump {
  ToTitle,  // command N: a new data set
  ToOrder,  // command O: the title again, then another order
};

void ShowTitle(Services& services, WorkflowState& state);
void EnterPoints(Services& services, WorkflowState& state);
void FindPlotRange(Services& services, WorkflowState& state);
void AskOrder(Services& services, WorkflowState& state);
void FitPolynomial(Services& services, WorkflowState& state);
void ReportCoefficients(Services& services, WorkflowState& state);
void SampleCurve(Services& services, WorkflowState& state);
void EvaluatePolynomial(Services& services, WorkflowState& state);
void WaitForKey(Services& services, WorkflowState& state);
void AskAndEvaluate(Services& services, WorkflowState& state);
void DrawGraph(Services& services, WorkflowState& state);
WorkflowJump RunCommandLoop(Services& services, WorkflowState& state,
                            const WorkflowObserver& observer = {});

// The whole workflow, from the title on; ends only through the termination
// routines. The observer hears of the fits' results; `promptKeys` types keys
// ahead at the prompts.
[[noreturn]] void RunWorkflow(Services& services, WorkflowState& state,
                              const WorkflowObserver& observer = {},
                              const PromptKeys& promptKeys = {});

}  // namespace polyreg
