// The plot file of whole sessions: the latest fit drawn after every fit, the
// file replaced as a whole, a failure said once with the session unharmed.
#include "plot/plot_writer.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "plot/plot_file.h"
#include "program/session.h"
#include "report/report_file.h"
#include "support/file_contents.h"
#include "support/svg_plot.h"
#include "support/test_machine.h"
#include "workflow/routines.h"

namespace polyreg {
namespace {

using testing::Slurp;

namespace fs = std::filesystem;

fs::path TempFolder(const std::string& name) {
  const fs::path folder =
      fs::path(::testing::TempDir()) / ("plot_writer-" + name + "-" + std::to_string(getpid()));
  fs::create_directories(folder);
  return folder;
}

bool IsWholeXml(const std::string& text) {
  xmlDoc* doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "plot.svg", nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  xmlFreeDoc(doc);
  return doc != nullptr;
}

// The keys of a redirected input, a line at each wait for keys.
void TypeLines(testing::TestMachine& pc, const std::string& keys) {
  for (std::size_t start = 0; start < keys.size();) {
    const std::size_t end = std::min(keys.find('\n', start), keys.size() - 1) + 1;
    pc.Type(keys.substr(start, end - start));
    start = end;
  }
}

// A session with the plot among its outputs, drawn by `render` (RenderPlot
// unless told), and each input kept.
struct Session {
  explicit Session(fs::path plotPath, PlotFormat plotFormat = PlotFormat::Svg,
                   PlotRenderer renderer = RenderPlot)
      : path(std::move(plotPath)), format(plotFormat), render(std::move(renderer)) {}

  // Runs the workflow on `keys` until they run out.
  void Run(const std::string& keys) {
    SessionPlan plan;
    plan.outputs.push_back(std::make_unique<PlotWriter>(
        path.string(), format,
        [this](const PlotInput& input, PlotFormat plotFormat, std::string& error) {
          drawn.push_back(input);
          return render(input, plotFormat, error);
        },
        [this](const std::string& problem) { problems.push_back(problem); }));
    testing::TestMachine pc({false, false}, true, std::move(plan));
    TypeLines(pc, keys);
    pc.RunWorkflow();
    transcript = pc.Transcript();
  }

