#include "program/options.h"

#include <getopt.h>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

#include "platform/printable_text.h"
#include "plot/plot_format.h"

namespace polyreg {
namespace {

constexpr const char* kVersion = POLYREG_VERSION;

enum LongOnly : int {
  kScreenshot = 256,
  kGraphics,
  kWindow,
  kPoints,
  kReport,
  kPlot,
  kOrder,
  kCaption,
};

constexpr option kOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"screenshot", required_argument, nullptr, kScreenshot},
    {"graphics", required_argument, nullptr, kGraphics},
    {"window", no_argument, nullptr, kWindow},
    {"points", required_argument, nullptr, kPoints},
    {"report", required_argument, nullptr, kReport},
    {"plot", required_argument, nullptr, kPlot},
    {"order", required_argument, nullptr, kOrder},
    {"caption", required_argument, nullptr, kCaption},
    {nullptr, 0, nullptr, 0},
};

// What the value of an option is, for the message when it is missing.
const char* ValueOf(int value) {
  if (value == kOrder) {
    return "an order";
  }
  return value == kGraphics || value == kCaption ? "a value" : "a file name";
}

std::string NameOf(int value) {
  for (const option& entry : kOptions) {
    if (entry.name != nullptr && entry.val == value) {
      return std::string("--") + entry.name;
    }
  }
  return std::string("-") + static_cast<char>(value);
}

// A refusal names what is wrong; one that may come from not knowing the
// options points to the help.
CommandLine Refusal(const std::string& message, bool pointToHelp = false) {
  CommandLine line;
  line.exitStatus = 2;
  line.standardError = "polyreg: " + PrintableText(message) + "\n";
  if (pointToHelp) {
    line.standardError += "Try 'polyreg --help' for more information.\n";
  }
  return line;
}

CommandLine Answer(std::string text) {
  CommandLine line;
  line.exitStatus = 0;
  line.standardOutput = std::move(text);
  return line;
}

// The screenshot is a PNG file, so its name says so (".png" in any case).
bool EndsInPng(std::string_view name) {
  constexpr std::string_view kSuffix = ".png";
  return name.size() >= kSuffix.size() &&
         std::equal(
             kSuffix.begin(), kSuffix.end(), name.end() - kSuffix.size(),
             [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

std::optional<CommandLine> TakePlot(const std::string& name, Options& options) {
  if (name.empty()) {
    return Refusal("option '--plot' needs a file name");
  }
  if (!PlotFormatOf(name)) {
    return Refusal(
        "option '--plot' writes SVG, PDF or PNG as its name ends: .svg, .pdf or .png ('" + name +
        "')");
  }
  options.plot = name;
  return std::nullopt;
}

// What the plot's caption holds: --caption none, short or full.
std::optional<CommandLine> TakeCaption(std::string_view text, Options& options) {
  constexpr std::pair<std::string_view, PlotCaption> kCaptions[] = {
      {"none", PlotCaption::None}, {"short", PlotCaption::Short}, {"full", PlotCaption::Full}};
  for (const auto& [name, caption] : kCaptions) {
    if (text == name) {
      options.caption = caption;
      return std::nullopt;
    }
  }
  return Refusal("option '--caption' takes none, short or full ('" + std::string(text) + "')");
}

// The order is typed at the order prompt as it stands, so it must be a line the
// prompt can take: printable characters, not too many.
std::optional<CommandLine> TakeOrder(const std::string& text, Options& options) {
  constexpr std::size_t kLongestLine = 255;
  if (text.empty()) {
    return Refusal("option '--order' needs an order");
  }
  if (text.size() > kLongestLine ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c <= '~'; })) {
    return Refusal(
        "option '--order' takes one line as typed at the order prompt, up to 255 printable "
        "characters ('" +
        text + "')");
  }
  options.order = text;
  return std::nullopt;
}

// Takes one option's value into the options; a refusal when it is not valid.
std::optional<CommandLine> Take(int value, const char* argument, Options& options) {
  switch (value) {
    case kScreenshot:
      if (*argument == '\0') {
        return Refusal("option '--screenshot' needs a file name");
      }
      if (!EndsInPng(argument)) {
        return Refusal("option '--screenshot' writes a PNG file; its name must end in .png ('" +
                       std::string(argument) + "')");
      }
      options.screenshot = argument;
      return std::nullopt;
    case kGraphics:
      if (const std::optional<GraphicsChoice> choice = ParseGraphicsChoice(argument)) {
        options.graphics = *choice;
        return std::nullopt;
      }
      return Refusal("option '--graphics' takes auto, kitty, sixel or blocks");
    case kWindow:
      options.window = true;
      return std::nullopt;
    case kPoints:
    case kReport:
      if (*argument == '\0') {
        return Refusal("option '" + NameOf(value) + "' needs a file name");
      }
      (value == kPoints ? options.points : options.report) = argument;
      return std::nullopt;
    case kPlot:
      return TakePlot(argument, options);
    case kOrder:
      return TakeOrder(argument, options);
    case kCaption:
      return TakeCaption(argument, options);
    default:
      return Refusal("unknown option", true);
  }
}

// getopt_long's '?': an option it does not know, or a value given to one that
// takes none.
CommandLine UnknownOption(std::string_view given) {
  if (optopt >= kScreenshot) {
    return Refusal("option '" + NameOf(optopt) + "' takes no value", true);
  }
  if (optopt != 0 && !given.starts_with("--")) {
    return Refusal(std::string("unknown option '-") + static_cast<char>(optopt) + "'", true);
  }
  return Refusal("unknown option '" + std::string(given) + "'", true);
}

}  // namespace

