// The options of `polyreg fit` that read values from the fit and judge it:
// weights, intervals, calibration, the choice of the order, the bands of the
// plot and the polynomial as code.
#pragma once

#include <gmpxx.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exact/order_selection.h"
#include "fit/data_reader.h"
#include "fit/polynomial_export.h"

namespace polyreg {

// The orders --order auto tries when no --orders says otherwise.
inline constexpr int kAutoLowestOrder = 0;
inline constexpr int kAutoHighestOrder = 10;

// A number of the command line: its text as given (so that the value read
// at x = 0.1 is said to be at 0.1) and its exact value.
struct GivenNumber {
  std::string text;
  mpq_class value;
};

struct AnalysisOptions {
  std::optional<Column> sigma;  // --sigma COL: each y's standard uncertainty
  // --new-sigma S: the sigma of a new observation, for the prediction
  // intervals and band of a weighted fit (none without it).
  std::optional<mpq_class> newSigma;
  bool absoluteSigma = false;
  std::vector<GivenNumber> predict;        // --predict X,..
  std::vector<GivenNumber> inverse;        // --inverse Y,..
  double level = 0.95;                     // --level P
  bool chooseOrder = false;                // --order auto or --orders A-B
  Criterion criterion = Criterion::kAicc;  // --criterion C
  bool criterionGiven = false;
  int lowestOrder = kAutoLowestOrder;
  int highestOrder = kAutoHighestOrder;
  bool bands = true;      // --no-bands clears it
  bool intercept = true;  // --no-intercept clears it: the terms x .. x^N only
  std::optional<ExportLanguage> exportLanguage;
};

// The options that take a value, and the flags.
bool IsAnalysisValueOption(std::string_view name);
bool IsAnalysisFlag(std::string_view name);

// Applies one of them (a flag with an empty value); what is wrong, if anything.
// `--order auto` is one of them too (ChoosesOrder tells it from a number).
std::optional<std::string> ApplyAnalysisOption(std::string_view name, std::string_view value,
                                               AnalysisOptions& options);
bool ChoosesOrder(std::string_view name, std::string_view value);

// What cannot go together.
std::optional<std::string> AnalysisConflict(const AnalysisOptions& options);

// The name of a criterion as --criterion takes it, and as the outputs say it.
std::string CriterionName(Criterion criterion);

}  // namespace polyreg
