// Splitting a typed input line into comma-separated fields and converting each
// to its target's type. Pure: no screen, no keyboard.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "keyboard/line_input.h"

namespace polyreg {

using PendingValue = std::variant<std::int16_t, float, double>;

struct ParsedLine {
  // True when every field converted and the line held exactly one per target.
  bool accepted = false;
  // One value per target, in order, each of its target's type (when accepted).
  std::vector<PendingValue> values;
  // For a rejected line: 0 when it is answered with "Redo from start" alone, or
  // the error number (kOverflow, kTypeMismatch) whose message comes first.
  std::int16_t conversionError = 0;
};

ParsedLine ParseInputLine(std::string_view line, std::span<const InputTargetType> types);

}  // namespace polyreg