  fs::path path;
  PlotFormat format;
  PlotRenderer render;
  std::vector<PlotInput> drawn;
  std::vector<std::string> problems;
  std::string transcript;
};

// Order 1, then command O with an order the two points cannot determine: the
// screen's fit ends the program at its third pivot, and the plot says so.
TEST(PlotWriter, LatestFitAfterEveryFit) {
  const fs::path folder = TempFolder("latest");
  const fs::path plot = folder / "fit.svg";
  std::ofstream(plot) << "an older plot";
  Session session(plot);
  session.Run("1,1\n2,2\n0,0\n1\n o2\n");
  ASSERT_EQ(session.drawn.size(), 2U);
  const PlotInput& first = session.drawn[0];
  EXPECT_EQ(first.order, 1);
  EXPECT_EQ(first.coefficients, (std::vector<double>{0, 1}));
  EXPECT_EQ(first.referenceCoefficients, (std::vector<double>{0, 1}));
  EXPECT_EQ(std::make_pair(first.xMin, first.xMax), std::make_pair(double{0.95F}, double{2.0525F}));
  const PlotInput& failed = session.drawn[1];
  EXPECT_EQ(failed.order, 2);
  EXPECT_EQ(failed.coefficients, std::nullopt);
  EXPECT_EQ(failed.referenceCoefficients, std::nullopt);
  ASSERT_EQ(failed.warnings.size(), 2U);
  EXPECT_EQ(failed.warnings[1],
            "the screen's computation ended the program: Overflow in module KESTORAN at address "
            "0105:0042");
  // The file holds the latest plot, whole, and nothing else is left beside it.
  EXPECT_EQ(testing::ReadSvgPlot(Slurp(plot)).markers, 2 + 1);  // no residuals without a fit
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  EXPECT_TRUE(session.problems.empty());
  fs::remove_all(folder);
}

// With the report beside it, in either order of the outputs, the plot after
// command O draws the second fit: the log's latest, as the report records it.
TEST(PlotWriter, SecondFitAfterCommandOBesideTheReport) {
  const fs::path folder = TempFolder("beside");
  for (const bool reportFirst : {true, false}) {
    SCOPED_TRACE(reportFirst);
    std::vector<PlotInput> drawn;
    SessionPlan plan;
    auto plot = std::make_unique<PlotWriter>(
        (folder / "fit.svg").string(), PlotFormat::Svg,
        [&drawn](const PlotInput& input, PlotFormat format, std::string& error) {
          drawn.push_back(input);
          return RenderPlot(input, format, error);
        },
        nullptr);
    auto report = std::make_unique<ReportFile>((folder / "fit.json").string(), nullptr);
    if (reportFirst) {
      plan.outputs.push_back(std::move(report));
      plan.outputs.push_back(std::move(plot));
    } else {
      plan.outputs.push_back(std::move(plot));
      plan.outputs.push_back(std::move(report));
    }
    testing::TestMachine pc({false, false}, true, std::move(plan));
    TypeLines(pc, "1,1\n2,3\n3,2\n4,5\n0,0\n1\n o2\n e");
    EXPECT_EQ(pc.RunWorkflow(), 0);
    const std::vector<LoggedFit>& fits = pc.session.log.fits();
    ASSERT_EQ(fits.size(), 2U);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back().order, 2);
    EXPECT_EQ(drawn.back().coefficients, fits[1].fit.coefficients);
    EXPECT_NE(drawn.back().coefficients, fits[0].fit.coefficients);
  }
  fs::remove_all(folder);
}

// Keys that wait in a file are no wait for keys: fit after fit with no key
// wait between them draws the plot once, of the latest fit, at the end.
TEST(PlotWriter, KeysTypedAheadDrawnOnceAtTheEnd) {
  const fs::path folder = TempFolder("ahead");
  std::vector<PlotInput> drawn;
  SessionPlan plan;
  plan.outputs.push_back(std::make_unique<PlotWriter>(
      (folder / "fit.svg").string(), PlotFormat::Svg,
      [&drawn](const PlotInput& input, PlotFormat format, std::string& error) {
        drawn.push_back(input);
        return RenderPlot(input, format, error);
      },
      nullptr));
  testing::TestMachine pc({false, false}, true, std::move(plan));
  pc.Type("1,1\n2,3\n3,2\n4,5\n0,0\n1\n o2\n o3\n e");
  EXPECT_EQ(pc.RunWorkflow(), 0);
  ASSERT_EQ(pc.session.log.fits().size(), 3U);
  ASSERT_EQ(drawn.size(), 1U);
  EXPECT_EQ(drawn[0].order, 3);
  fs::remove_all(folder);
}

// A reader polling the file while it is rewritten fit after fit always finds
// a whole document.
TEST(PlotWriter, ReaderNeverSeesAPartialPlot) {
  const fs::path folder = TempFolder("atomic");
  const fs::path plot = folder / "fit.svg";
  Session session(plot);
  std::string keys;
  for (int j = 1; j <= 50; ++j) {
    keys += std::to_string(j) + "," + std::to_string(j * j % 17) + "\n";
  }
  keys += "0,0\n0\n ";
  for (int order = 1; order <= 10; ++order) {
    keys += "o" + std::to_string(order) + "\n ";
  }
  std::atomic<bool> done = false;
  std::atomic<int> reads = 0;
  std::atomic<int> partial = 0;
  std::thread reader([&] {
    while (!done) {
      const std::string text = Slurp(plot);
      partial += !text.empty() && !IsWholeXml(text) ? 1 : 0;
      ++reads;
    }
  });
  session.Run(keys + "e");
  done = true;
  reader.join();
  EXPECT_EQ(session.drawn.size(), 11U);
  EXPECT_GT(reads, 10);
  EXPECT_EQ(partial, 0);
  fs::remove_all(folder);
}

// A plot that cannot be written, or drawn, is said once; the session's screens
// are those without a plot.
TEST(PlotWriter, ProblemSaidOnceAndTheSessionGoesOn) {
  const std::string keys = "1,2\n2,4\n3,7\n0,0\n1\n y1\no2\n e";
  testing::TestMachine pc({false, false}, true);
  TypeLines(pc, keys);
  pc.RunWorkflow();

  Session unwritable("/nonexistent/folder/fit.png", PlotFormat::Png);
  unwritable.Run(keys);
  EXPECT_EQ(unwritable.drawn.size(), 2U);
  EXPECT_EQ(unwritable.problems,
            std::vector<std::string>{
                "cannot write the plot '/nonexistent/folder/fit.png': No such file or directory"});
  EXPECT_EQ(unwritable.transcript, pc.Transcript());

  const fs::path folder = TempFolder("undrawable");
  const fs::path plot = folder / "fit.pdf";
  std::ofstream(plot) << "an older plot";
  Session failing(
      plot, PlotFormat::Pdf,
      [](const PlotInput&, PlotFormat, std::string& error) -> std::optional<std::string> {
        error = "out of memory";
        return std::nullopt;
      });
  failing.Run(keys);
  EXPECT_EQ(failing.problems, std::vector<std::string>{"cannot write the plot '" + plot.string() +
                                                       "': out of memory"});
  EXPECT_EQ(Slurp(plot), "an older plot");
  EXPECT_EQ(failing.transcript, pc.Transcript());
  fs::remove_all(folder);
}

}  // namespace
}  // namespace polyreg
