/*
 * Sets up the 80-column text screen and prints the indented heading, marking a step before each
 * stage so that an error report names the stage that failed.
 */
#include "console/print.h"
#include "console/text_screen.h"
#include "services/screen.h"
#include "workflow/routines.h"
#include "workflow/step_location.h"

namespace polyreg {

void ShowTitle(Services& services, WorkflowState& /*state*/) {
  using enum PrintSeparator;
  MarkStep(services, Routine::ShowTitle, Step(1));
  SetScreenMode(services, 0);
  MarkStep(services, Routine::ShowTitle, Step(2));
  SetTextWidth(services, 80);
  MarkStep(services, Routine::ShowTitle, Step(3));
  // Colours go first because the clear fills the screen with them.
  SetTextColor(services, 15, 1);
  ClearScreen(services);
  PrintItem(services, "", LineEnd);
  PrintIndented(services, "***   POLYNOMIAL REGRESSION   ***", LineEnd);
  PrintItem(services, "", LineEnd);
  PrintIndented(services, "        by Tarquellomvine", LineEnd);
  PrintItem(services, "", LineEnd);
}

}  // namespace polyreg
