#include "fit/moments_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "exact/moment_merge.h"
#include "fit/decimal_field.h"
#include "fit/fit_options.h"
#include "report/report_json.h"

namespace polyreg {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kFormat = "polyreg moments";

std::string Text(const mpz_class& value) {
  return value.get_str(10);
}

// "p/q", or "p" for a whole number.
std::string Text(const Ratio& value) {
  mpq_class q(value.num, value.den);
  q.canonicalize();
  return q.get_str(10);
}

Json Name(const std::string& name) {
  return name.empty() ? Json(nullptr) : Json(name);
}

// A refusal of the document: why, in words.
struct Refusal {
  std::string what;
};

// An integer as the document writes it: an optional minus, then digits with
// no leading zero.
bool IsIntegerText(std::string_view text) {
  if (text.starts_with('-')) {
    text.remove_prefix(1);
  }
  return !text.empty() && (text == "0" || text[0] != '0') &&
         text.find_first_not_of("0123456789") == std::string_view::npos;
}

mpz_class IntegerAt(const Json& value, const std::string& key) {
  if (!value.is_string() || !IsIntegerText(value.get_ref<const std::string&>())) {
    throw Refusal{key + " is not an integer written as a string"};
  }
  return mpz_class(value.get<std::string>(), 10);
}

// A rational "p/q" or "p" above 0.
mpq_class PositiveAt(const Json& value, const std::string& key) {
  const std::string text = value.is_string() ? value.get<std::string>() : std::string();
  const std::size_t slash = text.find('/');
  const std::string num = text.substr(0, slash);
  const std::string den = slash == std::string::npos ? "1" : text.substr(slash + 1);
  if (!IsIntegerText(num) || !IsIntegerText(den) || num.starts_with('-') || den.starts_with('-') ||
      num == "0" || den == "0") {
    throw Refusal{key + " is not a number above 0 written as a string (\"1/1000\")"};
  }
  mpq_class q{mpz_class(num, 10), mpz_class(den, 10)};
  q.canonicalize();
  return q;
}

// A nonnegative rational "p/q" or "p".
mpq_class NonNegativeAt(const Json& value, const std::string& key) {
  if (value.is_string() && value.get<std::string>() == "0") {
    return 0;
  }
  return PositiveAt(value, key);
}

const Json& Member(const Json& document, const std::string& key) {
  const auto found = document.find(key);
  if (found == document.end()) {
    throw Refusal{"no " + key};
  }
  return *found;
}

long long WholeAt(const Json& value, const std::string& key, long long least, long long most) {
  if (!value.is_number_integer() ||
      (value.is_number_unsigned() &&
       value.get<unsigned long long>() > static_cast<unsigned long long>(most))) {
    throw Refusal{key + " is not a whole number from " + std::to_string(least) + " to " +
                  std::to_string(most)};
  }
  const auto whole = value.get<long long>();
  if (whole < least || whole > most) {
    throw Refusal{key + " is not a whole number from " + std::to_string(least) + " to " +
                  std::to_string(most)};
  }
  return whole;
}

std::string NameAt(const Json& value, const std::string& key) {
  if (value.is_null()) {
    return "";
  }
  if (!value.is_string()) {
    throw Refusal{key + " is neither a name nor null"};
  }
  return value.get<std::string>();
}

std::vector<mpz_class> IntegersAt(const Json& value, const std::string& key, std::size_t size) {
  if (!value.is_array() || value.size() != size) {
    throw Refusal{key + " is not a list of " + std::to_string(size) + " integers"};
  }
  std::vector<mpz_class> integers;
  for (std::size_t i = 0; i < size; ++i) {
    integers.push_back(IntegerAt(value[i], key + "[" + std::to_string(i) + "]"));
  }
  return integers;
}

// A distinct x as RationalKey writes it: "0", digits from 1 to 9 at both
// ends, "e" and the exponent ("-125e-3"), or "p/q" for a value that is no
// decimal ("-1/3").
bool IsValueKey(std::string_view key) {
  if (key == "0") {
    return true;
  }
  if (key.starts_with('-')) {
    key.remove_prefix(1);
  }
  const auto isDigits = [](std::string_view text) {
    return !text.empty() && text[0] != '0' &&
           text.find_first_not_of("0123456789") == std::string_view::npos;
  };
  const std::size_t slash = key.find('/');
  if (slash != std::string_view::npos) {
    return isDigits(key.substr(0, slash)) && isDigits(key.substr(slash + 1));
  }
  const std::size_t e = key.find('e');
  if (e == std::string_view::npos || e == 0) {
    return false;
  }
  const std::string_view digits = key.substr(0, e);
  std::string_view exponent = key.substr(e + 1);
  if (exponent.starts_with('-')) {
    exponent.remove_prefix(1);
  }
  return isDigits(digits) && digits.back() != '0' && !exponent.empty() && exponent.size() < 10 &&
         (exponent == "0" || isDigits(exponent));
}

void ReadDistinct(const Json& document, IntegerMoments& m) {
  const long long enough = m.order + 1;
  m.distinctX = static_cast<int>(
      WholeAt(Member(document, "distinct_x_count"), "distinct_x_count", 0, enough));
  const Json& values = Member(document, "distinct_x");
  if (m.distinctX == enough && m.count > 0) {
    if (!values.is_null()) {
      throw Refusal{"distinct_x is not null, with order + 1 distinct x"};
    }
  } else {
    if (!values.is_array() || values.size() != static_cast<std::size_t>(m.distinctX)) {
      throw Refusal{"distinct_x is not a list of the distinct_x_count values"};
    }
    for (const Json& value : values) {
      if (!value.is_string() || !IsValueKey(value.get_ref<const std::string&>())) {
        throw Refusal{"distinct_x holds a value not written as \"125e-2\" or \"1/3\""};
      }
      m.distinctValues.push_back(value.get<std::string>());
    }
    std::sort(m.distinctValues.begin(), m.distinctValues.end());
    if (std::adjacent_find(m.distinctValues.begin(), m.distinctValues.end()) !=
        m.distinctValues.end()) {
      throw Refusal{"distinct_x holds a value twice"};
    }
  }
  if ((m.count == 0) != (m.distinctX == 0) || m.distinctX > m.count) {
    throw Refusal{"distinct_x_count does not agree with point_count"};
  }
}

// What no set of points can have for sums.
void CheckSums(const IntegerMoments& m) {
  if (!PossibleSums(m) || (!m.weighted && m.xPowerSums[0] != static_cast<long>(m.count))) {
    throw Refusal{"the sums are not those of any points"};
  }
}

// The unit of x or y: 1/q (10^-k for decimals, 2^-k for doubles, the least
// common denominator of other rationals).
Ratio UnitAt(const Json& value, const std::string& key) {
  const mpq_class unit = PositiveAt(value, key);
  if (unit.get_num() != 1) {
    throw Refusal{key + " is not 1/q for a whole q"};
  }
  return {1, unit.get_den()};
}

// The x range within the magnitudes the data files take.
void CheckRange(const IntegerMoments& m) {
  mpz_class most;
  mpz_ui_pow_ui(most.get_mpz_t(), 10, kMostDecimalExponent);
  most *= m.xScale.den;
  if (abs(m.xLeast) > most || abs(m.xGreatest) > most) {
    throw Refusal{"x_least or x_greatest is beyond the magnitudes this program takes (1e308)"};
  }
}

MomentsDocument DocumentOf(const Json& document) {
  if (!document.is_object() || !document.contains("format") ||
      document["format"] != Json(kFormat)) {
    throw Refusal{std::string("not a moments file (no \"format\": \"") + kFormat + "\")"};
  }
  const long long version =
      WholeAt(Member(document, "version"), "version", 1, std::numeric_limits<int>::max());
  if (version > kMomentsFileVersion) {
    throw Refusal{"a moments file of version " + std::to_string(version) +
                  ", newer than this program reads (" + std::to_string(kMomentsFileVersion) + ")"};
  }
  MomentsDocument out;
  IntegerMoments& m = out.moments;
  MomentsColumns& c = out.columns;
  c.xColumn = static_cast<int>(WholeAt(Member(document, "x_column"), "x_column", 1, 1 << 30));
  c.yColumn = static_cast<int>(WholeAt(Member(document, "y_column"), "y_column", 1, 1 << 30));
  c.xName = NameAt(Member(document, "x_name"), "x_name");
  c.yName = NameAt(Member(document, "y_name"), "y_name");
  const Json& weighted = Member(document, "weighted");
  if (!weighted.is_boolean()) {
    throw Refusal{"weighted is neither true nor false"};
  }
  m.weighted = weighted.get<bool>();
  if (m.weighted) {
    c.sigmaColumn =
        static_cast<int>(WholeAt(Member(document, "sigma_column"), "sigma_column", 1, 1 << 30));
    c.sigmaName = NameAt(Member(document, "sigma_name"), "sigma_name");
  }
  m.order = static_cast<int>(WholeAt(Member(document, "order"), "order", 0, kMostFitOrder));
  m.count = WholeAt(Member(document, "point_count"), "point_count", 0,
                    std::numeric_limits<long long>::max());
  const auto ratio = [](const mpq_class& q) { return Ratio{q.get_num(), q.get_den()}; };
  m.xScale = UnitAt(Member(document, "x_scale"), "x_scale");
  m.yScale = UnitAt(Member(document, "y_scale"), "y_scale");
  m.weightScale = ratio(PositiveAt(Member(document, "weight_scale"), "weight_scale"));
  m.xPowerSums = IntegersAt(Member(document, "x_power_sums"), "x_power_sums",
                            static_cast<std::size_t>(2 * m.order + 1));
  m.xyPowerSums = IntegersAt(Member(document, "xy_power_sums"), "xy_power_sums",
                             static_cast<std::size_t>(m.order + 1));
  m.ySum = m.xyPowerSums[0];
  m.ySquareSum = IntegerAt(Member(document, "y_square_sum"), "y_square_sum");
  m.xLeast = IntegerAt(Member(document, "x_least"), "x_least");
  m.xGreatest = IntegerAt(Member(document, "x_greatest"), "x_greatest");
  if (m.weighted) {
    m.sigmaSquareSum = NonNegativeAt(Member(document, "sigma_square_sum"), "sigma_square_sum");
  } else if (m.weightScale.num != 1 || m.weightScale.den != 1) {
    throw Refusal{"weight_scale is not 1 in unweighted sums"};
  }
  ReadDistinct(document, m);
  CheckRange(m);
  CheckSums(m);
  return out;
}

// The line of the byte at `offset` (from 1).
long long LineOf(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  return 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n');
}

// The whole file, or why not.
std::optional<std::string> ReadWhole(const std::string& path, std::string& contents) {
  const bool standardInput = path == "-";
  const int fd = standardInput ? 0 : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return std::string("cannot read it: ") + std::strerror(errno);
  }
  std::optional<std::string> problem;
  struct stat status {};
  if (fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    problem = "cannot read it: it is a directory";
  }
  char buffer[1 << 16];
  while (!problem) {
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) {
      continue;
    }
    if (count < 0) {
      problem = std::string("cannot read it: ") + std::strerror(errno);
    } else if (count == 0) {
      break;
    } else if (contents.size() + static_cast<std::size_t>(count) > kMostMomentsFileBytes) {
      problem = "larger than a moments file can be (" +
                std::to_string(kMostMomentsFileBytes >> 20) + " MiB)";
    } else {
      contents.append(buffer, static_cast<std::size_t>(count));
    }
  }
  if (!standardInput) {
    close(fd);
  }
  return problem;
}

