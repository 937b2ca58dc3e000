// Keyboard polling and key strings.
#pragma once

#include <string>
#include <string_view>

#include "platform/key_press.h"

namespace polyreg {

struct Services;

// The next key press as a key text: "" when none is waiting, one character, or
// the character 0 and an extended key code. Never waits.
std::string PollKey(Services& services);

// The next key press, waiting for one.
KeyPress ReadKey(Services& services);

// Shows the display and rests, using no processor time, until a key press is
// waiting (or the key source has ended). Key waits call it between empty polls.
void RestUntilKey(Services& services);

// "a".."z" become "A".."Z"; every other byte stays.
std::string ToUpper(std::string_view text);

}  // namespace polyreg
