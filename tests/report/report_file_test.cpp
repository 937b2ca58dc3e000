// The report file of whole sessions: the fits in order with their
// evaluations and errors, written anew after each, atomically.
#include "report/report_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "frontends/headless/headless_frontend.h"
#include "program/session.h"
#include "support/file_contents.h"
#include "support/test_machine.h"
#include "workflow/routines.h"

namespace polyreg {
namespace {

using testing::Slurp;

using nlohmann::json;

std::string TempPath(const std::string& name) {
  return ::testing::TempDir() + "report-" + name + "-" + std::to_string(getpid()) + ".json";
}

// A session with the report among its outputs.
struct Session {
  explicit Session(std::string reportPath) : path(std::move(reportPath)) {}

  // Runs the workflow on `keys` (a redirected input, a line at each wait for
  // keys) until they run out.
  void Run(const std::string& keys) {
    SessionPlan plan;
    plan.outputs.push_back(std::make_unique<ReportFile>(
        path, [this](const std::string& problem) { problems.push_back(problem); }));
    testing::TestMachine pc({false, false}, true, std::move(plan));
    for (std::size_t start = 0; start < keys.size();) {
      const std::size_t end = std::min(keys.find('\n', start), keys.size() - 1) + 1;
      pc.Type(keys.substr(start, end - start));
      start = end;
    }
    pc.RunWorkflow();
    fits = pc.session.log.fits();
  }

  std::string path;
  std::vector<std::string> problems;
  std::vector<LoggedFit> fits;
};

// Order 1, a Y evaluation, then command O and an order the two points cannot
// determine: the screen's fit ends the program at its third pivot.
TEST(ReportFile, FitsEvaluationsAndTheFitThatEndedTheProgram) {
  const std::string path = TempPath("session");
  Session session(path);
  session.Run("1,1\n2,2\n0,0\n1\n y2\no2\n");
  const json document = json::parse(Slurp(path));
  ASSERT_EQ(document["fits"].size(), 2U);
  const json& line = document["fits"][0];
  EXPECT_EQ(line["coefficients"], json::parse("[0, 1]"));
  EXPECT_EQ(line["reference_coefficients"], json::parse("[0, 1]"));
  EXPECT_EQ(line["evaluations"], json::parse(R"([{"x": 2, "y": 2, "polynomial_y": 2,
                                                   "reference_y": 2, "trusted_digits": 17}])"));
  EXPECT_TRUE(line["error"].is_null());
  const json& failed = document["fits"][1];
  EXPECT_EQ(failed["order"], 2);
  EXPECT_TRUE(failed["coefficients"].is_null());
  EXPECT_EQ(failed["reference_coefficients"], json::parse("[null, null, null]"));
  EXPECT_EQ(failed["error"], "Overflow in module KESTORAN at address 0105:0042");
  EXPECT_EQ(failed["warnings"].size(), 1U);
  EXPECT_TRUE(session.problems.empty());
  unlink(path.c_str());
}

// Y is computed in single precision: on x = 2000..2010 at order 2 the screen
// shows 8.025009 where its own coefficients give 8.0198135195 and the exact
// least-squares parabola 8.0198135198 (both checked in Python's fractions),
// and only 3.2 of the shown digits agree with the exact value.
TEST(ReportFile, EvaluationBesideItsPolynomials) {
  const std::string path = TempPath("digits");
  Session session(path);
  const double ys[] = {3.1, 4.7, 5.2, 6.9, 7.3, 7.9, 8.8, 8.9, 9.6, 9.7, 10.4};
  std::string keys;
  for (int i = 0; i < 11; ++i) {
    keys += std::to_string(2000 + i) + "," + ShortestDecimal(ys[i]) + "\n";
  }
  session.Run(keys + "0,0\n2\n y2005\n");
  const json evaluation = json::parse(Slurp(path))["fits"][0]["evaluations"].at(0);
  EXPECT_EQ(evaluation["x"], 2005);
  EXPECT_EQ(evaluation["y"], double{8.025009F});
  EXPECT_EQ(evaluation["polynomial_y"], 8.019813519489158);
  EXPECT_EQ(evaluation["reference_y"], 8.01981351981352);
  EXPECT_NEAR(evaluation["trusted_digits"].get<double>(), 3.188525597823824, 1e-12);
  unlink(path.c_str());
}

// After the table, the graph of a single point cannot be drawn: the error
// belongs to the fit that was shown. The end of the input at the Y prompt is
// no error of the fit.
TEST(ReportFile, ErrorsAfterTheTable) {
  const std::string path = TempPath("after");
  Session graph(path);
  graph.Run("5,1\n0,0\n0\n ");
  json document = json::parse(Slurp(path));
  ASSERT_EQ(document["fits"].size(), 1U);
  EXPECT_EQ(document["fits"][0]["coefficients"], json::parse("[1]"));
  EXPECT_EQ(document["fits"][0]["error"],
            "Illegal function call in module KESTORAN at address 0109:0060");

  Session ended(path);
  ended.Run("1,2\n2,4\n0,0\n1\n y");
  document = json::parse(Slurp(path));
  ASSERT_EQ(document["fits"].size(), 1U);
  EXPECT_TRUE(document["fits"][0]["error"].is_null());
  unlink(path.c_str());
}

TEST(ReportFile, ProblemSaidOnceAndTheSessionGoesOn) {
  Session session("/nonexistent/folder/fit.json");
  session.Run("1,2\n2,4\n0,0\n1\n y1\ny2\ne");
  EXPECT_EQ(
      session.problems,
      std::vector<std::string>{
          "cannot write the report '/nonexistent/folder/fit.json': No such file or directory"});
  ASSERT_EQ(session.fits.size(), 1U);
  EXPECT_EQ(session.fits[0].fit.evaluations.size(), 2U);
}

// A headless frontend that reads the report whenever the program waits for a
// key, to see how many fits and evaluations it holds then.
class ReportAtWaits : public HeadlessFrontend {
 public:
  explicit ReportAtWaits(std::string reportPath) : path(std::move(reportPath)) {}

