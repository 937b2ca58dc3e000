// The line input statement: prompt, one edited line, its fields converted to
// the targets' types, "Redo from start" until the line is good.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <variant>

namespace polyreg {

struct ConsoleServices;

enum class InputTargetType : std::uint8_t {
  Integer = 2,  // signed 16-bit
  Single = 4,
  Double = 8,
};

inline constexpr int kMaxInputTargets = 8;

// The fixed part of one statement.
struct InputDescriptor {
  std::uint16_t count = 1;  // 1 + the number of targets
  std::uint8_t flags = 0;   // bit 0: no "? " after the prompt; bit 1: no line end after Enter
  std::array<InputTargetType, kMaxInputTargets> types{};
};

inline constexpr std::uint8_t kNoQuestionMark = 1;
inline constexpr std::uint8_t kNoLineEnd = 2;

using InputTarget = std::variant<std::int16_t*, float*, double*>;

// Returns once every target has its value; a break or the end of redirected
// input ends the program instead.
void InputStatement(ConsoleServices& services, std::string_view prompt,
                    const InputDescriptor& descriptor, std::initializer_list<InputTarget> targets);

}  // namespace polyreg
