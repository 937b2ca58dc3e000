// The data file of `polyreg fit`: separators, headers, columns and the
// refusals, each naming FILE:LINE.
#include "fit/data_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "exact/least_squares.h"
#include "fit/decimal_field.h"
#include "fit/iso_time.h"

namespace polyreg {
namespace {

// Points are kept so that tests can look at single values as well as at the moments. The order has
// to be at least that of the fit later made from the moments, and the default of 1 is what Line
// solves.
DataOptions Options(int order = 1) {
  DataOptions options;
  options.order = order;
  options.keepPoints = true;
  return options;
}

// The exact line through the data, as "c0 c1" of doubles.
std::vector<double> Line(const DataSet& data) {
  const auto fit = SolveLeastSquares(data.moments, 1);
  if (!fit) {
    return {};
  }
  return {NearestDouble(fit->coefficients[0]), NearestDouble(fit->coefficients[1])};
}

// What a text must read as: count is the number of data points, without header, comment or blank
// lines, and empty names mean that the text has no header.
struct GoodCase {
  const char* what;
  std::string text;
  DataOptions options;
  long long count;
  const char* xName;
  const char* yName;
};

TEST(DataReader, ReadsEverySeparatorHeaderAndLineEnd) {
  DataOptions third = Options();
  // Columns count from 1, and an empty name means that the number decides: x is the third field
  // here and y the first.
  third.x = {3, {}};
  third.y = {1, {}};
  DataOptions named = Options();
  // With a name given, the header decides and not the number beside it: both say 1, yet time
  // stands in column 3 of the case that uses this. The junk column there holds no numbers and must
  // not be refused, since nobody asked for it.
  named.x = {1, "time"};
  named.y = {1, "volt"};
  DataOptions comma = Options();
  comma.decimalComma = true;
  DataOptions forced = Options();
  forced.delimiter = ' ';
  const std::vector<GoodCase> cases = {
      {"commas", "0,1\n1,3\n2,5\n", Options(), 3, "", ""},
      {"semicolons, CR LF, no last line end", "0;1\r\n1;3\r\n2;5", Options(), 3, "", ""},
      {"tabs and a header", "x\ty\n0\t1\n1\t3\n2\t5\n", Options(), 3, "x", "y"},
      {"blanks, comments, blank lines", "# run 4\n\n  0   1\n1 3\n\n# end\n2\t 5\n", Options(), 3,
       "", ""},
      {"blanks around commas", "0 , 1\n1 ,3\n 2, 5 \n", Options(), 3, "", ""},
      {"byte order mark and quoted names", "\xEF\xBB\xBF\"a\",\"b\"\n0,1\n1,3\n2,5\n", Options(), 3,
       "a", "b"},
      {"columns by number", "1,0,0\n3,9,1\n5,9,2\n", third, 3, "", ""},
      {"columns by name", "volt,junk,time\n1,x,0\n3,x,1\n5,x,2\n", named, 3, "time", "volt"},
      {"decimal comma", "0,0;1,0\n1,0;3\n2;5,00\n", comma, 3, "", ""},
      {"a header with digits in names", "T1 [s], U2 [V]\n0,1\n1,3\n2,5\n", Options(), 3, "T1 [s]",
       "U2 [V]"},
      {"forced blanks", "0 1\n1 3\n2 5\n", forced, 3, "", ""},
  };
  for (const GoodCase& c : cases) {
    SCOPED_TRACE(c.what);
    const DataSet data = ReadDataText(c.text, "d.csv", c.options);
    ASSERT_EQ(data.error, "");
    EXPECT_EQ(data.moments.count, c.count);
    EXPECT_EQ(data.xName, c.xName);
    EXPECT_EQ(data.yName, c.yName);
    if (c.options.y.name.empty() && c.options.y.number == 1) {
      continue;  // y from the first column: not the line below
    }
    // The points are (0,1), (1,3), (2,5). Their sums are n = 3, Σx = 3, Σx² = 5, Σy = 9 and Σxy =
    // 13, so the slope is (3·13 - 3·9) / (3·5 - 3²) = 2 and the constant (9 - 2·3) / 3 = 1. The
    // fit is made in exact ratios, so the doubles are compared without a tolerance.
    EXPECT_EQ(Line(data), (std::vector<double>{1, 2}));
    // The last point must be there even where the text ends without a line end.
    EXPECT_EQ(data.points.back().x, 2);
  }
}

TEST(DataReader, RefusesWithFileLineAndWhat) {
  struct Bad {
    std::string text;
    std::string error;
  };
  DataOptions named = Options();
  named.x = {1, "t"};
  const std::vector<Bad> cases = {
      {"1,2.O\n2,3\n", "d.csv:1: y (column 2) is not a number: '2.O'"},
      {"x,y\n1,2\n\n4,\n",
       "d.csv:4: y (column 2) is empty (--skip-missing skips lines with a missing value)"},
      {"1 2\n3\n", "d.csv:2: no column 2: the line has 1 field separated by blanks"},
      {"1;2\n3;4e999\n",
       "d.csv:2: y (column 2) '4e999' is beyond the magnitudes this program "
       "takes (1e-308 to 1e308)"},
      {"1,1\n9e308,1\n",
       "d.csv:2: x (column 1) '9e308' is beyond the magnitudes this program "
       "takes (1e-308 to 1e308)"},
      {"1,1\n2," + std::string(60, '9') + "\n",
       "d.csv:2: y (column 2) '" + std::string(40, '9') +
           "...' has 60 significant digits: a number may have at most 50 (the exact work grows "
           "with every digit)"},
      {"1,2\n3,\x1b[31m\n", "d.csv:2: y (column 2) is not a number: '\\x1b[31m'"},
      {"1;2,5\n",
       "d.csv:1: y (column 2) is not a number: '2,5' (a decimal comma needs "
       "--decimal-comma)"},
      {"a,b\n1,2\n", ""},
      {"1,2\n", ""},
      {"0x10,2\n", "d.csv:1: x (column 1) is not a number: '0x10'"},
      {"1,2\n1,--3\n", "d.csv:2: y (column 2) is not a number: '--3'"},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadDataText(c.text, "d.csv", Options()).error, c.error);
  }
  EXPECT_EQ(ReadDataText("1,2\n", "d.csv", named).error,
            "d.csv:1: no column named 't' in the first line (fields: 1, 2)");
  EXPECT_EQ(ReadDataFile("/nonexistent/d.csv", Options()).error,
            "/nonexistent/d.csv: cannot read it: No such file or directory");
}

TEST(DataReader, PiecesOfAnySizeReadAsTheWhole) {
  std::string text = "\"x\r\n\";y\r\nm;V\r\n";
  for (int i = 0; i < 200; ++i) {
    text += std::to_string(i) + "." + std::to_string(i % 7) + ";" + std::to_string(3 * i - 7) +
            "e-2\r\n";
  }
  const DataSet whole = ReadDataText(text, "d", Options(3));
  for (const std::size_t piece : {1, 2, 7, 64}) {
    DataScanner scanner("d", Options(3));
    for (std::size_t i = 0; i < text.size(); i += piece) {
      ASSERT_TRUE(scanner.Feed(std::string_view(text).substr(i, piece)));
    }
    const DataSet data = scanner.Finish();
    EXPECT_EQ(data.moments.xPowerSums, whole.moments.xPowerSums);
    EXPECT_EQ(data.moments.xyPowerSums, whole.moments.xyPowerSums);
    EXPECT_EQ(data.moments.ySquareSum, whole.moments.ySquareSum);
    EXPECT_EQ(data.moments.count, 200);
    EXPECT_EQ(data.xName, "x\r\n");
    EXPECT_EQ(data.yUnit, "V");
  }
}

// The exact coefficients of the fit of `order`, each as num/den in lowest
// terms; empty when the points cannot carry it.
std::vector<std::string> Exact(const DataSet& data, int order) {
  const auto fit = SolveLeastSquares(data.moments, order);
  std::vector<std::string> coefficients;
  if (fit) {
    for (const Ratio& c : fit->coefficients) {
      mpq_class q(c.num, c.den);
      q.canonicalize();
      coefficients.push_back(q.get_str());
    }
  }
  return coefficients;
}

// Read with `change` made to the options of Options().
template <class Change>
DataSet Read(const std::string& text, Change change) {
  DataOptions options = Options();
  change(options);
  return ReadDataText(text, "d.csv", options);
}

const auto kAsIs = [](DataOptions&) {};

TEST(DataReader, MissingValuesSkippedOrNamed) {
  // airquality's way: NA and empty fields, some in a column not chosen.
  const std::string air =
      "Ozone,Solar.R,Wind\n41,190,7.4\nNA,118,8\n12,NA,12.6\n18,313,11.5\n28,,\n";
  const auto windOzone = [](DataOptions& o) {
    o.x = {1, "Wind"};
    o.y = {1, "Ozone"};
  };
  EXPECT_EQ(Read(air, windOzone).error,
            "d.csv:3: y (column 1) is missing: 'NA' (--skip-missing skips lines with a missing "
            "value)\n"
            "d.csv:6: x (column 3) is empty (--skip-missing skips lines with a missing value)");
  const DataSet skipped = Read(air, [&](DataOptions& o) {
    windOzone(o);
    o.reading.skipMissing = true;
  });
  ASSERT_EQ(skipped.error, "");
  EXPECT_EQ(skipped.skippedLines, 2);
  EXPECT_EQ(Exact(skipped, 1),
            Exact(ReadDataText("7.4,41\n12.6,12\n11.5,18\n", "d", Options()), 1));

  // Other words: a sentinel that reads as a number is missing, NA no more.
  const auto sentinel = [](DataOptions& o) { o.reading.missingWords = {"-999"}; };
  const DataSet words = Read("1,2\n2,-999\n3,4\n4,5\n", [&](DataOptions& o) {
    sentinel(o);
    o.reading.skipMissing = true;
  });
  EXPECT_EQ(words.skippedLines, 1);
  EXPECT_EQ(words.moments.count, 3);
  EXPECT_EQ(Read("1,2\n2,NA\n",
                 [&](DataOptions& o) {
                   sentinel(o);
                   o.reading.skipMissing = true;
                 })
                .error,
            "d.csv:2: y (column 2) is not a number: 'NA'");
  // A missing sigma skips the line too; a first line all missing is no header.
  const DataSet weighted = Read("NA,NA,NA\n1,2,0.5\n2,4,.\n3,5,1\n", [](DataOptions& o) {
    o.sigma = Column{3, {}};
    o.reading.skipMissing = true;
  });
  EXPECT_EQ(weighted.error, "");
  EXPECT_EQ(weighted.skippedLines, 2);
  EXPECT_EQ(weighted.xName, "");
}

TEST(DataReader, EveryBadLineToldUpToTen) {
  std::string text = "x,y\n";
  for (int i = 1; i <= 13; ++i) {
    text +=
        std::to_string(i) + (i % 2 == 0 ? ",2.O\n" : ",1\n") + "bad" + std::to_string(i) + ",1\n";
  }
  const DataSet data = ReadDataText(text, "d.csv", Options());
  std::vector<std::string> lines;
  for (std::size_t start = 0; start <= data.error.size();) {
    const std::size_t end = std::min(data.error.find('\n', start), data.error.size());
    lines.push_back(data.error.substr(start, end - start));
    start = end + 1;
  }
  // 6 lines with 2.O and 13 with bad..: the first ten in file order, then the count.
  ASSERT_EQ(lines.size(), 11u) << data.error;
  EXPECT_EQ(lines[0], "d.csv:3: x (column 1) is not a number: 'bad1'");
  EXPECT_EQ(lines[1], "d.csv:4: y (column 2) is not a number: '2.O'");
  EXPECT_EQ(lines[2], "d.csv:5: x (column 1) is not a number: 'bad2'");
  EXPECT_EQ(lines[9], "d.csv:15: x (column 1) is not a number: 'bad7'");
  EXPECT_EQ(lines[10], "d.csv: 9 more bad lines");
  // A refusal that ends the reading is the last told.
  EXPECT_EQ(ReadDataText("1,a\n1,1e999\n", "d.csv", Options()).error,
            "d.csv:1: y (column 2) is not a number: 'a'\n"
            "d.csv:2: y (column 2) '1e999' is beyond the magnitudes this program takes (1e-308 "
            "to 1e308)");
}

TEST(DataReader, HeadersNamesAndUnitsRows) {
  struct Case {
    const char* what;
    std::string text;
    std::optional<bool> header;
    std::string error;
    const char* xName;
    const char* yName;
    const char* xUnit;
    const char* yUnit;
    long long count;
  };
  const std::vector<Case> cases = {
      {"names that begin with a digit",
       "2theta,intensity\n10,5\n20,7\n",
       {},
       "",
       "2theta",
       "intensity",
       "",
       "",
       2},
      {"names of a formula", "1/T;ln k\n0.1;2\n0.2;3\n", {}, "", "1/T", "ln k", "", "", 2},
      {"one field reads: data, never a header",
       "1,2.O\n2,3\n",
       {},
       "d.csv:1: y (column 2) is not a number: '2.O'",
       "",
       "",
       "",
       "",
       1},
      {"--header: numbers as names", "1,2\n3,4\n5,6\n", true, "", "1", "2", "", "", 2},
      {"--no-header: a first line of words is data", "a,b\n1,2\n", false,
       "d.csv:1: x (column 1) is not a number: 'a'", "", "", "", "", 1},
      {"a units row", "time,temp\ns,degC\n0,20\n10,25\n", {}, "", "time", "temp", "s", "degC", 2},
      {"a units row with an empty field",
       "n,\" T, inside\"\n,\"[K]\"\n0,20\n",
       {},
       "",
       "n",
       " T, inside",
       "",
       "[K]",
       1},
      {"no units row when the line reads",
       "time,temp\n0,20\nh,degC\n",
       {},
       "d.csv:3: x (column 1) is not a number: 'h'",
       "time",
       "temp",
       "",
       "",
       1},
      {"quoted names and numbers",
       "\"a \"\"x\"\"\",\"b\nc\"\n\"1\",\"2.5\"\n 2 ,\" 3 \"\n",
       {},
       "",
       "a \"x\"",
       "b\nc",
       "",
       "",
       2},
      {"a quoted field that is not a number is refused as itself",
       "1,\"1,234.5\"\n",
       {},
       "d.csv:1: y (column 2) is not a number: '1,234.5' (a decimal comma needs "
       "--decimal-comma)",
       "",
       "",
       "",
       "",
       0},
      {"a quote not closed",
       "x,y\n1,2\n2,\"3\n",
       {},
       "d.csv:3: a quoted field is not closed before the end of the data",
       "x",
       "y",
       "",
       "",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DataSet data = Read(c.text, [&](DataOptions& o) { o.reading.header = c.header; });
    EXPECT_EQ(data.error, c.error);
    EXPECT_EQ(data.xName, c.xName);
    EXPECT_EQ(data.yName, c.yName);
    EXPECT_EQ(data.xUnit, c.xUnit);
    EXPECT_EQ(data.yUnit, c.yUnit);
    EXPECT_EQ(data.moments.count, c.count);
  }
}

TEST(DataReader, OneColumnNameOneColumnAndLinesSkippedFirst) {
  const std::string twice = "a,b,a\n1,2,3\n2,3,5\n";
  EXPECT_EQ(Read(twice,
                 [](DataOptions& o) {
                   o.x = {1, "a"};
                 })
                .error,
            "d.csv:1: --x 'a' is ambiguous: columns 1 and 3 are both named so (choose one by "
            "number: --x 1)");
  EXPECT_EQ(Read(twice, kAsIs).error, "");  // by number: no name looked for
  EXPECT_EQ(Read(twice,
                 [](DataOptions& o) {
                   o.sigma = Column{1, "a"};
                 })
                .error,
            "d.csv:1: --sigma 'a' is ambiguous: columns 1 and 3 are both named so (choose one by "
            "number: --sigma 1)");
  EXPECT_EQ(Read(twice,
                 [](DataOptions& o) {
                   o.y = {1, "b"};
                   o.reading.header = false;
                 })
                .error,
            "d.csv:1: a column is chosen by its name, but --no-header says there is no header to "
            "find it in");
  // An instrument's preamble, a quote in it, before the header.
  const DataSet preamble = Read("Instrument \"X-1\nrun 4\nt,U\n0,1\n1,3\n",
                                [](DataOptions& o) { o.reading.skipLines = 2; });
  EXPECT_EQ(preamble.error, "");
  EXPECT_EQ(preamble.xName, "t");
  EXPECT_EQ(Read("junk\nt,U\n0,1\n1,x\n", [](DataOptions& o) { o.reading.skipLines = 1; }).error,
            "d.csv:4: y (column 2) is not a number: 'x'");
}

TEST(DataReader, DatesAsExactDaysSinceAnOrigin) {
  const std::string co2 =
      "date,co2\n1958-03-29,316.19\n1958-04-05,317.31\n1958-04-12T12:00Z,317.69\n"
      "\"1958-04-19 06:00\",317.58\n";
  const DataSet dates = Read(co2, [](DataOptions& o) { o.order = 2; });
  ASSERT_EQ(dates.error, "");
  ASSERT_TRUE(dates.xOrigin.has_value());
  EXPECT_EQ(IsoText(*dates.xOrigin), "1958-03-29");
  EXPECT_EQ(dates.xUnit, "days");
  const std::string days = "0,316.19\n7,317.31\n14.5,317.69\n21.25,317.58\n";
  EXPECT_EQ(Exact(dates, 2), Exact(ReadDataText(days, "d", Options(2)), 2));
  EXPECT_EQ(dates.points[3].x, 21.25);
  // In hours since another origin: x = 24 (t - 1958-03-28) / 1 h.
  const DataSet hours = Read(co2, [](DataOptions& o) {
    o.order = 2;
    o.reading.xOrigin = ParseIsoTime("1958-03-28");
    o.reading.timeUnit = TimeUnit::Hours;
  });
  EXPECT_EQ(hours.xUnit, "hours");
  EXPECT_EQ(
      Exact(hours, 2),
      Exact(ReadDataText("24,316.19\n192,317.31\n372,317.69\n534,317.58\n", "d", Options(2)), 2));
  EXPECT_EQ(Read("d,v\n2024-05-01,1\n12,2\n2024-02-30,3\n", kAsIs).error,
            "d.csv:3: x (column 1) is not a date: '12'\nd.csv:4: x (column 1) is not a date: "
            "'2024-02-30'");
  EXPECT_EQ(Read("d,v\n1,1\n2024-05-01,2\n", kAsIs).error,
            "d.csv:3: x (column 1) is not a number: '2024-05-01'");
  EXPECT_EQ(Read("d,v\n1,1\n", [](DataOptions& o) { o.reading.timeUnit = TimeUnit::Years; }).error,
            "d.csv:2: x (column 1) is a number, not a date: '1' (--x-origin and --time-unit are "
            "for dates)");
}

// A number of ten million zeros is its one digit; a line past the cap is
// refused as soon as its bytes exceed it, wherever the pieces end.
TEST(DataReader, LongNumbersAndLinesStayBounded) {
  const DataSet zeros =
      ReadDataText("1" + std::string(10'000'000, '0') + "e-10000000,1\n2,3\n", "d", Options(2));
  const DataSet plain = ReadDataText("1,1\n2,3\n", "d", Options(2));
  ASSERT_EQ(zeros.error, "");
  EXPECT_EQ(zeros.moments.xPowerSums, plain.moments.xPowerSums);
  EXPECT_EQ(zeros.moments.xScale.den, plain.moments.xScale.den);

  std::string longest = "1,2";
  longest.resize(kMostLineBytes, ' ');
  EXPECT_EQ(ReadDataText(longest + "\n3,4", "d", Options()).error, "");
  const std::string tooLong = "d:3: the line is longer than 16 MiB, the most a line may hold";
  EXPECT_EQ(ReadDataText("0,0\n1,1\n" + longest + " \n", "d", Options()).error, tooLong);
  DataScanner scanner("d", Options());
  ASSERT_TRUE(scanner.Feed("0,0\n1,1\n"));
  const std::string zeroBytes(std::size_t{1} << 20, '\0');
  int pieces = 0;
  while (scanner.Feed(zeroBytes)) {
    ASSERT_LT(++pieces, 17);
  }
  EXPECT_EQ(pieces, 16);
  EXPECT_EQ(scanner.Finish().error, tooLong);
}

TEST(DecimalField, ReadsTheDigitsAsWritten) {
  struct Case {
    std::string field;
    FieldScan scan;
    bool negative;
    std::string digits;
    int exponent;
  };
  const std::vector<Case> cases = {
      {"0.1", FieldScan::Number, false, "1", -1},
      {"-12.50", FieldScan::Number, true, "125", -1},
      {"+.5e3", FieldScan::Number, false, "5", 2},
      {"7.", FieldScan::Number, false, "7", 0},
      {"1200", FieldScan::Number, false, "12", 2},
      {"00120.0300", FieldScan::Number, false, "12003", -2},
      {"-0.000", FieldScan::Number, false, "0", 0},
      {"-10.00", FieldScan::Number, true, "1", 1},
      {"000.0010e2", FieldScan::Number, false, "1", -1},
      {"100.050", FieldScan::Number, false, "10005", -2},
      {"0e99999", FieldScan::Number, false, "0", 0},
      // The range, 1e-308 to 1e308 both included.
      {"1E-308", FieldScan::Number, false, "1", -308},
      {"0.1e-307", FieldScan::Number, false, "1", -308},
      {"9.99e-309", FieldScan::OutOfRange, false, "", 0},
      {"1e308", FieldScan::Number, false, "1", 308},
      {"1000e305", FieldScan::Number, false, "1", 308},
      {"1.0000000001e308", FieldScan::OutOfRange, false, "", 0},
      {"9e308", FieldScan::OutOfRange, false, "", 0},
      {"1e999999999999", FieldScan::OutOfRange, false, "", 0},
      // Significant digits: 50 at most, zeros either side not counted.
      {"0.000" + std::string(49, '7') + "100000", FieldScan::Number, false,
       std::string(49, '7') + "1", -53},
      {std::string(51, '3'), FieldScan::TooManyDigits, false, std::string(51, '3'), 0},
      {".", FieldScan::NotNumber, false, "", 0},
      {"1e", FieldScan::NotNumber, false, "", 0},
      {"nan", FieldScan::NotNumber, false, "", 0},
      {"1 2", FieldScan::NotNumber, false, "", 0},
      {"", FieldScan::NotNumber, false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    DecimalNumber number;
    ASSERT_EQ(ScanDecimal(c.field, '.', number), c.scan);
    if (c.scan == FieldScan::Number || c.scan == FieldScan::TooManyDigits) {
      EXPECT_EQ(number.negative, c.negative);
      EXPECT_EQ(std::string(number.integer) + std::string(number.fraction), c.digits);
      EXPECT_EQ(number.exponent, c.exponent);
    }
  }
  EXPECT_EQ(Escaped("a\tb\\c\x7f\xc2\x9b \xc3\xa9\xff"), "a\\x09b\\c\\x7f\\xc2\\x9b \xc3\xa9\\xff");
}

TEST(DecimalField, NearestDoubleBeyondTheRangeIsInfinityOrZero) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  const struct {
    DecimalNumber number;
    double nearest;
  } cases[] = {
      {{false, "1", "", 308}, 1e308},
      {{true, "1", "", -308}, -1e-308},
      {{false, "17976931348623157", "", 292}, 1.7976931348623157e308},
      {{false, "5", "", 308}, kInfinity},
      {{true, "5", "", 308}, -kInfinity},
      {{false, "1", "", -330}, 0.0},
      {{true, "1", "", -330}, -0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nearest);
    const double nearest = NearestDouble(c.number);
    EXPECT_EQ(nearest, c.nearest);
    EXPECT_EQ(std::signbit(nearest), std::signbit(c.nearest));
  }
}

}  // namespace
}  // namespace polyreg
