// Keyboard polling and key strings.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/key_press.h"

namespace polyreg {

struct ConsoleServices;

// The next key press as a key text: "" when none is waiting, one character, or
// the character 0 and an extended key code. Never waits. Ctrl+Break presses are
// used up and skipped. Once the key source has ended and nothing is waiting,
// the program ends as EndProgram ends it.
std::string PollKey(ConsoleServices& services);

// The next key press, waiting for one. Only the line editor, which checks for
// the end of the key source first, calls it; a read past that end is the
// run-time error "Input past end of file".
KeyPress ReadKey(ConsoleServices& services);

// Shows the display and rests, using no processor time, until a key press is
// waiting (or the key source has ended). Key waits call it between empty polls.
void RestUntilKey(ConsoleServices& services);

// The press that the next take would return, if one is waiting; presses that
// have arrived are moved into the buffer first. Never waits.
std::optional<KeyPress> PeekKey(ConsoleServices& services);

// Takes the next waiting press, if any. Never waits.
std::optional<KeyPress> TakeKey(ConsoleServices& services);

// "a".."z" become "A".."Z"; every other byte stays.
std::string ToUpper(std::string_view text);

}  // namespace polyreg
