// The screenshot of a session (--screenshot FILE.png): the last screen, just
// before the display is put back, as a PNG side output.
#pragma once

#include <string>

#include "report/side_output.h"

namespace polyreg {

class ScreenshotFile : public SideOutput {
 public:
  ScreenshotFile(std::string path, ProblemSink sayProblem);

 protected:
  void TakeScreen(const VirtualDisplay& display) override;
};

}  // namespace polyreg
