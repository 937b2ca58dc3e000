// The report file of a session (--report FILE.json): every fit, heard of
// through the workflow's observer, and the whole file written anew after every
// fit and every Y evaluation.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "report/report_json.h"
#include "workflow/workflow_observer.h"

namespace polyreg {

class ReportFile {
 public:
  // `sayProblem` is told, once a session, that the file could not be written.
  ReportFile(std::string path, std::function<void(const std::string&)> sayProblem);

  // Callbacks that record the fits into this report and rewrite the file. The
  // report must outlive them.
  WorkflowObserver Observer();

  // Writes the report as it stands, as a whole new file that replaces the old
  // one at once.
  void Write();

  const std::vector<ReportedFit>& fits() const {
    return fits_;
  }

  // Whether the file on disk is behind the session: its last write failed.
  bool LastWriteFailed() const {
    return lastWriteFailed_;
  }

 private:
  void CoefficientsShown(const WorkflowState& state);
  void Evaluated(const WorkflowState& state);
  void FitEnded(const WorkflowState& state, const std::string& errorLine, bool tableShown);

  std::string path_;
  std::function<void(const std::string&)> sayProblem_;
  bool problemSaid_ = false;
  bool lastWriteFailed_ = false;
  std::vector<ReportedFit> fits_;
};

// The fit of the workflow's points and order, with the screen's coefficients
// when its table was shown.
ReportedFit RecordFit(const WorkflowState& state, bool tableShown);

}  // namespace polyreg
