// polyreg._polyreg: the compiled half of the Python package (the Python half,
// polyreg/__init__.py, is what users call). Points become exact sums, sums
// merge, and a fit is made by the command's own code (fit/fit_run.h) from the
// command's own options (fit/fit_options.h, given as its arguments), and
// written by the command's own JSON and text writers: the module and
// `polyreg fit` cannot disagree. The GIL is released while the points are
// summed and the fit is solved.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "exact/moment_merge.h"
#include "exact/ratio.h"
#include "fit/analysis_options.h"
#include "fit/decimal_field.h"
#include "fit/fit_run.h"
#include "fit/moments_file.h"
#include "fit/polynomial_export.h"
#include "fit/residuals_output.h"
#include "platform/file_output.h"
#include "plot/plot_format.h"
#include "python/exact_columns.h"
#include "python/exact_evaluation.h"
#include "python/plot_module_loader.h"

namespace polyreg::python {
namespace {

namespace py = pybind11;

// The points of a fit as exact columns, and their sums.
struct Points {
  ExactColumn x;
  ExactColumn y;
  std::optional<ExactColumn> sigma;
  MomentsDocument document;
};

// The command's message without its name and its hint, the options named as
// the Python keywords are.
std::string PythonMessage(std::string message) {
  const std::string prefix = "polyreg fit: ";
  if (message.starts_with(prefix)) {
    message.erase(0, prefix.size());
  }
  message = message.substr(0, message.find('\n'));
  for (std::size_t at = message.find("--sigma COL"); at != std::string::npos;
       at = message.find("--sigma COL")) {
    message.replace(at, std::string("--sigma COL").size(), "sigma");
  }
  // "--new-sigma" as the keyword new_sigma (an option, not a name's "--").
  for (std::size_t at = message.find("--"); at != std::string::npos;
       at = message.find("--", at + 1)) {
    if (at > 0 && std::string_view(" ('").find(message[at - 1]) == std::string_view::npos) {
      continue;
    }
    std::size_t end = at + 2;
    while (end < message.size() &&
           (std::islower(static_cast<unsigned char>(message[end])) != 0 || message[end] == '-')) {
      message[end] = message[end] == '-' ? '_' : message[end];
      ++end;
    }
    message.erase(at, 2);
    at = at > 0 ? at - 1 : 0;
  }
  return message;
}

// The command's options of `arguments` (the fit's options, no file).
FitOptions OptionsOf(std::vector<std::string> arguments, bool weighted) {
  if (weighted) {
    // The sigmas are in the sums: the column is never read.
    arguments.insert(arguments.end(), {"--sigma", "3"});
  }
  std::vector<char*> argv;
  for (std::string& argument : arguments) {
    argv.push_back(argument.data());
  }
  const FitCommandLine line = ParseFitCommandLine(argv);
  if (line.exitStatus) {
    throw py::value_error(PythonMessage(line.standardError));
  }
  return line.options;
}

// Without their text: the outputs write each as its nearest double.
std::vector<GivenNumber> ExactNumbers(const py::object& values, const std::string& what) {
  std::vector<GivenNumber> numbers;
  if (values.is_none()) {
    return numbers;
  }
  std::size_t i = 0;
  for (const py::handle value : values) {
    numbers.push_back({{}, ExactNumber(value, what + "[" + std::to_string(i++) + "]")});
  }
  return numbers;
}

class Fit {
 public:
  // `pass` is empty for a fit of sums without their points.
  Fit(FitRun run, FitOptions options, DataSet data, PointPass pass)
      : run_(std::move(run)),
        options_(std::move(options)),
        data_(std::move(data)),
        pass_(std::move(pass)) {}

