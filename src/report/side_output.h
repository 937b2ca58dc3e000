// A file the session writes beside its screens (the screenshot, the report,
// the plot), each by one rule:
// - written whole: a regular file (or a name not yet taken) through a
//   temporary file renamed over it, so that a reader finds the old file or the
//   new one; anything else (a device, a FIFO, /dev/fd/N) in place, and only
//   once, at the end, so that it gets one document;
// - brought up to the fit log when the program is about to wait for a key not
//   typed yet, and at the end: never more often than a user can read it;
// - a failure said once, on standard error, the session going on;
// - a file that is behind at the end (its last write failed) makes status 1.
// A new output is a subclass that makes its bytes, and one line where the
// session lists its outputs.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/virtual_display.h"
#include "report/fit_log.h"

namespace polyreg {

using ProblemSink = std::function<void(const std::string&)>;

class SideOutput {
 public:
  // `what` names the file in messages ("report"); `sayProblem` may be empty.
  SideOutput(std::string what, std::string path, ProblemSink sayProblem);
  virtual ~SideOutput() = default;
  SideOutput(const SideOutput&) = delete;
  SideOutput& operator=(const SideOutput&) = delete;

  // Before the screen starts: notes how the file is written, and lets the
  // output write at once. Once; the session opens what is not open yet.
  void Open();
  // The program is about to wait for a key that has not been typed yet.
  void KeyWait(const FitLog& log);
  // The screen as the program leaves it, before the display is restored.
  void LeavingScreen(const VirtualDisplay& display);
  // The session has ended: the last write.
  void Finish(const FitLog& log);

  // Whether the file on disk is behind the session: its last write failed.
  bool Behind() const {
    return lastWriteFailed_;
  }
  // Whether the output is of the fits, so that a session without a fit, or
  // whose last fit failed, has failed its purpose.
  virtual bool ShowsFits() const {
    return false;
  }
  // The observer that records the session's fits into `log`, asked of an
  // output that shows fits. Made by the output (a virtual call) rather than
  // by the session, so that a program with no such output (the browser's
  // page) carries none of the fits' exact analysis.
  virtual WorkflowObserver ObserveFits(FitLog& log) const;

  const std::string& path() const {
    return path_;
  }

 protected:
  // Brings the file up to the log (the report, the plot).
  virtual void Refresh(const FitLog& /*log*/) {}
  // Writes at the start (the report, so that no file of an earlier run is left).
  virtual void Begin() {}
  // Takes the screen the program leaves (the screenshot).
  virtual void TakeScreen(const VirtualDisplay& /*display*/) {}

  // Writes `bytes` as the whole file; without bytes the write fails for
  // `reason`.
  void Put(const std::optional<std::string>& bytes, const std::string& reason = "");

  // Whether the file is no regular file, written once in place at the end.
  bool inPlace() const {
    return inPlace_;
  }

 private:
  std::string what_;
  std::string path_;
  ProblemSink sayProblem_;
  bool opened_ = false;
  bool inPlace_ = false;
  bool problemSaid_ = false;
  bool lastWriteFailed_ = false;
};

}  // namespace polyreg
