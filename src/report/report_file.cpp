/*
 * Keeps a session's report file in step with the fit log, rewriting the whole document when the
 * log's change count has moved.
 */
#include "report/report_file.h"

#include <utility>

namespace polyreg {

ReportFile::ReportFile(std::string path, ProblemSink sayProblem)
    : SideOutput("report", std::move(path), std::move(sayProblem)) {}

void ReportFile::Begin() {
  Write(FitLog());
}

void ReportFile::Refresh(const FitLog& log) {
  if (!written_ || log.changes() != writtenChanges_) {
    Write(log);
  }
}

void ReportFile::Write(const FitLog& log) {
  const std::vector<LoggedFit>& fits = log.fits();
  // Texts already made are reused. Adding 1 on the left, instead of subtracting it on the right,
  // keeps an empty log from wrapping the unsigned size.
  while (finalTexts_.size() + 1 < fits.size()) {
    finalTexts_.push_back(ReportFitText(fits[finalTexts_.size()].fit));
  }
  // The latest fit's text joins the final ones for this write only.
  if (!fits.empty()) {
    finalTexts_.push_back(ReportFitText(fits.back().fit));
  }
  Put(ReportDocument(finalTexts_, POLYREG_VERSION));
  if (!fits.empty()) {
    finalTexts_.pop_back();
  }
  written_ = true;
  writtenChanges_ = log.changes();
}

}  // namespace polyreg
