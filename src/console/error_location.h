// Where a run-time error happened, shown in the report as "SSSS:OOOO".
#pragma once

#include <cstdint>

namespace polyreg {

struct ErrorLocation {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;

  friend bool operator==(const ErrorLocation&, const ErrorLocation&) = default;
};

}  // namespace polyreg