  void TakeKeys(VirtualKeyboard& keyboard,
                std::optional<std::chrono::milliseconds> timeout) override {
    if (!timeout && keyboard.buffer.empty()) {
      const json document = json::parse(Slurp(path));
      std::size_t evaluations = 0;
      for (const json& fit : document["fits"]) {
        evaluations += fit["evaluations"].size();
      }
      seen.emplace_back(document["fits"].size(), evaluations);
    }
    HeadlessFrontend::TakeKeys(keyboard, timeout);
  }

  std::string path;
  std::vector<std::pair<std::size_t, std::size_t>> seen;  // fits, evaluations
};

// At every wait for a key the file holds every fit and evaluation made before
// it; keys already waiting are no wait.
TEST(ReportFile, WholeAtEveryKeyWait) {
  const std::string path = TempPath("waits");
  ReportAtWaits frontend(path);
  frontend.redirectedInput = true;
  for (const char* burst : {"1,1\n2,2\n0,0\n", "1\n", " y2\ny3\n", "o0\n", " e"}) {
    frontend.Type(burst);
  }
  SessionPlan plan;
  plan.flags = {false, false};
  plan.outputs.push_back(std::make_unique<ReportFile>(path, nullptr));
  polyreg::Session session(frontend, std::move(plan));
  EXPECT_EQ(session.Run(), 0);
  using Seen = std::vector<std::pair<std::size_t, std::size_t>>;
  EXPECT_EQ(frontend.seen, (Seen{{0, 0}, {0, 0}, {1, 0}, {1, 2}, {2, 2}}));
  EXPECT_EQ(json::parse(Slurp(path))["fits"].size(), 2U);
  unlink(path.c_str());
}

// A reader polling the file while it is rewritten again and again always finds
// a whole document.
TEST(ReportFile, ReaderNeverSeesAPartialDocument) {
  const std::string path = TempPath("atomic");
  Session session(path);
  std::atomic<bool> done = false;
  std::atomic<int> reads = 0;
  std::atomic<int> partial = 0;
  std::thread reader([&] {
    while (!done) {
      const std::string text = Slurp(path);
      if (!text.empty() && !json::accept(text)) {
        ++partial;
      }
      ++reads;
    }
  });
  std::string keys;
  for (int j = 1; j <= 50; ++j) {
    keys += std::to_string(j) + "," + std::to_string(j * j % 17) + "\n";
  }
  keys += "0,0\n10\n ";
  for (int i = 0; i < 100; ++i) {
    keys += "y" + std::to_string(i) + "\n";
  }
  session.Run(keys + "e");
  done = true;
  reader.join();
  EXPECT_EQ(session.fits.at(0).fit.evaluations.size(), 100U);
  EXPECT_EQ(json::parse(Slurp(path))["fits"][0]["evaluations"].size(), 100U);
  EXPECT_GT(reads, 10);
  EXPECT_EQ(partial, 0);
  unlink(path.c_str());
}

}  // namespace
}  // namespace polyreg
