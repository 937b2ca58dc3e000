// The input-line parser on any line of up to 255 characters, for any list of
// one to eight targets of every type: an accepted line gives one value of its
// target's type per target, and no value that is not finite; a refused line
// names no error but Overflow or Type mismatch.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "console/termination.h"
#include "keyboard/field_parser.h"

namespace {

using polyreg::InputTargetType;

void Require(bool holds) {
  if (!holds) {
    std::abort();
  }
}

bool Finite(const polyreg::PendingValue& value) {
  if (const float* single = std::get_if<float>(&value)) {
    return std::isfinite(*single);
  }
  if (const double* number = std::get_if<double>(&value)) {
    return std::isfinite(*number);
  }
  return true;
}

std::size_t IndexOf(InputTargetType type) {
  switch (type) {
    case InputTargetType::Integer:
      return 0;
    case InputTargetType::Single:
      return 1;
    case InputTargetType::Double:
      break;
  }
  return 2;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) {
    return 0;
  }
  // Byte 0: the number of targets; byte 1: their types, two bits each.
  constexpr InputTargetType kTypes[] = {InputTargetType::Integer, InputTargetType::Single,
                                        InputTargetType::Double, InputTargetType::Double};
  std::vector<InputTargetType> types(data[0] % polyreg::kMaxInputTargets + 1u);
  for (std::size_t i = 0; i < types.size(); ++i) {
    types[i] = kTypes[(data[1] >> (2 * (i % 4))) & 3];
  }
  const std::string_view line(reinterpret_cast<const char*>(data + 2),
                              std::min<std::size_t>(size - 2, 255));
  const polyreg::ParsedLine parsed = polyreg::ParseInputLine(line, types);
  if (parsed.accepted) {
    Require(parsed.values.size() == types.size());
    for (std::size_t i = 0; i < types.size(); ++i) {
      Require(parsed.values[i].index() == IndexOf(types[i]));
      Require(Finite(parsed.values[i]));
    }
  } else {
    Require(parsed.conversionError == 0 || parsed.conversionError == polyreg::kOverflow ||
            parsed.conversionError == polyreg::kTypeMismatch);
  }
  return 0;
}