std::string ColumnText(int number, const std::string& name) {
  return "column " + std::to_string(number) + (name.empty() ? "" : " '" + Escaped(name) + "'");
}

// Why a file's sums do not merge with those before it, if they do not: the
// same column of each (and the same name, where both have one), weighted
// both or neither.
std::optional<std::string> Mismatch(const MomentsColumns& before, bool weightedBefore,
                                    const MomentsColumns& file, bool weighted) {
  if (weightedBefore != weighted) {
    return std::string("its sums are ") + (weighted ? "weighted" : "unweighted") +
           ", those of the files before it " + (weightedBefore ? "weighted" : "unweighted");
  }
  const struct {
    const char* what;
    int numberBefore;
    const std::string& nameBefore;
    int number;
    const std::string& name;
  } columns[] = {{"x", before.xColumn, before.xName, file.xColumn, file.xName},
                 {"y", before.yColumn, before.yName, file.yColumn, file.yName},
                 {"sigma", before.sigmaColumn, before.sigmaName, file.sigmaColumn, file.sigmaName}};
  for (const auto& c : columns) {
    if (c.numberBefore != c.number ||
        (!c.nameBefore.empty() && !c.name.empty() && c.nameBefore != c.name)) {
      return std::string("its ") + c.what + " is " + ColumnText(c.number, c.name) +
             ", that of the files before it " + ColumnText(c.numberBefore, c.nameBefore);
    }
  }
  return std::nullopt;
}

}  // namespace

