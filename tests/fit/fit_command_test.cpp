// `polyreg fit` run as a user runs it: the result on standard output, the
// refusals on standard error with FILE:LINE, and the exit statuses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "harness/pty_session.h"
#include "support/file_contents.h"
#include "support/program_run.h"
#include "support/svg_plot.h"

namespace polyreg {
namespace {

using testing::ProgramRun;
using testing::RunProgram;
using testing::Slurp;

// Each test runs the polyreg program with a command line and text for its standard input, then
// compares the exit status, standard output, standard error and written files with known answers.
// The same 60-point series serves the result formats and the plot, while a table of wrong calls
// serves the refusals. Tests share no state: the files they create are named through a helper that
// puts the process id in the path, so runs side by side do not meet, and each test removes its own
// at the end.
std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "fit-" + std::to_string(getpid()) + "-" + name;
}

// 60 logger readings: y = 0.5 + 0.25 t - 0.01 t^2 plus a scatter of +-0.003.
std::string LoggerFile() {
  std::string text = "time,temperature\n";
  for (int i = 0; i < 60; ++i) {
    const int scatter = (i * 3) % 7 - 3;
    // The value is built as a whole number of thousandths with the exponent e-3, so the text holds
    // the exact decimal and no floating-point rounding enters the data. For i = 2 the sum is 500 +
    // 500 - 40 = 960, the scatter is 6 - 3 = 3, and the line reads 2,963e-3.
    text +=
        std::to_string(i) + "," + std::to_string(500 + 250 * i - 10 * i * i + scatter) + "e-3\n";
  }
  return text;
}

TEST(FitCommand, TextJsonAndCsvOfOneFit) {
  const std::string data = TempPath("logger.csv");
  std::ofstream(data) << LoggerFile();
  const ProgramRun text = RunProgram("fit --order 2 " + data, "");
  EXPECT_EQ(text.status, 0);
  EXPECT_EQ(text.error, "");
  // A long temporary path goes on a line of its own (the text keeps to 80
  // columns).
  const std::string title = "Fit of order 2 to 60 points of";
  const char* space = title.size() + 1 + data.size() <= 80 ? " " : "\n";
  EXPECT_NE(text.output.find(title + space + data +
                             "\n(x: column 1 'time', y: column 2 'temperature')\n"),
            std::string::npos)
      << text.output;
  EXPECT_NE(text.output.find("degrees of freedom            57\n"), std::string::npos);

  const std::string report = TempPath("report.json");
  const ProgramRun json =
      RunProgram("fit --order=2 --format json --report " + report, LoggerFile());
  ASSERT_EQ(json.status, 0) << json.error;
  EXPECT_EQ(Slurp(report), json.output);
  const nlohmann::json document = nlohmann::json::parse(json.output);
  EXPECT_EQ(document["point_count"], 60);
  EXPECT_EQ(document["file"], nullptr);  // standard input
  EXPECT_EQ(document["x_name"], "time");
  EXPECT_EQ(document["degrees_of_freedom"], 57);
  EXPECT_EQ(document["coefficients"].size(), 3u);
  EXPECT_NEAR(document["coefficients"][2].get<double>(), -0.01, 1e-4);
  EXPECT_LT(document["r_squared"].get<double>(), 1);

  const ProgramRun csv = RunProgram("fit --order 0 --format csv -", "1;2\n2;4\n");
  EXPECT_EQ(csv.output,
            "row,power,coefficient,standard_error,t_value,p_value,order,points,degrees_of_freedom,"
            "residual_sum_of_squares,residual_standard_deviation,r_squared,adjusted_r_squared,"
            "f_statistic,f_numerator_degrees,f_denominator_degrees,f_p_value\n"
            "coefficient,0,3,1,3,0.20483276469913345,0,2,1,2,1.4142135623730951,0,0,,,,\n");
  std::remove(data.c_str());
  std::remove(report.c_str());
}

TEST(FitCommand, ExitStatusesAndMessages) {
  struct Case {
    std::string arguments;
    std::string input;
    int status;
    std::string error;  // the start of standard error
  };
  const std::vector<Case> cases = {
      {"fit --order 11", "", 1,
       "polyreg fit: no points in standard input: order 11 needs at least 12 distinct x\n"},
      {"fit --order 3", "0,0\n1,1\n1,2\n2,2\n", 1,
       "polyreg fit: the points of standard input cannot carry the fit: order 3 needs at least 4 "
       "distinct x, and 4 points have 3\n"},
      {"fit", "x,y\n1,2\n3,2.O\n", 2,
       "polyreg fit: standard input:3: y (column 2) is not a number: '2.O'\n"},
      {"fit", "1,2\n3,\x1b]0;x\x07\n", 2,
       "polyreg fit: standard input:2: y (column 2) is not a number: '\\x1b]0;x\\x07'\n"},
      {"fit --order 21", "", 2,
       "polyreg fit: --order takes a whole number from 0 to 20 or auto, not '21'\n"},
      {"fit --colour", "", 2, "polyreg fit: unknown option '--colour'\n"},
      {"fit --plot fit.gif", "", 2, "polyreg fit: --plot takes a file name ending in .svg"},
      {"fit --decimal-comma --delimiter ,", "", 2, "polyreg fit: --decimal-comma makes the comma"},
      {"fit a.csv b.csv", "", 2, "polyreg fit: one data file only"},
      {"fit /nonexistent.csv", "", 2,
       "polyreg fit: /nonexistent.csv: cannot read it: No such file or directory\n"},
      {"fit --report /nonexistent/r.json", "0 0\n1 1\n", 1,
       "polyreg fit: cannot write the report '/nonexistent/r.json': "},
      // A file that fails before the result is written keeps the status 1.
      {"fit --residuals /nonexistent/r.csv", "0 0\n1 1\n2 3\n", 1,
       "polyreg fit: cannot write the residuals '/nonexistent/r.csv': "},
      {"fit --save-moments /nonexistent/m.json", "0 0\n1 1\n", 1,
       "polyreg fit: cannot write the moments file '/nonexistent/m.json': "},
      {"fit --x volts", "1,2\n", 2,
       "polyreg fit: standard input:1: no column named 'volts' in the first line (fields: 1, 2)\n"},
      {"fit --y 3", "1,2\n", 2,
       "polyreg fit: standard input:1: no column 3: the line has 2 fields separated by commas\n"},
      {"fit --order 1 --order=2", "", 2, "polyreg fit: --order given twice\n"},
      {"fit", "1,1\n9e308,1\n", 2,
       "polyreg fit: standard input:2: x (column 1) '9e308' is beyond the magnitudes this "
       "program takes (1e-308 to 1e308)\n"},
      {"fit --no-bands --no-bands", "", 2, "polyreg fit: --no-bands given twice\n"},
      {"fit --header --no-header", "", 2,
       "polyreg fit: --header and --no-header cannot go together\n"},
      {"fit --skip-lines -1", "", 2, "polyreg fit: --skip-lines takes a number of lines from 0"},
      {"fit --missing NA,,x", "", 2, "polyreg fit: --missing takes words separated by commas"},
      {"fit --x-origin 2024-02-30", "", 2, "polyreg fit: --x-origin takes a date or a time"},
      {"fit --jobs 0", "", 2, "polyreg fit: --jobs takes a number of threads from 1 to 256"},
      {"fit --time-unit weeks", "", 2,
       "polyreg fit: --time-unit takes days, hours, seconds or years, not 'weeks'\n"},
      {"fit --merge m.json --skip-missing", "", 2,
       "polyreg fit: --skip-missing chooses what is read of a data file"},
      {"fit --save-moments -", "d,v\n2024-05-01,1\n2024-05-02,2\n", 2,
       "polyreg fit: --save-moments: the x of standard input are dates, and a moments file holds "
       "no origin for them"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ProgramRun run = RunProgram(c.arguments, c.input);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.error.substr(0, c.error.size()), c.error) << run.error;
  }
  // A file that cannot be written still leaves the result on standard output.
  EXPECT_NE(RunProgram("fit --report /nonexistent/r.json", "0 0\n1 1\n").output.find("power"),
            std::string::npos);
}

// No output over the data or over the other output, whatever path names it:
// a link, a hard link, a file not there yet through a link to its folder.
TEST(FitCommand, NoOutputOverTheData) {
  namespace fs = std::filesystem;
  const fs::path folder = TempPath("same");
  fs::remove_all(folder);
  fs::create_directories(folder);
  std::ofstream(folder / "d.csv") << "1,2\n2,3\n3,5\n";
  // A name longer than a message cuts a field short: a path is named whole.
  const std::string link = "a-link-whose-name-is-longer-than-a-field-shown.svg";
  fs::create_symlink("d.csv", folder / link);
  fs::create_hard_link(folder / "d.csv", folder / "hard.json");
  fs::create_directory_symlink(folder, folder / "here");
  const std::string d = (folder / "d.csv").string();
  const struct {
    std::string arguments;
    std::string error;
  } cases[] = {
      {d + " --plot " + (folder / link).string(),
       "the plot '" + (folder / link).string() + "' is the data file '" + d + "'"},
      {d + " --report " + (folder / "hard.json").string(),
       "the report '" + (folder / "hard.json").string() + "' is the data file"},
      {d + " --plot " + (folder / "p.svg").string() + " --report " +
           (folder / "here" / "p.svg").string(),
       "the plot and the report would be the same file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ProgramRun run = RunProgram("fit " + c.arguments, "");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.error.find(c.error), std::string::npos) << run.error;
  }
  EXPECT_EQ(Slurp(d), "1,2\n2,3\n3,5\n");
  EXPECT_FALSE(fs::exists(folder / "p.svg"));
  fs::remove_all(folder);
}

// Standard input and output are files too: none is written over the data, an
// output or the result, whatever redirections name it; a closed standard
// output is a result lost.
TEST(FitCommand, NoOutputOverTheStandardStreams) {
  namespace fs = std::filesystem;
  const fs::path folder = TempPath("streams");
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::create_symlink("d.csv", folder / "l.svg");
  const struct {
    std::string redirected;  // the arguments and redirections, in the folder
    int status;
    std::string error;
  } cases[] = {
      {"--report d.csv - < d.csv", 2,
       "the report 'd.csv' is the data file (standard input): it cannot be written over"},
      {"--report /proc/self/fd/0 < d.csv", 2,
       "the report '/proc/self/fd/0' is the data file (standard input)"},
      {"--plot l.svg - < d.csv", 2, "the plot 'l.svg' is the data file (standard input)"},
      {"--report r.json d.csv >> r.json", 2,
       "the report 'r.json' is the file of standard output: the result there would be lost"},
      {"--report /dev/stdout d.csv >> r.json", 2, "the report '/dev/stdout' is the file of"},
      {"d.csv >> d.csv", 2,
       "standard output is the data file 'd.csv': the result cannot be written over it"},
      {"< d.csv >> d.csv", 2, "standard output is the data file (standard input)"},
      {"d.csv >&-", 1, "cannot write standard output: it is closed"},
      {"--residuals - d.csv >&-", 1, "cannot write the residuals to standard output: it is closed"},
      {"--save-moments - d.csv >&-", 1, "cannot write standard output: it is closed"},
      {"d.csv > /dev/full", 1, "cannot write standard output: No space left on device"},
      {"--residuals - d.csv > /dev/full", 1, "cannot write the residuals to standard output"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.redirected);
    std::ofstream(folder / "d.csv") << "1,2\n2,3\n3,5\n";
    std::ofstream(folder / "r.json") << "old";
    const std::string error = (folder / "error").string();
    const int status = std::system(("cd " + folder.string() + " && " + POLYREG_PROGRAM + " fit " +
                                    c.redirected + " 2> " + error)
                                       .c_str());
    EXPECT_EQ(WEXITSTATUS(status), c.status);
    EXPECT_EQ(Slurp(error).rfind("polyreg fit: " + c.error, 0), 0u) << Slurp(error);
    EXPECT_EQ(Slurp((folder / "d.csv").string()), "1,2\n2,3\n3,5\n");
    EXPECT_EQ(Slurp((folder / "r.json").string()), "old");
  }
  // A pipe shared is no file written over: the report follows the result.
  const std::string out = (folder / "out").string();
  std::system(("cd " + folder.string() + " && " + POLYREG_PROGRAM +
               " fit --report /dev/stdout d.csv | cat > " + out)
                  .c_str());
  EXPECT_EQ(Slurp(out).rfind("Fit of order 1 to 3 points of d.csv\n", 0), 0u) << Slurp(out);
  EXPECT_NE(Slurp(out).find("\"program\": \"polyreg\""), std::string::npos);
  fs::remove_all(folder);
}

// Values whose exact magnitude is beyond the doubles: inf in the text and the
// CSV, null in valid JSON with the same word and the reason under non_finite.
TEST(FitCommand, ValuesBeyondTheDoublesAreSaidAlike) {
  const std::string data = "1e-300,1e300\n2e-300,-1e300\n3e-300,1e300\n4e-300,1e300\n";
  const ProgramRun text = RunProgram("fit", data);
  EXPECT_EQ(text.status, 0);
  EXPECT_NE(text.output.find("    1  inf          inf  "), std::string::npos) << text.output;
  EXPECT_NE(text.output.find("residual sum of squares       inf (beyond the largest double)\n"),
            std::string::npos);
  const ProgramRun csv = RunProgram("fit --format csv", data);
  EXPECT_NE(csv.output.find("\ncoefficient,1,inf,inf,"), std::string::npos) << csv.output;
  for (const std::string options : {"--format json --predict 1e-300", "--export json"}) {
    const ProgramRun json = RunProgram("fit " + options, data);
    ASSERT_EQ(json.status, 0) << json.error;
    const nlohmann::json document = nlohmann::json::parse(json.output);  // valid JSON
    bool coefficient = false;
    for (const nlohmann::json& entry : document["non_finite"]) {
      const nlohmann::json::json_pointer at(entry["at"].get<std::string>());
      EXPECT_EQ(document[at], nullptr) << at;
      EXPECT_TRUE(entry["value"] == "inf" || entry["value"] == "-inf") << entry;
      coefficient = coefficient || at.to_string() == "/coefficients/1" ||
                    at.to_string() == "/coefficients_of_x/1";
    }
    EXPECT_TRUE(coefficient) << json.output;
  }
  const nlohmann::json document =
      nlohmann::json::parse(RunProgram("fit --format json", data).output);
  EXPECT_EQ(document["covariance"], nlohmann::json::parse("[[null, null], [null, null]]"));
  EXPECT_EQ(document["non_finite"].size(), 7u);  // two coefficient values, RSS, the covariance

  // A studentized residual beyond the doubles (the fit without the point
  // scatters by 1e-10, the point lies 1e300 off) is inf in the table as in
  // the text, not empty as one that does not exist.
  const std::string far = "0,0\n1,1.0000000001\n2,2\n3,3.0000000001\n4,4\n5,1e300\n";
  const ProgramRun table = RunProgram("fit --residuals -", far);
  ASSERT_EQ(table.status, 0) << table.error;
  EXPECT_NE(table.output.find("\n5,1e+300,5.238095238095238e+299,4.761904761904762e+299,"
                              "0.5238095238095238,2,inf,2.2\n"),
            std::string::npos)
      << table.output;
}

TEST(FitCommand, ValuesThatDoNotExistAreSaid) {
  const ProgramRun exact = RunProgram("fit", "0,0\n1,1\n");
  EXPECT_EQ(exact.status, 0);
  EXPECT_NE(exact.output.find("    0  0            none            none     none\n"),
            std::string::npos)
      << exact.output;
  EXPECT_NE(exact.output.find("residual standard deviation   none (no degrees of freedom)\n"),
            std::string::npos);
  const ProgramRun flat = RunProgram("fit --format json", "0 4\n1 4\n2 4\n");
  const nlohmann::json document = nlohmann::json::parse(flat.output);
  EXPECT_EQ(document["r_squared"], nullptr);
  EXPECT_EQ(document["residual_standard_deviation"], 0.0);
}

TEST(FitCommand, PlotOfThePointsAndTheFit) {
  const std::string plot = TempPath("fit.svg");
  const ProgramRun run =
      RunProgram("fit --order 2 --plot " + plot + " --title 'Logger run'", LoggerFile());
  ASSERT_EQ(run.status, 0) << run.error;
  const std::string svg = Slurp(plot);
  EXPECT_EQ(testing::ReadSvgPlot(svg).markers, 2 * 60 + 1);  // points, residuals, legend
  // The same path is written again by a command that differs only in having no title. The first
  // picture is already held in svg, so any difference comes from the title.
  const ProgramRun unnamed = RunProgram("fit --order 2 --plot " + plot, LoggerFile());
  EXPECT_NE(Slurp(plot), svg);  // the title is drawn
  std::remove(plot.c_str());
}

// --caption as the session's --plot has it: the statistics line drawn, or
// none at all (pdftotext reads the plot's text back).
TEST(FitCommand, TheCaptionOfThePlot) {
  const std::string plot = TempPath("caption.pdf");
  const std::string text = TempPath("caption.txt");
  for (const auto& [caption, statistics] :
       std::vector<std::pair<std::string, bool>>{{"", true}, {"short", true}, {"none", false}}) {
    SCOPED_TRACE(caption);
    const ProgramRun run = RunProgram(
        "fit --order 2 --plot " + plot + (caption.empty() ? "" : " --caption " + caption),
        LoggerFile());
    ASSERT_EQ(run.status, 0) << run.error;
    ASSERT_EQ(std::system(("pdftotext " + plot + " " + text).c_str()), 0);
    const std::string page = Slurp(text);
    EXPECT_EQ(page.find("residual standard deviation") != std::string::npos, statistics) << page;
    EXPECT_NE(page.find("temperature"), std::string::npos);  // the axis, in every case
  }
  // Through the origin the caption says what R² is.
  ASSERT_EQ(RunProgram("fit --order 2 --no-intercept --plot " + plot, LoggerFile()).status, 0);
  ASSERT_EQ(std::system(("pdftotext " + plot + " " + text).c_str()), 0);
  EXPECT_NE(Slurp(text).find("through the origin: R² is the uncentred one"), std::string::npos)
      << Slurp(text);
  const ProgramRun refused = RunProgram("fit --plot " + plot + " --caption all", LoggerFile());
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.error.rfind("polyreg fit: --caption takes none, short or full, not 'all'", 0),
            0u);
  std::remove(plot.c_str());
  std::remove(text.c_str());
}

// Without the fit module the command says so; without the plot module, --plot
// is said at once, before the data is read or anything written.
TEST(FitCommand, MissingModulesSaidFirst) {
  namespace fs = std::filesystem;
  const fs::path folder = TempPath("alone");
  fs::create_directories(folder);
  const fs::path program = folder / "polyreg";
  // The program is copied without its modules to a folder of its own, which makes them missing
  // without touching the build folder. The fit module is added further down, so that the second
  // run lacks the plot module alone.
  fs::copy_file(POLYREG_PROGRAM, program, fs::copy_options::overwrite_existing);
  const ProgramRun alone = RunProgram("fit", "1,2\n2,3\n", program.string());
  EXPECT_EQ(alone.status, 1);
  EXPECT_EQ(
      alone.error.rfind("polyreg fit: cannot run: the fit module polyreg-fit.so is missing", 0), 0u)
      << alone.error;
  fs::copy_file(fs::path(POLYREG_PROGRAM).parent_path() / "polyreg-fit.so",
                folder / "polyreg-fit.so", fs::copy_options::overwrite_existing);
  const std::string report = (folder / "fit.json").string();
  // The second data line is bad on purpose. Bad data would end with status 2, so status 1 with the
  // message about the plot shows that the module was looked for before the data was read.
  const ProgramRun run =
      RunProgram("fit --report " + report + " --plot fit.svg", "1,2\nbad\n", program.string());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.error.rfind("polyreg fit: cannot draw the plot: the plot module polyreg-plot.so "
                            "is missing",
                            0),
            0u)
      << run.error;
  EXPECT_FALSE(std::filesystem::exists(report));
  std::filesystem::remove_all(folder);
}

