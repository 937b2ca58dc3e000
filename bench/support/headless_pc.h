// The virtual PC with the headless frontend and the services over it, for the
// benchmarks that run the workflow's screens in process.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "console/termination.h"
#include "frontends/headless/headless_frontend.h"
#include "platform/machine.h"
#include "services/services.h"
#include "workflow/routines.h"
#include "workflow/workflow_state.h"

namespace polyreg::bench {

// A headless frontend that keeps a copy of every display it is given.
class RecordingFrontend : public HeadlessFrontend {
 public:
  std::vector<VirtualDisplay> frames;

  void Present(const VirtualDisplay& display) override {
    HeadlessFrontend::Present(display);
    frames.push_back(display);
  }
};

template <typename FrontendType>
struct HeadlessPc {
  HeadlessPc() {
    machine.transcript.sink = &frontend.transcriptSink();
    frontend.Start(machine.display, machine.keyboard);
    RecordStartupDisplay(services);
    services.termination.pause = std::chrono::milliseconds{0};
  }

  FrontendType frontend;
  Machine machine{frontend, {true, true}};
  Services services{machine};
};

// Runs the whole workflow on `bursts` of typed keys (each arrives whole at one
// wait for keys; the program ends when they run out) and returns every
// presented display.
inline std::vector<VirtualDisplay> RecordSession(const std::vector<std::string>& bursts) {
  HeadlessPc<RecordingFrontend> pc;
  for (const std::string& burst : bursts) {
    pc.frontend.Type(burst);
  }
  WorkflowState state;
  try {
    RunWorkflow(pc.services, state);
  } catch (const ProgramEnded&) {
  }
  return pc.frontend.frames;
}

// The graph screen of four points and order 2 with the command prompt, then the
// frames of a Y dialogue under it (x = 2.5) typed key by key; command O ends the
// session.
struct GraphFrames {
  VirtualDisplay graph;
  VirtualDisplay askX;      // command Y asks for x
  VirtualDisplay typed;     // one character typed there
  VirtualDisplay answered;  // the value printed, the prompt again
};

inline GraphFrames RecordGraphFrames() {
  std::vector<VirtualDisplay> graphs;
  for (const VirtualDisplay& frame : RecordSession(
           {"1,1\r", "2,3\r", "3,2\r", "4,5\r", "0,0\r", "2\r", " ", "y", "2", ".5\r", "o"})) {
    if (frame.mode == DisplayMode::Graphics) {
      graphs.push_back(frame);
    }
  }
  GraphFrames recorded;
  if (graphs.size() >= 4) {
    recorded = {graphs[0], graphs[1], graphs[2], graphs[3]};
  }
  return recorded;
}

}  // namespace polyreg::bench
