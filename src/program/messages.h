// Problems the program tells the user about on standard error while it goes on
// (a file it could not write), as "polyreg: TEXT", with the control characters
// of TEXT escaped (PrintableText).
//
// While a frontend shows the screen on the terminal that standard error may
// also be, a message written there would land on that screen and vanish with
// it: between HoldProblems() and SayHeldProblems() the messages are kept, and
// written in order once the terminal is given back. This is the only state of
// its own; it lives here because every part that reports goes through here.
#pragma once

#include <string>

namespace polyreg {

void SayProblem(const std::string& text);

// From now on the problems are kept instead of written.
void HoldProblems();

// Writes the problems kept since HoldProblems(), in order, and writes the
// following ones at once again.
void SayHeldProblems();

}  // namespace polyreg
