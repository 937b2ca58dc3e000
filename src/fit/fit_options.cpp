#include "fit/fit_options.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <string_view>
#include <utility>
#include <vector>

#include "fit/decimal_field.h"
#include "fit/text_number.h"
#include "platform/printable_text.h"
#include "platform/same_file.h"
#include "plot/plot_format.h"

namespace polyreg {
namespace {

constexpr std::string_view kTryHelp = "Try 'polyreg fit --help' for more information.\n";

// Starts from a fresh FitCommandLine, so whatever options had been read before the problem are
// dropped.
FitCommandLine Refused(const std::string& why) {
  FitCommandLine line;
  line.exitStatus = 2;
  line.standardError = "polyreg fit: " + PrintableText(why) + "\n" + std::string(kTryHelp);
  return line;
}

// 'text', escaped for a terminal; a path shown whole (up to 1000 bytes, as
// the reader's messages show it), so that a message names the very file.
std::string Quoted(std::string_view text) {
  std::string quoted(1, '\'');
  quoted.append(Escaped(text, 1000)).push_back('\'');
  return quoted;
}

std::optional<int> WholeNumber(std::string_view text) {
  int value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up, so "3x" is refused and not read as 3. A leading plus sign or
  // blank fails as well, and so does a number too large for an int.
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

// A column: a 1-based number, else the header's name.
std::optional<Column> ColumnOf(std::string_view text) {
  if (text.empty()) {
    return std::nullopt;
  }
  // A number wins over a name: "2" is the second column even if a header is called 2. "0" and "-1"
  // are refused and not looked up as names, while "time" is kept as a name.
  if (const std::optional<int> number = WholeNumber(text)) {
    if (*number < 1) {
      return std::nullopt;
    }
    return Column{*number, {}};
  }
  return Column{1, std::string(text)};
}

std::optional<char> DelimiterOf(std::string_view text) {
  if (text == "," || text == "comma") {
    return ',';
  }
  if (text == ";" || text == "semicolon") {
    return ';';
  }
  // Three spellings of the tab: the character itself, a backslash followed by t as a shell passes
  // it on from quotes, and the word.
  if (text == "\t" || text == "\\t" || text == "tab") {
    return '\t';
  }
  if (text == " " || text == "space" || text == "blank" || text == "blanks") {
    return ' ';
  }
  return std::nullopt;
}

std::optional<FitFormat> FormatOf(std::string_view text) {
  if (text == "text") {
    return FitFormat::Text;
  }
  if (text == "json") {
    return FitFormat::Json;
  }
  if (text == "csv") {
    return FitFormat::Csv;
  }
  return std::nullopt;
}

const std::vector<std::string_view> kValueOptions = {
    "--order",  "--x",      "--y",     "--delimiter",    "--format", "--plot",    "--report",
    "--xlabel", "--ylabel", "--title", "--save-moments", "--digits", "--caption", "--residuals"};

// The options that choose what is read of a data file: a moments file has
// its columns and its numbers already.
const std::vector<std::string_view> kReadingOptions = {
    "--x",        "--y",         "--sigma",      "--delimiter",    "--decimal-comma",
    "--header",   "--no-header", "--skip-lines", "--skip-missing", "--missing",
    "--x-origin", "--time-unit"};

// The options of the fit's results, which `--save-moments -` makes none of.
const std::vector<std::string_view> kResultOptions = {
    "--format", "--report",  "--plot",      "--xlabel",         "--ylabel", "--title",
    "--level",  "--predict", "--inverse",   "--absolute-sigma", "--export", "--no-bands",
    "--digits", "--caption", "--residuals", "--new-sigma"};

// Applies one option with its value; what is wrong with it, if anything.
std::optional<std::string> Apply(std::string_view name, std::string_view value,
                                 FitOptions& options) {
  if (ChoosesOrder(name, value) || IsAnalysisValueOption(name)) {
    return ApplyAnalysisOption(name, value, options.analysis);
  }
  if (IsReadingValueOption(name)) {
    return ApplyReadingOption(name, value, options.reading);
  }
  const std::string shown = Quoted(value);
  if (name == "--order") {
    options.analysis.chooseOrder = false;
    const std::optional<int> order = WholeNumber(value);
    if (!order || *order < 0 || *order > kMostFitOrder) {
      return "--order takes a whole number from 0 to " + std::to_string(kMostFitOrder) +
             " or auto, not " + shown;
    }
    options.order = *order;
  } else if (name == "--x" || name == "--y") {
    const std::optional<Column> column = ColumnOf(value);
    if (!column) {
      return std::string(name) + " takes a column number from 1 or a header's name, not " + shown;
    }
    (name == "--x" ? options.x : options.y) = *column;
  } else if (name == "--delimiter") {
    options.delimiter = DelimiterOf(value);
    if (!options.delimiter) {
      return "--delimiter takes ',', ';', tab or space, not " + shown;
    }
  } else if (name == "--format") {
    const std::optional<FitFormat> format = FormatOf(value);
    if (!format) {
      return "--format takes text, json or csv, not " + shown;
    }
    options.format = *format;
  } else if (name == "--plot") {
    if (!PlotFormatOf(std::string(value))) {
      return "--plot takes a file name ending in .svg, .pdf or .png, not " + shown;
    }
    options.plot = value;
  } else if (name == "--report") {
    if (value.empty()) {
      return "--report takes a file name";
    }
    options.report = value;
  } else if (name == "--residuals") {
    if (value.empty()) {
      return "--residuals takes a file name, or - for standard output";
    }
    options.residuals = value;
  } else if (name == "--save-moments") {
    if (value.empty()) {
      return "--save-moments takes a file name, or - for standard output";
    }
    options.saveMoments = value;
  } else if (name == "--caption") {
    constexpr std::pair<std::string_view, PlotCaption> kCaptions[] = {
        {"none", PlotCaption::None}, {"short", PlotCaption::Short}, {"full", PlotCaption::Full}};
    const auto* found = std::find_if(std::begin(kCaptions), std::end(kCaptions),
                                     [&](const auto& c) { return c.first == value; });
    if (found == std::end(kCaptions)) {
      return "--caption takes none, short or full, not " + shown;
    }
    options.caption = found->second;
  } else if (name == "--digits") {
    const std::optional<int> digits = WholeNumber(value);
    if (!digits || *digits < 1 || *digits > kMostDigits) {
      return "--digits takes a whole number from 1 to " + std::to_string(kMostDigits) + ", not " +
             shown;
    }
    options.digits = *digits;
  } else if (name == "--xlabel") {
    options.xLabel = value;
  } else if (name == "--ylabel") {
    options.yLabel = value;
  } else {
    options.title = value;
  }
  return std::nullopt;
}

bool Given(const std::vector<std::string_view>& given, std::string_view name) {
  return std::find(given.begin(), given.end(), name) != given.end();
}

// What cannot go with --merge or --save-moments.
std::optional<std::string> MomentsConflict(const FitOptions& options,
                                           const std::vector<std::string_view>& given) {
  if (options.merge) {
    if (options.momentsFiles.empty()) {
      return "--merge needs the moments files to merge";
    }
    for (const std::string_view name : kReadingOptions) {
      if (Given(given, name)) {
        return std::string(name) +
               " chooses what is read of a data file: a moments file has its columns and "
               "numbers already (--merge)";
      }
    }
    if (options.plot) {
      return "--plot needs the points themselves: moments files hold only their sums (--merge)";
    }
    if (options.residuals) {
      return "--residuals needs the points themselves: moments files hold only their sums "
             "(--merge)";
    }
    if (options.analysis.chooseOrder) {
      return "--order auto needs the points themselves for its PRESS: moments files hold only "
             "their sums (--merge)";
    }
    if (std::count(options.momentsFiles.begin(), options.momentsFiles.end(), "-") > 1) {
      return "standard input can be merged once only";
    }
  }
  if (options.saveMoments == "-") {
    for (const std::string_view name : kResultOptions) {
      if (Given(given, name)) {
        return "--save-moments - writes the moments in place of the fit: " + std::string(name) +
               " has no fit to show";
      }
    }
  }
  return std::nullopt;
}

// The files the command writes beside standard output ("-" of a moments file
// is standard output itself), by what they are.
std::vector<std::pair<std::string, std::string>> OutputFiles(const FitOptions& options) {
  std::vector<std::pair<std::string, std::string>> files;
  const std::pair<const char*, const std::optional<std::string>*> outputs[] = {
      {"plot", &options.plot},
      {"report", &options.report},
      {"moments file", &options.saveMoments},
      {"residuals", &options.residuals}};
  for (const auto& [what, path] : outputs) {
    if (*path && **path != "-") {
      files.emplace_back(what, **path);
    }
  }
  return files;
}

// The files the command reads.
std::vector<std::string> Inputs(const FitOptions& options) {
  if (options.merge) {
    return options.momentsFiles;
  }
  return {options.file};
}

// What cannot go together.
std::optional<std::string> Conflict(const FitOptions& options,
                                    const std::vector<std::string_view>& given) {
  AnalysisOptions analysis = options.analysis;
  if (options.merge && !analysis.sigma) {
    // Whether the fit is weighted, the moments files say: checked once read.
    analysis.sigma = Column{};
  }
  if (const std::optional<std::string> problem = AnalysisConflict(analysis)) {
    return problem;
  }
  if (const std::optional<std::string> problem = MomentsConflict(options, given)) {
    return problem;
  }
  if (options.residuals == "-") {
    for (const std::string_view name : {"--format", "--export"}) {
      if (Given(given, name)) {
        return "--residuals - writes the table of the points in place of the result: " +
               std::string(name) + " has no place";
      }
    }
  }
  if (!options.analysis.intercept && !options.analysis.chooseOrder && options.order == 0) {
    return "--no-intercept fits the terms x to x^N: it needs an order of 1 at least";
  }
  if (options.decimalComma && options.delimiter == ',') {
    return "--decimal-comma makes the comma the decimal mark: it cannot be the delimiter too";
  }
  const std::vector<std::pair<std::string, std::string>> outputs = OutputFiles(options);
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const auto& [what, path] = outputs[i];
    for (const std::string& input : Inputs(options)) {
      if (input != "-" && SameFile(path, input)) {
        return "the " + what + " " + Quoted(path) + " is the " +
               (options.merge ? "moments file " : "data file ") + Quoted(input) +
               ": it cannot be written over";
      }
    }
    for (std::size_t j = 0; j < i; ++j) {
      if (SameFile(outputs[j].second, path)) {
        return "the " + outputs[j].first + " and the " + what + " would be the same file " +
               Quoted(outputs[j].second);
      }
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> StreamConflict(const FitOptions& options) {
  const std::string input = options.merge ? "moments file" : "data file";
  const std::vector<std::string> inputs = Inputs(options);
  const bool readsStandardInput = std::find(inputs.begin(), inputs.end(), "-") != inputs.end();
  for (const std::string& path : inputs) {
    if (path != "-" && IsStreamFile(path, STDOUT_FILENO)) {
      return "standard output is the " + input + " " + Quoted(path) +
             ": the result cannot be written over it";
    }
  }
  if (readsStandardInput && SameStreamFile(STDIN_FILENO, STDOUT_FILENO)) {
    return "standard output is the " + input + " (standard input): the result cannot be written " +
           "over it";
  }
  for (const auto& [what, path] : OutputFiles(options)) {
    if (IsStreamFile(path, STDOUT_FILENO)) {
      return "the " + what + " " + Quoted(path) +
             " is the file of standard output: the result there would be lost";
    }
    if (readsStandardInput && IsStreamFile(path, STDIN_FILENO)) {
      return "the " + what + " " + Quoted(path) + " is the " + input +
             " (standard input): it cannot be written over";
    }
  }
  return std::nullopt;
}

std::string FitUsageText() {
  return "Usage: polyreg fit [OPTION]... [FILE]\n"
         "  or:  polyreg fit --merge [OPTION]... MOMENTS-FILE...\n"
         "Fit a polynomial to the points of FILE (standard input without one, or for\n"
         "'-') by exact least squares; print the coefficients and the statistics.\n"
         "\n"
         "  --order N          the order of the polynomial, 0 to 20 (default 1); auto:\n"
         "                     the order of least AICc of 0 to 10, with a table of all\n"
         "  --orders A-B       --order auto over the orders A to B\n"
         "  --criterion C      what --order auto minimises: aicc (default), aic, bic,\n"
         "                     press, or f (the lowest order beyond which no higher\n"
         "                     order's F test is significant at 1 - the level)\n"
         "  --x COL            the column of x: a number from 1, or a name of the\n"
         "                     header (default 1)\n"
         "  --y COL            the column of y (default 2)\n"
         "  --delimiter C      the field separator: ',', ';', tab or space (blanks);\n"
         "                     found from the first line by default\n"
         "  --decimal-comma    read 1,5 as one and a half (the separator is then not\n"
         "                     a comma)\n"
         "  --header           the first line is the header, whatever it holds\n"
         "  --no-header        the first line is data\n"
         "  --skip-lines N     pass over the first N lines (a preamble) before reading\n"
         "  --skip-missing     skip a line whose x, y or sigma is empty or a missing\n"
         "                     value: NA, N/A, NaN, nan, null, NULL, - or .\n"
         "  --missing W,...    skip lines with these missing values instead\n"
         "  --x-origin DATE    dates as x: x is the time since DATE (default: since the\n"
         "                     first point's)\n"
         "  --time-unit U      dates as x in days (default), hours, seconds or years\n"
         "  --jobs N           the threads that read the data (default: the cores this\n"
         "                     process may run on); every N gives the same result\n"
         "  --format F         text (default), json or csv on standard output\n"
         "  --digits N         the significant digits of the text's numbers, 1 to 17\n"
         "                     (default: every digit; JSON and CSV keep them all)\n"
         "  --report FILE      also write the JSON document to FILE\n"
         "  --residuals FILE   write each point's fitted value, residual, leverage,\n"
         "                     standardized and studentized residual and Cook's\n"
         "                     distance to FILE as CSV ('-': in place of the result)\n"
         "  --plot FILE        draw the points and the fit into FILE (.svg, .pdf or .png)\n"
         "  --xlabel TEXT      the plot's x axis title (default: the header's name of x)\n"
         "  --ylabel TEXT      the plot's y axis title (default: the header's name of y)\n"
         "  --title TEXT       the plot's title\n"
         "  --caption WHAT     the plot's caption: full (the default), short (the\n"
         "                     statistics line alone) or none\n"
         "  --no-bands         leave the confidence and prediction bands off the plot\n"
         "  --no-intercept     fit through the origin: the terms x to x^N, no constant;\n"
         "                     R² is then the uncentred one\n"
         "  --sigma COL        the column of each y's standard uncertainty: a fit\n"
         "                     weighted by 1/sigma², errors scaled by the reduced chi²\n"
         "  --absolute-sigma   take the sigmas as known: errors not scaled\n"
         "  --new-sigma S      the sigma of a new observation of a weighted fit, for its\n"
         "                     prediction and inverse-prediction intervals and band\n"
         "  --predict X,...    the fitted value at each X, its standard error, the\n"
         "                     confidence and prediction intervals\n"
         "  --inverse Y,...    every x in the data's range where the fit equals Y, with\n"
         "                     its inverse-prediction interval (calibration)\n"
         "  --level P          the level of the intervals and bands (default 0.95)\n"
         "  --export LANG      print the polynomial as code instead: c, python, js,\n"
         "                     spreadsheet, latex or json\n"
         "  --save-moments FILE\n"
         "                     also write the exact sums of the points read into FILE, a\n"
         "                     moments file ('-': on standard output, in place of the fit)\n"
         "  --merge            fit the merged sums of the MOMENTS-FILEs: the same fit\n"
         "                     as of all their points at once (no --plot, no auto)\n"
         "  -h, --help         show this help and exit\n"
         "\n"
         "One point a line, fields separated by commas, semicolons, tabs or blanks, and\n"
         "quoted with \" where they hold those; lines starting with '#' and blank lines\n"
         "are skipped. A first line none of whose chosen fields reads as a number is\n"
         "the header, and a line right after it that reads no better holds the units.\n"
         "Every number is taken as the exact decimal it writes; x may be ISO 8601 dates\n"
         "(1958-03-29, 2024-05-01T12:30:00Z).\n"
         "\n"
         "Exit status: 0 when the fit is made and every file written; 1 when the fit\n"
         "cannot be made or a file cannot be written; 2 for a refused command line,\n"
         "data file or moments file.\n";
}

FitCommandLine ParseFitCommandLine(std::span<char* const> arguments) {
  FitCommandLine line;
  FitOptions& options = line.options;
  std::vector<std::string> files;
  bool optionsEnded = false;
  std::vector<std::string_view> given;  // the options seen, by their names
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (optionsEnded || argument == "-" || !argument.starts_with('-')) {
      files.emplace_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    const std::string_view givenName = argument.substr(0, argument.find('='));
    if (std::find(given.begin(), given.end(), givenName) != given.end()) {
      return Refused(std::string(givenName) + " given twice");
    }
    given.push_back(givenName);
    if (argument == "-h" || argument == "--help") {
      line.exitStatus = 0;
      line.standardOutput = FitUsageText();
      return line;
    }
    if (argument == "--decimal-comma") {
      options.decimalComma = true;
      continue;
    }
    if (argument == "--merge") {
      options.merge = true;
      continue;
    }
    if (IsAnalysisFlag(argument)) {
      ApplyAnalysisOption(argument, "", options.analysis);
      continue;
    }
    if (IsReadingFlag(argument)) {
      if (const std::optional<std::string> problem =
              ApplyReadingOption(argument, "", options.reading)) {
        return Refused(*problem);
      }
      continue;
    }
    const std::size_t equals = argument.find('=');
    const std::string_view name = argument.substr(0, equals);
    if (std::find(kValueOptions.begin(), kValueOptions.end(), name) == kValueOptions.end() &&
        !IsAnalysisValueOption(name) && !IsReadingValueOption(name)) {
      return Refused("unknown option " + Quoted(name));
    }
    std::string_view value;
    if (equals != std::string_view::npos) {
      value = argument.substr(equals + 1);
    } else if (i + 1 < arguments.size()) {
      value = arguments[++i];
    } else {
      return Refused("option '" + std::string(name) + "' needs a value");
    }
    if (const std::optional<std::string> problem = Apply(name, value, options)) {
      return Refused(*problem);
    }
  }
  if (options.merge) {
    options.momentsFiles = files;
  } else if (files.size() > 1) {
    return Refused("one data file only: " + Quoted(files[0]) + " and " + Quoted(files[1]));
  } else if (!files.empty()) {
    options.file = files[0];
  }
  if (const std::optional<std::string> problem = Conflict(options, given)) {
    return Refused(*problem);
  }
  return line;
}

}  // namespace polyreg
