/*
 * Merges the handlers of two observers into one, since the workflow takes a single observer; for a
 * merged event the first observer's handler runs before the second's.
 */
#include "workflow/workflow_observer.h"

#include <utility>

namespace polyreg {
namespace {

// Calls `first`, then `second`, each where it is set.
template <typename... Arguments>
std::function<void(Arguments...)> Both(std::function<void(Arguments...)> first,
                                       std::function<void(Arguments...)> second) {
  // With both unset the result is empty too, which matters because the workflow tests a member
  // before calling it.
  if (!first || !second) {
    return first ? first : second;
  }
  return [first = std::move(first), second = std::move(second)](Arguments... arguments) {
    first(arguments...);
    second(arguments...);
  };
}

}  // namespace

WorkflowObserver Combined(WorkflowObserver first, WorkflowObserver second) {
  WorkflowObserver both;
  both.coefficientsShown = Both(first.coefficientsShown, second.coefficientsShown);
  both.evaluated = Both(first.evaluated, second.evaluated);
  both.fitEnded = Both(first.fitEnded, second.fitEnded);
  both.orderAsked = Both(first.orderAsked, second.orderAsked);
  return both;
}

}  // namespace polyreg
