// Whether two paths of a command line name one file, so that no output is
// written over the data it was made from, or over another output.
#pragma once

#include <string>

namespace polyreg {

// Whether two paths name one file: the same existing file (through links, hard
// links or /proc/self/fd too), or, for a file not there yet, the same name in
// the same folder (its path resolved through links).
bool SameFile(const std::string& a, const std::string& b);

}  // namespace polyreg
