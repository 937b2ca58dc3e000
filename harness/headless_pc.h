// The program's Session on the headless frontend, started and driven from the
// outside: for the tests and the benchmarks that run the workflow, or a part
// of it, in process. No test framework here.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontends/headless/headless_frontend.h"
#include "frontends/headless/screen_dump.h"
#include "program/session.h"

namespace polyreg::harness {

// A headless frontend that keeps a copy of every display it is given.
class RecordingFrontend : public HeadlessFrontend {
 public:
  std::vector<VirtualDisplay> frames;

  void Present(const VirtualDisplay& display) override {
    HeadlessFrontend::Present(display);
    frames.push_back(display);
  }
};

// The frontend, set up before the session starts it.
template <typename FrontendType>
struct FrontendBeforeSession {
  explicit FrontendBeforeSession(bool redirectedInput) {
    frontend.redirectedInput = redirectedInput;
  }
  FrontendType frontend;
};

// The plan of a session driven from outside: no pause before "Hit any key".
inline SessionPlan HarnessPlan(ConsoleFlags flags, SessionPlan plan) {
  plan.flags = flags;
  plan.keyPause = std::chrono::milliseconds{0};
  return plan;
}

template <typename FrontendType = HeadlessFrontend>
struct HeadlessPc : FrontendBeforeSession<FrontendType> {
  using FrontendBeforeSession<FrontendType>::frontend;

  // With `redirectedInput` the keys come as from a file.
  explicit HeadlessPc(ConsoleFlags flags = {true, true}, bool redirectedInput = false,
                      SessionPlan plan = {})
      : FrontendBeforeSession<FrontendType>(redirectedInput),
        session(frontend, HarnessPlan(flags, std::move(plan))) {
    session.Start();
  }

  // Runs `body` and returns the exit status if the program ended inside it.
  std::optional<int> Run(const std::function<void()>& body) {
    return session.Run(body);
  }
  // The whole workflow to its end; the exit status.
  int RunWorkflow() {
    return session.Run();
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

  Session session;
  Machine& machine = session.machine;
  Services& services = session.services;
};

// The text of a display row (from 0) as its character codes.
inline std::string RowText(const VirtualDisplay& display, int row) {
  std::string text;
  for (int column = 0; column < display.columns; ++column) {
    text.push_back(static_cast<char>(CellAt(display, row, column).code));
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Runs the whole workflow on `bursts` of typed keys (each arrives whole at one
// wait for keys; the program ends when they run out) and returns every
// presented display.
inline std::vector<VirtualDisplay> RecordSession(const std::vector<std::string>& bursts) {
  HeadlessPc<RecordingFrontend> pc;
  for (const std::string& burst : bursts) {
    pc.Type(burst);
  }
  pc.RunWorkflow();
  return pc.frontend.frames;
}

// Four points and order 2, the graph, then a Y dialogue (x = 2.5) typed key by
// key, then command O back to the title.
inline const std::vector<std::string> kGraphSession = {
    "1,1\r", "2,3\r", "3,2\r", "4,5\r", "0,0\r", "2\r", " ", "y", "2", ".5\r", "o"};

// The frames of kGraphSession that tests and benchmarks look at.
struct GraphFrames {
  VirtualDisplay graph;     // the graph with the command prompt
  VirtualDisplay askX;      // command Y asks for x
  VirtualDisplay typed;     // one character typed there
  VirtualDisplay answered;  // the value printed, the prompt again
  VirtualDisplay title;     // command O: the title screen again
};

inline GraphFrames RecordGraphFrames() {
  const std::vector<VirtualDisplay> frames = RecordSession(kGraphSession);
  std::vector<VirtualDisplay> graphs;
  for (const VirtualDisplay& frame : frames) {
    if (frame.mode == DisplayMode::Graphics) {
      graphs.push_back(frame);
    }
  }
  // Graph, X prompt, "2", "2.5" answered; the last frame is the title.
  GraphFrames recorded;
  if (graphs.size() >= 4) {
    recorded = {graphs[0], graphs[1], graphs[2], graphs[3], frames.back()};
  }
  return recorded;
}

}  // namespace polyreg::harness