  std::string Json() const {
    return FitJson(run_.report);
  }
  std::string Text() const {
    return FitText(run_.report);
  }
  std::vector<std::pair<std::string, std::string>> ExactCoefficients() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const Ratio& c : run_.fit->solution.coefficients) {
      mpq_class q(c.num, c.den);
      q.canonicalize();
      out.emplace_back(q.get_num().get_str(10), q.get_den().get_str(10));
    }
    return out;
  }
  py::array_t<double> Predict(const py::handle& values) const {
    const ExactColumn column = ColumnOf(values, "x");
    std::vector<double> fitted;
    {
      const py::gil_scoped_release released;
      fitted = ValuesAt(run_.fit->solution.coefficients, column);
    }
    return Array(fitted);
  }
  std::string Export(const std::string& language) const {
    const std::optional<ExportLanguage> chosen = ExportLanguageOf(language);
    if (!chosen) {
      throw py::value_error("export takes c, python, js, spreadsheet, latex or json, not '" +
                            language + "'");
    }
    const AnalysedFit& fit = *run_.fit;
    // The promise is measured at the points where there are points.
    std::optional<std::string> problem;
    std::optional<double> largest;
    if (pass_) {
      largest = LargestAtPoints(fit.polynomials, pass_, data_.moments.count, fit.report.xMin,
                                fit.report.xMax, problem);
    }
    if (!largest) {
      largest = LargestInRange(fit.polynomials, fit.report.xMin, fit.report.xMax);
    }
    return ExportPolynomial(
        ExportFormOf(fit.solution.coefficients, fit.report.xMin, fit.report.xMax, *largest),
        *chosen);
  }
  // The plot `polyreg fit --plot` draws, into `path` (.svg, .pdf, .png).
  void Plot(const std::string& path, const std::optional<std::string>& xLabel,
            const std::optional<std::string>& yLabel, const std::optional<std::string>& title,
            bool bands) const {
    const std::optional<PlotFormat> format = PlotFormatOf(path);
    if (!format) {
      throw py::value_error("plot takes a file name ending in .svg, .pdf or .png, not '" + path +
                            "'");
    }
    if (!pass_) {
      throw py::value_error("the plot needs the points themselves: moments hold only their sums");
    }
    std::string problem;
    const RenderPlotEntry render = LoadPlotRenderer(problem);
    if (render == nullptr) {
      throw py::value_error("cannot draw the plot: " + problem);
    }
    FitOptions options = options_;
    options.xLabel = xLabel;
    options.yLabel = yLabel;
    options.title = title;
    options.analysis.bands = bands;
    std::string bytes;
    std::string error;
    std::optional<std::string> passError;
    bool drawn = false;
    {
      const py::gil_scoped_release released;
      PlotInput input = PlotInputOf(options, data_, *run_.fit);
      input.replayed = PlotPointReplay{
          static_cast<std::size_t>(data_.moments.count), [&](const PlotPointVisitor& visit) {
            passError = pass_([&visit](const ScannedPoint& point) {
              const PointValues values = ValuesOf(point);
              visit({values.x, values.y, point.sigma ? values.sigma : 0});
            });
            return !passError;
          }};
      drawn = render(input, *format, &bytes, &error);
      if (drawn && !passError) {
        if (const std::optional<std::string> failed = WriteWholeFile(path, bytes)) {
          error = "cannot write the plot '" + path + "': " + *failed;
          drawn = false;
        }
      }
    }
    if (passError) {
      throw py::value_error(*passError);
    }
    if (!drawn) {
      throw py::value_error(error.starts_with("cannot write") ? error
                                                              : "cannot draw the plot: " + error);
    }
  }
  // The table `polyreg fit --residuals -` writes, CSV.
  std::string Residuals() const {
    if (!pass_) {
      throw py::value_error("residuals need the points themselves: moments hold only their sums");
    }
    std::string table;
    std::optional<std::string> problem;
    {
      const py::gil_scoped_release released;
      ResidualSummary summary;
      problem = WriteResiduals(
          *run_.fit, data_.moments.weighted, pass_,
          [&table](std::string_view piece) {
            table.append(piece);
            return true;
          },
          summary, AvailableCores());
    }
    if (problem) {
      throw py::value_error(*problem);
    }
    return table;
  }

 private:
  static py::array_t<double> Array(const std::vector<double>& values) {
    return py::array_t<double>(static_cast<py::ssize_t>(values.size()), values.data());
  }

  FitRun run_;
  FitOptions options_;
  DataSet data_;
  PointPass pass_;
};

// The fit of the options, as the command makes it; ValueError for options it
// refuses and points that cannot carry the fit.
FitRun Run(const FitOptions& options, const DataSet& data, const PointPass& pass,
           const std::string& source) {
  FitRun run;
  {
    const py::gil_scoped_release released;
    run = RunFit(options, data, pass, source);
  }
  if (!run.fit) {
    throw py::value_error(PythonMessage(run.problem));
  }
  return run;
}

