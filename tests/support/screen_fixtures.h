// Screens and lines that several tests compare with, as DumpRows gives them.
#pragma once

#include <string>

namespace polyreg::testing {

// The command prompt under the graph.
inline const std::string kGraphPrompt = "(Y),  (O)rder,  (N)ext  or  (E)xit  ?";

// The line of the termination steps before their key wait.
inline const std::string kHitAnyKey = "Hit any key to return to system";

// Rows 1 to 5 of the title screen: white on blue, the title and the credit
// line from the second print zone.
inline constexpr const char* kTitleRows = R"(01|
  |1F*80
02|              ***   POLYNOMIAL REGRESSION   ***
  |1F*80
03|
  |1F*80
04|                      by Tarquellomvine
  |1F*80
05|
  |1F*80
)";

}  // namespace polyreg::testing
