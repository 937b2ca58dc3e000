// polyreg: fits a polynomial to measured points by least squares and shows the
// coefficients and the graph on a virtual PC colour display.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "console/termination.h"
#include "frontends/redirected/transcript_frontend.h"
#include "frontends/terminal/terminal_frontend.h"
#include "import/points_file.h"
#include "import/type_ahead.h"
#include "platform/machine.h"
#include "platform/screenshot.h"
#include "plot/plot_writer.h"
#include "program/messages.h"
#include "program/options.h"
#include "program/plot_loader.h"
#include "program/standard_streams.h"
#include "program/window_loader.h"
#include "report/report_file.h"
#include "services/services.h"
#include "workflow/routines.h"
#include "workflow/workflow_state.h"

namespace {

// The last screen, just before the display is put back, as a PNG file;
// whether it was written.
bool WriteScreenshot(const std::string& path, const polyreg::VirtualDisplay& display) {
  if (const auto error = polyreg::WritePng(polyreg::RenderScreen(display), path)) {
    polyreg::SayProblem("cannot write the screenshot '" + path + "': " + *error);
    return false;
  }
  return true;
}

// A session that ended well but left a file of the command line (screenshot,
// report, plot) behind, its last write failed, ends with status 1: a script
// learns of the failure as well as the user reading the message.
int StatusWithFiles(int status, bool fileBehind) {
  return status == 0 && fileBehind ? 1 : status;
}

// The screen and the keys on the terminal when both standard streams are one.
// Otherwise the plain transcript: with the keys from a file the run is not
// interactive, and its output stays readable in the terminal's scrollback.
std::unique_ptr<polyreg::Frontend> ChooseFrontend(const polyreg::ConsoleFlags& flags,
                                                  polyreg::GraphicsChoice graphics) {
  using namespace polyreg;
  if (flags.inputIsConsole && flags.outputIsConsole) {
    TerminalOptions options = TerminalOptionsFromEnvironment();
    options.sayProblem = SayProblem;
    options.graphics = graphics;
    return std::make_unique<TerminalFrontend>(STDIN_FILENO, STDOUT_FILENO, options);
  }
  return std::make_unique<TranscriptFrontend>(STDIN_FILENO, STDOUT_FILENO);
}

// With --window the window is the console: its keys and its screen, whatever
// the standard streams are.
std::unique_ptr<polyreg::Frontend> OpenWindow() {
  std::string problem;
  std::unique_ptr<polyreg::Frontend> window = polyreg::OpenWindowModule(problem);
  if (!window) {
    polyreg::SayProblem("cannot open a window: " + problem);
  }
  return window;
}

// Whether two paths name one existing file (a typo that would write the
// report or the plot over the measurements).
bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// A transcript that could not be written makes a failed run: the reason and
// status 1. A reader that has gone (`| head`) ends the run quietly instead, by
// SIGPIPE, as other programs end in a pipe.
int TranscriptLost(int error) {
  if (error == EPIPE) {
    std::signal(SIGPIPE, SIG_DFL);
    std::raise(SIGPIPE);
    return 1;
  }
  polyreg::SayProblem(std::string("cannot write the transcript: ") + std::strerror(error));
  return 1;
}

// Types the order ahead at the first order prompt, as if typed there.
polyreg::WorkflowObserver TypeAheadOrder(polyreg::VirtualKeyboard& keyboard,
                                         const std::string& order) {
  polyreg::WorkflowObserver observer;
  observer.orderAsked = [&keyboard, order, typed = false]() mutable {
    if (!typed) {
      typed = true;
      polyreg::TypeAheadLines(keyboard, std::span(&order, 1));
    }
  };
  return observer;
}

// Whether the plot and the screenshot would be one file, the one written last
// over the other.
bool SameOutput(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  return a && b && (*a == *b || SameFile(*a, *b));
}

// The points file read and checked whole, and the files of the command line
// checked against each other, before the terminal is touched; the exit status
// when the run is refused.
std::optional<int> CheckFiles(const polyreg::Options& options, polyreg::PointsFile& points) {
  if (options.points) {
    points = polyreg::ReadPointsFile(*options.points);
    if (!points.error.empty()) {
      polyreg::SayProblem(points.error);
      return 2;
    }
    for (const auto& [what, path] :
         {std::pair{"report", options.report}, std::pair{"plot", options.plot}}) {
      if (path && SameFile(*options.points, *path)) {
        polyreg::SayProblem(std::string("the ") + what + " '" + *path +
                            "' would overwrite the points file");
        return 2;
      }
    }
  }
  if (SameOutput(options.plot, options.screenshot)) {
    polyreg::SayProblem("the plot and the screenshot would be the same file '" + *options.plot +
                        "'");
    return 2;
  }
  return std::nullopt;
}

// cairo and its libraries are loaded only for a plot, and before anything is
// written, so that a plot that cannot be drawn at all is said at once; whether
// the plot can be drawn.
bool LoadPlot(polyreg::PlotModule& plotModule) {
  std::string problem;
  plotModule = polyreg::LoadPlotModule(problem);
  if (!plotModule.render) {
    polyreg::SayProblem("cannot draw the plot: " + problem);
    return false;
  }
  if (!plotModule.fontProblem.empty()) {
    polyreg::SayProblem(plotModule.fontProblem);
  }
  return true;
}

// The files written beside the screens after every fit, and the observer that
// tells them of the fits. Made in place: the observer points into the files.
struct SideFiles {
  std::optional<polyreg::ReportFile> report;
  std::optional<polyreg::PlotWriter> plot;
  polyreg::WorkflowObserver observer;

