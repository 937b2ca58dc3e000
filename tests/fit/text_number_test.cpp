// The text's numbers: every digit by default, else rounded once to the
// significant digits asked for and written as briefly.
#include "fit/text_number.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace polyreg {
namespace {

TEST(TextNumber, RoundedOnceToTheDigitsAskedFor) {
  struct Case {
    double value;
    int digits;
    const char* text;
  };
  const std::vector<Case> cases = {
      {0.19966723549488055, 0, "0.19966723549488055"},
      {0.19966723549488055, 17, "0.19966723549488055"},
      {0.19966723549488055, 4, "0.1997"},
      {31475.837536573825, 4, "31480"},
      {1.0794755323373165e-10, 4, "1.079e-10"},
      {-0.000123456, 2, "-0.00012"},
      {9.9996, 4, "10"},
      {2.5, 1, "2"},  // the double 2.5 is a tie: to even
      {0.1, 3, "0.1"},
      {4.9406564584124654e-324, 3, "5e-324"},
      {std::numeric_limits<double>::max(), 3, "1.8e+308"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TextNumber(c.value, c.digits), c.text);
  }
  EXPECT_EQ(TextNumber(std::optional<double>(), 3, "none"), "none");
}

}  // namespace
}  // namespace polyreg
