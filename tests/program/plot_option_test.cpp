// polyreg --plot FILE and --order N, run as batch jobs: a whole fit in one
// command; the order typed ahead exactly as if typed, at the first order prompt
// only; a plot that cannot be written is said once, and the session goes on.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/program_run.h"
#include "support/svg_plot.h"

namespace polyreg {
namespace {

using testing::ProgramRun;
using testing::RunProgram;
using testing::Slurp;

std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "polyreg_plot_option-" + std::to_string(getpid()) + "-" + name;
}

const std::string kThreePoints = "1,2\n2,4\n3,7\n0,0\n";

// The command of the README: no keys at all; the end of the input at the key
// wait after the table ends the program, the report and the plot written.
TEST(PlotOption, WholeFitInOneCommand) {
  const std::string data = TempPath("data.csv");
  std::ofstream(data) << "x,y\n1,2\n2,4\n3,7\n4,8\n";
  const std::string plot = TempPath("fit.svg");
  const std::string report = TempPath("fit.json");
  const std::string command = std::string(POLYREG_PROGRAM) + " --points " + data +
                              " --order 2 --report " + report + " --plot " + plot +
                              " < /dev/null > /dev/null";
  EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 0);
  EXPECT_EQ(testing::ReadSvgPlot(Slurp(plot)).markers, 2 * 4 + 1);
  EXPECT_NE(Slurp(report).find("\"order\": 2,"), std::string::npos);
}

// As if typed: at the first order prompt, after points typed by hand; a
// refused order is refused as typed, and the keyboard gives the next; command
// O asks the keyboard.
TEST(OrderOption, TypedAheadAtTheFirstOrderPrompt) {
  const struct {
    const char* option;
    std::string keys;
    std::string typed;
  } cases[] = {
      {"--order 1", kThreePoints, kThreePoints + "1\n"},
      {"--order 1", kThreePoints + " o2\n", kThreePoints + "1\n o2\n"},
      {"--order 11", kThreePoints + "2\n", kThreePoints + "11\n2\n"},
      {"--order x", kThreePoints + "0\n", kThreePoints + "x\n0\n"},
      {"--order 99999", kThreePoints + "1\n", kThreePoints + "99999\n1\n"},  // Overflow
      {"--order -20000", kThreePoints + "1\n", kThreePoints + "-20000\n1\n"},
      {"--order ' 2 '", kThreePoints, kThreePoints + " 2 \n"},
      // CR LF line ends: the typed-ahead line end leaves the keyboard's alone.
      {"--order 1", "1,2\r\n2,4\r\n3,7\r\n0,0\r\n o2\r\n",
       "1,2\r\n2,4\r\n3,7\r\n0,0\r\n1\r\n o2\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option + (" with " + c.keys));
    const ProgramRun ahead = RunProgram(c.option, c.keys);
    const ProgramRun typed = RunProgram("", c.typed);
    EXPECT_EQ(ahead.status, 0);
    EXPECT_EQ(ahead.error, "");
    EXPECT_EQ(ahead.output, typed.output);
    EXPECT_NE(ahead.output.find("Coef. #"), std::string::npos) << ahead.output;
  }
  EXPECT_NE(RunProgram("--order 11", kThreePoints + "2\n").output.find("The Highest Order"),
            std::string::npos);
}

// The plot shows the latest fit; it is never written over the points file;
// one that cannot be written is said once, and the session is the same as
// without it.
TEST(PlotOption, LatestFitAndWriteFailure) {
  const std::string keys = kThreePoints + "1\n o2\n ";
  const std::string plot = TempPath("fit.pdf");
  const ProgramRun plain = RunProgram("", keys);
  const ProgramRun plotted = RunProgram("--plot " + plot, keys);
  EXPECT_EQ(plotted.output, plain.output);
  EXPECT_EQ(plotted.error, "");
  ASSERT_EQ(std::system(("pdftotext " + plot + " " + plot + ".txt").c_str()), 0);
  EXPECT_NE(Slurp(plot + ".txt").find("Order 2 \u00b7 3 points"), std::string::npos);

  const std::string data = TempPath("data.svg");
  std::ofstream(data) << "1,2\n2,4\n";
  const ProgramRun overwriting = RunProgram("--points " + data + " --plot " + data, "");
  EXPECT_EQ(overwriting.status, 2);
  EXPECT_EQ(overwriting.error,
            "polyreg: the plot '" + data + "' would overwrite the points file\n");
  EXPECT_EQ(Slurp(data), "1,2\n2,4\n");

  const ProgramRun twice = RunProgram("--plot fit.png --screenshot fit.png", keys);
  EXPECT_EQ(twice.status, 2);
  EXPECT_EQ(twice.output, "");
  EXPECT_EQ(twice.error, "polyreg: the plot and the screenshot would be the same file 'fit.png'\n");

  const ProgramRun failed = RunProgram("--plot /nonexistent/fit.png", keys);
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.output, plain.output);
  EXPECT_EQ(failed.error,
            "polyreg: cannot write the plot '/nonexistent/fit.png': No such file or directory\n");
}

