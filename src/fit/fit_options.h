// The command line of `polyreg fit`.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fit/analysis_options.h"
#include "fit/data_options.h"
#include "fit/reading_options.h"
#include "plot/plot_input.h"

namespace polyreg {

enum class FitFormat { Text, Json, Csv };

inline constexpr int kMostFitOrder = 20;

struct FitOptions {
  std::string file = "-";  // "-" is standard input
  int order = 1;
  Column x{1, {}};
  Column y{2, {}};
  std::optional<char> delimiter;  // as DataOptions has it
  bool decimalComma = false;
  FitFormat format = FitFormat::Text;
  std::optional<std::string> plot;
  std::optional<std::string> report;
  std::optional<std::string> residuals;  // --residuals FILE ("-": standard output)
  std::optional<std::string> xLabel;
  std::optional<std::string> yLabel;
  std::optional<std::string> title;
  int digits = 0;                           // --digits N; 0: every digit
  PlotCaption caption = PlotCaption::Full;  // --caption none|short|full
  // --save-moments FILE: the exact sums of the points read, as a moments file
  // ("-": on standard output, in place of the fit).
  std::optional<std::string> saveMoments;
  // --merge: the fit of the merged sums of moments files, not of a data file.
  bool merge = false;
  std::vector<std::string> momentsFiles;
  AnalysisOptions analysis;  // intervals, calibration, order choice, weights, export
  ReadingOptions reading;    // the header, lines skipped, missing values, dates
};

// The options, or what to print and the status to end with at once (the help,
// or a refused command line with status 2).
struct FitCommandLine {
  FitOptions options;
  std::optional<int> exitStatus;
  std::string standardOutput;
  std::string standardError;
};

// The arguments after the word `fit`.
FitCommandLine ParseFitCommandLine(std::span<char* const> arguments);

// The standard streams are files too: standard output that is the data (a
// file named, or standard input's) or an output file, or an output file that
// is standard input's data, refuses the run (status 2) before anything is
// read or written. Only regular files count (a terminal or a pipe shared is
// no file written over).
std::optional<std::string> StreamConflict(const FitOptions& options);

std::string FitUsageText();

}  // namespace polyreg
