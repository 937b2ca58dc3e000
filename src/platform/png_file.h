// Pictures as PNG files (libpng).
#pragma once

#include <optional>
#include <string>

#include "platform/screenshot.h"

namespace polyreg {

// The PNG file of a picture (8-bit RGB); empty if it cannot be encoded.
std::string EncodePng(const Image& image);

// Writes the PNG file safely (WriteWholeFile); nothing on success, else the reason.
std::optional<std::string> WritePng(const Image& image, const std::string& path);

}  // namespace polyreg
