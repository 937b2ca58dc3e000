#include "program/screenshot_file.h"

#include <utility>

#include "platform/png_file.h"

namespace polyreg {

ScreenshotFile::ScreenshotFile(std::string path, ProblemSink sayProblem)
    : SideOutput("screenshot", std::move(path), std::move(sayProblem)) {}

void ScreenshotFile::TakeScreen(const VirtualDisplay& display) {
  std::string encoded = EncodePng(RenderScreen(display));
  // No bytes means encoding failed: Put gets nullopt and the reason instead.
  if (encoded.empty()) {
    Put(std::nullopt, "the picture cannot be encoded");
  } else {
    Put(encoded);
  }
}

}  // namespace polyreg
