/*
 * Fetches key presses from the frontend into the machine's keyboard buffer and hands them out from
 * its front. Peeking and taking both fetch first, and the polling and waiting reads are built on
 * taking, so presses leave in buffer order. Those two reads look at inputEnded only after a take
 * came back empty, so buffered keys are still delivered.
 */
#include "keyboard/keyboard.h"

#include <chrono>

#include "console/console_services.h"
#include "console/termination.h"

namespace polyreg {
namespace {

// Moves the presses that have arrived into the buffer, without waiting.
void PumpKeys(ConsoleServices& services) {
  Machine& machine = services.machine;
  machine.frontend.TakeKeys(machine.keyboard, std::chrono::milliseconds{0});
}

}  // namespace

std::optional<KeyPress> PeekKey(ConsoleServices& services) {
  PumpKeys(services);
  const VirtualKeyboard& keyboard = services.machine.keyboard;
  if (keyboard.buffer.empty()) {
    return std::nullopt;
  }
  return keyboard.buffer.front();
}

std::optional<KeyPress> TakeKey(ConsoleServices& services) {
  PumpKeys(services);
  VirtualKeyboard& keyboard = services.machine.keyboard;
  if (keyboard.buffer.empty()) {
    return std::nullopt;
  }
  const KeyPress key = keyboard.buffer.front();
  keyboard.buffer.pop_front();
  return key;
}

std::string PollKey(ConsoleServices& services) {
  for (;;) {
    const std::optional<KeyPress> key = TakeKey(services);
    if (!key) {
      if (services.machine.keyboard.inputEnded) {
        EndProgram(services);
      }
      return "";
    }
    switch (key->kind) {
      case KeyKind::Character:
        return std::string(1, static_cast<char>(key->code));
      case KeyKind::ExtendedCode:
        // The braces list two characters, so the leading 0 counts towards the length; a C string
        // would end at it.
        return std::string{'\0', static_cast<char>(key->code)};
      case KeyKind::Break:
      case KeyKind::Refused:
        break;  // used up; look at the next press
    }
  }
}

void RestUntilKey(ConsoleServices& services) {
  Machine& machine = services.machine;
  machine.frontend.Present(machine.display);
  // The buffer is tested before the wait, so keys typed ahead return at once.
  while (machine.keyboard.buffer.empty() && !machine.keyboard.inputEnded) {
    machine.frontend.TakeKeys(machine.keyboard, std::nullopt);
  }
}

KeyPress ReadKey(ConsoleServices& services) {
  // Unlike PollKey, this also hands on Break and Refused presses, which the line editor classifies
  // itself.
  for (;;) {
    if (const std::optional<KeyPress> key = TakeKey(services)) {
      return *key;
    }
    if (services.machine.keyboard.inputEnded) {
      ReportRuntimeError(services, kInputPastEndOfFile);
    }
    RestUntilKey(services);
  }
}

std::string ToUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - ('a' - 'A'));
    }
  }
  return upper;
}

}  // namespace polyreg
