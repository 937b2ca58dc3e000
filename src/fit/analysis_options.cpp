#include "fit/analysis_options.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "fit/decimal_field.h"

namespace polyreg {
namespace {

const std::vector<std::string_view> kValueOptions = {"--sigma",   "--new-sigma", "--predict",
                                                     "--inverse", "--level",     "--orders",
                                                     "--export",  "--criterion"};

const std::pair<Criterion, std::string_view> kCriteria[] = {{Criterion::kAicc, "aicc"},
                                                            {Criterion::kAic, "aic"},
                                                            {Criterion::kBic, "bic"},
                                                            {Criterion::kPress, "press"},
                                                            {Criterion::kF, "f"}};
const std::vector<std::string_view> kFlags = {"--absolute-sigma", "--no-bands", "--no-intercept"};

std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  quoted += Escaped(text, 200);
  quoted += '\'';
  return quoted;
}

// "X[,X...]", each a decimal written with a '.'.
std::optional<std::vector<GivenNumber>> NumberList(std::string_view text) {
  std::vector<GivenNumber> values;
  while (true) {
    const std::size_t comma = text.find(',');
    const std::string_view field = text.substr(0, comma);
    DecimalNumber number;
    if (field.empty() || ScanDecimal(field, '.', number) != FieldScan::Number) {
      return std::nullopt;
    }
    values.push_back({std::string(field), ExactValue(number)});
    if (comma == std::string_view::npos) {
      return values;
    }
    text.remove_prefix(comma + 1);
  }
}

// The whole text must be an integer from 0 to 20: "2x", an empty text and a number too large for
// int are all refused.
std::optional<int> Order(std::string_view text) {
  int value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() || value < 0 ||
      value > 20) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::string CriterionName(Criterion criterion) {
  for (const auto& [c, name] : kCriteria) {
    if (c == criterion) {
      return std::string(name);
    }
  }
  return "aicc";
}

bool IsAnalysisValueOption(std::string_view name) {
  return std::find(kValueOptions.begin(), kValueOptions.end(), name) != kValueOptions.end();
}

bool IsAnalysisFlag(std::string_view name) {
  return std::find(kFlags.begin(), kFlags.end(), name) != kFlags.end();
}

bool ChoosesOrder(std::string_view name, std::string_view value) {
  return name == "--order" && value == "auto";
}

std::optional<std::string> ApplyAnalysisOption(std::string_view name, std::string_view value,
                                               AnalysisOptions& options) {
  const std::string shown = Quoted(value);
  if (name == "--absolute-sigma") {
    options.absoluteSigma = true;
  } else if (name == "--no-bands") {
    options.bands = false;
  } else if (name == "--no-intercept") {
    options.intercept = false;
  } else if (name == "--order") {
    options.chooseOrder = true;
  } else if (name == "--sigma") {
    if (value.empty()) {
      return "--sigma takes a column number from 1 or a header's name";
    }
    int number = 0;
    const auto result = std::from_chars(value.data(), value.data() + value.size(), number);
    if (result.ec == std::errc() && result.ptr == value.data() + value.size()) {
      if (number < 1) {
        return "--sigma takes a column number from 1 or a header's name, not " + shown;
      }
      options.sigma = Column{number, {}};
    } else {
      options.sigma = Column{1, std::string(value)};
    }
  } else if (name == "--new-sigma") {
    DecimalNumber number;
    if (ScanDecimal(value, '.', number) != FieldScan::Number || number.negative ||
        SignificantDigits(number).empty()) {
      return "--new-sigma takes the sigma of a new observation, a number above 0, not " + shown;
    }
    options.newSigma = ExactValue(number);
  } else if (name == "--predict" || name == "--inverse") {
    const std::optional<std::vector<GivenNumber>> values = NumberList(value);
    if (!values) {
      return std::string(name) + " takes numbers separated by commas (1.5,2e3), not " + shown;
    }
    std::vector<GivenNumber>& list = name == "--predict" ? options.predict : options.inverse;
    list.insert(list.end(), values->begin(), values->end());
  } else if (name == "--level") {
    char* end = nullptr;
    const std::string text(value);
    const double level = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !(level > 0 && level < 1)) {
      return "--level takes a probability between 0 and 1 (0.95), not " + shown;
    }
    options.level = level;
  } else if (name == "--orders") {
    const std::size_t dash = value.find('-');
    const std::optional<int> low =
        dash == std::string_view::npos ? std::nullopt : Order(value.substr(0, dash));
    const std::optional<int> high =
        dash == std::string_view::npos ? std::nullopt : Order(value.substr(dash + 1));
    if (!low || !high || *low > *high) {
      return "--orders takes a range A-B of orders from 0 to 20 (2-6), not " + shown;
    }
    options.chooseOrder = true;
    options.lowestOrder = *low;
    options.highestOrder = *high;
  } else if (name == "--criterion") {
    const auto* found = std::find_if(std::begin(kCriteria), std::end(kCriteria),
                                     [&](const auto& c) { return c.second == value; });
    if (found == std::end(kCriteria)) {
      return "--criterion takes aicc, aic, bic, press or f, not " + shown;
    }
    options.criterion = found->first;
    options.criterionGiven = true;
  } else {
    options.exportLanguage = ExportLanguageOf(value);
    if (!options.exportLanguage) {
      return "--export takes c, python, js, spreadsheet, latex or json, not " + shown;
    }
  }
  return std::nullopt;
}

std::optional<std::string> AnalysisConflict(const AnalysisOptions& options) {
  if (options.absoluteSigma && !options.sigma) {
    return "--absolute-sigma needs the sigmas of --sigma COL";
  }
  if (options.newSigma && !options.sigma) {
    return "--new-sigma is the sigma of a new observation of a weighted fit: it needs --sigma COL";
  }
  if (options.criterionGiven && !options.chooseOrder) {
    return "--criterion chooses the order of --order auto or --orders A-B";
  }
  return std::nullopt;
}

}  // namespace polyreg
