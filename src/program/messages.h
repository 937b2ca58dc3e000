// Problems the program tells the user about on standard error while it goes on
// (a file it could not write), as "polyreg: TEXT".
#pragma once

#include <string>

namespace polyreg {

void SayProblem(const std::string& text);

}  // namespace polyreg
