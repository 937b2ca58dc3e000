// The location shown in a run-time error report names the workflow step that
// failed, as "RRRR:SSSS":
//   RRRR  the routine, one of the codes below;
//   SSSS  its step: 16 x step + sub-step, so step 4.2 of a routine is 0042 and
//         step 7 is 0070.
// A routine marks each step that can fail before running it; an error in a
// service reports the step that called the service.
#pragma once

#include <cstdint>

#include "services/services.h"

namespace polyreg {

enum class Routine : std::uint16_t {
  ShowTitle = 0x0101,
  EnterPoints = 0x0102,
  FindPlotRange = 0x0103,
  AskOrder = 0x0104,
  FitPolynomial = 0x0105,
  ReportCoefficients = 0x0106,
  SampleCurve = 0x0107,
  EvaluatePolynomial = 0x0108,
  DrawGraph = 0x0109,
  RunCommandLoop = 0x010A,
  AskAndEvaluate = 0x010B,
  WaitForKey = 0x010C,
};

constexpr std::uint16_t Step(int step, int subStep = 0) {
  return static_cast<std::uint16_t>(step * 16 + subStep);
}

inline void MarkStep(Services& services, Routine routine, std::uint16_t step) {
  services.termination.location = {static_cast<std::uint16_t>(routine), step};
}

}  // namespace polyreg