// --caption reaches the plot: its statistics line stays with short, and none
// leaves the caption out.
TEST(PlotOption, CaptionChoice) {
  const std::string plot = TempPath("caption.pdf");
  for (const auto& [caption, statistics] : {std::pair{"short", true}, std::pair{"none", false}}) {
    SCOPED_TRACE(caption);
    const ProgramRun run =
        RunProgram("--plot " + plot + " --caption " + caption, kThreePoints + "1\n");
    EXPECT_EQ(run.status, 0);
    ASSERT_EQ(std::system(("pdftotext " + plot + " " + plot + ".txt").c_str()), 0);
    EXPECT_EQ(Slurp(plot + ".txt").find("Order 1 \u00b7 3 points") != std::string::npos,
              statistics);
  }
}

// The axes are called as the points file's header calls its columns, unless
// --xlabel or --ylabel say otherwise; --title puts a title above. A name that
// is not UTF-8 (Latin-1 from an old logger) is drawn with a replacement mark,
// never a plot lost.
TEST(PlotOption, AxisTitlesFromTheHeader) {
  const std::string data = TempPath("titled.csv");
  std::ofstream(data) << "time_s;\"temp \xb0"
                         "C\"\n0;80\n60;70\n120;62\n";
  const std::string plot = TempPath("titled.pdf");
  const struct {
    std::string options;
    std::vector<std::string> shown;
  } cases[] = {
      {"", {"time_s", "temp \uFFFDC"}},
      {"--xlabel 'elapsed [s]' --title 'Run 4'", {"elapsed [s]", "temp \uFFFDC", "Run 4"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    const std::string command = std::string(POLYREG_PROGRAM) + " --points " + data +
                                " --order 1 --plot " + plot + " " + c.options +
                                " < /dev/null > /dev/null";
    ASSERT_EQ(WEXITSTATUS(std::system(command.c_str())), 0);
    ASSERT_EQ(std::system(("pdftotext " + plot + " " + plot + ".txt").c_str()), 0);
    const std::string text = Slurp(plot + ".txt");
    for (const std::string& expected : c.shown) {
      EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
    }
  }
}

// The program copied into a folder of its own finds no plot module beside it
// nor in ../lib/polyreg: --plot says so before anything is shown or written.
TEST(PlotOption, MissingModuleSaidBeforeAnything) {
  const std::filesystem::path prefix = TempPath("alone");
  std::filesystem::create_directories(prefix / "bin");
  const std::filesystem::path program = prefix / "bin/polyreg";
  std::filesystem::copy_file(POLYREG_PROGRAM, program,
                             std::filesystem::copy_options::overwrite_existing);
  const std::string report = (prefix / "fit.json").string();
  const ProgramRun run =
      RunProgram("--report " + report + " --plot fit.svg", kThreePoints + "1\n", program);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.error,
            "polyreg: cannot draw the plot: the plot module polyreg-plot.so is missing "
            "(looked in " +
                (prefix / "bin").string() + " and " + (prefix / "lib/polyreg").string() + ")\n");
  EXPECT_FALSE(std::filesystem::exists(report));
  std::filesystem::remove_all(prefix);
}

}  // namespace
}  // namespace polyreg
