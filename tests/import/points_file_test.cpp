#include "import/points_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace polyreg {
namespace {

// The lines typed for the points of a file, or its error.
std::vector<std::string> Typed(const PointsFile& file) {
  if (!file.error.empty()) {
    return {"error: " + file.error};
  }
  std::vector<std::string> lines;
  for (const PointText& point : file.points) {
    lines.push_back(TypedPointLine(point));
  }
  return lines;
}

struct FileCase {
  std::string text;
  std::vector<std::string> typed;  // or one "error: ..." line
};

TEST(PointsFile, FormatsAndRefusals) {
  const std::string notTwo =
      "not two numbers (x and y in the C locale, separated by a comma, a semicolon, a tab or "
      "blanks)";
  const FileCase cases[] = {
      {"1,2\n3,4\n", {"1, 2", "3, 4"}},
      {"1;2\r\n-3.5\t4e2\r\n5  6\n+.5 , 7.E-3", {"1, 2", "-3.5, 4e2", "5, 6", "+.5, 7.E-3"}},
      {"\xEF\xBB\xBFx,y\n\n# logger\n  1 ;2  \n", {"1, 2"}},
      {"# volts\ntime;volts\n0.5;1\n", {"0.5, 1"}},  // the header after a comment
      {"1,2\nx,y\n", {"error: d.csv:2: " + notTwo}},
      // A first line with a number in it that does not read is no header.
      {"1,2.O\n3,4\n", {"error: d.csv:1: " + notTwo}},
      {"-.5;x\n3,4\n", {"error: d.csv:1: " + notTwo}},
      {"time (s), U2\n3,4\n", {"3, 4"}},
      {"1,2\n1,2,3\n", {"error: d.csv:2: " + notTwo}},
      {"1,2\n1,,2\n", {"error: d.csv:2: " + notTwo}},
      {"1,2\n1D2,5\n", {"error: d.csv:2: " + notTwo}},  // typed, but not the C locale
      {"1,2\n1,5;2,5\n", {"error: d.csv:2: " + notTwo}},
      {"1,2\n1e999,5\n", {"error: d.csv:2: the point entry does not take 1e999 (Overflow)"}},
      {"1,2\n0,-0.0\n",
       {"error: d.csv:2: the point 0, 0 ends the entry, so it cannot be a data point"}},
      {"1e-400,0\n",
       {"error: d.csv:1: the point 0, 0 ends the entry, so it cannot be a data point"}},
      {"1," + std::string(254, '1') + "\n",
       {"error: d.csv:1: the point is longer than the 255 characters a typed line holds"}},
      // A header and nothing after it: the header is the line to look at.
      {"x;y\n# nothing\n\n", {"error: d.csv:1: no points: the only line is " + notTwo}},
      // A bad only line with a number in it is refused as itself.
      {"# only\n1,2\x1b[31m\n",
       {"error: d.csv:2: not two numbers (it holds the control character \\x1b)"}},
      {std::string("1,2\0", 4),
       {"error: d.csv:1: not two numbers (it holds the control character \\x00)"}},
      {"1,2\n3,4\r5\n", {"error: d.csv:2: not two numbers (it holds the control character \\x0d)"}},
      {"# nothing\n\n", {"error: d.csv: no points"}},
      {"", {"error: d.csv: no points"}},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Typed(ParsePointsText(c.text, "d.csv")), c.typed);
  }
}

// A header of two names names the columns, at its own separator; any other
// first line, or none, names nothing.
TEST(PointsFile, HeaderNames) {
  const struct {
    std::string text;
    std::string x;
    std::string y;
  } cases[] = {
      {"time_s,temp_C\n1,2\n", "time_s", "temp_C"},
      {"\"time (s)\" ; \"U, V\"\n1;2\n", "time (s)", "U, V"},
      {"time (s)\tU2\n1\t2\n", "time (s)", "U2"},
      {"x y\n1 2\n", "x", "y"},
      {"a,b,c\n1,2\n", "", ""},
      {"1,2\n3,4\n", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const PointsFile file = ParsePointsText(c.text, "d.csv");
    ASSERT_EQ(file.error, "");
    EXPECT_EQ(file.xName, c.x);
    EXPECT_EQ(file.yName, c.y);
  }
}

TEST(PointsFile, FiftyPointsAtMost) {
  std::string text;
  for (int i = 1; i <= 50; ++i) {
    text += std::to_string(i) + "," + std::to_string(i * i) + "\n";
  }
  EXPECT_EQ(ParsePointsText(text, "d.csv").points.size(), 50U);
  EXPECT_EQ(
      ParsePointsText("x,y\n" + text + "51,1\n", "d.csv").error,
      "d.csv:52: more than 50 points (the table holds 50; 'polyreg fit FILE' takes any number)");
}

TEST(PointsFile, FilesThatCannotBeRead) {
  EXPECT_EQ(ReadPointsFile("/nonexistent/d.csv").error,
            "/nonexistent/d.csv: cannot read it: No such file or directory");
  EXPECT_EQ(ReadPointsFile("/").error, "/: cannot read it: Is a directory");
  EXPECT_EQ(ReadPointsFile("/dev/zero").error,
            "/dev/zero: larger than 16 MiB, too large for a file of at most 50 points "
            "('polyreg fit FILE' takes any number)");
  const std::string path = ::testing::TempDir() + "points-" + std::to_string(getpid()) + ".csv";
  std::ofstream(path) << "1,2\n";
  EXPECT_EQ(Typed(ReadPointsFile(path)), std::vector<std::string>{"1, 2"});
  unlink(path.c_str());
}

}  // namespace
}  // namespace polyreg
