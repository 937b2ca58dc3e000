/*
 * Exports a C-named function that gives up its unique_ptr: the caller must delete the frontend and
 * pass a non-null `error`.
 */
#include "frontends/window/window_module.h"

#include <type_traits>

#include "frontends/window/sdl_frontend.h"

extern "C" __attribute__((visibility("default"))) polyreg::Frontend* PolyregOpenWindow(
    std::string* error) {
  return polyreg::SdlFrontend::Open(*error).release();
}

static_assert(std::is_same_v<decltype(&PolyregOpenWindow), polyreg::OpenWindowEntry>);
