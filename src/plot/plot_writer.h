// The plot file of a session (--plot FILE): the fit log's latest fit, drawn
// anew when it has changed, as a side output (report/side_output.h).
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "plot/plot_format.h"
#include "plot/plot_input.h"
#include "report/report_json.h"
#include "report/side_output.h"

namespace polyreg {

// Renders a plot: the whole file's bytes, or nothing with the reason in
// `error` (RenderPlot, or the plot module's entry).
using PlotRenderer =
    std::function<std::optional<std::string>(const PlotInput&, PlotFormat, std::string& error)>;

class PlotWriter : public SideOutput {
 public:
  PlotWriter(std::string path, PlotFormat format, PlotRenderer render, ProblemSink sayProblem);

  bool ShowsFits() const override {
    return true;
  }

  // What the plots' caption holds (--caption); the whole caption unless told.
  void ShowCaption(PlotCaption caption) {
    caption_ = caption;
  }
  // The axis titles and the title (empty: x, y and none).
  void ShowTitles(std::string xLabel, std::string yLabel, std::string title) {
    xLabel_ = std::move(xLabel);
    yLabel_ = std::move(yLabel);
    title_ = std::move(title);
  }

 protected:
  void Refresh(const FitLog& log) override;

 private:
  PlotFormat format_;
  PlotRenderer render_;
  PlotCaption caption_ = PlotCaption::Full;
  std::string xLabel_;
  std::string yLabel_;
  std::string title_;
  // What was drawn: how many fits the log held, and whether the latest had
  // ended in an error (evaluations do not show on the plot).
  std::size_t drawnFits_ = 0;
  bool drawnError_ = false;
};

// What the plot of a recorded fit shows, over the x range of the graph
// screen; an error line that ended the fit becomes the last warning.
PlotInput PlotOfFit(const ReportedFit& fit, double xMin, double xMax);

}  // namespace polyreg
