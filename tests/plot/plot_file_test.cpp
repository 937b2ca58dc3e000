// Plots written in each format and read back: the SVG as XML, the PDF through
// poppler's tools, the PNG by libpng.
#include "plot/plot_file.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/screenshot.h"
#include "plot/plot_style.h"
#include "support/png_reader.h"

namespace polyreg {
namespace {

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
  input.warnings = {"coefficient 2 has only 2 trusted digits"};
  return input;
}

fs::path TempFile(const std::string& name) {
  return fs::path(::testing::TempDir()) / ("polyreg_plot-" + std::to_string(getpid()) + "-" + name);
}

std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The paths of an SVG document: how many are stroked in the markers' colour and
// how many are dashed.
struct SvgPaths {
  int markers = 0;
  int dashed = 0;
};

bool IsMarkerColour(const std::string& style) {
  const std::size_t at = style.find("stroke:rgb(");
  double red = 0, green = 0, blue = 0;
  if (at == std::string::npos ||
      std::sscanf(style.c_str() + at, "stroke:rgb(%lf%%,%lf%%,%lf%%)", &red, &green, &blue) != 3) {
    return false;
  }
  return std::fabs(red - 100 * kPointColour.red) < 0.5 &&
         std::fabs(green - 100 * kPointColour.green) < 0.5 &&
         std::fabs(blue - 100 * kPointColour.blue) < 0.5;
}

void CountPaths(xmlNode* node, SvgPaths& paths) {
  for (; node != nullptr; node = node->next) {
    if (node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, BAD_CAST "path")) {
      xmlChar* style = xmlGetProp(node, BAD_CAST "style");
      const std::string text = style != nullptr ? reinterpret_cast<const char*>(style) : "";
      xmlFree(style);
      paths.markers += IsMarkerColour(text) ? 1 : 0;
      paths.dashed += text.find("stroke-dasharray") != std::string::npos ? 1 : 0;
    }
    CountPaths(node->children, paths);
  }
}

// Parses the document (a failure if it is not well-formed XML) and checks the
// page size: 16 by 12 cm, in points.
SvgPaths ReadSvg(const std::string& document) {
  SvgPaths paths;
  xmlDoc* doc = xmlReadMemory(document.data(), static_cast<int>(document.size()), "plot.svg",
                              nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  EXPECT_NE(doc, nullptr) << "not well-formed XML";
  if (doc == nullptr) {
    return paths;
  }
  xmlNode* root = xmlDocGetRootElement(doc);
  EXPECT_TRUE(xmlStrEqual(root->name, BAD_CAST "svg"));
  for (const auto& [name, size] : {std::pair{"width", 453.543}, std::pair{"height", 340.157}}) {
    xmlChar* value = xmlGetProp(root, BAD_CAST name);
    EXPECT_NEAR(std::atof(reinterpret_cast<const char*>(value)), size, 0.01) << name;
    xmlFree(value);
  }
  CountPaths(root, paths);
  xmlFreeDoc(doc);
  return paths;
}

std::string Render(const PlotInput& input, PlotFormat format) {
  std::string error;
  const std::optional<std::string> bytes = RenderPlot(input, format, error);
  EXPECT_TRUE(bytes) << error;
  return bytes.value_or("");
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
// and its legend line dashed only where it differs from the fit.
TEST(PlotFile, SvgMarkersAndReferenceCurve) {
  const PlotInput good = WellConditioned();
  const int markers = 2 * static_cast<int>(good.points.size()) + 1;
  const SvgPaths goodPaths = ReadSvg(Render(good, PlotFormat::Svg));
  EXPECT_EQ(goodPaths.markers, markers);
  EXPECT_EQ(goodPaths.dashed, 0);
  const SvgPaths illPaths = ReadSvg(Render(IllConditioned(), PlotFormat::Svg));
  EXPECT_EQ(illPaths.markers, markers);
  EXPECT_EQ(illPaths.dashed, 2);
}

// poppler reads the PDF: a page of 16 by 12 cm with the caption, the legend
// and the warning as text.
TEST(PlotFile, PdfOpensWithPoppler) {
  const fs::path file = TempFile("plot.pdf");
  ASSERT_EQ(WritePlot(file, PlotFormat::Pdf, IllConditioned()), std::nullopt);
  const std::string base = TempFile("pdf-page").string();
  const std::string command = "pdftoppm -r 72 -png -singlefile '" + file.string() + "' '" + base +
                              "' && pdftotext -layout '" + file.string() + "' '" + base + ".txt'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::optional<Image> page = ReadPng(base + ".png");
  ASSERT_TRUE(page);
  EXPECT_NEAR(page->width, 453.5, 1);
  EXPECT_NEAR(page->height, 340.2, 1);
  const std::string text = Contents(base + ".txt");
  for (const char* expected : {"Order 2 \u00b7 12 points \u00b7 R\u00b2 = 0.9987 \u00b7 residual "
                               "standard deviation 0.4321",
                               "Warning: coefficient 2 has only 2 trusted digits", "fit, order 2",
                               "exact least squares"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " in\n" << text;
  }
  fs::remove(file);
  fs::remove(base + ".png");
  fs::remove(base + ".txt");
}

TEST(PlotFile, PngSizeAndColours) {
  const fs::path file = TempFile("plot.png");
  ASSERT_EQ(WritePlot(file, PlotFormat::Png, WellConditioned()), std::nullopt);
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

// A plot replaces the old file as a whole; one that cannot be written says why.
TEST(PlotFile, RewriteAndFailure) {
  const fs::path file = TempFile("rewrite.svg");
  std::ofstream(file) << "an older plot";
  ASSERT_EQ(WritePlot(file, PlotFormat::Svg, WellConditioned()), std::nullopt);
  EXPECT_EQ(ReadSvg(Contents(file)).markers, 25);
  EXPECT_EQ(WritePlot(file.string() + "/inside.svg", PlotFormat::Svg, WellConditioned()),
            "Not a directory");
  fs::remove(file);
}

}  // namespace
}  // namespace polyreg
