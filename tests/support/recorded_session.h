// A whole session of the program on a headless PC, recording the display every
// time it is presented, for tests of what a terminal gets for each screen.
#pragma once

#include <string>
#include <vector>

#include "console/termination.h"
#include "frontends/headless/headless_frontend.h"
#include "platform/machine.h"
#include "services/services.h"
#include "workflow/routines.h"
#include "workflow/workflow_state.h"

namespace polyreg::testing {

class RecordingFrontend : public HeadlessFrontend {
 public:
  std::vector<VirtualDisplay> frames;

  void Present(const VirtualDisplay& display) override {
    HeadlessFrontend::Present(display);
    frames.push_back(display);
  }
};

// The text of a display row (from 0) as its character codes.
inline std::string RowText(const VirtualDisplay& display, int row) {
  std::string text;
  for (int column = 0; column < display.columns; ++column) {
    text.push_back(static_cast<char>(CellAt(display, row, column).code));
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Runs the workflow with `bursts` (each arrives whole at one wait for keys; the
// program ends when they run out) and returns every presented display.
inline std::vector<VirtualDisplay> RecordSession(const std::vector<std::string>& bursts) {
  RecordingFrontend frontend;
  for (const std::string& burst : bursts) {
    frontend.Type(burst);
  }
  Machine machine(frontend, {true, true});
  Services services(machine);
  frontend.Start(machine.display, machine.keyboard);
  RecordStartupDisplay(services);
  services.termination.pause = std::chrono::milliseconds{0};
  WorkflowState state;
  try {
    RunWorkflow(services, state);
  } catch (const ProgramEnded&) {
  }
  return frontend.frames;
}

// Four points and order 2, the graph, then a Y dialogue (x = 2.5) typed key by
// key, then command O back to the title.
inline const std::vector<std::string> kGraphSession = {
    "1,1\r", "2,3\r", "3,2\r", "4,5\r", "0,0\r", "2\r", " ", "y", "2", ".5\r", "o"};

// The frames of kGraphSession that tests look at.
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

}  // namespace polyreg::testing
