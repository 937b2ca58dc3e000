#include "fit/fit_command.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>

#include "exact/exact_statistics.h"
#include "exact/least_squares.h"
#include "fit/data_input.h"
#include "fit/data_reader.h"
#include "fit/decimal_field.h"
#include "fit/fit_options.h"
#include "fit/fit_output.h"
#include "fit/fit_run.h"
#include "fit/fit_uncertainty.h"
#include "fit/iso_time.h"
#include "fit/moments_file.h"
#include "fit/polynomial_export.h"
#include "fit/residuals_output.h"
#include "platform/file_output.h"
#include "platform/printable_text.h"
#include "platform/write_all.h"
#include "report/report_json.h"

namespace polyreg {
namespace {

// Messages go to standard error, so that standard output holds nothing but the result when it is
// piped or redirected.
void Say(const std::string& text) {
  std::fprintf(stderr, "polyreg fit: %s\n", PrintableText(text).c_str());
}

// Standard output was closed (`>&-`): it holds /dev/null, and the result
// written there is lost.
bool outputClosed = false;

// The whole text onto standard output; whether it got there.
bool WriteOut(const std::string& text) {
  if (outputClosed) {
    Say("cannot write standard output: it is closed");
    return false;
  }
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  if (std::fflush(stdout) != 0 || !written) {
    Say(std::string("cannot write standard output: ") +
        (errno != 0 ? std::strerror(errno) : "the write failed"));
    return false;
  }
  return true;
}

std::string FileName(const FitOptions& options) {
  if (options.merge) {
    return options.momentsFiles.size() == 1
               ? "the moments file " + Escaped(options.momentsFiles[0], 1000)
               : "the moments files";
  }
  return options.file == "-" ? std::string(kStandardInputName) : Escaped(options.file, 1000);
}

// What the merged sums of moments files cannot give that was asked for.
std::optional<std::string> MergedFitProblem(const FitOptions& options,
                                            const IntegerMoments& moments) {
  if (!options.merge) {
    return std::nullopt;
  }
  if (options.order > moments.order) {
    return std::string(options.momentsFiles.size() == 1 ? "the moments file serves"
                                                        : "the moments files serve") +
           " fits up to order " + std::to_string(moments.order) + ", not " +
           std::to_string(options.order) + " (save the moments with --order " +
           std::to_string(options.order) + " or more)";
  }
  if (options.analysis.absoluteSigma && !moments.weighted) {
    return "--absolute-sigma needs weighted sums: those of the moments files are unweighted";
  }
  if (options.analysis.newSigma && !moments.weighted) {
    return "--new-sigma needs weighted sums: those of the moments files are unweighted";
  }
  return std::nullopt;
}

// "3 lines skipped for a missing value".
std::string SkippedText(long long lines) {
  return std::to_string(lines) + (lines == 1 ? " line" : " lines") + " skipped for a missing value";
}

// The table of the points' diagnostics, to its file or standard output, and
// the summary for the text; the message and the status when it fails.
struct ResidualsWritten {
  std::optional<std::string> problem;
  int status = 0;
};

ResidualsWritten WriteResidualsOut(const FitOptions& options, const AnalysedFit& fit,
                                   const PointPass& pass, ResidualSummary& summary) {
  const bool weighted = options.analysis.sigma.has_value();
  std::optional<std::string> passError;
  if (*options.residuals == "-") {
    if (outputClosed) {
      return {std::string("cannot write the residuals to standard output: it is closed"), 1};
    }
    bool written = true;
    passError = WriteResiduals(
        fit, weighted, pass,
        [&written](std::string_view piece) {
          written = std::fwrite(piece.data(), 1, piece.size(), stdout) == piece.size();
          return written;
        },
        summary, DataOptionsOf(options).jobs);
    if (passError) {
      return {passError, 2};
    }
    if (std::fflush(stdout) != 0 || !written) {
      return {std::string("cannot write the residuals to standard output"), 1};
    }
    return {};
  }
  const std::optional<std::string> error = WriteWholeFileWith(*options.residuals, [&](int fd) {
    int writeError = 0;
    passError = WriteResiduals(
        fit, weighted, pass,
        [&](std::string_view piece) {
          writeError = WriteAll(fd, piece);
          return writeError == 0;
        },
        summary, DataOptionsOf(options).jobs);
    return passError ? ECANCELED : writeError;
  });
  if (passError) {
    return {passError, 2};
  }
  if (error) {
    return {"cannot write the residuals '" + Escaped(*options.residuals, 1000) + "': " + *error, 1};
  }
  return {};
}

// What the exported code keeps of the fit where it falls short of the promise.
std::string ExportWarning(const ExportForm& form, int digits, double xMin, double xMax) {
  const std::string range =
      "in the data's range [" + ShortestDecimal(xMin) + ", " + ShortestDecimal(xMax) + "]";
  if (!std::isfinite(form.errorBound) || !std::isfinite(form.largestValue)) {
    return "the code evaluated in doubles keeps no digit of the fit " + range +
           ": its terms leave the range of doubles there";
  }
  return "the code evaluated in doubles keeps " +
         (digits == 0 ? std::string("no significant digit")
                      : "about " + std::to_string(digits) + " significant digit" +
                            (digits == 1 ? "" : "s")) +
         " of the fit " + range + ": each value within " + ShortestDecimal(form.errorBound) +
         " of the exact polynomial, whose largest value at the data's points is " +
         ShortestDecimal(form.largestValue);
}

bool WriteFile(const std::string& what, const std::string& path, const std::string& contents) {
  if (const std::optional<std::string> error = WriteWholeFile(path, contents)) {
    Say("cannot write the " + what + " '" + Escaped(path, 1000) + "': " + *error);
    return false;
  }
  return true;
}

}  // namespace

int RunFitCommand(std::span<char* const> arguments, const FitHost& host) {
  const FitCommandLine line = ParseFitCommandLine(arguments);
  if (line.exitStatus) {
    std::fputs(line.standardOutput.c_str(), stdout);
    std::fputs(line.standardError.c_str(), stderr);
    return *line.exitStatus;
  }
  const FitOptions& options = line.options;
  if (const std::optional<std::string> problem = StreamConflict(options)) {
    Say(*problem);
    return 2;
  }
  outputClosed = host.outputClosed;
  // cairo is loaded before the data is read, so that a plot that cannot be
  // drawn at all is said at once.
  FitPlotter plotter;
  if (options.plot) {
    std::string problem;
    plotter = host.loadPlot(problem);
    if (!plotter.render) {
      Say("cannot draw the plot: " + problem);
      return 1;
    }
    if (!plotter.fontProblem.empty()) {
      Say(plotter.fontProblem);
    }
  }
  const bool readsInput = options.merge
                              ? std::find(options.momentsFiles.begin(), options.momentsFiles.end(),
                                          "-") != options.momentsFiles.end()
                              : options.file == "-";
  if (readsInput && host.inputClosed) {
    Say(std::string(kStandardInputName) + ": cannot read it: it is closed");
    return 2;
  }
  if (readsInput && isatty(STDIN_FILENO) != 0) {
    // Else a user who typed only `polyreg fit` sees nothing happen.
    Say(std::string("reading the ") + (options.merge ? "moments" : "points") +
        " from standard input until end of file (Ctrl-D)");
  }
  // Merged sums have no points to read again: what needs them is refused.
  std::optional<DataInput> input;
  DataSet merged;
  if (options.merge) {
    merged = MergeMomentsFiles(options.momentsFiles);
  } else {
    input.emplace(options.file, DataOptionsOf(options), NeedsReplay(options));
    if (!input->SpoolError().empty()) {
      Say(input->SpoolError());
      return 1;
    }
  }
  const DataSet& data = input ? input->Data() : merged;
  if (!data.error.empty()) {
    // A message a line: each bad line told.
    for (std::size_t start = 0; start <= data.error.size();) {
      const std::size_t end = std::min(data.error.find('\n', start), data.error.size());
      Say(data.error.substr(start, end - start));
      start = end + 1;
    }
    return 2;
  }
  if (data.skippedLines > 0) {
    Say(FileName(options) + ": " + SkippedText(data.skippedLines));
  }
  if (options.saveMoments && data.xOrigin) {
    Say("--save-moments: the x of " + FileName(options) +
        " are dates, and a moments file holds no origin for them: write x as numbers");
    return 2;
  }
  if (const std::optional<std::string> problem = MergedFitProblem(options, data.moments)) {
    Say(*problem);
    return 2;
  }
  bool written = true;
  if (options.saveMoments) {
    const std::string document = MomentsJson({ColumnsOf(data), data.moments});
    if (*options.saveMoments == "-") {
      return WriteOut(document) ? 0 : 1;
    }
    written = WriteFile("moments file", *options.saveMoments, document);
  }
  const PointPass pass = [&input](const PointSink& visit) -> std::optional<std::string> {
    return input->Replay(visit);
  };
  FitRun run = RunFit(options, data, pass, FileName(options));
  if (!run.fit) {
    Say(run.problem);
    return run.status;
  }
  const std::optional<AnalysedFit>& fit = run.fit;
  FitReport& report = run.report;
  report.file = options.file == "-" || options.merge ? "" : options.file;
  if (options.merge) {
    for (const std::string& path : options.momentsFiles) {
      report.momentsFiles.push_back(path == "-" ? kStandardInputName : path);
    }
  }

  if (options.residuals) {
    ResidualSummary summary;
    const ResidualsWritten residuals = WriteResidualsOut(options, *fit, pass, summary);
    if (residuals.problem) {
      Say(*residuals.problem);
      if (residuals.status == 2 || *options.residuals == "-") {
        return residuals.status;
      }
      written = false;
    } else {
      report.residuals = summary;
    }
  }
  if (options.residuals == "-") {
    // The table of the points is the result.
  } else if (options.analysis.exportLanguage) {
    // The code alone on standard output, ready for a source file.
    // (A file that failed before, the moments or the residuals, keeps the
    // status a failure.)
    // The promise is measured at the points where there are points (merged
    // sums have none to read again).
    std::optional<double> largest;
    if (input) {
      std::optional<std::string> passError;
      largest = LargestAtPoints(fit->polynomials, pass, data.moments.count, fit->report.xMin,
                                fit->report.xMax, passError);
      if (passError) {
        Say(*passError);
        return 2;
      }
    }
    if (!largest) {
      largest = LargestInRange(fit->polynomials, fit->report.xMin, fit->report.xMax);
    }
    const ExportForm form =
        ExportFormOf(fit->solution.coefficients, fit->report.xMin, fit->report.xMax, *largest);
    written = WriteOut(ExportPolynomial(form, *options.analysis.exportLanguage)) && written;
    // LaTeX is read, not evaluated: the others are evaluated in doubles.
    const std::optional<int> digits = DigitsKept(form);
    if (digits && *options.analysis.exportLanguage != ExportLanguage::Latex) {
      Say(ExportWarning(form, *digits, fit->report.xMin, fit->report.xMax));
    }
  } else {
    switch (options.format) {
      case FitFormat::Text:
        written = WriteOut(FitText(report)) && written;
        break;
      case FitFormat::Json:
        written = WriteOut(FitJson(report)) && written;
        break;
      case FitFormat::Csv:
        written = WriteOut(FitCsv(report)) && written;
        break;
    }
  }
  if (options.report) {
    written = WriteFile("report", *options.report, FitJson(report)) && written;
  }
  if (options.plot) {
    std::string error;
    PlotInput plot = PlotInputOf(options, data, *fit);
    // The plot reads the points as it draws them: a pass over the data each.
    std::optional<std::string> passError;
    plot.replayed = PlotPointReplay{static_cast<std::size_t>(data.moments.count),
                                    [&](const PlotPointVisitor& visit) {
                                      passError = pass([&visit](const ScannedPoint& point) {
                                        const PointValues values = ValuesOf(point);
                                        visit({values.x, values.y, point.sigma ? values.sigma : 0});
                                      });
                                      return !passError;
                                    }};
    const std::optional<std::string> bytes =
        plotter.render(plot, *PlotFormatOf(*options.plot), error);
    if (passError) {
      Say(*passError);
      return 2;
    }
    if (!bytes) {
      Say("cannot draw the plot: " + error);
      written = false;
    } else {
      written = WriteFile("plot", *options.plot, *bytes) && written;
    }
  }
  return written ? 0 : 1;
}

}  // namespace polyreg
