// The plot file of a session (--plot FILE): the latest fit, heard of through
// the workflow's observer, drawn anew after every fit and written as a whole.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "plot/plot_format.h"
#include "plot/plot_input.h"
#include "report/report_file.h"
#include "report/report_json.h"
#include "workflow/workflow_observer.h"

namespace polyreg {

// Renders a plot: the whole file's bytes, or nothing with the reason in
// `error` (RenderPlot, or the plot module's entry).
using PlotRenderer =
    std::function<std::optional<std::string>(const PlotInput&, PlotFormat, std::string& error)>;

class PlotWriter {
 public:
  // `sayProblem` is told, once a session, that the file could not be written.
  PlotWriter(std::string path, PlotFormat format, PlotRenderer render,
             std::function<void(const std::string&)> sayProblem);

  // Callbacks that draw each fit into the file. The writer must outlive them.
  WorkflowObserver Observer();

  // Draws the fits as `report` has recorded them, so that the exact solution
  // is worked out once: the report's observer must hear of every fit first.
  void UseFitsOf(const ReportFile& report) {
    report_ = &report;
  }

  // What the plots' caption holds (--caption); the whole caption unless told.
  void ShowCaption(PlotCaption caption) {
    caption_ = caption;
  }

  // Whether the file on disk is behind the session: its last write failed.
  bool LastWriteFailed() const {
    return lastWriteFailed_;
  }

 private:
  void Write(const WorkflowState& state, bool tableShown, const std::string& errorLine);

  const ReportFile* report_ = nullptr;
  std::string path_;
  PlotFormat format_;
  PlotCaption caption_ = PlotCaption::Full;
  PlotRenderer render_;
  std::function<void(const std::string&)> sayProblem_;
  bool problemSaid_ = false;
  bool lastWriteFailed_ = false;
};

// What the plot of a recorded fit shows, over the x range of the graph
// screen; an error line that ended the fit becomes the last warning.
PlotInput PlotOfFit(const ReportedFit& fit, double xMin, double xMax);

}  // namespace polyreg
