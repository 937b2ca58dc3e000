/*
 * Checks the command line parser in-process, without starting the program. Parse turns a list of
 * strings into the argument array that main would get and hands it to ParseCommandLine. Two tables
 * then cover the two outcomes: a line that lets the program go on, with no exit status and the
 * options filled in, and a line answered at once, with an exit status and the text to print. Each
 * row is parsed by a call of its own, and the arguments are put in the failure trace.
 */
#include "program/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace polyreg {
namespace {

// Takes the list by value, because the parser gets writable char pointers: it works on this copy
// and the tables stay as they are. The copy ends with this call.
CommandLine Parse(std::vector<std::string> arguments) {
  // The program name takes the place of argv[0]. It has to go in before any pointer is collected,
  // since inserting moves the strings and would leave earlier pointers dangling.
  arguments.insert(arguments.begin(), "polyreg");
  std::vector<char*> argv;
  for (std::string& argument : arguments) {
    argv.push_back(argument.data());
  }
  // As for main, argv[argc] is a null pointer. It is not counted: for {"--window"} the count
  // passed is 2 and the array holds 3 pointers.
  argv.push_back(nullptr);
  return ParseCommandLine(static_cast<int>(arguments.size()), argv.data());
}

// A row names only what its arguments change. The other fields keep the defaults below and are
// compared too, so an option that also set a neighbour would fail its row.
struct Accepted {
  std::vector<std::string> arguments;
  std::optional<std::string> screenshot = std::nullopt;
  std::optional<std::string> points = std::nullopt;
  std::optional<std::string> report = std::nullopt;
  std::optional<std::string> plot = std::nullopt;
  // The order is compared as text, not as a number: " -2 " must keep its blanks, and "11" passes
  // here although the prompt refuses it later.
  std::optional<std::string> order = std::nullopt;
  bool window = false;
  GraphicsChoice graphics = GraphicsChoice::Auto;
  PlotCaption caption = PlotCaption::Full;
};

TEST(Options, Accepted) {
  const Accepted cases[] = {
      {.arguments = {}},
      {.arguments = {"--screenshot", "a.png"}, .screenshot = "a.png"},
      {.arguments = {"--screenshot=b.png", "--window"}, .screenshot = "b.png", .window = true},
      {.arguments = {"--graphics", "sixel"}, .graphics = GraphicsChoice::Sixel},
      {.arguments = {"--graphics=blocks"}, .graphics = GraphicsChoice::Blocks},
      // unique abbreviations
      {.arguments = {"--win", "--screen", "c.PNG"}, .screenshot = "c.PNG", .window = true},
      {.arguments = {"--points", "d.csv", "--report=f.json"},
       .points = "d.csv",
       .report = "f.json"},
      {.arguments = {"--poi=-", "--rep", "-"}, .points = "-", .report = "-"},
      {.arguments = {"--plot", "fit.svg", "--order=3"}, .plot = "fit.svg", .order = "3"},
      {.arguments = {"--plot=out/Fit.PDF", "--order", " -2 "},
       .plot = "out/Fit.PDF",
       .order = " -2 "},
      {.arguments = {"--plot=a.png", "--order=11"},
       .plot = "a.png",
       .order = "11"},  // the prompt refuses 11
      {.arguments = {"--plot=a.pdf", "--caption", "none"},
       .plot = "a.pdf",
       .caption = PlotCaption::None},
      {.arguments = {"--caption=short"}, .caption = PlotCaption::Short},
      {.arguments = {"--cap=none"}, .caption = PlotCaption::None},
  };
  for (const Accepted& c : cases) {
    const CommandLine line = Parse(c.arguments);
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    // An empty exit status means that the program should go on. If the line was refused instead,
    // the parser's message is shown with the failure.
    EXPECT_EQ(line.exitStatus, std::nullopt) << line.standardError;
    EXPECT_EQ(line.options.screenshot, c.screenshot);
    EXPECT_EQ(line.options.points, c.points);
    EXPECT_EQ(line.options.report, c.report);
    EXPECT_EQ(line.options.plot, c.plot);
    EXPECT_EQ(line.options.order, c.order);
    EXPECT_EQ(line.options.window, c.window);
    EXPECT_EQ(line.options.graphics, c.graphics);
    EXPECT_EQ(line.options.caption, c.caption);
  }
}

// The expected answer to a line that ends the program: status 0 for help and version, 2 for a line
// that is refused.
struct Answered {
  std::vector<std::string> arguments;
  int status;
  std::string output;  // the start of standard output
  std::string error;   // all of standard error
};

TEST(Options, AnsweredAtOnce) {
  // Ends the refusals of unknown options, unexpected arguments and a value given to --window. The
  // rows for a missing, wrong or repeated value expect their message without it.
  const std::string help = "Try 'polyreg --help' for more information.\n";
  // Some literals are split after \x9b because a hex escape takes in every hex digit that follows,
  // so the 2 of "2J" would become part of it. The bytes c2 9b are a control character in UTF-8 and
  // come back escaped, while c3 a9, a printable letter, comes back unchanged. In the row with -h
  // and --bogus, help answers before the unknown option is reported.
  const Answered cases[] = {
      {{"--help"}, 0, "Usage: polyreg [OPTION]...\n", ""},
      {{"-h", "--bogus"}, 0, "Usage: polyreg", ""},
      {{"-V"}, 0, "polyreg " POLYREG_VERSION "\n", ""},
      {{"--version"}, 0, "polyreg ", ""},
      {{"--graphics=png"},
       2,
       "",
       "polyreg: option '--graphics' takes auto, kitty, sixel or blocks\n"},
      {{"--graphics"}, 2, "", "polyreg: option '--graphics' needs a value\n"},
      {{"--screenshot"}, 2, "", "polyreg: option '--screenshot' needs a file name\n"},
      {{"--screenshot="}, 2, "", "polyreg: option '--screenshot' needs a file name\n"},
      {{"--screenshot", "plot.jpg"},
       2,
       "",
       "polyreg: option '--screenshot' writes a PNG file; its name must end in .png "
       "('plot.jpg')\n"},
      {{"--screenshot=png"},
       2,
       "",
       "polyreg: option '--screenshot' writes a PNG file; "
       "its name must end in .png ('png')\n"},
      {{"--window=yes"}, 2, "", "polyreg: option '--window' takes no value\n" + help},
      {{"--colour"}, 2, "", "polyreg: unknown option '--colour'\n" + help},
      {{"-x"}, 2, "", "polyreg: unknown option '-x'\n" + help},
      {{"data.txt"},
       2,
       "",
       "polyreg: unexpected argument 'data.txt' (to read the points from a file: --points "
       "data.txt)\n" +
           help},
      {{"--points"}, 2, "", "polyreg: option '--points' needs a file name\n"},
      {{"--points="}, 2, "", "polyreg: option '--points' needs a file name\n"},
      {{"--report"}, 2, "", "polyreg: option '--report' needs a file name\n"},
      {{"--plot"}, 2, "", "polyreg: option '--plot' needs a file name\n"},
      {{"--plot=fit.jpg"},
       2,
       "",
       "polyreg: option '--plot' writes SVG, PDF or PNG as its name ends: .svg, .pdf or .png "
       "('fit.jpg')\n"},
      {{"--caption"}, 2, "", "polyreg: option '--caption' needs a value\n"},
      {{"--caption=Short"},
       2,
       "",
       "polyreg: option '--caption' takes none, short or full ('Short')\n"},
      {{"--order"}, 2, "", "polyreg: option '--order' needs an order\n"},
      {{"--order="}, 2, "", "polyreg: option '--order' needs an order\n"},
      {{"--order", "3\n4"},
       2,
       "",
       "polyreg: option '--order' takes one line as typed at the order prompt, up to 255 "
       "printable characters ('3\\x0a4')\n"},
      // Nothing echoed acts on the terminal: its control characters are escaped.
      {{"--order", "1\x1b"},
       2,
       "",
       "polyreg: option '--order' takes one line as typed at the order prompt, up to 255 "
       "printable characters ('1\\x1b')\n"},
      {{"--plot=\x1b]0;T\a.jpg"},
       2,
       "",
       "polyreg: option '--plot' writes SVG, PDF or PNG as its name ends: .svg, .pdf or .png "
       "('\\x1b]0;T\\x07.jpg')\n"},
      {{"--col\x9b"
        "2J"},
       2,
       "",
       "polyreg: unknown option '--col\\x9b"
       "2J'\n" +
           help},
      {{"\xc2\x9b"
        "2J\xc3\xa9"},
       2,
       "",
       "polyreg: unexpected argument '\\xc2\\x9b"
       "2J\xc3\xa9' (to read the points from a file: "
       "--points \\xc2\\x9b"
       "2J\xc3\xa9)\n" +
           help},
      {{"--", "--help"}, 2, "", "polyreg: unexpected argument '--help'\n" + help},
      // An option given twice is refused, not the last one silently taken.
      {{"--order", "1", "--order=2"}, 2, "", "polyreg: --order given twice\n"},
      {{"--graphics=blocks", "--graphics=kitty"}, 2, "", "polyreg: --graphics given twice\n"},
      {{"--window", "--points=a", "--win"}, 2, "", "polyreg: --window given twice\n"},
      {{"--report=a.json", "--rep", "a.json"}, 2, "", "polyreg: --report given twice\n"},
      {{"--points=a", "--screenshot=s.png", "--points=a"},
       2,
       "",
       "polyreg: --points given twice\n"},
  };
  for (const Answered& c : cases) {
    const CommandLine line = Parse(c.arguments);
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    // The exit status is optional, and an empty one equals no number, so a line that was wrongly
    // accepted fails here.
    EXPECT_EQ(line.exitStatus, c.status);
    // Only the beginning is compared, so the help text can grow without changing the table. An
    // empty expected start matches any output.
    EXPECT_TRUE(line.standardOutput.starts_with(c.output)) << line.standardOutput;
    // Errors are compared whole, up to the final line end, which also shows that help and version
    // leave standard error empty.
    EXPECT_EQ(line.standardError, c.error);
  }
}

}  // namespace
}  // namespace polyreg