Fit FitOf(const MomentsDocument& document, std::shared_ptr<const Points> points,
          const std::vector<std::string>& arguments, const py::object& predict,
          const py::object& inverse) {
  FitOptions options = OptionsOf(arguments, document.moments.weighted);
  if (options.analysis.chooseOrder && !points) {
    throw py::value_error(
        "choosing the order needs the points themselves for its PRESS: moments hold only their "
        "sums");
  }
  options.analysis.predict = ExactNumbers(predict, "x");
  options.analysis.inverse = ExactNumbers(inverse, "y");
  if (options.order > document.moments.order) {
    throw py::value_error(
        "the moments serve fits up to order " + std::to_string(document.moments.order) + ", not " +
        std::to_string(options.order) +
        " (make them with max_order=" + std::to_string(options.order) + " or more)");
  }
  DataSet data = DataSetOf(document);
  PointPass pass;
  if (points) {
    pass = [points](const PointSink& visit) -> std::optional<std::string> {
      PointScanner scanner(points->x, points->y, points->sigma);
      for (std::size_t i = 0; i < points->x.Size(); ++i) {
        visit(scanner.At(i));
      }
      return std::nullopt;
    };
  }
  const PointPass noPoints = [](const PointSink&) -> std::optional<std::string> {
    return "the moments hold no points";
  };
  FitRun run = Run(options, data, pass ? pass : noPoints, "the values given");
  run.report.pointsName = "the values given";
  return Fit(std::move(run), std::move(options), std::move(data), std::move(pass));
}

// polyreg.fit_file: the command's arguments (the file among them), read and
// fitted as the command reads and fits them.
Fit FileFit(std::vector<std::string> arguments, const py::object& predict,
            const py::object& inverse) {
  FitOptions options = OptionsOf(std::move(arguments), false);
  options.analysis.predict = ExactNumbers(predict, "x");
  options.analysis.inverse = ExactNumbers(inverse, "y");
  std::shared_ptr<DataInput> input;
  {
    const py::gil_scoped_release released;
    input = std::make_shared<DataInput>(options.file, DataOptionsOf(options), true);
  }
  if (!input->SpoolError().empty()) {
    throw py::value_error(input->SpoolError());
  }
  if (!input->Data().error.empty()) {
    throw py::value_error(input->Data().error);
  }
  const PointPass pass = [input](const PointSink& visit) { return input->Replay(visit); };
  FitRun run = Run(options, input->Data(), pass,
                   options.file == "-" ? kStandardInputName : Escaped(options.file, 1000));
  run.report.file = options.file == "-" ? "" : options.file;
  DataSet data = input->Data();
  return Fit(std::move(run), std::move(options), std::move(data), pass);
}

MomentsDocument FromJson(const std::string& text) {
  ParsedMoments parsed = ParseMoments(text, "moments");
  if (!parsed.error.empty()) {
    throw py::value_error(parsed.error);
  }
  return parsed.document;
}

MomentsDocument Merged(const std::vector<MomentsDocument>& parts) {
  if (parts.empty()) {
    throw py::value_error("no moments to merge");
  }
  MomentsDocument merged;
  std::optional<MergeRefusal> refusal;
  {
    const py::gil_scoped_release released;
    refusal = MergeDocuments(parts, merged);
  }
  if (refusal) {
    throw py::value_error("moments " + std::to_string(refusal->part) +
                          " cannot be merged: " + refusal->why);
  }
  return merged;
}

std::shared_ptr<Points> PointsOf(const py::handle& x, const py::handle& y, const py::handle& sigma,
                                 int maxOrder, std::optional<int> threads,
                                 const MomentsColumns& columns) {
  if (maxOrder < 0 || maxOrder > kMostFitOrder) {
    throw py::value_error("max_order takes a whole number from 0 to " +
                          std::to_string(kMostFitOrder) + ", not " + std::to_string(maxOrder));
  }
  auto points = std::make_shared<Points>();
  points->x = ColumnOf(x, "x");
  points->y = ColumnOf(y, "y");
  if (!sigma.is_none()) {
    points->sigma = ColumnOf(sigma, "sigma");
  }
  const std::size_t count = points->x.Size();
  for (const ExactColumn* column : {&points->y, points->sigma ? &*points->sigma : &points->y}) {
    if (column->Size() != count) {
      throw py::value_error("x and " + column->name + " differ in length: " +
                            std::to_string(count) + " and " + std::to_string(column->Size()));
    }
  }
  if (points->sigma) {
    CheckSigmas(*points->sigma);
  }
  MakeAlike(points->x, points->y, points->sigma);
  points->document.columns = columns;
  if (!points->sigma) {
    points->document.columns.sigmaColumn = 0;
    points->document.columns.sigmaName.clear();
  }
  {
    const py::gil_scoped_release released;
    points->document.moments =
        SumsOf(points->x, points->y, points->sigma, maxOrder, threads.value_or(AvailableCores()));
  }
  return points;
}

}  // namespace
}  // namespace polyreg::python