// What the head of the file and its missing values tell reaches every
// output: names and units, dates' origin and unit, the lines skipped.
TEST(FitCommand, UnitsDatesAndSkippedLinesInEveryOutput) {
  const std::string units = "time,temp\ns,degC\n0,20\n10,NA\n20,31\n30,40\n";
  const ProgramRun text = RunProgram("fit --skip-missing", units);
  EXPECT_EQ(text.status, 0);
  EXPECT_EQ(text.error, "polyreg fit: standard input: 1 line skipped for a missing value\n");
  EXPECT_NE(text.output.find("(x: column 1 'time' [s], y: column 2 'temp' [degC])\n"
                             "(1 line skipped for a missing value)\n"),
            std::string::npos)
      << text.output;
  const nlohmann::json json =
      nlohmann::json::parse(RunProgram("fit --skip-missing --format json", units).output);
  EXPECT_EQ(json["x_unit"], "s");
  EXPECT_EQ(json["y_unit"], "degC");
  EXPECT_EQ(json["x_origin"], nullptr);
  EXPECT_EQ(json["skipped_lines"], 1);

  const std::string dates = "day,v\n2024-05-01,1\n2024-05-03,2\n2024-05-05T12:00Z,3.5\n";
  const ProgramRun days = RunProgram("fit --format json", dates);
  const nlohmann::json daysJson = nlohmann::json::parse(days.output);
  EXPECT_EQ(daysJson["x_origin"], "2024-05-01");
  EXPECT_EQ(daysJson["x_unit"], "days");
  EXPECT_EQ(daysJson["skipped_lines"], 0);
  EXPECT_NE(RunProgram("fit --time-unit hours --x-origin 2024-04-30T23:00Z", dates)
                .output.find("(x: column 1 'day', hours since 2024-04-30T23:00:00Z, y: column "
                             "2 'v')\n"),
            std::string::npos);
  const std::string plot = TempPath("dates.svg");
  EXPECT_EQ(RunProgram("fit --skip-missing --plot " + plot, dates).status, 0);
  std::remove(plot.c_str());

  // Every bad line, each a message of its own; then the status of a refused file.
  const ProgramRun bad = RunProgram("fit", "x,y\n1,a\n2,2\n3,\n");
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.error,
            "polyreg fit: standard input:2: y (column 2) is not a number: 'a'\n"
            "polyreg fit: standard input:4: y (column 2) is empty (--skip-missing skips lines with "
            "a missing value)\n");
  EXPECT_EQ(bad.output, "");
}

