#include "program/program_run.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "frontends/redirected/transcript_frontend.h"
#include "frontends/terminal/terminal_frontend.h"
#include "program/file_checks.h"
#include "program/messages.h"
#include "program/plot_loader.h"
#include "program/screenshot_file.h"
#include "program/session.h"
#include "program/window_loader.h"
#include "report/report_file.h"

namespace polyreg {
namespace {

// cairo and its libraries are loaded only for a plot, and before anything is
// written, so that a plot that cannot be drawn at all is said at once; whether
// the plot can be drawn.
bool LoadPlot(PlotModule& plotModule) {
  std::string problem;
  plotModule = LoadPlotModule(problem);
  if (!plotModule.render) {
    SayProblem("cannot draw the plot: " + problem);
    return false;
  }
  if (!plotModule.fontProblem.empty()) {
    SayProblem(plotModule.fontProblem);
  }
  return true;
}

// The files written beside the screens, in the order they are told of the
// session. A new output is one line here.
std::vector<std::unique_ptr<SideOutput>> SideOutputs(const Options& options,
                                                     const PlotModule& plotModule,
                                                     const PointsFile& points) {
  std::vector<std::unique_ptr<SideOutput>> outputs;
  if (options.report) {
    outputs.push_back(std::make_unique<ReportFile>(*options.report, SayProblem));
  }
  if (options.plot) {
    auto plot = std::make_unique<PlotWriter>(*options.plot, *PlotFormatOf(*options.plot),
                                             plotModule.render, SayProblem);
    plot->ShowCaption(options.caption);
    plot->ShowTitles(options.xLabel.value_or(points.xName), options.yLabel.value_or(points.yName),
                     options.title.value_or(""));
    outputs.push_back(std::move(plot));
  }
  if (options.screenshot) {
    outputs.push_back(std::make_unique<ScreenshotFile>(*options.screenshot, SayProblem));
  }
  return outputs;
}

// The window, the terminal or the transcript, and the console flags it gives;
// nothing when the window cannot be opened. With --window the window is the
// console whatever the standard streams are. The screen and the keys are on
// the terminal when both standard streams are one; otherwise the plain
// transcript: with the keys from a file the run is not interactive, and its
// output stays readable in the terminal's scrollback. The terminal's screen
// would hide what is said on standard error meanwhile, so that waits until it
// is given back.
std::unique_ptr<Frontend> OpenFrontend(const Options& options, ConsoleFlags& flags) {
  flags = {isatty(STDIN_FILENO) == 1, isatty(STDOUT_FILENO) == 1};
  if (options.window) {
    flags = {true, true};
    std::string problem;
    std::unique_ptr<Frontend> window = OpenWindowModule(problem);
    if (!window) {
      SayProblem("cannot open a window: " + problem);
    }
    return window;
  }
  if (flags.inputIsConsole && flags.outputIsConsole) {
    HoldProblems();
    TerminalOptions terminal = TerminalOptionsFromEnvironment();
    terminal.sayProblem = SayProblem;
    terminal.graphics = options.graphics;
    return std::make_unique<TerminalFrontend>(STDIN_FILENO, STDOUT_FILENO, terminal);
  }
  return std::make_unique<TranscriptFrontend>(STDIN_FILENO, STDOUT_FILENO);
}

}  // namespace

int RunProgram(const Options& options, const StandardStreams& streams) {
  PointsFile points;
  if (const std::optional<std::string> refusal = CheckFiles(options, points)) {
    SayProblem(*refusal);
    return 2;
  }
  PlotModule plotModule;
  if (options.plot && !LoadPlot(plotModule)) {
    return 1;
  }
  SessionPlan plan;
  if (options.points) {
    plan.keys.points = points.points;
  }
  plan.keys.order = options.order;
  plan.outputs = SideOutputs(options, plotModule, points);
  plan.sayProblem = SayProblem;
  // The report is written before the frontend opens, so that a file that
  // cannot be written is said before the screen hides what is said.
  for (const auto& output : plan.outputs) {
    output->Open();
  }
  const std::unique_ptr<Frontend> frontend = OpenFrontend(options, plan.flags);
  if (!frontend) {
    return 1;
  }
  if (frontend->transcriptOutput() != nullptr && streams.outputClosed) {
    SayProblem(std::string("cannot write the transcript: ") + std::strerror(EBADF));
    return 1;
  }
  Session session(*frontend, std::move(plan));
  return session.Run();
}

}  // namespace polyreg
