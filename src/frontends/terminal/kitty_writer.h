// Commands of the kitty graphics protocol for the 320x200 picture. Pure string
// builders: the frontend writes them, after a cursor move where they say so.
//
// The picture travels as zlib-compressed 24-bit RGB (f=24, o=z) in base64
// chunks of at most 4096 bytes; every command is quiet (q=2), so the terminal
// answers only errors.
#pragma once

#include <cstdint>
#include <string>

#include "frontends/terminal/picture.h"

namespace polyreg {

// Transmits the whole picture as image imageId, without showing it. Sending an
// image again under the same id removes its placement: place it again in the
// same write.
std::string KittyTransmit(const PixelPicture& pixels, const PicturePalette& palette,
                          std::uint32_t imageId);

// Shows image imageId with its top-left corner at the cursor, scaled by the
// terminal onto columns x rows cells. The cursor stays where it is. Placing the
// image again moves that one placement.
std::string KittyPlace(std::uint32_t imageId, int columns, int rows);

// Rewrites pixels x..x+width-1, y..y+height-1 of the shown image from the
// picture (e.g. the pixel rows of the text rows that changed).
std::string KittyUpdateRectangle(const PixelPicture& pixels, const PicturePalette& palette,
                                 std::uint32_t imageId, int x, int y, int width, int height);

// Removes the image and its placements and frees its data.
std::string KittyDelete(std::uint32_t imageId);

}  // namespace polyreg
