// Lines entered as if typed: the points of a file at the point prompts, the
// order of --order at the order prompt.
#pragma once

#include <span>
#include <string>

#include "import/points_file.h"
#include "platform/virtual_keyboard.h"

namespace polyreg {

// Puts the key presses of typing every point as "X, Y" and Enter, then "0,0"
// and Enter, into the keyboard buffer before any press already waiting. They
// are taken by the line editor exactly as typed keys are, so the screens, the
// transcript and the stored values are those of typing the same lines; the
// keys of the real source follow them. Call it once the frontend has started
// (it decides whether the keyboard is redirected).
void TypeAheadPoints(VirtualKeyboard& keyboard, std::span<const PointText> points);

// Puts the key presses of typing each line and Enter into the keyboard buffer
// before any press already waiting, as TypeAheadPoints does.
void TypeAheadLines(VirtualKeyboard& keyboard, std::span<const std::string> lines);

}  // namespace polyreg
