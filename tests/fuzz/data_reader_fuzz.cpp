// The data reader of `polyreg fit` on any bytes: the first byte chooses the
// options (decimal comma, a forced delimiter, the columns, the order), the
// second the rules of reading too (missing values skipped, the header, lines
// skipped first), and all but the first is the file. Read whole or in two pieces at any byte it
// gives the same sums or the same refusal; a refusal holds no raw control character; what it reads
// can be solved.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "exact/exact_statistics.h"
#include "exact/least_squares.h"
#include "fit/data_reader.h"

namespace {

void Require(bool holds) {
  if (!holds) {
    std::abort();
  }
}

bool SameSums(const polyreg::IntegerMoments& a, const polyreg::IntegerMoments& b) {
  return a.count == b.count && a.xPowerSums == b.xPowerSums && a.xyPowerSums == b.xyPowerSums &&
         a.ySum == b.ySum && a.ySquareSum == b.ySquareSum && a.distinctX == b.distinctX;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) {
    return 0;
  }
  const std::uint8_t choice = data[0];
  polyreg::DataOptions options;
  options.decimalComma = (choice & 1) != 0;
  constexpr char kDelimiters[] = {',', ';', '\t', ' '};
  if ((choice & 2) != 0) {
    options.delimiter = kDelimiters[(choice >> 2) & 3];
    if (options.decimalComma && options.delimiter == ',') {
      options.delimiter = ';';
    }
  }
  options.x.number = 1 + ((choice >> 4) & 1);
  options.y.number = 2 + ((choice >> 5) & 1);
  options.order = (choice >> 6) & 3;
  options.keepPoints = true;
  const std::uint8_t rules = data[1];
  options.reading.skipMissing = (rules & 1) != 0;
  if ((rules & 6) != 0) {
    options.reading.header = (rules & 2) != 0;
  }
  options.reading.skipLines = (rules >> 3) & 3;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  const polyreg::DataSet whole = polyreg::ReadDataText(text, "f", options);
  const std::size_t cut = data[1] % text.size();
  polyreg::DataScanner scanner("f", options);
  if (scanner.Feed(text.substr(0, cut))) {
    scanner.Feed(text.substr(cut));
  }
  const polyreg::DataSet pieces = scanner.Finish();
  Require(whole.error == pieces.error);
  // A message a line, none empty, none with a raw control character.
  for (std::size_t i = 0; i < whole.error.size(); ++i) {
    const char c = whole.error[i];
    Require(c == '\n' ? i > 0 && i + 1 < whole.error.size() && whole.error[i - 1] != '\n'
                      : static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
  }
  if (!whole.error.empty()) {
    return 0;
  }
  Require(SameSums(whole.moments, pieces.moments));
  Require(whole.points.size() == static_cast<std::size_t>(whole.moments.count));
  if (const auto fit = polyreg::SolveLeastSquares(whole.moments, options.order)) {
    const polyreg::FitStatistics statistics = polyreg::StatisticsOf(*fit);
    Require(statistics.residualSumOfSquares >= 0);
  } else {
    Require(whole.moments.distinctX < options.order + 1);
  }
  return 0;
}
