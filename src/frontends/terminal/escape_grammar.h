// The grammar of the escape sequences a terminal sends, shared by the key
// decoder and the probe's reply parser: a CSI is ESC [, parameter bytes,
// intermediate bytes and a final byte; a control string (DCS, OSC, APC, PM,
// SOS) runs from its introducer to ST (ESC \), an OSC also to BEL.
#pragma once

#include <cstdint>

namespace polyreg::escape {

inline constexpr std::uint8_t kEsc = 0x1B;
inline constexpr std::uint8_t kBel = 0x07;
inline constexpr std::uint8_t kCsiIntroducer = '[';
inline constexpr std::uint8_t kSs3Introducer = 'O';
// The byte after ESC that ends a control string (ST).
inline constexpr std::uint8_t kStringTerminator = '\\';

constexpr bool IsParameterByte(std::uint8_t byte) {
  return byte >= 0x30 && byte <= 0x3F;
}
constexpr bool IsIntermediateByte(std::uint8_t byte) {
  return byte >= 0x20 && byte <= 0x2F;
}
constexpr bool IsFinalByte(std::uint8_t byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

// Parameters that begin with < = > or ? are private: replies and reports,
// never keys.
constexpr bool IsPrivateMarker(std::uint8_t byte) {
  return byte >= '<' && byte <= '?';
}

// DCS, OSC, APC, PM and SOS, by the byte after ESC.
constexpr bool IsStringIntroducer(std::uint8_t byte) {
  return byte == 'P' || byte == ']' || byte == '_' || byte == '^' || byte == 'X';
}

}  // namespace polyreg::escape
