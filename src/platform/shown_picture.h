// What a screen shows of the display, for the frontends that draw it as
// pixels (the window, the browser's canvas): the picture as ARGB pixels with
// blinking text and the text cursor in a phase of the blink clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/virtual_display.h"

namespace polyreg {

// Text mode: each cell 8x16 pixels (640x400 or 320x400). Graphics mode: the
// 320x200 picture in the palette colours.
struct ShownPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;  // row-major, 0xAARRGGBB

  std::uint32_t At(int x, int y) const {
    return argb[static_cast<std::size_t>(y) * width + x];
  }
};

// The two blink clocks of the colour display, which runs at 60 frames a second:
// the cursor blinks every 8 frames, blinking text every 16.
struct BlinkPhase {
  bool cursorShown = true;
  bool textShown = true;

  friend bool operator==(const BlinkPhase&, const BlinkPhase&) = default;
};

inline constexpr std::chrono::milliseconds kCursorBlinkStep{133};

BlinkPhase BlinkPhaseAt(std::chrono::milliseconds sinceStart);

// How long after `sinceStart` the phase changes next.
std::chrono::milliseconds UntilBlinkChange(std::chrono::milliseconds sinceStart);

// Whether the picture changes with the blink phase: in the text mode, a visible
// cursor or a blinking cell.
bool Blinks(const VirtualDisplay& display);

// The picture: the screenshot's pixels (RenderScreen), with the blink applied
// (text mode: blinking cells show only their background while text is hidden;
// the cursor, in the foreground colour of its cell, covers the two bottom pixel
// rows of the cell for the underline and the lower half for the other shape, while
// shown). The graphics mode shows RenderPixels, graphics cursor included.
ShownPicture PaintPicture(const VirtualDisplay& display, BlinkPhase phase);

// The screenshot's picture (RenderScreen) as it is: no cursor, blinking text
// steady. What a screen shows once the program has ended.
ShownPicture PaintScreenshot(const VirtualDisplay& display);

std::uint32_t Argb(std::uint8_t colour);

}  // namespace polyreg
