#include "plot/plot_text.h"

#include <gtest/gtest.h>

#include <string>

namespace polyreg {
namespace {

// Valid UTF-8 stays as it is; what cairo would refuse, or draw as nothing,
// becomes U+FFFD, one for each byte that starts no character.
TEST(PlotText, DrawableText) {
  const std::string r = "\xEF\xBF\xBD";
  const struct {
    std::string text;
    std::string drawn;
  } cases[] = {
      {"time [s]", "time [s]"},
      {"T \xC2\xB0"
       "C \xE2\x82\xAC \xF0\x9F\x93\x88",
       "T \xC2\xB0"
       "C \xE2\x82\xAC \xF0\x9F\x93\x88"},
      {"T \xB0"
       "C",
       "T " + r + "C"},  // Latin-1
      {"a\x01"
       "b\x7F"
       "c\x1B[31m",
       "a" + r + "b" + r + "c" + r + "[31m"},
      {"\xC2\x85", r},                      // a C1 control
      {"\xC0\xAF", r + r},                  // an overlong form
      {"\xED\xA0\x80", r + r + r},          // a surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},  // beyond U+10FFFF
      {"end \xE2\x82", "end " + r + r},     // cut short
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DrawableText(c.text), c.drawn);
  }
}

}  // namespace
}  // namespace polyreg
