// The 320x200 four-colour graphics mode: palette, viewport, world window and
// the mapping of world points to pixels.
#pragma once

#include <cstdint>

namespace polyreg {

struct Services;

// Puts GraphicsState into the state every switch into the graphics mode gives.
void ResetGraphicsState(Services& services);

// ClearScreen with a graphics viewport set: the viewport's pixels become the
// background; the pen moves to the viewport's centre.
void ClearGraphicsViewport(Services& services);

// ClearScreen without a graphics viewport: the pen moves to the screen's centre
// and a world window in force gets its scales again.
void ResetPenAfterClear(Services& services);

}  // namespace polyreg