MomentsColumns ColumnsOf(const DataSet& data) {
  MomentsColumns columns;
  columns.xColumn = data.xColumn;
  columns.yColumn = data.yColumn;
  columns.xName = data.xName;
  columns.yName = data.yName;
  if (data.moments.weighted) {
    columns.sigmaColumn = data.sigmaColumn;
    columns.sigmaName = data.sigmaName;
  }
  return columns;
}

std::string MomentsJson(const MomentsDocument& document) {
  const IntegerMoments& m = document.moments;
  const MomentsColumns& c = document.columns;
  Json out;
  out["format"] = kFormat;
  out["version"] = kMomentsFileVersion;
  out["program"] = "polyreg";
  out["program_version"] = POLYREG_VERSION;
  out["x_column"] = c.xColumn;
  out["y_column"] = c.yColumn;
  out["x_name"] = Name(c.xName);
  out["y_name"] = Name(c.yName);
  out["weighted"] = m.weighted;
  if (m.weighted) {
    out["sigma_column"] = c.sigmaColumn;
    out["sigma_name"] = Name(c.sigmaName);
  }
  out["order"] = m.order;
  out["point_count"] = m.count;
  out["x_scale"] = Text(m.xScale);
  out["y_scale"] = Text(m.yScale);
  out["weight_scale"] = Text(m.weightScale);
  Json xPowers = Json::array();
  for (const mpz_class& sum : m.xPowerSums) {
    xPowers.push_back(Text(sum));
  }
  Json xyPowers = Json::array();
  for (const mpz_class& sum : m.xyPowerSums) {
    xyPowers.push_back(Text(sum));
  }
  out["x_power_sums"] = xPowers;
  out["xy_power_sums"] = xyPowers;
  out["y_square_sum"] = Text(m.ySquareSum);
  if (m.weighted) {
    out["sigma_square_sum"] = m.sigmaSquareSum.get_str(10);
  }
  out["x_least"] = Text(m.xLeast);
  out["x_greatest"] = Text(m.xGreatest);
  out["distinct_x_count"] = m.distinctX;
  out["distinct_x"] = m.distinctX == m.order + 1 ? Json(nullptr) : Json(m.distinctValues);
  return JsonText(out);
}