PYBIND11_MODULE(_polyreg, module) {
  namespace py = pybind11;
  using namespace polyreg;          // NOLINT: the module's definitions name the engine's types
  using namespace polyreg::python;  // NOLINT
  module.doc() = "The compiled half of polyreg: exact sums, their merge, and the fit.";
  module.attr("MOST_ORDER") = kMostFitOrder;
  module.attr("MOMENTS_VERSION") = kMomentsFileVersion;
  module.attr("__version__") = POLYREG_VERSION;
  module.def("fit_file", &FileFit, "The command's arguments read and fitted as the command does.",
             py::arg("arguments"), py::arg("predict") = py::none(),
             py::arg("inverse") = py::none());

  py::class_<Fit>(module, "Fit")
      .def("json", &Fit::Json, "The document `polyreg fit --format json` writes.")
      .def("text", &Fit::Text, "The table `polyreg fit` prints.")
      .def("exact_coefficients", &Fit::ExactCoefficients,
           "The exact coefficients as (numerator, denominator) decimal strings.")
      .def("predict", &Fit::Predict, "The fitted values at x, each exact and rounded once.")
      .def("export", &Fit::Export, "The polynomial as code, as `--export` writes it.")
      .def("residuals", &Fit::Residuals, "The table of `polyreg fit --residuals -`, as CSV.")
      .def("plot", &Fit::Plot, "The plot of `polyreg fit --plot` into a file.", py::arg("path"),
           py::arg("xlabel") = py::none(), py::arg("ylabel") = py::none(),
           py::arg("title") = py::none(), py::arg("bands") = true);

  py::class_<MomentsDocument>(module, "Moments")
      .def_static("from_json", &FromJson, "The sums of a moments document.")
      .def(
          "to_json", [](const MomentsDocument& m) { return MomentsJson(m); },
          "The moments document (a moments file of `polyreg fit --save-moments`).")
      .def_static("merged", &Merged, "The exact merge of sums.")
      .def(
          "fit",
          [](const MomentsDocument& m, const std::vector<std::string>& arguments,
             const py::object& predict,
             const py::object& inverse) { return FitOf(m, nullptr, arguments, predict, inverse); },
          py::arg("arguments"), py::arg("predict") = py::none(), py::arg("inverse") = py::none())
      .def("same", [](const MomentsDocument& a,
                      const MomentsDocument& b) { return MomentsJson(a) == MomentsJson(b); })
      .def_property_readonly("point_count",
                             [](const MomentsDocument& m) { return m.moments.count; })
      .def_property_readonly("max_order", [](const MomentsDocument& m) { return m.moments.order; })
      .def_property_readonly("weighted",
                             [](const MomentsDocument& m) { return m.moments.weighted; })
      .def_property_readonly("distinct_x",
                             [](const MomentsDocument& m) { return m.moments.distinctX; });

  py::class_<Points, std::shared_ptr<Points>>(module, "Points")
      .def(py::init([](const py::handle& x, const py::handle& y, const py::handle& sigma,
                       int maxOrder, std::optional<int> threads, int xColumn, int yColumn,
                       int sigmaColumn, const std::string& xName, const std::string& yName,
                       const std::string& sigmaName) {
             return PointsOf(x, y, sigma, maxOrder, threads,
                             {xColumn, yColumn, sigmaColumn, xName, yName, sigmaName});
           }),
           py::arg("x"), py::arg("y"), py::arg("sigma"), py::arg("max_order"),
           py::arg("threads") = py::none(), py::arg("x_column") = 1, py::arg("y_column") = 2,
           py::arg("sigma_column") = 3, py::arg("x_name") = "", py::arg("y_name") = "",
           py::arg("sigma_name") = "")
      .def("moments", [](const Points& points) { return points.document; })
      .def(
          "fit",
          [](const std::shared_ptr<Points>& points, const std::vector<std::string>& arguments,
             const py::object& predict, const py::object& inverse) {
            return FitOf(points->document, points, arguments, predict, inverse);
          },
          py::arg("arguments"), py::arg("predict") = py::none(), py::arg("inverse") = py::none())
      .def_property_readonly("point_count",
                             [](const Points& points) { return points.document.moments.count; });
}
