/*
 * Ends the program after a normal end, a run-time error or a break. The entry functions set the
 * pending error, print what their case needs and pass to shared steps, which may wait for a key,
 * tell the listeners, put the startup display back and throw ProgramEnded. The terminating flag
 * lets those steps run once. RecordStartupDisplay has to come before any mode change, since the
 * restore goes by its record.
 */
#include "console/termination.h"

#include <array>
#include <chrono>
#include <cstdio>

#include "console/console_services.h"
#include "console/text_screen.h"

namespace polyreg {
namespace {

using std::chrono::steady_clock;

void PutText(ConsoleServices& services, const std::string& text) {
  for (const char c : text) {
    PutChar(services, static_cast<std::uint8_t>(c));
  }
}

// Lets the keys typed before and during a short pause go, then waits for one.
void WaitForAcknowledgement(ConsoleServices& services) {
  Machine& machine = services.machine;
  machine.frontend.Present(machine.display);
  const auto deadline = steady_clock::now() + services.termination.pause;
  // Each pass waits only for the time left, so a TakeKeys that returns early on a key does not cut
  // the pause short.
  for (auto now = steady_clock::now(); now < deadline; now = steady_clock::now()) {
    machine.frontend.TakeKeys(
        machine.keyboard, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now));
  }
  machine.frontend.TakeKeys(machine.keyboard, std::chrono::milliseconds{0});
  DiscardTypeAhead(machine.keyboard);
  // Ended input also leaves the loop, as no key could then come to satisfy the wait.
  while (machine.keyboard.buffer.empty() && !machine.keyboard.inputEnded) {
    machine.frontend.TakeKeys(machine.keyboard, std::nullopt);
  }
  DiscardTypeAhead(machine.keyboard);
}

void RestoreDisplay(ConsoleServices& services) {
  VirtualDisplay& display = services.machine.display;
  const StartupDisplay& startup = services.termination.startup;
  // The console's layout is reset only along with the mode or width; otherwise the print position
  // stays where the program left it.
  if (display.mode != startup.mode || display.columns != startup.columns) {
    SelectDisplayMode(display, startup.mode, startup.columns);
    ConsoleState& console = services.console;
    console.columns = static_cast<std::uint8_t>(startup.columns);
    console.rows = static_cast<std::uint8_t>(startup.rows);
    console.cursorRow = 1;
    console.cursorColumn = 1;
    console.viewportTop = 1;
    console.viewportBottom = 24;
  }
  // Follows the reset above, because the cursor's column is clamped to the console's current
  // width.
  SyncHardwareCursor(services);
  display.cursor.shape = startup.cursorShape;
  display.cursor.visible = true;
  ++display.revision;
}

[[noreturn]] void RunTerminationSteps(ConsoleServices& services) {
  TerminationState& termination = services.termination;
  if (!termination.terminating) {
    // Set before the steps run, so that a run-time error raised inside them throws at once instead
    // of starting them again.
    termination.terminating = true;
    const ConsoleFlags& flags = services.machine.flags;
    if (termination.pendingError != 0 && flags.inputIsConsole && flags.outputIsConsole) {
      NewLine(services);
      PutText(services, "Hit any key to return to system");
      WaitForAcknowledgement(services);
      NewLine(services);
    }
    // The listeners need the program's last screen, so they are told before the restore can
    // replace it.
    termination.beforeRestore.Tell(services.machine.display);
    RestoreDisplay(services);
  }
  throw ProgramEnded{0};
}

}  // namespace

std::string ErrorMessage(std::int16_t number) {
  switch (number) {
    case kIllegalFunctionCall:
      return "Illegal function call";
    case kOverflow:
      return "Overflow";
    case kDivisionByZero:
      return "Division by zero";
    case kTypeMismatch:
      return "Type mismatch";
    case kInputPastEndOfFile:
      return "Input past end of file";
    default:
      return "Unprintable error";
  }
}

std::string ErrorReportLine(std::int16_t number, ErrorLocation location) {
  std::array<char, 16> address{};
  // Error 11 at segment 0x12, offset 0x34 gives "Division by zero in module KESTORAN at address
  // 0012:0034".
  std::snprintf(address.data(), address.size(), "%04X:%04X", location.segment, location.offset);
  return ErrorMessage(number) + " in " + "module " + kModuleName + " at address " + address.data();
}

void RecordStartupDisplay(ConsoleServices& services) {
  const VirtualDisplay& display = services.machine.display;
  services.termination.startup = {display.mode, display.columns, kTextRows, display.cursor.shape};
}

void EndProgram(ConsoleServices& services) {
  services.termination.pendingError = 0;
  RunTerminationSteps(services);
}

void ReportRuntimeError(ConsoleServices& services, std::int16_t number) {
  TerminationState& termination = services.termination;
  if (termination.terminating) {
    throw ProgramEnded{0};
  }
  termination.pendingError = number;
  const std::string line = ErrorReportLine(number, termination.location);
  // On the screen as printed; in the transcript as whole lines.
  Transcript& transcript = services.machine.transcript;
  // A 61-character report wraps on a 40-column screen, and PutChar would transcribe that wrap as a
  // line end.
  ++transcript.muted;
  NewLine(services);
  PutText(services, line);
  NewLine(services);
  --transcript.muted;
  TranscribeNewLine(transcript);
  TranscribeText(transcript, line);
  TranscribeNewLine(transcript);
  termination.reported.Tell(line);
  RunTerminationSteps(services);
}

void ReportBreak(ConsoleServices& services) {
  DiscardTypeAhead(services.machine.keyboard);
  // Being non-zero, this brings up the key prompt just as an error does.
  services.termination.pendingError = kBreakPending;
  PutText(services, "*Break*");
  RunTerminationSteps(services);
}

}  // namespace polyreg
