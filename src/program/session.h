// One session of the program on a frontend, composed in one place for the
// program, its tests, the fuzz target and the benchmarks alike: the virtual PC
// with its transcript sink, the services, the frontend's start and end, the
// keys typed ahead, the fit log and the side outputs, the run of the workflow
// to its end and the exit status.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "import/type_ahead.h"
#include "platform/machine.h"
#include "program/key_wait_watch.h"
#include "report/fit_log.h"
#include "report/side_output.h"
#include "services/services.h"
#include "workflow/workflow_state.h"

namespace polyreg {

struct SessionPlan {
  ConsoleFlags flags{true, true};
  KeysAhead keys;
  // The files written beside the screens, in the order they are told.
  std::vector<std::unique_ptr<SideOutput>> outputs;
  // Before "Hit any key" takes a key, the keys typed so far are let go this long.
  std::chrono::milliseconds keyPause{300};
  // Where the lines for standard error go (the error report line again when the
  // screen goes away, a session that made no fit); may be empty.
  ProblemSink sayProblem;
};

class Session {
  // The frontend as the machine sees it, and the plan: made first, as the
  // machine refers to the one and is made from the other.
  KeyWaitWatch watch_;
  SessionPlan plan_;

 public:
  Session(Frontend& frontend, SessionPlan plan);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Opens the side outputs, starts the frontend, records the start-up display
  // and types the keys ahead. Run does it first; it is done once.
  void Start();

  // The whole workflow to its end; the exit status.
  int Run();
  // `body` (a part of the workflow, for tests) in the started session; the exit
  // status when the program ended inside it.
  std::optional<int> Run(const std::function<void()>& body);

  Machine machine;
  Services services{machine};
  WorkflowState state;
  // Every fit, kept when an output shows fits (the report, the plot).
  FitLog log;

 private:
  int Ended(int status);
  std::optional<std::string> FailedPurpose() const;
  void CatchUp();

  // The log's, when an output shows fits: the exact analysis of a fit costs
  // milliseconds, which a session without a report or a plot does not spend.
  WorkflowObserver observer_;
  int restoreListener_ = 0;
  bool started_ = false;
};

}  // namespace polyreg
