// The two statements that act on the text and the graphics screen at once:
// the screen clear and the mode switch.
#pragma once

namespace polyreg {

struct Services;

// Clears the text viewport (cursor to its top) in the text mode; in the graphics
// mode the graphics viewport when one is set, else the whole screen, with the
// pen moved as the graphics mode says.
void ClearScreen(Services& services);

// Mode 0 is colour text, mode 1 the 320x200 four-colour graphics mode. A switch
// into the mode already in force changes nothing; entering the graphics mode
// resets GraphicsState.
void SetScreenMode(Services& services, int mode);

}  // namespace polyreg