std::string UsageText() {
  std::string text =
      "Usage: polyreg [OPTION]...\n"
      "Fit a polynomial to measured points by least squares and show the\n"
      "coefficients and the graph.\n"
      "\n"
      "      --points=FILE          enter the points of FILE (x and y a line) as if\n"
      "                             typed, then go on from the order prompt\n"
      "      --report=FILE.json     write every fit to FILE.json: the coefficients,\n"
      "                             their exact values and trusted digits, and the\n"
      "                             statistics of the fit\n"
      "      --order=N              type N and Enter ahead at the first order prompt\n"
      "      --plot=FILE            draw the latest fit to FILE after every fit: a plot\n"
      "                             with scales, the residuals and the statistics, as\n"
      "                             SVG, PDF or PNG (the name ends in .svg, .pdf, .png)\n"
      "      --caption=WHAT         the plot's caption: full (the statistics and the\n"
      "                             warnings, the default), short (the statistics)\n"
      "                             or none\n"
      "      --screenshot=FILE.png  write the screen as the program leaves it\n"
      "                             to FILE.png\n"
      "      --graphics=MODE        how a terminal shows the graph: auto (ask the\n"
      "                             terminal, the default), kitty (kitty graphics),\n"
      "                             sixel, or blocks (Unicode half blocks)\n";
#ifdef POLYREG_HAVE_WINDOW
  text +=
      "      --window               show the screen in a desktop window and take\n"
      "                             the keys from it\n";
#endif
  text +=
      "  -h, --help                 show this help and exit\n"
      "  -V, --version              show the version and exit\n"
      "\n"
      "An option's value may follow it as the next argument or after '='\n"
      "(--graphics=blocks).\n"
      "With standard output redirected, polyreg writes a plain-text transcript of\n"
      "its screens; with standard input redirected, it reads the keys from it.\n"
      "Batch plotting: polyreg --screenshot plot.png < session.txt > transcript.txt\n"
      "Batch fitting:  polyreg --points data.csv --report fit.json < keys.txt > out.txt\n"
      "A fit in one command:\n"
      "  polyreg --points data.csv --order 3 --report fit.json --plot fit.svg \\\n"
      "          < /dev/null > /dev/null\n";
#ifdef POLYREG_HAVE_WINDOW
  text +=
      "With --window, the window is the screen and the keyboard whatever the\n"
      "standard streams are; closing it ends the program.\n";
#endif
  return text;
}

CommandLine ParseCommandLine(int argc, char* const* argv) {
  CommandLine line;
  optind = 0;  // start afresh (GNU), so that the parser can run more than once
  opterr = 0;  // the messages are ours
  for (int value; (value = getopt_long(argc, argv, ":hV", kOptions, nullptr)) != -1;) {
    if (value == 'h') {
      return Answer(UsageText());
    }
    if (value == 'V') {
      return Answer(std::string("polyreg ") + kVersion + "\n");
    }
    if (value == ':') {
      return Refusal("option '" + NameOf(optopt) + "' needs " + ValueOf(optopt));
    }
    if (value == '?') {
      return UnknownOption(argv[optind - 1]);
    }
    if (std::optional<CommandLine> refusal = Take(value, optarg, line.options)) {
      return *refusal;
    }
  }
  if (optind < argc) {
    const std::string argument = argv[optind];
    std::string message = "unexpected argument '" + argument + "'";
    if (!argument.starts_with('-')) {
      message += " (to read the points from a file: --points " + argument + ")";
    }
    return Refusal(message, true);
  }
  return line;
}

}  // namespace polyreg
