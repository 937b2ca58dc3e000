// The boundary of the window module (polyreg-window.so): the program loads it
// only for --window, so that nothing else needs SDL2 and the libraries it pulls
// in. Its one entry point opens the window frontend.
#pragma once

#include <string>

#include "platform/frontend.h"

namespace polyreg {

inline constexpr const char* kWindowModuleFile = "polyreg-window.so";
inline constexpr const char* kWindowModuleEntry = "PolyregOpenWindow";

// A new window frontend for the caller to own, or nullptr with the reason in
// *error when there is no display to open it on.
using OpenWindowEntry = Frontend* (*)(std::string* error);

}  // namespace polyreg

extern "C" polyreg::Frontend* PolyregOpenWindow(std::string* error);
