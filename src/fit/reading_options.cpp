#include "fit/reading_options.h"

#include <algorithm>
#include <charconv>

#include "fit/decimal_field.h"

namespace polyreg {
namespace {

const std::vector<std::string_view> kValueOptions = {"--skip-lines", "--missing", "--x-origin",
                                                     "--time-unit", "--jobs"};
const std::vector<std::string_view> kFlags = {"--header", "--no-header", "--skip-missing"};

std::string Quoted(std::string_view text) {
  std::string quoted(1, '\'');
  quoted.append(Escaped(text, 200)).push_back('\'');
  return quoted;
}

template <class Integer>
std::optional<Integer> WholeNumber(std::string_view text) {
  Integer value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

// "WORD[,WORD...]", none empty.
std::optional<std::vector<std::string>> WordList(std::string_view text) {
  std::vector<std::string> words;
  for (;;) {
    const std::size_t comma = text.find(',');
    const std::string_view word = text.substr(0, comma);
    if (word.empty()) {
      return std::nullopt;
    }
    words.emplace_back(word);
    if (comma == std::string_view::npos) {
      return words;
    }
    text.remove_prefix(comma + 1);
  }
}

}  // namespace

bool IsReadingValueOption(std::string_view name) {
  return std::find(kValueOptions.begin(), kValueOptions.end(), name) != kValueOptions.end();
}

bool IsReadingFlag(std::string_view name) {
  return std::find(kFlags.begin(), kFlags.end(), name) != kFlags.end();
}

std::optional<std::string> ApplyReadingOption(std::string_view name, std::string_view value,
                                              ReadingOptions& options) {
  const std::string shown = Quoted(value);
  if (name == "--header" || name == "--no-header") {
    if (options.header) {
      return "--header and --no-header cannot go together";
    }
    options.header = name == "--header";
  } else if (name == "--skip-missing") {
    options.skipMissing = true;
  } else if (name == "--skip-lines") {
    const std::optional<long long> lines = WholeNumber<long long>(value);
    if (!lines || *lines < 0) {
      return "--skip-lines takes a number of lines from 0, not " + shown;
    }
    options.skipLines = *lines;
  } else if (name == "--missing") {
    const std::optional<std::vector<std::string>> words = WordList(value);
    if (!words) {
      return "--missing takes words separated by commas (NA,-999), not " + shown;
    }
    options.missingWords = *words;
    options.skipMissing = true;
  } else if (name == "--x-origin") {
    options.xOrigin = ParseIsoTime(value);
    if (!options.xOrigin) {
      return "--x-origin takes a date or a time in ISO 8601 form (1958-03-29, "
             "2024-05-01T12:30:00Z), not " +
             shown;
    }
  } else if (name == "--time-unit") {
    options.timeUnit = TimeUnitOf(value);
    if (!options.timeUnit) {
      return "--time-unit takes days, hours, seconds or years, not " + shown;
    }
  } else {
    const std::optional<long long> jobs = WholeNumber<long long>(value);
    if (!jobs || *jobs < 1 || *jobs > kMostJobs) {
      return "--jobs takes a number of threads from 1 to " + std::to_string(kMostJobs) + ", not " +
             shown;
    }
    options.jobs = static_cast<int>(*jobs);
  }
  return std::nullopt;
}

}  // namespace polyreg
