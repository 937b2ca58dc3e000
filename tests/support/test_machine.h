// A virtual PC with the headless frontend and the services over it, for tests.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "console/termination.h"
#include "frontends/headless/headless_frontend.h"
#include "frontends/headless/screen_dump.h"
#include "platform/machine.h"
#include "services/services.h"

namespace polyreg::testing {

struct TestMachine {
  explicit TestMachine(ConsoleFlags flags = {true, true}, bool redirectedInput = false)
      : machine(frontend, flags) {
    machine.transcript.sink = &frontend.transcriptSink();
    frontend.redirectedInput = redirectedInput;
    frontend.Start(machine.display, machine.keyboard);
    RecordStartupDisplay(services);
    services.termination.pause = std::chrono::milliseconds{0};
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

  // One burst of character keys.
  void Type(std::string_view characters) {
    frontend.Type(characters);
  }

  std::string Rows(int first, int last) const {
    return DumpRows(machine.display, first, last);
  }
  std::string Cursor() const {
    return DumpCursor(machine.display);
  }
  // The transcript so far.
  std::string Transcript() const {
    return frontend.transcript();
  }

  HeadlessFrontend frontend;
  Machine machine;
  Services services{machine};
};

}  // namespace polyreg::testing
