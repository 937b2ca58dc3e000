// Lines entered as if typed: the points of a file at the point prompts, the
// order of --order at the first order prompt. The keys are taken by the line
// editor exactly as typed keys are, so the screens, the transcript and the
// stored values are those of typing the same lines; the keys of the real
// source follow them.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "import/points_file.h"
#include "platform/virtual_keyboard.h"
#include "workflow/workflow_observer.h"

namespace polyreg {

// Puts the key presses of typing every point as "X, Y" and Enter, then "0,0"
// and Enter, into the keyboard buffer before any press already waiting.
void TypeAheadPoints(VirtualKeyboard& keyboard, std::span<const PointText> points);

// Puts the key presses of typing each line and Enter into the keyboard buffer
// before any press already waiting.
void TypeAheadLines(VirtualKeyboard& keyboard, std::span<const std::string> lines);

// What the command line types ahead, each set part once.
struct KeysAhead {
  std::optional<std::vector<PointText>> points;  // at the start
  std::optional<std::string> order;              // at the first order prompt

  // The points, once the frontend has started.
  void AtStart(VirtualKeyboard& keyboard) const;
  // The order at the first order prompt. The keys must outlive the hook.
  PromptKeys Prompts() const;
};

}  // namespace polyreg
