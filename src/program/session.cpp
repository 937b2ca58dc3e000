#include "program/session.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>

#include "console/termination.h"
#include "program/messages.h"
#include "workflow/routines.h"

namespace polyreg {
namespace {

// A transcript that could not be written makes a failed run: the reason and
// status 1. A reader that has gone (`| head`) ends the run quietly instead, by
// SIGPIPE, as other programs end in a pipe.
int TranscriptLost(int error, const ProblemSink& sayProblem) {
  if (error == EPIPE) {
    std::signal(SIGPIPE, SIG_DFL);
    std::raise(SIGPIPE);
    return 1;
  }
  if (sayProblem) {
    sayProblem(std::string("cannot write the transcript: ") + std::strerror(error));
  }
  return 1;
}

// How the program ended, for a session that made no fit.
std::string HowItEnded(std::int16_t pendingError) {
  switch (pendingError) {
    case kInputPastEndOfFile:
      return "the input ended";
    case kBreakPending:
      return "the session was broken off";
    default:
      return "the session ended";
  }
}

}  // namespace

Session::Session(Frontend& frontend, SessionPlan plan)
    : watch_(frontend), plan_(std::move(plan)), machine(watch_, plan_.flags) {
  for (const auto& output : plan_.outputs) {
    if (output->ShowsFits()) {
      observer_ = output->ObserveFits(log);
    }
  }
}

Session::~Session() {
  services.termination.beforeRestore.Remove(restoreListener_);
}

void Session::Start() {
  if (started_) {
    return;
  }
  started_ = true;
  for (const auto& output : plan_.outputs) {
    output->Open();
  }
  machine.transcript.sink = watch_.transcriptOutput();
  services.termination.pause = plan_.keyPause;
  restoreListener_ = services.termination.beforeRestore.Add([this](const VirtualDisplay& display) {
    for (const auto& output : plan_.outputs) {
      output->LeavingScreen(display);
    }
  });
  // The screen that goes away takes the error report with it: the line is
  // said once more on standard error.
  if (watch_.screenGoesAway() && plan_.sayProblem) {
    services.termination.reported.Add(plan_.sayProblem);
  }
  if (!plan_.outputs.empty()) {
    watch_.beforeWait = [this] { CatchUp(); };
  }
  watch_.Start(machine.display, machine.keyboard);
  RecordStartupDisplay(services);
  plan_.keys.AtStart(machine.keyboard);
}

int Session::Run() {
  const PromptKeys prompts = plan_.keys.Prompts();
  return *Run([&] { RunWorkflow(services, state, observer_, prompts); });
}

std::optional<int> Session::Run(const std::function<void()>& body) {
  Start();
  try {
    body();
  } catch (const ProgramEnded& ended) {
    return Ended(ended.status);
  }
  return std::nullopt;
}

void Session::CatchUp() {
  for (const auto& output : plan_.outputs) {
    output->KeyWait(log);
  }
}

// The outputs written a last time, the frontend given back, and the status: a
// transcript lost, a file behind or a session that made no fit for its report
// or plot make a failed run.
int Session::Ended(int status) {
  for (const auto& output : plan_.outputs) {
    output->Finish(log);
  }
  watch_.End(machine.display);
  SayHeldProblems();
  if (const int error = watch_.transcriptError(); error != 0) {
    return TranscriptLost(error, plan_.sayProblem);
  }
  if (status != 0) {
    return status;
  }
  for (const auto& output : plan_.outputs) {
    if (output->Behind()) {
      return 1;
    }
  }
  if (const std::optional<std::string> failure = FailedPurpose()) {
    if (!failure->empty() && plan_.sayProblem) {
      plan_.sayProblem(*failure);
    }
    return 1;
  }
  return 0;
}

// With a report or a plot asked for, a session that made no fit, or whose last
// fit ended in an error, has failed: what to say (empty when the screen that
// went away has said it already).
std::optional<std::string> Session::FailedPurpose() const {
  bool showsFits = false;
  for (const auto& output : plan_.outputs) {
    showsFits = showsFits || output->ShowsFits();
  }
  if (!showsFits) {
    return std::nullopt;
  }
  if (log.fits().empty()) {
    const TerminationState& termination = services.termination;
    if (log.orderAsked() && plan_.keys.order) {
      return "no fit was made: the order was refused ('" + *plan_.keys.order + "')";
    }
    return "no fit was made: " + HowItEnded(termination.pendingError) +
           (log.orderAsked() ? " at the order prompt" : " before the order prompt");
  }
  const std::optional<std::string>& error = log.fits().back().fit.error;
  if (!error) {
    return std::nullopt;
  }
  return watch_.screenGoesAway() ? std::string() : *error;
}

}  // namespace polyreg
