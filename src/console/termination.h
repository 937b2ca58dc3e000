// The three ways the program ends, the run-time error report and the
// termination steps that put the display back.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "console/error_location.h"
#include "console/listeners.h"
#include "platform/program_ended.h"
#include "platform/virtual_display.h"

namespace polyreg {

struct ConsoleServices;

inline constexpr std::int16_t kIllegalFunctionCall = 5;
inline constexpr std::int16_t kOverflow = 6;
inline constexpr std::int16_t kDivisionByZero = 11;
inline constexpr std::int16_t kTypeMismatch = 13;
inline constexpr std::int16_t kInputPastEndOfFile = 62;
// PendingError of a break: non-zero and no number of the message table.
inline constexpr std::int16_t kBreakPending = -1;

inline constexpr const char* kModuleName = "KESTORAN";

// The display as the program found it, restored by the termination steps.
struct StartupDisplay {
  DisplayMode mode = DisplayMode::Text;
  int columns = 80;
  int rows = 25;
  CursorShape cursorShape = CursorShape::Underline;
};

struct TerminationState {
  std::int16_t pendingError = 0;
  StartupDisplay startup;
  // The step of the workflow now running; a run-time error reports it.
  ErrorLocation location;
  // Told of the screen as the program leaves it, before it is restored.
  Listeners<const VirtualDisplay&> beforeRestore;
  // Told of the error report line once it is printed (where the screen goes
  // away at the end, the line is said again elsewhere).
  Listeners<const std::string&> reported;
  // Before "Hit any key" takes a key, the keys typed so far are let go for this long.
  std::chrono::milliseconds pause{300};
  // The termination steps have begun; they run once.
  bool terminating = false;
};

// The text of an error number, "Unprintable error" when it has none.
std::string ErrorMessage(std::int16_t number);

// "<message> in module KESTORAN at address SSSS:OOOO".
std::string ErrorReportLine(std::int16_t number, ErrorLocation location);

// Records the display's state at start-up, before any output.
void RecordStartupDisplay(ConsoleServices& services);

[[noreturn]] void EndProgram(ConsoleServices& services);
[[noreturn]] void ReportRuntimeError(ConsoleServices& services, std::int16_t number);
[[noreturn]] void ReportBreak(ConsoleServices& services);

}  // namespace polyreg