ParsedMoments ParseMoments(std::string_view text, const std::string& name) {
  ParsedMoments parsed;
  const std::string shown = Escaped(name, 1000);
  Json document;
  // A moments file holds a few dozen values: a document of many more, or
  // deeper, is refused as it is read, before its tree is built (a forged list
  // of millions of strings would take gigabytes).
  struct TooMany {};
  long long values = 0;
  const auto bounded = [&values](int depth, Json::parse_event_t event, Json&) {
    if (depth > kMostMomentsDepth ||
        (event == Json::parse_event_t::value && ++values > kMostMomentsValues)) {
      throw TooMany{};
    }
    return true;
  };
  try {
    document = Json::parse(text, bounded);
  } catch (const Json::parse_error& error) {
    parsed.error =
        shown + ":" + std::to_string(LineOf(text, error.byte)) + ": not a moments file: not JSON";
    return parsed;
  } catch (const TooMany&) {
    parsed.error = shown +
                   ": not a moments file: more values, or values more deeply nested, than " +
                   "one holds";
    return parsed;
  }
  try {
    parsed.document = DocumentOf(document);
  } catch (const Refusal& refusal) {
    parsed.error = shown + ": " + refusal.what;
  } catch (const Json::exception&) {
    parsed.error = shown + ": not a moments file";
  }
  return parsed;
}

