// A file of measured points, checked whole before the program shows anything:
// one point a line, x and y separated by a comma, a semicolon, a tab or blanks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace polyreg {

// One point as its two fields are written in the file.
struct PointText {
  std::string x;
  std::string y;
};

// The points of a file, or what is wrong with it as "FILE:LINE: what" (or
// "FILE: what" for the file as a whole).
struct PointsFile {
  std::vector<PointText> points;
  std::string error;  // empty when the file is good
  // The header's names of the two columns, when it has a line of two names
  // (quotes around a name taken off); empty otherwise.
  std::string xName;
  std::string yName;
};

// Checks the text of a points file named `name`. Blank lines and lines starting
// with '#' are skipped, and so is a first line that is not two numbers and none
// of whose fields starts as a number (a header; "1,2.O" is refused); LF and CR LF line ends, a
// UTF-8 byte order mark is ignored. Numbers are in the C locale. Every point must be one the point
// entry takes as typed (not 0, 0, which ends the entry), and there are 1 to 50 of them.
PointsFile ParsePointsText(std::string_view text, const std::string& name);

// Reads the file at `path` and checks it as ParsePointsText does.
PointsFile ReadPointsFile(const std::string& path);

// The line typed at the point prompt for a point: "X, Y".
std::string TypedPointLine(const PointText& point);

}  // namespace polyreg