  // Whether a file on disk is behind the session: its last write failed.
  bool Behind() const {
    return (report && report->LastWriteFailed()) || (plot && plot->LastWriteFailed());
  }
};

// The report is written at once, so that no report of an earlier run is left,
// and a file that cannot be written is said before the screen starts.
void OpenSideFiles(const polyreg::Options& options, const polyreg::PlotModule& plotModule,
                   SideFiles& files) {
  using namespace polyreg;
  if (options.report) {
    files.report.emplace(*options.report, SayProblem);
    files.report->Write();
    files.observer = files.report->Observer();
  }
  if (options.plot) {
    files.plot.emplace(*options.plot, *PlotFormatOf(*options.plot), plotModule.render, SayProblem);
    files.plot->ShowCaption(options.caption);
    if (files.report) {
      files.plot->UseFitsOf(*files.report);
    }
    files.observer = Combined(files.observer, files.plot->Observer());
  }
}

// The window, the terminal or the transcript, and the console flags it gives;
// nothing when the window cannot be opened. The terminal's screen or the
// window goes away at the end, and the error report with it: the report line
// is said once more on standard error. The terminal's screen would also hide
// what is said there meanwhile, so that waits until it is given back.
std::unique_ptr<polyreg::Frontend> OpenFrontend(const polyreg::Options& options,
                                                polyreg::ConsoleFlags& flags) {
  using namespace polyreg;
  flags = {isatty(STDIN_FILENO) == 1, isatty(STDOUT_FILENO) == 1};
  if (options.window) {
    flags = {true, true};
    return OpenWindow();
  }
  if (flags.inputIsConsole && flags.outputIsConsole) {
    HoldProblems();
  }
  return ChooseFrontend(flags, options.graphics);
}

// The session on a frontend, from the start-up display to its end; the exit
// status.
int RunSession(const polyreg::Options& options, const polyreg::PointsFile& points,
               polyreg::Frontend& frontend, polyreg::ConsoleFlags flags, SideFiles& files) {
  using namespace polyreg;
  auto* const transcript = dynamic_cast<TranscriptFrontend*>(&frontend);
  Machine machine(frontend, flags);
  if (transcript != nullptr) {
    machine.transcript.sink = &transcript->Output();
  }
  Services services(machine);
  frontend.Start(machine.display, machine.keyboard);
  RecordStartupDisplay(services);
  if (options.points) {
    TypeAheadPoints(machine.keyboard, points.points);
  }
  WorkflowObserver observer = files.observer;
  if (options.order) {
    observer = Combined(observer, TypeAheadOrder(machine.keyboard, *options.order));
  }
  bool screenshotBehind = false;
  if (options.screenshot) {
    services.termination.beforeRestore = [&](const VirtualDisplay& display) {
      screenshotBehind = !WriteScreenshot(*options.screenshot, display);
    };
  }
  if (transcript == nullptr) {
    services.termination.reported = [](const std::string& line) { SayProblem(line); };
  }
  WorkflowState state;
  try {
    RunWorkflow(services, state, observer);
  } catch (const ProgramEnded& ended) {
    frontend.End(machine.display);
    SayHeldProblems();
    if (transcript != nullptr && transcript->OutputError() != 0) {
      return TranscriptLost(transcript->OutputError());
    }
    return StatusWithFiles(ended.status, screenshotBehind || files.Behind());
  }
}

int Run(const polyreg::Options& options, const polyreg::StandardStreams& streams) {
  polyreg::PointsFile points;
  if (const std::optional<int> refused = CheckFiles(options, points)) {
    return *refused;
  }
  polyreg::PlotModule plotModule;
  if (options.plot && !LoadPlot(plotModule)) {
    return 1;
  }
  SideFiles files;
  OpenSideFiles(options, plotModule, files);
  polyreg::ConsoleFlags flags;
  const std::unique_ptr<polyreg::Frontend> frontend = OpenFrontend(options, flags);
  if (!frontend) {
    return 1;
  }
  const bool transcript = dynamic_cast<polyreg::TranscriptFrontend*>(frontend.get()) != nullptr;
  if (transcript && streams.outputClosed) {
    return TranscriptLost(EBADF);
  }
  return RunSession(options, points, *frontend, flags, files);
}

}  // namespace

int main(int argc, char** argv) {
  const polyreg::StandardStreams streams = polyreg::GuardStandardStreams();
  const polyreg::CommandLine line = polyreg::ParseCommandLine(argc, argv);
  if (line.exitStatus) {
    std::fputs(line.standardOutput.c_str(), stdout);
    std::fputs(line.standardError.c_str(), stderr);
    return *line.exitStatus;
  }
  std::signal(SIGPIPE, SIG_IGN);
  return Run(line.options, streams);
}