std::optional<MergeRefusal> MergeDocuments(std::span<const MomentsDocument> parts,
                                           MomentsDocument& merged) {
  assert(!parts.empty());
  MomentsColumns columns = parts[0].columns;
  std::vector<IntegerMoments> sums;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const MomentsDocument& part = parts[i];
    if (const std::optional<std::string> mismatch =
            Mismatch(columns, parts[0].moments.weighted, part.columns, part.moments.weighted)) {
      return MergeRefusal{i, *mismatch};
    }
    // The names of the parts that have them.
    for (auto [kept, other] : {std::pair{&columns.xName, &part.columns.xName},
                               std::pair{&columns.yName, &part.columns.yName},
                               std::pair{&columns.sigmaName, &part.columns.sigmaName}}) {
      if (kept->empty()) {
        *kept = *other;
      }
    }
    sums.push_back(part.moments);
  }
  merged = {columns, MergeMoments(sums)};
  return std::nullopt;
}

DataSet DataSetOf(const MomentsDocument& document) {
  DataSet data;
  const MomentsColumns& columns = document.columns;
  data.moments = document.moments;
  data.xColumn = columns.xColumn;
  data.yColumn = columns.yColumn;
  data.xName = columns.xName;
  data.yName = columns.yName;
  data.sigmaColumn = columns.sigmaColumn;
  data.sigmaName = columns.sigmaName;
  if (data.moments.weighted && data.moments.count > 0) {
    data.newObservationVariance =
        data.moments.sigmaSquareSum / mpz_class(std::to_string(data.moments.count), 10);
  }
  return data;
}

DataSet MergeMomentsFiles(const std::vector<std::string>& paths) {
  DataSet failed;
  std::vector<MomentsDocument> parts;
  for (const std::string& path : paths) {
    const std::string name = path == "-" ? kStandardInputName : path;
    std::string text;
    if (const std::optional<std::string> problem = ReadWhole(path, text)) {
      failed.error = Escaped(name, 1000) + ": " + *problem;
      return failed;
    }
    ParsedMoments parsed = ParseMoments(text, name);
    if (!parsed.error.empty()) {
      failed.error = parsed.error;
      return failed;
    }
    parts.push_back(std::move(parsed.document));
  }
  MomentsDocument merged;
  if (const std::optional<MergeRefusal> refusal = MergeDocuments(parts, merged)) {
    const std::string& path = paths[refusal->part];
    failed.error = Escaped(path == "-" ? kStandardInputName : path, 1000) +
                   ": cannot be merged: " + refusal->why;
    return failed;
  }
  return DataSetOf(merged);
}

}  // namespace polyreg
