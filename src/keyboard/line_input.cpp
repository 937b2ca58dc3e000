/*
 * Runs the input statement as a loop: show the prompt, read one edited line, parse it against the
 * targets' types, then store the values or reject the line and ask again. Parsing finishes before
 * anything is stored, so a rejected line leaves every target as it was.
 */
#include "keyboard/line_input.h"

#include <cassert>
#include <span>
#include <string>
#include <type_traits>

#include "console/console_services.h"
#include "console/termination.h"
#include "console/text_screen.h"
#include "keyboard/field_parser.h"
#include "keyboard/line_editor.h"

namespace polyreg {
namespace {

void PutText(ConsoleServices& services, std::string_view text) {
  // The cast keeps character codes above 127 from turning negative where char is signed.
  for (const char c : text) {
    PutChar(services, static_cast<std::uint8_t>(c));
  }
}

// Stores a converted value in its target; the parser gives each value its
// target's type.
void Assign(const InputTarget& target, const PendingValue& value) {
  // The target's pointer type picks the alternative to read; a mismatch that gets past the assert
  // makes std::get throw.
  std::visit(
      [&value](auto* place) {
        using Value = std::remove_pointer_t<decltype(place)>;
        assert(std::holds_alternative<Value>(value) && "value of another type than its target");
        *place = std::get<Value>(value);
      },
      target);
}

// A rejected line: an empty row, the conversion error's message if there was
// one, and "Redo from start".
void RejectLine(ConsoleServices& services, std::int16_t conversionError) {
  // When kNoLineEnd is set, this line end is the first one after the typed text.
  NewLine(services);
  if (conversionError != 0) {
    PutText(services, ErrorMessage(conversionError));
    NewLine(services);
  }
  PutText(services, "Redo from start");
  NewLine(services);
}

}  // namespace

void InputStatement(ConsoleServices& services, std::string_view prompt,
                    const InputDescriptor& descriptor, std::initializer_list<InputTarget> targets) {
  // A count of 3 goes with two targets; testing for at least 1 first keeps the unsigned
  // subtraction from wrapping.
  assert(descriptor.count >= 1 && descriptor.count - 1u == targets.size() &&
         targets.size() <= descriptor.types.size() && "descriptor and targets disagree");
  const std::span<const InputTargetType> types(descriptor.types.data(), targets.size());
  for (;;) {
    PutText(services, prompt);
    if ((descriptor.flags & kNoQuestionMark) == 0) {
      PutText(services, "? ");
    }
    const std::string line = ReadInputLine(services);
    if ((descriptor.flags & kNoLineEnd) == 0) {
      NewLine(services);
    }
    const ParsedLine parsed = ParseInputLine(line, types);
    if (parsed.accepted) {
      assert(parsed.values.size() == targets.size());
      // Values and targets are paired by position.
      auto value = parsed.values.begin();
      for (const InputTarget& target : targets) {
        Assign(target, *value++);
      }
      return;
    }
    RejectLine(services, parsed.conversionError);
  }
}

}  // namespace polyreg
