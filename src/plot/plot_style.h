// The colours of a plot.
#pragma once

namespace polyreg {

struct Colour {
  double red, green, blue;
};

inline constexpr Colour kInk{0.1, 0.1, 0.1};
inline constexpr Colour kPointColour{0.12, 0.33, 0.68};  // the markers
inline constexpr Colour kFitColour{0.80, 0.14, 0.12};
inline constexpr Colour kReferenceColour{0.1, 0.1, 0.1};  // dashed
inline constexpr Colour kZeroColour{0.62, 0.62, 0.62};
inline constexpr Colour kWarningColour{0.66, 0.12, 0.0};

}  // namespace polyreg
