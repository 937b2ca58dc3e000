// The number formatter over every bit pattern of an integer, a single and a
// double: the text begins with its sign position and, for every finite value,
// reads back (typed into a line) as the same value: exactly for an integer,
// to its printed digits for a single and a double.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/number_format.h"
#include "keyboard/field_parser.h"

namespace {

using polyreg::InputTargetType;

void Require(bool holds) {
  if (!holds) {
    std::abort();
  }
}

template <typename T>
T From(const std::uint8_t* data, std::size_t size) {
  std::array<std::uint8_t, sizeof(T)> bytes{};
  std::memcpy(bytes.data(), data, std::min(size, bytes.size()));
  return std::bit_cast<T>(bytes);
}

template <typename T>
T ReadBack(const std::string& text, InputTargetType type) {
  const InputTargetType types[] = {type};
  const polyreg::ParsedLine parsed = polyreg::ParseInputLine(text, types);
  Require(parsed.accepted);
  return std::get<T>(parsed.values[0]);
}

void RequireShape(const std::string& text) {
  Require(text.size() >= 2 && text.size() <= 24);
  Require(text[0] == ' ' || text[0] == '-');
  Require(text.find_first_not_of("0123456789.-+ED#INFAN", 1) == std::string::npos);
}

// Printed digits read back within `tolerance` of the value, where typing them
// cannot overflow.
template <typename T>
void RequireRoundTrip(T value, InputTargetType type, T limit, double tolerance) {
  const std::string text = polyreg::FormatNumber(value);
  RequireShape(text);
  if (!std::isfinite(value) || std::fabs(value) > limit) {
    return;
  }
  const T back = ReadBack<T>(text, type);
  Require(std::fabs(static_cast<double>(back) - static_cast<double>(value)) <=
          tolerance * std::fabs(static_cast<double>(value)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto integer = From<std::int16_t>(data, size);
  const std::string text = polyreg::FormatNumber(integer);
  RequireShape(text);
  Require(ReadBack<std::int16_t>(text, InputTargetType::Integer) == integer);
  RequireRoundTrip(From<float>(data, size), InputTargetType::Single, 1e38F, 1e-6);
  RequireRoundTrip(From<double>(data, size), InputTargetType::Double, 1e307, 1e-15);
  return 0;
}
