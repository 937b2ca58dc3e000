/*
 * Turns argv into options, or into a text and an exit status to end with. The table kRows drives
 * it: the long and short tables for getopt_long, the help and the messages about missing values
 * are built from its rows, and a row's `take` checks and stores the value. ParseCommandLine finds
 * the row for each value getopt_long returns and stops at the first refusal or answer. getopt_long
 * keeps its position and results in globals (optind, optarg, optopt), so only one parse may run at
 * a time.
 */
#include "program/options.h"

#include <getopt.h>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>
#include <vector>

#include "keyboard/line_editor.h"
#include "platform/printable_text.h"
#include "plot/plot_format.h"

namespace polyreg {
namespace {

constexpr const char* kVersion = POLYREG_VERSION;

// A refusal names what is wrong; one that may come from not knowing the
// options points to the help.
CommandLine Refusal(const std::string& message, bool pointToHelp = false) {
  CommandLine line;
  line.exitStatus = 2;
  // Messages echo arguments, so they are escaped here, where each refusal passes; the newline is
  // added afterwards and stays a real one.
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
  // The length is tested first, as stepping four characters back from the end of a shorter name
  // would leave it. Only the name is lowered, so kSuffix must stay in lower case; the cast is
  // there because tolower is undefined for negative characters.
  return name.size() >= kSuffix.size() &&
         std::equal(
             kSuffix.begin(), kSuffix.end(), name.end() - kSuffix.size(),
             [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

using Taken = std::optional<CommandLine>;  // a refusal, or nothing when taken

Taken TakeScreenshot(const std::string& name, Options& options) {
  if (!EndsInPng(name)) {
    return Refusal("option '--screenshot' writes a PNG file; its name must end in .png ('" + name +
                   "')");
  }
  options.screenshot = name;
  return std::nullopt;
}

Taken TakeGraphics(const std::string& text, Options& options) {
  if (const std::optional<GraphicsChoice> choice = ParseGraphicsChoice(text)) {
    options.graphics = *choice;
    return std::nullopt;
  }
  return Refusal("option '--graphics' takes auto, kitty, sixel or blocks");
}

Taken TakePlot(const std::string& name, Options& options) {
  if (!PlotFormatOf(name)) {
    return Refusal(
        "option '--plot' writes SVG, PDF or PNG as its name ends: .svg, .pdf or .png ('" + name +
        "')");
  }
  options.plot = name;
  return std::nullopt;
}

// What the plot's caption holds: --caption none, short or full.
Taken TakeCaption(const std::string& text, Options& options) {
  constexpr std::pair<std::string_view, PlotCaption> kCaptions[] = {
      {"none", PlotCaption::None}, {"short", PlotCaption::Short}, {"full", PlotCaption::Full}};
  for (const auto& [name, caption] : kCaptions) {
    if (text == name) {
      options.caption = caption;
      return std::nullopt;
    }
  }
  return Refusal("option '--caption' takes none, short or full ('" + text + "')");
}

// The order is typed at the order prompt as it stands, so it must be a line the
// prompt can take: printable characters, not too many.
Taken TakeOrder(const std::string& text, Options& options) {
  // An empty text would pass all_of; the parser turns it away earlier because the order's row does
  // not set mayBeEmpty. Bytes from 0x80 up fail the range whether char is signed (below the space)
  // or not (above the tilde).
  if (text.size() > kMaxInputLineLength ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c <= '~'; })) {
    return Refusal("option '--order' takes one line as typed at the order prompt, up to " +
                   std::to_string(kMaxInputLineLength) + " printable characters ('" + text + "')");
  }
  options.order = text;
  return std::nullopt;
}

// One option: its names, its value, its lines of --help, and how it is taken.
struct OptionRow {
  // Without the dashes, as getopt_long wants it; messages put them in front.
  const char* name;
  char letter;        // the short form, or 0
  const char* value;  // what its value is, for the message when it is missing;
                      // nullptr: it takes none
  const char* usage;  // the option as --help shows it
  const char* help;   // the help, its lines split by '\n'
  // Returns nothing once the value is stored, else what ends the parse: a refusal, or the text of
  // an answer row. It is a plain function pointer, so the lambdas in the table can capture
  // nothing. An option without a value gets an empty string.
  Taken (*take)(const std::string& value, Options& options);
  struct Traits {
    bool answer = false;      // answered at once (--help, --version)
    bool windowOnly = false;  // shown only where the window is built
    bool mayBeEmpty = false;  // an empty value is the take's to refuse
  } traits{};
};

// Every option, in the order --help lists them.
const OptionRow kRows[] = {
    {"points", 0, "a file name", "--points=FILE",
     "enter the points of FILE (x and y a line) as if\ntyped, then go on from the order prompt",
     [](const std::string& name, Options& options) -> Taken {
       options.points = name;
       return std::nullopt;
     }},
    {"report", 0, "a file name", "--report=FILE.json",
     "write every fit to FILE.json: the coefficients,\ntheir exact values and trusted digits, "
     "and the\nstatistics of the fit",
     [](const std::string& name, Options& options) -> Taken {
       options.report = name;
       return std::nullopt;
     }},
    {"order", 0, "an order", "--order=N", "type N and Enter ahead at the first order prompt",
     TakeOrder},
    {"plot", 0, "a file name", "--plot=FILE",
     "draw the latest fit to FILE after every fit: a plot\nwith scales, the residuals and the "
     "statistics, as\nSVG, PDF or PNG (the name ends in .svg, .pdf, .png)",
     TakePlot},
    {"caption",
     0,
     "a value",
     "--caption=WHAT",
     "the plot's caption: full (the statistics and the\nwarnings, the default), short (the "
     "statistics)\nor none",
     TakeCaption,
     {.mayBeEmpty = true}},
    {"xlabel",
     0,
     "a text",
     "--xlabel=TEXT",
     "the plot's x axis title (by default the name of\nx in the points file's header, else x)",
     [](const std::string& text, Options& options) -> Taken {
       options.xLabel = text;
       return std::nullopt;
     },
     {.mayBeEmpty = true}},
    {"ylabel",
     0,
     "a text",
     "--ylabel=TEXT",
     "the plot's y axis title, the same way",
     [](const std::string& text, Options& options) -> Taken {
       options.yLabel = text;
       return std::nullopt;
     },
     {.mayBeEmpty = true}},
    {"title",
     0,
     "a text",
     "--title=TEXT",
     "a title above the plot",
     [](const std::string& text, Options& options) -> Taken {
       options.title = text;
       return std::nullopt;
     },
     {.mayBeEmpty = true}},
    {"screenshot", 0, "a file name", "--screenshot=FILE.png",
     "write the screen as the program leaves it\nto FILE.png", TakeScreenshot},
    {"graphics",
     0,
     "a value",
     "--graphics=MODE",
     "how a terminal shows the graph: auto (ask the\nterminal, the default), kitty (kitty "
     "graphics),\nsixel, or blocks (Unicode half blocks)",
     TakeGraphics,
     {.mayBeEmpty = true}},
    {"window",
     0,
     nullptr,
     "--window",
     "show the screen in a desktop window and take\nthe keys from it",
     [](const std::string&, Options& options) -> Taken {
       options.window = true;
       return std::nullopt;
     },
     {.windowOnly = true}},
    {"help",
     'h',
     nullptr,
     "--help",
     "show this help and exit",
     [](const std::string&, Options&) -> Taken { return Answer(UsageText()); },
     {.answer = true}},
    {"version",
     'V',
     nullptr,
     "--version",
     "show the version and exit",
     [](const std::string&, Options&) -> Taken {
       return Answer(std::string("polyreg ") + kVersion + "\n");
     },
     {.answer = true}},
};

constexpr int kRowCount = static_cast<int>(std::size(kRows));

// getopt_long's value of row `index`: its letter, or a number past the
// characters.
int ValueOf(int index) {
  // From 256 up the numbers cannot meet a letter, nor the ':' and '?' that getopt_long returns for
  // errors. The first row, points, is 256 and report 257, while help is 'h'.
  return kRows[index].letter != 0 ? kRows[index].letter : 256 + index;
}

// The way back from ValueOf; nullptr for a value that belongs to no row, such as '?' or an unknown
// letter.
const OptionRow* RowOf(int value) {
  for (int index = 0; index < kRowCount; ++index) {
    if (ValueOf(index) == value) {
      return &kRows[index];
    }
  }
  return nullptr;
}

std::vector<option> GetoptTable() {
  std::vector<option> table;
  for (int index = 0; index < kRowCount; ++index) {
    const OptionRow& row = kRows[index];
    // With a null flag getopt_long returns the last field, which is how RowOf gets back to the
    // row.
    table.push_back({row.name, row.value != nullptr ? required_argument : no_argument, nullptr,
                     ValueOf(index)});
  }
  // getopt_long has no count of the entries and stops at this one of zeros.
  table.push_back({nullptr, 0, nullptr, 0});
  return table;
}

std::string ShortOptions() {
  // The leading colon makes a missing value come back as ':' instead of '?', so the two get
  // different messages. With the rows as they are the result is ":hV".
  std::string letters = ":";
  for (const OptionRow& row : kRows) {
    if (row.letter != 0) {
      letters += row.letter;
      letters += row.value != nullptr ? ":" : "";
    }
  }
  return letters;
}

// A known option goes by its long name even if its letter was typed; a value without a row is
// shown as the character it is.
std::string NameOf(int value) {
  const OptionRow* row = RowOf(value);
  if (row != nullptr) {
    return std::string("--") + row->name;
  }
  return std::string("-") + static_cast<char>(value);
}

// One row's lines of --help: the option in a column of its own, the help
// beside it from column 29.
std::string UsageLines(const OptionRow& row) {
  constexpr std::size_t kHelpColumn = 29;
  std::string text = row.letter != 0 ? std::string("  -") + row.letter + ", " : "      ";
  text += row.usage;
  std::string_view help = row.help;
  // The test of `first` gives a row with an empty help its one line and line end all the same.
  for (bool first = true; first || !help.empty(); first = false) {
    // The first line is padded up to the column: "  -h, --help" is 12 characters and gets 17
    // spaces. An option that reaches the column still gets one space before its help. Later lines
    // start after a newline, so they get the column's full 29 spaces.
    text.resize(first ? std::max(kHelpColumn, text.size() + 1) : text.size() + kHelpColumn, ' ');
    // The last line has no '\n': find gives npos, and min turns that into the rest of the text.
    const std::size_t end = std::min(help.find('\n'), help.size());
    text += help.substr(0, end);
    text += '\n';
    // On the last line end + 1 is past the end, and removing more than the view holds is
    // undefined, hence the min.
    help.remove_prefix(std::min(end + 1, help.size()));
  }
  return text;
}

// getopt_long's '?': an option it does not know, or a value given to one that
// takes none.
CommandLine UnknownOption(std::string_view given) {
  // For a value that was not wanted optopt holds the option's own value, for an unknown letter
  // that character, and for an unknown long name 0. So --window=1 is told that it takes no value,
  // while -x and --foo are unknown.
  if (const OptionRow* row = RowOf(optopt); row != nullptr && row->letter == 0) {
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
      "  or:  polyreg fit [OPTION]... [FILE]  (a data file fitted: polyreg fit --help)\n"
      "Fit a polynomial to measured points by least squares and show the\n"
      "coefficients and the graph.\n"
      "\n";
  for (const OptionRow& row : kRows) {
#ifndef POLYREG_HAVE_WINDOW
    // The row is left out of the help only; the option stays in getopt_long's table and is parsed
    // in either build.
    if (row.traits.windowOnly) {
      continue;
    }
#endif
    text += UsageLines(row);
  }
  text +=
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

// Arguments are judged in order and the first that ends the parse decides: `--caption=x --help` is
// refused, while `--help --caption=x` shows the help.
CommandLine ParseCommandLine(int argc, char* const* argv) {
  CommandLine line;
  optind = 0;  // start afresh (GNU), so that the parser can run more than once
  opterr = 0;  // the messages are ours
  // Both depend on kRows alone, so one build serves later calls too.
  static const std::vector<option> table = GetoptTable();
  static const std::string letters = ShortOptions();
  std::vector<const OptionRow*> given;
  for (int value;
       (value = getopt_long(argc, argv, letters.c_str(), table.data(), nullptr)) != -1;) {
    if (value == ':') {
      // ':' comes only for an option that takes a value, so the row exists and its `value` text is
      // set: --plot at the end of the line "needs a file name".
      return Refusal("option '" + NameOf(optopt) + "' needs " + RowOf(optopt)->value);
    }
    const OptionRow* row = RowOf(value);
    if (value == '?' || row == nullptr) {
      return UnknownOption(argv[optind - 1]);
    }
    const std::string argument = optarg != nullptr ? optarg : "";
    if (row->traits.answer) {
      // Dereferenced unchecked: the take of a row marked `answer` must return a CommandLine, never
      // nullopt.
      return *row->take(argument, line.options);
    }
    // Rows are compared, not spellings, because getopt_long accepts shortened names: `--xl=a
    // --xlabel=b` is the same option twice.
    if (std::find(given.begin(), given.end(), row) != given.end()) {
      return Refusal(std::string("--") + row->name + " given twice");
    }
    given.push_back(row);
    // Catches `--plot=`, which getopt_long passes as a value of no characters. `--title=` goes on
    // and stores an empty title, and `--caption=` goes on to be refused by TakeCaption, whose
    // message lists the choices.
    if (row->value != nullptr && argument.empty() && !row->traits.mayBeEmpty) {
      return Refusal("option '--" + std::string(row->name) + "' needs " + row->value);
    }
    if (Taken refusal = row->take(argument, line.options)) {
      return *refusal;
    }
  }
  // GNU getopt_long moves plain arguments behind the options as it reads, so optind now stands at
  // the first of them. `data.csv --order 3` therefore has its order taken before data.csv is
  // refused.
  if (optind < argc) {
    const std::string argument = argv[optind];
    std::string message = "unexpected argument '" + argument + "'";
    // An argument can still start with a dash here, after `--` or as a lone `-`; it gets no hint
    // about a points file.
    if (!argument.starts_with('-')) {
      message += " (to read the points from a file: --points " + argument + ")";
    }
    return Refusal(message, true);
  }
  return line;
}

}  // namespace polyreg
