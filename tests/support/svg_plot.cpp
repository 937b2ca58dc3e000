/*
 * Parses an SVG document with libxml2, checks its root element and size through gtest
 * expectations, and counts the paths drawn as markers or dashed. ReadSvgPlot owns the parsed tree
 * and frees it after CountPaths has added its finds to the shared SvgPaths.
 */
#include "support/svg_plot.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "plot/plot_style.h"

namespace polyreg::testing {
namespace {

bool IsMarkerColour(const std::string& style) {
  const std::size_t at = style.find("stroke:rgb(");
  double red = 0, green = 0, blue = 0;
  if (at == std::string::npos ||
      std::sscanf(style.c_str() + at, "stroke:rgb(%lf%%,%lf%%,%lf%%)", &red, &green, &blue) != 3) {
    return false;
  }
  // The constants are fractions, scaled here to percentages: 0.25 becomes 25, which a written 25.4
  // matches and 25.5 does not.
  return std::fabs(red - 100 * kPointColour.red) < 0.5 &&
         std::fabs(green - 100 * kPointColour.green) < 0.5 &&
         std::fabs(blue - 100 * kPointColour.blue) < 0.5;
}

// libxml2's strings are unsigned; its BAD_CAST macro is a C cast.
const xmlChar* XmlName(const char* name) {
  return reinterpret_cast<const xmlChar*>(name);
}

// Loops over siblings and recurses into children, so paths inside nested groups count too.
void CountPaths(xmlNode* node, SvgPaths& paths) {
  for (; node != nullptr; node = node->next) {
    if (node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, XmlName("path"))) {
      xmlChar* style = xmlGetProp(node, XmlName("style"));
      // A path without a style gives null, which a std::string cannot be built from.
      const std::string text = style != nullptr ? reinterpret_cast<const char*>(style) : "";
      xmlFree(style);
      paths.markers += IsMarkerColour(text) ? 1 : 0;
      paths.dashed += text.find("stroke-dasharray") != std::string::npos ? 1 : 0;
    }
    CountPaths(node->children, paths);
  }
}

}  // namespace

SvgPaths ReadSvgPlot(const std::string& document) {
  SvgPaths paths;
  xmlDoc* doc = xmlReadMemory(document.data(), static_cast<int>(document.size()), "plot.svg",
                              nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  EXPECT_NE(doc, nullptr) << "not well-formed XML";
  // EXPECT_NE does not stop the test, so null must be kept from the calls below.
  if (doc == nullptr) {
    return paths;
  }
  xmlNode* root = xmlDocGetRootElement(doc);
  EXPECT_TRUE(xmlStrEqual(root->name, XmlName("svg")));
  for (const auto& [name, size] : {std::pair{"width", 453.543}, std::pair{"height", 340.157}}) {
    xmlChar* value = xmlGetProp(root, XmlName(name));
    // atof stops after the number, so a unit is ignored: "453.543pt" reads as 453.543.
    EXPECT_NEAR(std::atof(reinterpret_cast<const char*>(value)), size, 0.01) << name;
    xmlFree(value);
  }
  CountPaths(root, paths);
  xmlFreeDoc(doc);
  return paths;
}

}  // namespace polyreg::testing
