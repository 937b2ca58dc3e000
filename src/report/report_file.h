// The report file of a session (--report FILE.json): every fit of the fit log
// as a JSON document, each fit's text made once it is final.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "report/side_output.h"

namespace polyreg {

class ReportFile : public SideOutput {
 public:
  ReportFile(std::string path, ProblemSink sayProblem);

  bool ShowsFits() const override {
    return true;
  }

 protected:
  // The file is written at once, so that no report of an earlier run is left
  // and a file that cannot be written is said before the screen starts.
  void Begin() override;
  void Refresh(const FitLog& log) override;

 private:
  void Write(const FitLog& log);

  // The texts of the fits before the latest, which no longer change.
  std::vector<std::string> finalTexts_;
  std::uint64_t writtenChanges_ = 0;
  bool written_ = false;
};

}  // namespace polyreg