// Every output the same for every number of threads, from the file or from
// standard input: a fit, and the bad lines of a file refused.
TEST(FitCommand, EveryNumberOfThreadsTheSameOutputs) {
  for (const bool bad : {false, true}) {
    std::string text = "t,v\n";
    for (int i = 0; i < 150'000; ++i) {
      text += std::to_string(i % 1000) + "." + std::to_string(i % 7) + "," +
              (bad && i % 40'000 == 9 ? "x" : std::to_string(i % 13)) + "\n";
    }
    const std::string data = TempPath("threads.csv");
    std::ofstream(data) << text;
    const std::string options = "fit --order 2 --predict 3 --format json ";
    const ProgramRun one = RunProgram(options + "--jobs 1 " + data, "");
    EXPECT_EQ(one.status, bad ? 2 : 0) << one.error;
    for (const std::string jobs : {"--jobs 2 ", "--jobs 16 ", ""}) {
      SCOPED_TRACE(jobs);
      const ProgramRun file = RunProgram(options + jobs + data, "");
      const ProgramRun input = RunProgram(options + jobs + "-", text);
      EXPECT_EQ(file.output, one.output);
      EXPECT_EQ(file.error, one.error);
      // The file is named in the document, standard input is not.
      std::string unnamed = one.output;
      if (const std::size_t at = unnamed.find("\"file\": \""); at != std::string::npos) {
        unnamed.replace(at, unnamed.find('\n', at) - at, "\"file\": null,");
      }
      EXPECT_EQ(input.output, unnamed);
      std::string named = input.error;
      for (std::size_t at; (at = named.find("standard input")) != std::string::npos;) {
        named.replace(at, 14, data);
      }
      EXPECT_EQ(named, one.error);
    }
    std::remove(data.c_str());
  }
}

// Standard input closed is a read error, not a file without points; on a
// terminal the command says that it reads it to its end.
TEST(FitCommand, StandardInputClosedOrATerminal) {
  const ProgramRun closed = RunProgram("", "", "sh -c '\"$0\" fit <&-' " POLYREG_PROGRAM);
  EXPECT_EQ(closed.status, 2);
  EXPECT_EQ(closed.error, "polyreg fit: standard input: cannot read it: it is closed\n");

  harness::PtySession terminal(POLYREG_PROGRAM, {}, 25, 80, {{"fit", "--format", "csv"}});
  ASSERT_TRUE(terminal.ReadUntilShown("until end of file (Ctrl-D)", std::chrono::seconds(10)))
      << terminal.output();
  terminal.Send("0 1\n1 3\n\x04");
  const std::optional<int> status = terminal.Wait(std::chrono::seconds(10));
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_NE(terminal.output().find("1,2,"), std::string::npos) << terminal.output();
  EXPECT_EQ(RunProgram("fit", "0 1\n1 3\n").error, "");  // not on a terminal
}

// Numbers at the ends of the range read (1e-308 to 1e308) are drawn and
// analysed without a value beyond a double reaching the exact arithmetic.
TEST(FitCommand, TheEndsOfTheRangeFitAndPlot) {
  const std::string plot = TempPath("ends.svg");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"--sigma 3", "1,1,1e-308\n1e308,2,1e308\n3,4,1\n"},
      {"", "-1e308,-1e308\n1e308,1e308\n3,4\n-5,1e-308\n"},
  };
  for (const auto& [options, data] : cases) {
    SCOPED_TRACE(data);
    const ProgramRun run =
        RunProgram("fit " + options + " --predict 2 --inverse 1.5 --plot " + plot, data);
    EXPECT_EQ(run.status, 0) << run.error;
  }
  std::remove(plot.c_str());
}

TEST(FitCommand, HelpAndTheSessionsHelp) {
  const ProgramRun help = RunProgram("fit --help", "");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.output.rfind("Usage: polyreg fit [OPTION]... [FILE]\n", 0), 0u);
  EXPECT_NE(RunProgram("--help", "").output.find("polyreg fit"), std::string::npos);
}

}  // namespace
}  // namespace polyreg
