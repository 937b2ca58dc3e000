// What `polyreg fit` reads from a fit beyond its coefficients: the order
// chosen from a range, the standard errors by the convention asked for, values
// with their intervals, calibration read back, and their text, JSON and CSV.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "exact/exact_statistics.h"
#include "exact/fit_intervals.h"
#include "exact/fit_polynomials.h"
#include "exact/inverse_prediction.h"
#include "exact/least_squares.h"
#include "exact/order_selection.h"
#include "exact/orthogonal_basis.h"
#include "exact/significance.h"
#include "fit/analysis_options.h"
#include "fit/csv_table.h"
#include "fit/data_input.h"
#include "fit/data_reader.h"

namespace polyreg {

struct UncertaintyReport {
  double level = 0.95;
  bool weighted = false;
  bool absoluteSigma = false;
  long long degreesOfFreedom = 0;
  std::optional<double> criticalValue;  // of the intervals
  std::optional<double> chiSquare;      // weighted fits
  std::optional<double> reducedChiSquare;
  // Of a weighted fit: the sigma of a new observation (--new-sigma), and
  // whether it is missing (then no prediction interval, band or inverse
  // interval: the points' sigmas say nothing of a point to come).
  std::optional<double> newSigma;
  bool newSigmaMissing = false;
  std::vector<std::vector<double>> covariance;  // empty without errors
  std::optional<OrderSelection> orders;         // when the order was chosen
  Criterion criterion = Criterion::kAicc;       // by which
  std::vector<ValueAt> predictions;
  std::vector<std::string> predictedAt;  // each x as given on the command line
  std::vector<InverseReading> readings;
  // The first order of the range not tried, its exact solve beyond the work
  // polyreg fit does; none when every order was.
  std::optional<int> untriedFrom;
  std::vector<std::string> readAt;  // each y as given
  double xMin = 0;                  // the data's range, of the readings
  double xMax = 0;
};

// The fit of the order given or chosen, and all it is asked for.
struct AnalysedFit {
  int order = 0;
  LeastSquaresSolution solution;
  FitPolynomials polynomials;  // of the solution: its values at x
  OrthogonalBasis basis;
  ErrorModel model;
  FitStatistics statistics;   // standard errors by the convention asked for
  Significance significance;  // t, p and F by the same convention
  UncertaintyReport report;
};

// Why there is no fit: the order the points cannot carry (or the lowest order
// of the range), or the message of a pass over the points that failed.
struct AnalysisRefusal {
  int order = 0;
  std::optional<std::string> passError;
  std::optional<std::string> unjudged;  // no order of the range can be chosen
  // The exact solve would take more work than polyreg fit does
  // (exact/work_bounds.h).
  std::optional<std::string> overwork;
};

// The fit, from the sums and, where the options need it (the PRESS of a chosen
// order), a pass over the points; nothing with the refusal set otherwise.
std::optional<AnalysedFit> AnalyseFit(const DataSet& data, int order,
                                      const AnalysisOptions& options, const PointPass& pass,
                                      AnalysisRefusal& refusal);

// The order the data must be read for; whether AnalyseFit makes a pass over
// the points.
int HighestOrderRead(int order, const AnalysisOptions& options);
bool NeedsPass(const AnalysisOptions& options);

// The least and the greatest x of the sums, each the double nearest to it.
struct XRange {
  double low = 0;
  double high = 0;
};
XRange XRangeOf(const IntegerMoments& moments);

// The level as the text and the plot's legend name it: "95 %".
std::string LevelPercent(double level);

// Appended to the fit's own outputs; nothing when nothing was asked for.
// digits: as TextNumber takes them (0: every digit).
std::string UncertaintyText(const UncertaintyReport& report, int digits);
void AddUncertaintyJson(const UncertaintyReport& report, nlohmann::ordered_json& document);
// The CSV's columns of the fit's row (a coefficient's), and its rows of
// orders, predictions and readings (fit/csv_table.h).
void AddUncertaintyCsvColumns(const UncertaintyReport& report, CsvTable& table);
void AddUncertaintyCsvRows(const UncertaintyReport& report, CsvTable& table);

}  // namespace polyreg
