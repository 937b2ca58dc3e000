// PNG encoding of a rendered plot, tuned for speed: plots are mostly flat
// colour, which compresses well even at zlib's fastest level.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace polyreg {

// The PNG file (8-bit RGB) of rows of 32-bit pixels 0x00RRGGBB in the
// machine's byte order, `stride` bytes apart; nothing when libpng fails.
std::optional<std::string> EncodeRgbPixels(const std::uint8_t* pixels, int width, int height,
                                           int stride);

}  // namespace polyreg
