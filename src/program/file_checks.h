// The files of the command line checked before anything starts: the points
// file read whole, and no two of the files the same one, the standard streams
// counted as files (when they are regular files).
#pragma once

#include <optional>
#include <string>

#include "import/points_file.h"
#include "program/options.h"

namespace polyreg {

// What refuses the run (the message, without the program's name): a points
// file that cannot be read, or two files of the command line that are one,
// or a side output or standard output over standard input's or standard
// output's file.
// `points` gets the points file's contents.
std::optional<std::string> CheckFiles(const Options& options, PointsFile& points);

}  // namespace polyreg
