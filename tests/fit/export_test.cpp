// The polynomial as code: the C export compiled with the system's cc, the
// Python one run by python3 and the JavaScript one by node, each evaluated at
// every data point of the seven NIST polynomial sets, agree with the exact
// polynomial within the bound the export states, itself within 1e-12 of the
// largest |p| at the points. The bound holds at every point of random fits.
// The other forms are checked for their shape.
#include <gmpxx.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "exact/least_squares.h"
#include "fit/data_reader.h"
#include "fit/polynomial_export.h"
#include "support/exact_decimal.h"
#include "support/file_contents.h"

namespace polyreg {
namespace {

using testing::ExactDecimal;

// Takes the x column as text, because a double would already have rounded it and the reference
// needs the decimal as written. A file that cannot be read gives an empty list.
std::vector<std::string> XTexts(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);  // the header
  std::vector<std::string> xs;
  while (std::getline(file, line)) {
    xs.push_back(line.substr(0, line.find(',')));
  }
  return xs;
}

// A directory of this test's own: other runs of the tests may be writing
// beside it.
std::string OwnDirectory() {
  std::string pattern = ::testing::TempDir() + "polyreg_export_XXXXXX";
  EXPECT_NE(mkdtemp(pattern.data()), nullptr);
  return pattern + "/";
}

// Runs a shell command; its standard output.
std::string RunShell(const std::string& command, const std::string& dir) {
  const std::string out = dir + "out";
  const int status = std::system((command + " > " + out).c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  return testing::Slurp(out);
}

// The stream is a temporary: it is flushed and closed at the end of the statement, before any
// command reads the file. An earlier file of that name is replaced, which lets the sets share
// their file names.
void Write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Each value a language printed (a double, each read back exactly) within the
// form's own bound of the exact value, and that bound within the promise.
void ExpectValues(const std::string& output, const std::vector<mpq_class>& exact,
                  const ExportForm& form, const char* language) {
  SCOPED_TRACE(language);
  std::istringstream lines(output);
  std::size_t i = 0;
  const mpq_class bound(form.errorBound);
  for (std::string line; std::getline(lines, line); ++i) {
    ASSERT_LT(i, exact.size());
    const mpq_class value(std::strtod(line.c_str(), nullptr));
    EXPECT_LE(abs(value - exact[i]), bound)
        << "point " << i << ": " << line << " against " << NearestDouble(exact[i]);
  }
  EXPECT_EQ(i, exact.size());
}

// p at x by Horner's rule in doubles, as the code's languages do.
double AsTheCodeDoes(const ExportForm& form, double x) {
  const double t = form.shifted ? (x - form.centre) / form.scale : x;
  double value = 0;
  for (auto c = form.coefficients.rbegin(); c != form.coefficients.rend(); ++c) {
    value = value * t + *c;
  }
  return value;
}

mpq_class ExactAt(const std::vector<Ratio>& coefficients, const mpq_class& x) {
  mpq_class value = 0;
  for (auto c = coefficients.rbegin(); c != coefficients.rend(); ++c) {
    value = value * x + MpqOf(*c);
  }
  return value;
}

TEST(PolynomialExport, CPythonAndJavaScriptAgreeWithTheExactPolynomialOnTheNistSets) {
  const std::string dir = OwnDirectory();
  for (const auto& [name, order] : std::vector<std::pair<std::string, int>>{{"Pontius", 2},
                                                                            {"Wampler1", 5},
                                                                            {"Wampler2", 5},
                                                                            {"Wampler3", 5},
                                                                            {"Wampler4", 5},
                                                                            {"Wampler5", 5},
                                                                            {"Filip", 10}}) {
    SCOPED_TRACE(name);
    const std::string path = "tests/fit/nist/" + name + ".csv";
    DataOptions options;
    options.order = order;
    const DataSet data = ReadDataFile(path, options);
    ASSERT_EQ(data.error, "");
    const auto fit = SolveLeastSquares(data.moments, order);
    ASSERT_TRUE(fit);
    std::vector<mpq_class> exact;
    double xMin = INFINITY;
    double xMax = -INFINITY;
    double largest = 0;
    std::string input;
    for (const std::string& text : XTexts(path)) {
      // The code takes x as a double: the exact value at that double.
      const double x = std::strtod(text.c_str(), nullptr);
      exact.push_back(ExactAt(fit->coefficients, mpq_class(x)));
      largest = std::max(largest, std::fabs(NearestDouble(exact.back())));
      xMin = std::min(xMin, x);
      xMax = std::max(xMax, x);
      input += text + "\n";
    }
    Write(dir + "x.txt", input);
    const ExportForm form = ExportFormOf(fit->coefficients, xMin, xMax, largest);
    EXPECT_EQ(form.shifted, name == "Filip");
    EXPECT_FALSE(DigitsKept(form)) << form.errorBound << " of " << largest;

    Write(dir + "export.c", ExportPolynomial(form, ExportLanguage::C) +
                                "#include <stdio.h>\n#include <stdlib.h>\n"
                                "int main(void) {\n  char line[64];\n"
                                "  while (fgets(line, sizeof line, stdin))\n"
                                "    printf(\"%.17g\\n\", polyreg_fit(strtod(line, 0)));\n"
                                "  return 0;\n}\n");
    RunShell("cc -std=c99 -Wall -Werror -o " + dir + "export_c " + dir + "export.c", dir);
    ExpectValues(RunShell(dir + "export_c < " + dir + "x.txt", dir), exact, form, "C");

    Write(dir + "export.py", ExportPolynomial(form, ExportLanguage::Python) +
                                 "import sys\nfor line in sys.stdin:\n"
                                 "    print(repr(polyreg_fit(float(line))))\n");
    ExpectValues(RunShell("python3 " + dir + "export.py < " + dir + "x.txt", dir), exact, form,
                 "Python");

    Write(dir + "export.js",
          ExportPolynomial(form, ExportLanguage::JavaScript) +
              "const lines = require('fs').readFileSync(0, 'utf8').trim().split('\\n');\n"
              "for (const line of lines) console.log(String(polyregFit(Number(line))));\n");
    ExpectValues(RunShell("node " + dir + "export.js < " + dir + "x.txt", dir), exact, form,
                 "JavaScript");
  }
}

// Random fits of every order, x near 0 and far from it over narrow and wide
// ranges: the code's double evaluation within its bound at every point.
TEST(PolynomialExport, TheBoundHoldsAtEveryPointOfRandomFits) {
  std::mt19937 random(8);
  int promised = 0;
  for (int trial = 0; trial < 60; ++trial) {
    const int order = 1 + trial % 10;
    std::uniform_real_distribution<double> where(-1000, 1000);
    const double low = where(random);
    const double width = std::pow(10.0, std::uniform_real_distribution<double>(-1, 3)(random));
    std::vector<Ratio> coefficients;
    std::normal_distribution<double> normal(0, 1);
    for (int k = 0; k <= order; ++k) {
      coefficients.push_back(RatioOf(normal(random) / std::pow(width, k)));
    }
    std::vector<double> xs;
    for (int i = 0; i < 40; ++i) {
      xs.push_back(low + width * std::uniform_real_distribution<double>(0, 1)(random));
    }
    double largest = 0;
    for (const double x : xs) {
      largest = std::max(largest, std::fabs(NearestDouble(ExactAt(coefficients, mpq_class(x)))));
    }
    const auto [xMin, xMax] = std::minmax_element(xs.begin(), xs.end());
    const ExportForm form = ExportFormOf(coefficients, *xMin, *xMax, largest);
    for (const double x : xs) {
      const mpq_class error = abs(mpq_class(AsTheCodeDoes(form, x)) - ExactAt(coefficients, x));
      ASSERT_LE(error, mpq_class(form.errorBound)) << "trial " << trial << " at " << x;
    }
    promised += DigitsKept(form) ? 0 : 1;
  }
  EXPECT_EQ(promised, 60);
}

// Terms of 1e100 and 1e-100 that cancel to values near 5: no double
// evaluation keeps a digit.
TEST(PolynomialExport, CodeThatDoublesCannotEvaluateKeepsNoDigit) {
  const std::vector<Ratio> spread{{1, 1},
                                  {mpz_class("1" + std::string(100, '0')), 1},
                                  {mpz_class("-1" + std::string(100, '0')), 1}};
  EXPECT_EQ(DigitsKept(ExportFormOf(spread, 1e-300, 1e300, 5)), 0);
  // Beyond the doubles altogether.
  const std::vector<Ratio> beyond{{1, 1},
                                  {1, mpz_class("1" + std::string(300, '0'))},
                                  {mpz_class("1" + std::string(300, '0')), 1}};
  const ExportForm overflowing = ExportFormOf(beyond, 1, 1e200, 5);
  EXPECT_FALSE(std::isfinite(overflowing.errorBound));
  EXPECT_EQ(DigitsKept(overflowing), 0);
  // Well within the promise: none said.
  EXPECT_FALSE(DigitsKept(ExportFormOf({{1, 4}, {3, 1}}, 0, 1, 3.25)));
}

TEST(PolynomialExport, TheFormsOfEachLanguage) {
  // 0.25 + 3x - 2x^2 + 1.5x^3, where x^k does not cancel.
  const std::vector<Ratio> exact{{1, 4}, {3, 1}, {-2, 1}, {3, 2}};
  const ExportForm form = ExportFormOf(exact, 0, 1, 2.75);
  EXPECT_FALSE(form.shifted);
  EXPECT_EQ(
      ExportPolynomial(form, ExportLanguage::C),
      "double polyreg_fit(double x) {\n  return ((1.5 * x - 2.0) * x + 3.0) * x + 0.25;\n}\n");
  EXPECT_EQ(ExportPolynomial(form, ExportLanguage::Python),
            "def polyreg_fit(x):\n    return ((1.5 * x - 2.0) * x + 3.0) * x + 0.25\n");
  EXPECT_EQ(ExportPolynomial(form, ExportLanguage::Spreadsheet), "=((1.5*A2-2)*A2+3)*A2+0.25\n");
  EXPECT_EQ(ExportPolynomial(form, ExportLanguage::Latex), "p(x) = ((1.5 x - 2) x + 3) x + 0.25\n");
  const std::string json = ExportPolynomial(form, ExportLanguage::Json);
  EXPECT_NE(json.find("\"horner\": \"((1.5 * x - 2.0) * x + 3.0) * x + 0.25\""), std::string::npos)
      << json;
  // One tenth is the double nearest it, written as it reads back.
  EXPECT_EQ(ExportPolynomial(ExportFormOf({{1, 10}}, 0, 1, 0.1), ExportLanguage::C),
            "double polyreg_fit(double x) {\n  return 0.1;\n}\n");
  EXPECT_EQ(CodeDecimal(1e-5), "1e-05");
  EXPECT_EQ(CodeDecimal(100), "100.0");
  EXPECT_EQ(ExportPolynomial(ExportFormOf({{1, 1}, {-1, 100000}}, 0, 1, 1), ExportLanguage::Latex),
            "p(x) = -1 \\times 10^{-5} x + 1\n");
  // Far from 0 the terms cancel: the export is centred.
  const std::vector<Ratio> far{{1000000, 1}, {-2000, 1}, {1, 1}};  // (x - 1000)^2
  const ExportForm centred = ExportFormOf(far, 999, 1001, 1);
  ASSERT_TRUE(centred.shifted);
  EXPECT_EQ(ExportPolynomial(centred, ExportLanguage::C),
            "double polyreg_fit(double x) {\n  const double t = (x - 1000.0) / 1.0;\n"
            "  return (1.0 * t + 0.0) * t + 0.0;\n}\n");
  EXPECT_EQ(ExportPolynomial(centred, ExportLanguage::Spreadsheet),
            "=(1*((A2-1000)/1)+0)*((A2-1000)/1)+0\n");
  EXPECT_FALSE(ExportLanguageOf("fortran"));
  EXPECT_EQ(ExportLanguageOf("js"), ExportLanguage::JavaScript);
}

}  // namespace
}  // namespace polyreg
