// Plots written in each format and read back: the SVG as XML, the PDF through
// poppler's tools, the PNG by libpng.
#include "plot/plot_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/screenshot.h"
#include "plot/plot_fonts.h"
#include "plot/plot_style.h"
#include "support/file_contents.h"
#include "support/png_reader.h"
#include "support/svg_plot.h"

namespace polyreg {
namespace {

using testing::Slurp;

namespace fs = std::filesystem;

// 12 points near a parabola, fitted well: both curves coincide.
PlotInput WellConditioned() {
  PlotInput input;
  for (int i = 0; i < 12; ++i) {
    input.points.push_back({i - 3.0, 0.5 * i * i - 2 + ((i % 3) - 1) * 0.4});
  }
  input.order = 2;
  input.coefficients = std::vector<double>{0.6, 3.0, 0.5};
  input.referenceCoefficients = std::vector<double>{0.6, 3.0, 0.5 + 1e-13};
  input.xMin = -3.55;
  input.xMax = 9.0;
  input.rSquared = 0.9987;
  input.residualStandardDeviation = 0.4321;
  return input;
}

// The screen's coefficients off by a few pixels: the reference is drawn too.
PlotInput IllConditioned() {
  PlotInput input = WellConditioned();
  (*input.coefficients)[2] += 0.01;
  input.warnings = {
      "1 of the 3 coefficients keeps fewer than 6 of its 16 printed digits: coefficient 2 (2.0 "
      "digits)"};
  return input;
}

fs::path TempFile(const std::string& name) {
  return fs::path(::testing::TempDir()) / ("polyreg_plot-" + std::to_string(getpid()) + "-" + name);
}

std::string Render(const PlotInput& input, PlotFormat format) {
  std::string error;
  const std::optional<std::string> bytes = RenderPlot(input, format, error);
  EXPECT_TRUE(bytes) << error;
  return bytes.value_or("");
}

// The plot written to a file as a whole, for the tools that read it back.
void WriteTo(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

TEST(PlotFile, FormatFromTheExtension) {
  EXPECT_EQ(PlotFormatOf("fit.svg"), PlotFormat::Svg);
  EXPECT_EQ(PlotFormatOf("out/fit.PDF"), PlotFormat::Pdf);
  EXPECT_EQ(PlotFormatOf("a.b/fit.png"), PlotFormat::Png);
  for (const char* refused : {"fit.jpg", "fit", "svg", "a.svg/fit", "fit.svg.gz", ".png/x"}) {
    EXPECT_EQ(PlotFormatOf(refused), std::nullopt) << refused;
  }
}

// One marker a point in each panel and one in the legend; the reference curve
// dashed, in the main panel, in the residual panel and in the legend, only
// where it differs from the fit.
TEST(PlotFile, SvgMarkersAndReferenceCurve) {
  const PlotInput good = WellConditioned();
  const int markers = 2 * static_cast<int>(good.points.size()) + 1;
  const testing::SvgPaths goodPaths = testing::ReadSvgPlot(Render(good, PlotFormat::Svg));
  EXPECT_EQ(goodPaths.markers, markers);
  EXPECT_EQ(goodPaths.dashed, 0);
  const testing::SvgPaths illPaths =
      testing::ReadSvgPlot(Render(IllConditioned(), PlotFormat::Svg));
  EXPECT_EQ(illPaths.markers, markers);
  EXPECT_EQ(illPaths.dashed, 3);
}

// poppler reads the PDF: a page of 16 by 12 cm with the caption, the legend
// and the warning as text.
TEST(PlotFile, PdfOpensWithPoppler) {
  const fs::path file = TempFile("plot.pdf");
  WriteTo(file, Render(IllConditioned(), PlotFormat::Pdf));
  const std::string base = TempFile("pdf-page").string();
  const std::string command = "pdftoppm -r 72 -png -singlefile '" + file.string() + "' '" + base +
                              "' && pdftotext -layout '" + file.string() + "' '" + base + ".txt'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::optional<Image> page = ReadPng(base + ".png");
  ASSERT_TRUE(page);
  EXPECT_NEAR(page->width, 453.5, 1);
  EXPECT_NEAR(page->height, 340.2, 1);
  const std::string text = Slurp(base + ".txt");
  for (const char* expected :
       {"Order 2 \u00b7 12 points \u00b7 exact least squares: R\u00b2 = 0.9987 \u00b7 residual "
        "standard deviation 0.4321",
        "Warning: 1 of the 3 coefficients keeps fewer than 6", "fit, order 2",
        "exact least squares"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
  }
  fs::remove(file);
  fs::remove(base + ".png");
  fs::remove(base + ".txt");
}

// The same plot is the same bytes: no creation date, or SOURCE_DATE_EPOCH's.
TEST(PlotFile, PdfBytesAreReproducible) {
  unsetenv("SOURCE_DATE_EPOCH");
  const std::string first = Render(IllConditioned(), PlotFormat::Pdf);
  EXPECT_EQ(first.find("/CreationDate"), std::string::npos);
  EXPECT_EQ(Render(IllConditioned(), PlotFormat::Pdf), first);
  setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
  const std::string dated = Render(IllConditioned(), PlotFormat::Pdf);
  EXPECT_NE(dated.find("/CreationDate (20231114221320Z)"), std::string::npos);
  setenv("SOURCE_DATE_EPOCH", "not a time", 1);
  EXPECT_EQ(Render(IllConditioned(), PlotFormat::Pdf), first);
  unsetenv("SOURCE_DATE_EPOCH");
}

// The PDF's text as pdftotext reads it.
std::string PdfText(const PlotInput& input) {
  const fs::path file = TempFile("caption.pdf");
  WriteTo(file, Render(input, PlotFormat::Pdf));
  const std::string text = TempFile("caption.txt").string();
  const std::string command = "pdftotext '" + file.string() + "' '" + text + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
  const std::string result = Slurp(text);
  fs::remove(file);
  fs::remove(text);
  return result;
}

// --caption: the whole caption, its statistics line only, or none at all; the
// plot and its legend are drawn in every case.
TEST(PlotFile, CaptionChoices) {
  const struct {
    PlotCaption caption;
    bool statistics;
    bool warning;
  } cases[] = {{PlotCaption::Full, true, true},
               {PlotCaption::Short, true, false},
               {PlotCaption::None, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.caption));
    PlotInput input = IllConditioned();
    input.caption = c.caption;
    const std::string text = PdfText(input);
    EXPECT_EQ(text.find("residual standard deviation") != std::string::npos, c.statistics) << text;
    EXPECT_EQ(text.find("Warning:") != std::string::npos, c.warning) << text;
    EXPECT_NE(text.find("exact least squares"), std::string::npos) << text;
  }
}

// The axis titles and the title of the input are drawn as text, in place of
// x and y.
TEST(PlotFile, AxisTitlesAndTitle) {
  PlotInput input = WellConditioned();
  input.xLabel = "time [s]";
  input.yLabel = "U [V]";
  input.title = "Logger run 4";
  const fs::path file = TempFile("titles.pdf");
  WriteTo(file, Render(input, PlotFormat::Pdf));
  const std::string text = TempFile("titles.txt").string();
  ASSERT_EQ(std::system(("pdftotext -layout '" + file.string() + "' '" + text + "'").c_str()), 0);
  const std::string page = Slurp(text);
  for (const char* expected : {"time [s]", "Logger run 4"}) {
    EXPECT_NE(page.find(expected), std::string::npos) << expected << " in\n" << page;
  }
  EXPECT_NE(Render(input, PlotFormat::Svg), Render(WellConditioned(), PlotFormat::Svg));
  fs::remove(file);
  fs::remove(text);
}

// Many points are dots, not rings; beyond 20,000 they are one picture a
// panel, and the file stays small.
TEST(PlotFile, ManyPointsAsDots) {
  PlotInput input = WellConditioned();
  input.points.clear();
  for (int i = 0; i < 30000; ++i) {
    const double x = -3 + 12.0 * i / 30000;
    input.points.push_back({x, 0.6 + 3 * x + 0.5 * x * x + std::sin(i * 0.7)});
  }
  const std::string svg = Render(input, PlotFormat::Svg);
  EXPECT_EQ(testing::ReadSvgPlot(svg).markers, 0);
  EXPECT_NE(svg.find("<image"), std::string::npos);
  EXPECT_LT(svg.size(), 2u << 20);
  input.points.resize(1000);
  EXPECT_EQ(testing::ReadSvgPlot(Render(input, PlotFormat::Svg)).markers, 0);
}

// Points replayed, read as the plot draws them, give the picture the same
// points held give, whether few (drawn one by one) or many (one picture a
// panel); a replay that fails draws nothing.
TEST(PlotFile, ReplayedPointsDrawAsHeld) {
  for (const int count : {12, 30000}) {
    PlotInput held = WellConditioned();
    held.points.clear();
    for (int i = 0; i < count; ++i) {
      const double x = -3 + 12.0 * i / count;
      held.points.push_back({x, 0.6 + 3 * x + 0.5 * x * x + std::sin(i * 0.7)});
    }
    PlotInput replayed = held;
    replayed.points.clear();
    int replays = 0;
    replayed.replayed = PlotPointReplay{held.points.size(), [&](const PlotPointVisitor& visit) {
                                          ++replays;
                                          for (const PlotPoint& point : held.points) {
                                            visit(point);
                                          }
                                          return true;
                                        }};
    EXPECT_TRUE(Render(replayed, PlotFormat::Png) == Render(held, PlotFormat::Png)) << count;
    EXPECT_EQ(replays, count > 20000 ? 2 : 1) << "two passes, or one to hold them";
    replayed.replayed->replay = [](const PlotPointVisitor&) { return false; };
    std::string error;
    EXPECT_FALSE(RenderPlot(replayed, PlotFormat::Png, error));
    EXPECT_EQ(error, "its points could not be read again");
  }
}

// A weighted fit's points each with a +-sigma bar (a path of the points'
// colour more a point), whether held or replayed.
TEST(PlotFile, WeightedPointsWithTheirBars) {
  PlotInput plain = WellConditioned();
  const int unweighted = testing::ReadSvgPlot(Render(plain, PlotFormat::Svg)).markers;
  EXPECT_EQ(unweighted, 12 + 12 + 1);  // the panels' rings and the legend's
  PlotInput weighted = plain;
  weighted.weighted = true;
  for (PlotPoint& point : weighted.points) {
    point.sigma = 0.3;
  }
  EXPECT_EQ(testing::ReadSvgPlot(Render(weighted, PlotFormat::Svg)).markers, unweighted + 12);
}

TEST(PlotFile, PngSizeAndColours) {
  const fs::path file = TempFile("plot.png");
  WriteTo(file, Render(WellConditioned(), PlotFormat::Png));
  const std::optional<Image> image = ReadPng(file);
  fs::remove(file);
  ASSERT_TRUE(image);
  ASSERT_EQ(std::make_pair(image->width, image->height), std::make_pair(1200, 900));
  EXPECT_EQ(image->At(0, 0), (Rgb{255, 255, 255}));
  int markerPixels = 0;
  for (const Rgb& pixel : image->pixels) {
    markerPixels += std::abs(pixel.red - 255 * kPointColour.red) < 3 &&
                            std::abs(pixel.green - 255 * kPointColour.green) < 3 &&
                            std::abs(pixel.blue - 255 * kPointColour.blue) < 3
                        ? 1
                        : 0;
  }
  EXPECT_GT(markerPixels, 25 * 20) << "the 25 markers in full colour";
}

// Without the DejaVu files the plot is still drawn, in the nearest font the
// system's font search finds, and the user is told why it looks different.
TEST(PlotFile, MissingFontFallsBack) {
  EXPECT_EQ(MissingFontProblem(), "");
  EXPECT_EQ(MissingFontProblem("/nonexistent"),
            "the plots' font /nonexistent/DejaVuSans.ttf is missing (Debian package "
            "fonts-dejavu-core); the nearest font installed is used");
  const PlotFonts fonts("/nonexistent");
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 100, 30);
  cairo_t* cairo = cairo_create(surface);
  for (cairo_font_face_t* face : {fonts.Regular(), fonts.Oblique()}) {
    cairo_set_font_face(cairo, face);
    cairo_set_font_size(cairo, 10);
    cairo_text_extents_t extents;
    cairo_text_extents(cairo, "R\u00b2 = 0.99", &extents);
    EXPECT_GT(extents.width, 20);
  }
  EXPECT_EQ(cairo_status(cairo), CAIRO_STATUS_SUCCESS);
  cairo_destroy(cairo);
  cairo_surface_destroy(surface);
}

}  // namespace
}  // namespace polyreg
