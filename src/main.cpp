// polyreg: fits a polynomial to measured points by least squares and shows the
// coefficients and the graph on a virtual PC colour display.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/services.h"
#include "console/termination.h"
#include "platform/machine.h"
#include "platform/redirected/transcript_frontend.h"
#include "platform/screenshot.h"
#include "platform/terminal/terminal_frontend.h"
#ifdef POLYREG_HAVE_WINDOW
#include "platform/window/sdl_frontend.h"
#endif
#include "workflow/routines.h"
#include "workflow/workflow_state.h"

namespace {

constexpr const char* kVersion = POLYREG_VERSION;

void PrintUsage(std::FILE* stream) {
  std::fprintf(stream,
               "Usage: polyreg [OPTION]...\n"
               "Fit a polynomial to measured points by least squares and show the\n"
               "coefficients and the graph.\n"
               "\n"
               "  --screenshot FILE.png  write the screen as the program leaves it\n"
               "                         to FILE.png\n"
               "  --graphics=MODE        how a terminal shows the graph: auto (ask the\n"
               "                         terminal, the default), kitty (kitty graphics),\n"
               "                         sixel, or blocks (Unicode half blocks)\n"
#ifdef POLYREG_HAVE_WINDOW
               "  --window               show the screen in a desktop window and take\n"
               "                         the keys from it\n"
#endif
               "  --help                 show this help and exit\n"
               "  --version              show the version and exit\n"
               "\n"
               "With standard output redirected, polyreg writes a plain-text transcript of\n"
               "its screens; with standard input redirected, it reads the keys from it.\n"
               "Batch plotting: polyreg --screenshot plot.png < session.txt > transcript.txt\n"
#ifdef POLYREG_HAVE_WINDOW
               "With --window, the window is the screen and the keyboard whatever the\n"
               "standard streams are; closing it ends the program.\n"
#endif
  );
}

// The last screen, just before the display is put back, as a PNG file.
void WriteScreenshot(const std::string& path, const polyreg::VirtualDisplay& display) {
  if (!polyreg::WritePng(polyreg::RenderScreen(display), path)) {
    std::fprintf(stderr, "polyreg: cannot write the screenshot '%s'\n", path.c_str());
  }
}

// The screen and the keys on the terminal when both standard streams are one.
// Otherwise the plain transcript: with the keys from a file the run is not
// interactive, and its output stays readable in the terminal's scrollback.
std::unique_ptr<polyreg::Frontend> ChooseFrontend(const polyreg::ConsoleFlags& flags,
                                                  polyreg::GraphicsChoice graphics) {
  using namespace polyreg;
  if (flags.inputIsConsole && flags.outputIsConsole) {
    TerminalOptions options = TerminalOptionsFromEnvironment();
    options.graphics = graphics;
    return std::make_unique<TerminalFrontend>(STDIN_FILENO, STDOUT_FILENO, options);
  }
  return std::make_unique<TranscriptFrontend>(STDIN_FILENO, STDOUT_FILENO);
}

// With --window the window is the console: its keys and its screen, whatever
// the standard streams are.
std::unique_ptr<polyreg::Frontend> OpenWindow() {
#ifdef POLYREG_HAVE_WINDOW
  std::string error;
  if (std::unique_ptr<polyreg::SdlFrontend> window = polyreg::SdlFrontend::Open(error)) {
    return window;
  }
  std::fprintf(stderr, "polyreg: cannot open a window: %s\n", error.c_str());
#else
  std::fprintf(stderr, "polyreg: this polyreg was built without the window (SDL2)\n");
#endif
  return nullptr;
}

int Run(const std::optional<std::string>& screenshot, bool window,
        polyreg::GraphicsChoice graphics) {
  using namespace polyreg;
  ConsoleFlags flags{isatty(STDIN_FILENO) == 1, isatty(STDOUT_FILENO) == 1};
  std::unique_ptr<Frontend> frontendOwner;
  if (window) {
    frontendOwner = OpenWindow();
    if (!frontendOwner) {
      return 1;
    }
    flags = {true, true};
  } else {
    frontendOwner = ChooseFrontend(flags, graphics);
  }
  Frontend& frontend = *frontendOwner;
  Machine machine(frontend, flags);
  Services services(machine);
  frontend.Start(machine.display, machine.keyboard);
  RecordStartupDisplay(services);
  if (screenshot) {
    services.termination.beforeRestore = [&](const VirtualDisplay& display) {
      WriteScreenshot(*screenshot, display);
    };
  }
  WorkflowState state;
  try {
    RunWorkflow(services, state);
  } catch (const ProgramEnded& ended) {
    frontend.End(machine.display);
    return ended.status;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::string> screenshot;
  bool window = false;
  polyreg::GraphicsChoice graphics = polyreg::GraphicsChoice::Auto;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument.starts_with("--graphics=")) {
      const auto choice = polyreg::ParseGraphicsChoice(argument.substr(11));
      if (!choice) {
        std::fprintf(stderr, "polyreg: option '--graphics' takes auto, kitty, sixel or blocks\n");
        return 2;
      }
      graphics = *choice;
      continue;
    }
    if (argument == "--screenshot" || argument.starts_with("--screenshot=")) {
      const bool joined = argument.size() > 12;
      if (joined ? argument.size() == 13 : i + 1 == argc) {
        std::fprintf(stderr, "polyreg: option '--screenshot' needs a file name\n");
        return 2;
      }
      screenshot = joined ? std::string(argument.substr(13)) : argv[++i];
      continue;
    }
    if (argument == "--window") {
      window = true;
      continue;
    }
    if (argument == "--help") {
      PrintUsage(stdout);
      return 0;
    }
    if (argument == "--version") {
      std::printf("polyreg %s\n", kVersion);
      return 0;
    }
    std::fprintf(stderr, "polyreg: unknown option '%s'\n", argv[i]);
    PrintUsage(stderr);
    return 2;
  }
  std::signal(SIGPIPE, SIG_IGN);
  return Run(screenshot, window, graphics);
}
