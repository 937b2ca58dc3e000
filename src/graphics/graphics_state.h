// The state of the 320x200 graphics screen: viewport, world window, pen,
// palette. Its initial values are those every switch into the mode restores.
#pragma once

#include <array>
#include <cstdint>

namespace polyreg {

struct GraphicsState {
  int mode = 0;  // 0 text, 1 the 320x200 graphics mode
  std::int16_t viewX1 = 0;
  std::int16_t viewY1 = 0;
  std::int16_t viewX2 = 319;
  std::int16_t viewY2 = 199;
  bool viewSet = false;
  bool viewAbsolute = false;
  std::int16_t originX = 0;
  std::int16_t originY = 0;
  std::int16_t spanX = 319;
  std::int16_t spanY = 199;
  bool windowActive = false;
  bool windowYDown = false;
  double worldX1 = 0;
  double worldX2 = 0;
  double worldY1 = 0;
  double worldY2 = 0;
  double scaleX = 0;
  double scaleY = 0;
  // LastPoint, the graphics pen: the pixel of the last point referenced, in
  // screen coordinates; it may lie off the viewport and off the screen.
  std::int16_t penX = 160;
  std::int16_t penY = 100;
  std::uint8_t foreground = 3;
  std::uint8_t background = 0;
  std::uint16_t lineStyle = 0xFFFF;
  std::array<std::uint8_t, 4> palette{0, 11, 13, 15};
  std::uint8_t border = 0;
};

}  // namespace polyreg
