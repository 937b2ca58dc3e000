#include "report/side_output.h"

#include <sys/stat.h>

#include <utility>

#include "platform/file_output.h"

namespace polyreg {

SideOutput::SideOutput(std::string what, std::string path, ProblemSink sayProblem)
    : what_(std::move(what)), path_(std::move(path)), sayProblem_(std::move(sayProblem)) {}

void SideOutput::Open() {
  if (opened_) {
    return;
  }
  opened_ = true;
  struct stat status {};
  // A device, a FIFO or a socket; a folder is no file to write at all, which
  // the first write says.
  inPlace_ =
      stat(path_.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
  if (!inPlace_) {
    Begin();
  }
}

void SideOutput::KeyWait(const FitLog& log) {
  if (!inPlace_) {
    Refresh(log);
  }
}

void SideOutput::LeavingScreen(const VirtualDisplay& display) {
  TakeScreen(display);
}

void SideOutput::Finish(const FitLog& log) {
  Refresh(log);
}

void SideOutput::Put(const std::optional<std::string>& bytes, const std::string& reason) {
  // Absent bytes count as a failure even when `reason` is empty, because the optional then holds
  // an empty string.
  const std::optional<std::string> error = bytes ? WriteWholeFile(path_, *bytes) : reason;
  lastWriteFailed_ = error.has_value();
  if (error && !problemSaid_) {
    problemSaid_ = true;
    if (sayProblem_) {
      sayProblem_("cannot write the " + what_ + " '" + path_ + "': " + *error);
    }
  }
}

WorkflowObserver SideOutput::ObserveFits(FitLog& log) const {
  return log.Observer();
}

}  // namespace polyreg
