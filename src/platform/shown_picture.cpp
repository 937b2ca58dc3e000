#include "platform/shown_picture.h"

#include <algorithm>

#include "platform/colours.h"
#include "platform/screenshot.h"

namespace polyreg {
namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
constexpr std::uint8_t kBlinkBit = 0x80;

std::uint32_t Pack(const Rgb& rgb) {
  return 0xFF000000u | static_cast<std::uint32_t>(rgb.red) << 16 |
         static_cast<std::uint32_t>(rgb.green) << 8 | rgb.blue;
}

void FillCellRows(ShownPicture& picture, int row, int column, int firstLine, std::uint32_t argb) {
  for (int y = firstLine; y < kCellHeight; ++y) {
    auto line =
        picture.argb.begin() + (row * kCellHeight + y) * picture.width + column * kCellWidth;
    std::fill(line, line + kCellWidth, argb);
  }
}

bool CursorOnScreen(const VirtualDisplay& display) {
  const HardwareCursor& cursor = display.cursor;
  return cursor.visible && cursor.row >= 0 && cursor.row < kTextRows && cursor.column >= 0 &&
         cursor.column < display.columns;
}

ShownPicture Packed(const Image& screen) {
  ShownPicture picture{screen.width, screen.height, {}};
  picture.argb.reserve(screen.pixels.size());
  for (const Rgb& pixel : screen.pixels) {
    picture.argb.push_back(Pack(pixel));
  }
  return picture;
}

ShownPicture PaintText(const VirtualDisplay& display, BlinkPhase phase) {
  ShownPicture picture = Packed(RenderScreen(display));
  if (!phase.textShown) {
    for (int row = 0; row < kTextRows; ++row) {
      for (int column = 0; column < display.columns; ++column) {
        const std::uint8_t attribute = CellAt(display, row, column).attribute;
        if ((attribute & kBlinkBit) != 0) {
          FillCellRows(picture, row, column, 0, Argb((attribute >> 4) & 7));
        }
      }
    }
  }
  const HardwareCursor& cursor = display.cursor;
  if (phase.cursorShown && CursorOnScreen(display)) {
    const int firstLine =
        cursor.shape == CursorShape::LowerHalf ? kCellHeight / 2 : kCellHeight - 2;
    const std::uint8_t ink = CellAt(display, cursor.row, cursor.column).attribute & 15;
    FillCellRows(picture, cursor.row, cursor.column, firstLine, Argb(ink));
  }
  return picture;
}

ShownPicture PaintGraphics(const VirtualDisplay& display) {
  const std::array<std::uint8_t, kPixelWidth* kPixelHeight> pixels = RenderPixels(display);
  ShownPicture picture{kPixelWidth, kPixelHeight, {}};
  picture.argb.reserve(pixels.size());
  for (const std::uint8_t attribute : pixels) {
    picture.argb.push_back(Argb(display.palette[attribute & 3]));
  }
  return picture;
}

}  // namespace

BlinkPhase BlinkPhaseAt(std::chrono::milliseconds sinceStart) {
  const auto step = sinceStart / kCursorBlinkStep;
  return {step % 2 == 0, step / 2 % 2 == 0};
}

std::chrono::milliseconds UntilBlinkChange(std::chrono::milliseconds sinceStart) {
  return kCursorBlinkStep - sinceStart % kCursorBlinkStep;
}

bool Blinks(const VirtualDisplay& display) {
  if (display.mode != DisplayMode::Text) {
    return false;
  }
  if (CursorOnScreen(display)) {
    return true;
  }
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < display.columns; ++column) {
      if ((CellAt(display, row, column).attribute & kBlinkBit) != 0) {
        return true;
      }
    }
  }
  return false;
}

ShownPicture PaintPicture(const VirtualDisplay& display, BlinkPhase phase) {
  return display.mode == DisplayMode::Graphics ? PaintGraphics(display) : PaintText(display, phase);
}

ShownPicture PaintScreenshot(const VirtualDisplay& display) {
  return Packed(RenderScreen(display));
}

std::uint32_t Argb(std::uint8_t colour) {
  return Pack(kStandardColours[colour & 15]);
}

}  // namespace polyreg
