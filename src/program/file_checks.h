// The files of the command line checked before anything starts: the points
// file read whole, and no two of the files the same one.
#pragma once

#include <optional>
#include <string>

#include "import/points_file.h"
#include "program/options.h"

namespace polyreg {

// Whether two paths name one file: the same existing file (through links, hard
// links or /proc/self/fd too), or, for a file not there yet, the same name in
// the same folder (its path resolved through links).
bool SameFile(const std::string& a, const std::string& b);

// What refuses the run (the message, without the program's name): a points
// file that cannot be read, or two files of the command line that are one.
// `points` gets the points file's contents.
std::optional<std::string> CheckFiles(const Options& options, PointsFile& points);

}  // namespace polyreg
