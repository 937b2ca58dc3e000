// fit.html's module: `polyreg fit` itself, run in the page on the data the
// page gives it (as a file of the page's memory), its standard output and
// error kept, with the command's own reader, fit, JSON and CSV. The plot is
// the command's too, up to the drawing: the renderer here writes the plot's
// scene as JSON (its ranges, curves, points, bands, ticks and texts), which
// the page draws on a canvas and as SVG (there is no cairo in the browser).
#include <emscripten.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <new>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fit/fit_command.h"
#include "plot/caption_text.h"
#include "plot/nice_ticks.h"
#include "plot/plot_scene.h"

namespace {

using Json = nlohmann::ordered_json;
constexpr const char* kFolder = "/fit";

Json Number(double value) {
  return std::isfinite(value) ? Json(value) : Json(nullptr);
}

Json Curve(const std::vector<polyreg::PlotPoint>& points) {
  Json curve = Json::array();
  for (const polyreg::PlotPoint& point : points) {
    curve.push_back({Number(point.x), Number(point.y)});
  }
  return curve;
}

// An axis's ticks at nice numbers, at most `most` of them, and their labels.
Json Ticks(polyreg::AxisRange range, int most) {
  const polyreg::TickScale scale = polyreg::NiceTicks(range.low, range.high, most);
  const polyreg::TickLabels labels = polyreg::LabelTicks(scale);
  return {{"values", polyreg::TickValues(scale)},
          {"labels", labels.texts},
          {"factor", labels.power != 0 ? polyreg::PowerOfTenText(labels.power) : ""}};
}

Json Axis(polyreg::AxisRange range) {
  return {{"low", range.low},
          {"high", range.high},
          {"ticks", Ticks(range, 8)},
          {"fewTicks", Ticks(range, 4)}};
}

// The plot's scene as the page draws it.
std::optional<std::string> SceneDocument(const polyreg::PlotInput& input, std::string& error) {
  const std::optional<polyreg::PlotScene> scene = polyreg::BuildScene(input);
  if (!scene) {
    error = "the plot has nothing to show";
    return std::nullopt;
  }
  Json points = Json::array();
  const bool given = polyreg::ForEachPoint(input, [&](const polyreg::PlotPoint& point) {
    points.push_back({Number(point.x), Number(point.y), Number(polyreg::ResidualOf(input, point))});
  });
  if (!given) {
    error = "the points could not be read again";
    return std::nullopt;
  }
  const bool exactShown = polyreg::ShowsReference(*scene, 300);
  Json document = {
      {"x", Axis(scene->x)},
      {"y", Axis(scene->y)},
      {"residual", Axis(scene->residual)},
      {"fit", Curve(scene->fit)},
      {"reference", exactShown ? Curve(scene->reference) : Json::array()},
      {"referenceOffset",
       polyreg::ShowsReferenceOffset(*scene, 80) ? Curve(scene->referenceOffset) : Json::array()},
      {"points", points},
      {"xLabel", input.xLabel.empty() ? "x" : input.xLabel},
      {"yLabel", input.yLabel.empty() ? "y" : input.yLabel},
      {"title", input.title},
      {"caption", input.caption == polyreg::PlotCaption::None
                      ? Json::array()
                      : Json::array({polyreg::StatisticsLine(input, exactShown)})},
  };
  if (input.caption == polyreg::PlotCaption::Full) {
    for (const std::string& warning : input.warnings) {
      document["caption"].push_back(warning);
    }
  }
  if (input.bands) {
    const polyreg::PlotBands& bands = *input.bands;
    Json band = {{"level", bands.level}, {"x", bands.x}};
    band["confidenceLow"] = bands.confidenceLow;
    band["confidenceHigh"] = bands.confidenceHigh;
    band["predictionLow"] = bands.predictionLow;
    band["predictionHigh"] = bands.predictionHigh;
    document["bands"] = band;
  }
  return document.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string FileText(const std::string& path) {
  std::string text;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    char buffer[65536];
    for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
      text.append(buffer, count);
    }
    std::fclose(file);
  }
  return text;
}

// Standard output or error into a file of the page's memory while the
// command runs.
class Diverted {
 public:
  Diverted(int fd, const std::string& path) : fd_(fd), saved_(dup(fd)) {
    std::fflush(fd == STDOUT_FILENO ? stdout : stderr);
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(file, fd);
    close(file);
  }
  ~Diverted() {
    std::fflush(fd_ == STDOUT_FILENO ? stdout : stderr);
    dup2(saved_, fd_);
    close(saved_);
  }
  Diverted(const Diverted&) = delete;
  Diverted& operator=(const Diverted&) = delete;

 private:
  int fd_;
  int saved_;
};

std::string Run(const Json& arguments, const std::string& fileName, const std::string& data) {
  mkdir(kFolder, 0755);
  chdir(kFolder);
  for (const char* stale : {"plot.svg", "out", "err"}) {
    unlink(stale);
  }
  if (!fileName.empty()) {
    std::ofstream(fileName, std::ios::binary) << data;
  }
  std::vector<std::string> texts = arguments.get<std::vector<std::string>>();
  std::vector<char*> argv;
  for (std::string& text : texts) {
    argv.push_back(text.data());
  }
  polyreg::FitHost host;
  host.loadPlot = [](std::string& /*problem*/) {
    polyreg::FitPlotter plotter;
    plotter.render = [](const polyreg::PlotInput& input, polyreg::PlotFormat /*format*/,
                        std::string& error) { return SceneDocument(input, error); };
    return plotter;
  };
  int status = 0;
  {
    const Diverted out(STDOUT_FILENO, "out");
    const Diverted err(STDERR_FILENO, "err");
    status = polyreg::RunFitCommand(argv, host);
  }
  Json result = {{"status", status},
                 {"stdout", FileText("out")},
                 {"stderr", FileText("err")},
                 {"plot", FileText("plot.svg")}};
  if (!fileName.empty()) {
    unlink(fileName.c_str());
  }
  return result.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string lastResult;

}  // namespace

extern "C" {

// Runs `polyreg fit` with the arguments (a JSON array of strings, after the
// word fit), `data` written first as the file `fileName` of the folder it
// runs in (none when empty). The result, valid until the next call, is a
// JSON object: the exit status, the standard output and error, and the plot's
// scene when --plot plot.svg was given.
EMSCRIPTEN_KEEPALIVE const char* PolyregFit(const char* arguments, const char* fileName,
                                            const char* data, int dataSize) {
  try {
    lastResult = Run(Json::parse(arguments), fileName,
                     std::string(data, static_cast<std::size_t>(dataSize)));
  } catch (const std::bad_alloc&) {
    lastResult = R"({"status":1,"stdout":"","stderr":"polyreg fit: out of memory\n","plot":""})";
  } catch (const std::exception& failure) {
    lastResult = Json({{"status", 2}, {"stdout", ""}, {"stderr", failure.what()}, {"plot", ""}})
                     .dump(-1, ' ', false, Json::error_handler_t::replace);
  }
  return lastResult.c_str();
}

}  // extern "C"

int main() {
  // The browser build's C library starts with a mask that takes every
  // permission from a new file (the plot, written as a file of its own, could
  // not be read back); a process elsewhere starts with 022.
  umask(022);
  return 0;
}
