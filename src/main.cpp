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
#include "import/points_file.h"
#include "import/type_ahead.h"
#include "platform/machine.h"
#include "platform/redirected/transcript_frontend.h"
#include "platform/screenshot.h"
#include "platform/terminal/terminal_frontend.h"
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

int Run(const polyreg::Options& options, const polyreg::StandardStreams& streams) {
  using namespace polyreg;
  // The points file is checked whole before the terminal is touched.
  PointsFile points;
  if (options.points) {
    points = ReadPointsFile(*options.points);
    if (!points.error.empty()) {
      std::fprintf(stderr, "polyreg: %s\n", points.error.c_str());
      return 2;
    }
    for (const auto& [what, path] :
         {std::pair{"report", options.report}, std::pair{"plot", options.plot}}) {
      if (path && SameFile(*options.points, *path)) {
        std::fprintf(stderr, "polyreg: the %s '%s' would overwrite the points file\n", what,
                     path->c_str());
        return 2;
      }
    }
  }
  if (SameOutput(options.plot, options.screenshot)) {
    std::fprintf(stderr, "polyreg: the plot and the screenshot would be the same file '%s'\n",
                 options.plot->c_str());
    return 2;
  }
  // cairo and its libraries are loaded only for a plot, and before anything is
  // written, so that a plot that cannot be drawn at all is said at once.
  PlotModule plotModule;
  if (options.plot) {
    std::string problem;
    plotModule = LoadPlotModule(problem);
    if (!plotModule.render) {
      SayProblem("cannot draw the plot: " + problem);
      return 1;
    }
    if (!plotModule.fontProblem.empty()) {
      SayProblem(plotModule.fontProblem);
    }
  }
  // The report is written at once, so that no report of an earlier run is
  // left, and a file that cannot be written is said before the screen starts.
  std::optional<ReportFile> report;
  WorkflowObserver observer;
  if (options.report) {
    report.emplace(*options.report, SayProblem);
    report->Write();
    observer = report->Observer();
  }
  std::optional<PlotWriter> plot;
  if (options.plot) {
    plot.emplace(*options.plot, *PlotFormatOf(*options.plot), plotModule.render, SayProblem);
    if (report) {
      plot->UseFitsOf(*report);
    }
    observer = Combined(observer, plot->Observer());
  }
  ConsoleFlags flags{isatty(STDIN_FILENO) == 1, isatty(STDOUT_FILENO) == 1};
  // The terminal's screen or the window goes away at the end, and the error
  // report with it: the report line is said once more on standard error. The
  // terminal's screen would also hide what is said there meanwhile.
  const bool terminal = !options.window && flags.inputIsConsole && flags.outputIsConsole;
  if (terminal) {
    HoldProblems();
  }
  std::unique_ptr<Frontend> frontendOwner;
  if (options.window) {
    frontendOwner = OpenWindow();
    if (!frontendOwner) {
      return 1;
    }
    flags = {true, true};
  } else {
    frontendOwner = ChooseFrontend(flags, options.graphics);
  }
  Frontend& frontend = *frontendOwner;
  auto* const transcript = dynamic_cast<TranscriptFrontend*>(&frontend);
  if (transcript != nullptr && streams.outputClosed) {
    return TranscriptLost(EBADF);
  }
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
  if (options.order) {
    observer = Combined(observer, TypeAheadOrder(machine.keyboard, *options.order));
  }
  bool screenshotBehind = false;
  if (options.screenshot) {
    services.termination.beforeRestore = [&](const VirtualDisplay& display) {
      screenshotBehind = !WriteScreenshot(*options.screenshot, display);
    };
  }
  if (terminal || options.window) {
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
    const bool fileBehind = screenshotBehind || (report && report->LastWriteFailed()) ||
                            (plot && plot->LastWriteFailed());
    return StatusWithFiles(ended.status, fileBehind);
  }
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
