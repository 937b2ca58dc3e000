// The polynomial as code: the C export compiled with the system's cc, the
// Python one run by python3 and the JavaScript one by node, each evaluated at
// every data point of the seven NIST polynomial sets, agree with the exact
// polynomial at the exact x to 1e-12 relative. The other forms are checked
// for their shape.
#include <gmpxx.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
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

long double LongDouble(const mpq_class& q) {
  return std::strtold(q.get_num().get_str().c_str(), nullptr) /
         std::strtold(q.get_den().get_str().c_str(), nullptr);
}

// Runs a shell command; its standard output.
std::string RunShell(const std::string& command) {
  // Named by the process: the machine's other test runs share the folder.
  const std::string out =
      ::testing::TempDir() + "polyreg_export-" + std::to_string(getpid()) + ".out";
  const int status = std::system((command + " > " + out).c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  return testing::Slurp(out);
}

void Write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

void ExpectValues(const std::string& output, const std::vector<long double>& exact,
                  const char* language) {
  SCOPED_TRACE(language);
  std::istringstream lines(output);
  std::size_t i = 0;
  for (std::string line; std::getline(lines, line); ++i) {
    ASSERT_LT(i, exact.size());
    const long double value = std::strtold(line.c_str(), nullptr);
    EXPECT_LE(std::fabs(value - exact[i]), 1e-12L * std::fabs(exact[i]))
        << "point " << i << ": " << line << " against " << static_cast<double>(exact[i]);
  }
  EXPECT_EQ(i, exact.size());
}

TEST(PolynomialExport, CPythonAndJavaScriptAgreeWithTheExactPolynomialOnTheNistSets) {
  const std::string dir = ::testing::TempDir() + "polyreg_export-" + std::to_string(getpid()) + "-";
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
    const std::vector<std::string> xs = XTexts(path);
    std::vector<long double> exact;
    double xMin = INFINITY;
    double xMax = -INFINITY;
    std::string input;
    for (const std::string& text : xs) {
      const mpq_class x = ExactDecimal(text);
      mpq_class value = 0;
      for (int k = order; k >= 0; --k) {
        value = value * x + mpq_class(fit->coefficients[k].num, fit->coefficients[k].den);
      }
      exact.push_back(LongDouble(value));
      xMin = std::min(xMin, x.get_d());
      xMax = std::max(xMax, x.get_d());
      input += text + "\n";
    }
    Write(dir + "export_x.txt", input);
    const ExportForm form = ExportFormOf(fit->coefficients, xMin, xMax);
    EXPECT_EQ(form.shifted, name == "Filip");

    Write(dir + "export.c", ExportPolynomial(form, ExportLanguage::C) +
                                "#include <stdio.h>\n#include <stdlib.h>\n"
                                "int main(void) {\n  char line[64];\n"
                                "  while (fgets(line, sizeof line, stdin))\n"
                                "    printf(\"%.17g\\n\", polyreg_fit(strtod(line, 0)));\n"
                                "  return 0;\n}\n");
    RunShell("cc -std=c99 -Wall -Werror -o " + dir + "export_c " + dir + "export.c");
    ExpectValues(RunShell(dir + "export_c < " + dir + "export_x.txt"), exact, "C");

    Write(dir + "export.py", ExportPolynomial(form, ExportLanguage::Python) +
                                 "import sys\nfor line in sys.stdin:\n"
                                 "    print(repr(polyreg_fit(float(line))))\n");
    ExpectValues(RunShell("python3 " + dir + "export.py < " + dir + "export_x.txt"), exact,
                 "Python");

    Write(dir + "export.js",
          ExportPolynomial(form, ExportLanguage::JavaScript) +
              "const lines = require('fs').readFileSync(0, 'utf8').trim().split('\\n');\n"
              "for (const line of lines) console.log(String(polyregFit(Number(line))));\n");
    ExpectValues(RunShell("node " + dir + "export.js < " + dir + "export_x.txt"), exact,
                 "JavaScript");
  }
}

TEST(PolynomialExport, TheFormsOfEachLanguage) {
  // 0.25 + 3x - 2x^2 + 1.5x^3, where x^k does not cancel.
  const std::vector<Ratio> exact{{1, 4}, {3, 1}, {-2, 1}, {3, 2}};
  const ExportForm form = ExportFormOf(exact, 0, 1);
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
  EXPECT_EQ(ExportPolynomial(ExportFormOf({{1, 10}}, 0, 1), ExportLanguage::C),
            "double polyreg_fit(double x) {\n  return 0.1;\n}\n");
  EXPECT_EQ(CodeDecimal(1e-5), "1e-05");
  EXPECT_EQ(CodeDecimal(100), "100.0");
  EXPECT_EQ(ExportPolynomial(ExportFormOf({{1, 1}, {-1, 100000}}, 0, 1), ExportLanguage::Latex),
            "p(x) = -1 \\times 10^{-5} x + 1\n");
  // Far from 0 the terms cancel: the export is centred.
  const std::vector<Ratio> far{{1000000, 1}, {-2000, 1}, {1, 1}};  // (x - 1000)^2
  const ExportForm centred = ExportFormOf(far, 999, 1001);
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
