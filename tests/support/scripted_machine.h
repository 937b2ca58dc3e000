// A virtual PC whose frontend records the screen at every wait for keys, for
// tests that follow a dialogue step by step.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/services.h"
#include "console/termination.h"
#include "platform/headless/headless_frontend.h"
#include "platform/headless/screen_dump.h"
#include "platform/machine.h"

namespace polyreg::testing {

// Feeds scripted bursts of presses (each arrives whole at one wait, as
// type-ahead; the source ends when they run out) and records rows
// firstRow..lastRow and the cursor every time the screen is shown.
class ScriptedFrontend : public HeadlessFrontend {
 public:
  int firstRow = 1;
  int lastRow = 3;
  std::deque<std::vector<KeyPress>> bursts;
  std::vector<std::string> snapshots;

  void Present(VirtualDisplay& display) override {
    snapshots.push_back(DumpRows(display, firstRow, lastRow) + DumpCursor(display));
    HeadlessFrontend::Present(display);
  }

  void TakeKeys(VirtualKeyboard& keyboard,
                std::optional<std::chrono::milliseconds> timeout) override {
    if (timeout) {
      return;
    }
    if (bursts.empty()) {
      keyboard.inputEnded = true;
      return;
    }
    keyboard.buffer.insert(keyboard.buffer.end(), bursts.front().begin(), bursts.front().end());
    bursts.pop_front();
  }
};

struct ScriptedMachine {
  explicit ScriptedMachine(ConsoleFlags flags = {true, true}, bool redirected = false)
      : machine(frontend, flags) {
    frontend.redirectedInput = redirected;
    frontend.Start(machine.display, machine.keyboard);
    RecordStartupDisplay(services);
    services.termination.pause = std::chrono::milliseconds{0};
  }

  // One burst of character keys.
  void Type(std::string_view characters) {
    std::vector<KeyPress> burst;
    for (const char c : characters) {
      burst.push_back(CharacterKey(static_cast<std::uint8_t>(c)));
    }
    frontend.bursts.push_back(std::move(burst));
  }

  // Runs `body` and returns the exit status if the program ended inside it.
  std::optional<int> Run(const std::function<void()>& body) {
    try {
      body();
    } catch (const ProgramEnded& ended) {
      frontend.End(machine.display);
      return ended.status;
    }
    return std::nullopt;
  }

  std::string Rows(int first, int last) const {
    return DumpRows(machine.display, first, last);
  }
  std::string Transcript() const {
    return frontend.transcript() + machine.display.journal.text;
  }

  ScriptedFrontend frontend;
  Machine machine;
  Services services{machine};
};

}  // namespace polyreg::testing
