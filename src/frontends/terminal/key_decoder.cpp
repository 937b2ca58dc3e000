#include "frontends/terminal/key_decoder.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "frontends/terminal/escape_grammar.h"
#include "platform/typed_text.h"

namespace polyreg {
namespace {

namespace ek = extended_key;

using escape::kEsc;
constexpr std::string_view kPasteEnd = "\x1b[201~";
constexpr int kPasteStart = 200;

// Codes in kitty's private-use range for keys without a character.
constexpr int kKittyPrintScreen = 57361;
constexpr int kKittyPause = 57362;

// The modifier parameter of xterm-style sequences is 1 + Shift 1 + Alt 2 +
// Ctrl 4 (+ Super 8 ...); higher bits and the lock bits are ignored.
using Modifiers = KeyModifiers;

Modifiers ModifiersOf(int parameter) {
  const int bits = parameter > 1 ? parameter - 1 : 0;
  return {.shift = (bits & 1) != 0, .ctrl = (bits & 4) != 0, .alt = (bits & 2) != 0};
}

// Alt with a letter, a digit, minus or equals; 0 for anything else.
std::uint8_t AltCharacterCode(int c) {
  return c > 0 && c < 0x80 ? polyreg::AltCharacterCode(static_cast<char>(c)) : 0;
}

std::optional<KeyPress> CtrlCharacter(int c) {
  return c > 0 && c < 0x80 ? CtrlCharacterKey(static_cast<char>(c)) : std::nullopt;
}

// A key given as a Unicode code point with modifiers (CSI u, modifyOtherKeys).
std::optional<KeyPress> CodePointKey(int codePoint, Modifiers m) {
  switch (codePoint) {
    case kKittyPause:
      return m.ctrl ? std::optional(BreakKey()) : std::nullopt;
    case kKittyPrintScreen:
      return m.ctrl ? std::optional(ExtendedKey(ek::kCtrlPrtSc)) : std::nullopt;
    case 27:
      return m.alt ? std::nullopt : std::optional(CharacterKey(27));
    case 13:
      return m.alt ? std::nullopt : std::optional(CharacterKey(m.ctrl ? 10 : 13));
    case 127:
      return m.alt ? std::nullopt : std::optional(CharacterKey(m.ctrl ? 127 : 8));
    case 9:
      if (m.alt || m.ctrl) {
        return std::nullopt;
      }
      return m.shift ? ExtendedKey(ek::kShiftTab) : CharacterKey(9);
    default:
      break;
  }
  if (m.alt) {
    const std::uint8_t code = m.ctrl ? 0 : AltCharacterCode(codePoint);
    return code != 0 ? std::optional(ExtendedKey(code)) : std::nullopt;
  }
  if (m.ctrl) {
    return CtrlCharacter(codePoint);
  }
  if (codePoint < 0x20) {
    return std::nullopt;
  }
  if (codePoint < 0x7F) {
    const bool upper = m.shift && codePoint >= 'a' && codePoint <= 'z';
    return CharacterKey(static_cast<std::uint8_t>(upper ? codePoint - 32 : codePoint));
  }
  // A key report, not typed text: a code point that enters no character
  // (kitty's private-use codes for keys without one) gives nothing.
  const std::optional<KeyPress> key =
      codePoint <= 0x10FFFF ? TextKey(static_cast<char32_t>(codePoint)) : std::nullopt;
  return key && key->kind == KeyKind::Character ? key : std::nullopt;
}

// The number of a CSI n ~ key.
std::optional<KeyPress> TildeKey(int number, Modifiers m) {
  switch (number) {
    case 1:
    case 7:
      return NavigationKeyPress(ek::kHome, ek::kCtrlHome, m);
    case 2:
      return NavigationKeyPress(ek::kInsert, 0, m);
    case 3:
      return NavigationKeyPress(ek::kDelete, 0, m);
    case 4:
    case 8:
      return NavigationKeyPress(ek::kEnd, ek::kCtrlEnd, m);
    case 5:
      return NavigationKeyPress(ek::kPgUp, ek::kCtrlPgUp, m);
    case 6:
      return NavigationKeyPress(ek::kPgDn, ek::kCtrlPgDn, m);
    case 23:
      return FunctionKeyPress(11, m);
    case 24:
      return FunctionKeyPress(12, m);
    default:
      break;
  }
  if (number >= 11 && number <= 15) {
    return FunctionKeyPress(number - 10, m);
  }
  if (number >= 17 && number <= 21) {
    return FunctionKeyPress(number - 11, m);
  }
  return std::nullopt;
}

// The numbers of a key sequence's parameters: up to three fields separated by
// ';' (more are counted, not kept), each field's sub-fields after ':' ignored
// (kitty's alternate keys and event types). Nothing for another byte.
struct KeyParameters {
  std::array<int, 3> field{};
  int count = 0;
};

std::optional<KeyParameters> ParseKeyParameters(std::span<const std::uint8_t> bytes) {
  KeyParameters parameters;
  parameters.count = bytes.empty() ? 0 : 1;
  bool subField = false;
  for (const std::uint8_t byte : bytes) {
    if (byte >= '0' && byte <= '9') {
      if (!subField && parameters.count <= 3) {
        int& value = parameters.field[parameters.count - 1];
        value = std::min(value * 10 + (byte - '0'), 9999999);
      }
    } else if (byte == ';') {
      ++parameters.count;
      subField = false;
    } else if (byte == ':') {
      subField = true;
    } else {
      return std::nullopt;
    }
  }
  return parameters;
}

// The key of a CSI or SS3 sequence by its final byte; nothing for one that is
// no key the system knows.
std::optional<KeyPress> SequenceKey(std::uint8_t final, const KeyParameters& p, bool ss3) {
  // SS3 may carry the modifier as its only parameter.
  const Modifiers m = ModifiersOf(p.count >= 2 ? p.field[1] : ss3 && p.count == 1 ? p.field[0] : 1);
  const bool plainFirst = ss3 || p.count == 0 || (p.count == 2 && p.field[0] <= 1);
  switch (final) {
    case 'A':
      return NavigationKeyPress(ek::kUp, 0, m);
    case 'B':
      return NavigationKeyPress(ek::kDown, 0, m);
    case 'C':
      return NavigationKeyPress(ek::kRight, ek::kCtrlRight, m);
    case 'D':
      return NavigationKeyPress(ek::kLeft, ek::kCtrlLeft, m);
    case 'H':
      return NavigationKeyPress(ek::kHome, ek::kCtrlHome, m);
    case 'F':
      return NavigationKeyPress(ek::kEnd, ek::kCtrlEnd, m);
    case 'P':
    case 'Q':
    case 'R':  // CSI row;col R is also the cursor position report: only 1;m R is F3
    case 'S':
      return plainFirst ? FunctionKeyPress(final - 'P' + 1, m) : std::nullopt;
    case 'Z':
      return !ss3 && !m.alt && !m.ctrl ? std::optional(ExtendedKey(ek::kShiftTab)) : std::nullopt;
    case 'M':
      // Keypad Enter in application mode.
      return ss3 ? std::optional(CharacterKey(13)) : std::nullopt;
    case '~':
      if (ss3) {
        return std::nullopt;
      }
      return p.field[0] == 27 && p.count >= 3 ? CodePointKey(p.field[2], ModifiersOf(p.field[1]))
                                              : TildeKey(p.field[0], m);
    case 'u':
      return ss3 ? std::nullopt : CodePointKey(p.field[0], m);
    default:
      if (ss3 && final >= 'j' && final <= 'y') {
        // The application keypad's digits and operators.
        return CharacterKey(static_cast<std::uint8_t>("*+,-./0123456789"[final - 'j']));
      }
      return std::nullopt;
  }
}

}  // namespace

KeyDecoder::KeyDecoder(std::uint8_t backspaceByte) : backspaceByte_(backspaceByte) {}

void KeyDecoder::Feed(std::uint8_t byte, Clock::time_point now) {
  lastByte_ = now;
  if (pasting_) {
    Paste(byte);
    return;
  }
  switch (state_) {
    case State::Ground:
      Ground(byte);
      break;
    case State::Utf8:
      Utf8(byte);
      break;
    case State::Escape:
      Escape(byte);
      break;
    case State::Csi:
    case State::Ss3:
      Sequence(byte);
      break;
    case State::LinuxFunction:
      state_ = State::Ground;
      if (byte >= 'A' && byte <= 'E') {
        if (const auto key = FunctionKeyPress(byte - 'A' + 1, {})) {
          Emit(*key);
        }
      } else if (byte < 0x20 || byte >= 0x7F) {
        Ground(byte);
      }
      break;
    case State::String:
      String(byte);
      break;
    case State::StringEscape:
      if (byte == escape::kStringTerminator) {
        state_ = State::Ground;
      } else {
        state_ = State::Escape;
        Escape(byte);
      }
      break;
  }
}

void KeyDecoder::Timeout(Clock::time_point now) {
  const auto deadline = Deadline();
  if (!deadline || now < *deadline) {
    return;
  }
  const bool bare = Bare();
  const State state = state_;
  state_ = State::Ground;
  if (state == State::Escape) {
    EmitCharacter(kEsc);
  } else if (bare && state != State::LinuxFunction) {
    // ESC O, ESC P or ESC X alone was Alt with that letter.
    if (const std::uint8_t code = AltCharacterCode(introducer_); code != 0) {
      EmitCode(code);
    }
  }
}

std::optional<KeyDecoder::Clock::time_point> KeyDecoder::Deadline() const {
  if (state_ == State::Ground) {
    return std::nullopt;
  }
  return lastByte_ + (Bare() ? kEscapeWait : kSequenceWait);
}

bool KeyDecoder::Bare() const {
  switch (state_) {
    case State::Escape:
    case State::LinuxFunction:
      return true;
    case State::Csi:
    case State::Ss3:
      return parameterLength_ == 0 && !intermediates_ && !overflow_;
    case State::String:
      return bodyLength_ == 0;
    default:
      return false;
  }
}

void KeyDecoder::Ground(std::uint8_t byte) {
  if (byte == kEsc) {
    state_ = State::Escape;
  } else if (byte < 0x20 || byte == 0x7F) {
    Control(byte);
  } else if (byte < 0x80) {
    EmitCharacter(byte);
  } else {
    StartUtf8(byte, false);
  }
}

void KeyDecoder::Paste(std::uint8_t byte) {
  if (byte == static_cast<std::uint8_t>(kPasteEnd[pasteMatch_])) {
    if (++pasteMatch_ == kPasteEnd.size()) {
      pasting_ = false;
      pasteMatch_ = 0;
      state_ = State::Ground;
    }
    return;
  }
  if (pasteMatch_ > 0) {
    // Not the end after all: the ESC is dropped, the rest was text.
    const std::size_t matched = pasteMatch_;
    pasteMatch_ = 0;
    for (std::size_t i = 1; i < matched; ++i) {
      PasteText(static_cast<std::uint8_t>(kPasteEnd[i]));
    }
    Paste(byte);
    return;
  }
  PasteText(byte);
}

void KeyDecoder::PasteText(std::uint8_t byte) {
  const bool afterCarriageReturn = pasteCarriageReturn_;
  pasteCarriageReturn_ = byte == '\r';
  if (byte == '\r' || (byte == '\n' && !afterCarriageReturn)) {
    EmitCharacter(13);
  } else if (byte == '\t') {
    EmitCharacter(9);
  } else if (byte >= 0x20 && byte != 0x7F) {
    if (state_ == State::Utf8) {
      Utf8(byte);
    } else {
      Ground(byte);
    }
  }
}

void KeyDecoder::Control(std::uint8_t byte) {
  if (byte == 0) {
    EmitCode(ek::kCtrl2);  // Ctrl+2, Ctrl+@ and Ctrl+Space send NUL
  } else if (byte == backspaceByte_) {
    EmitCharacter(8);
  } else if (byte == 0x08 || byte == 0x7F) {
    EmitCharacter(127);  // Ctrl+Backspace
  } else {
    EmitCharacter(byte);
  }
}

void KeyDecoder::Escape(std::uint8_t byte) {
  if (byte == escape::kCsiIntroducer || byte == escape::kSs3Introducer) {
    state_ = byte == escape::kCsiIntroducer ? State::Csi : State::Ss3;
    introducer_ = byte;
    parameterLength_ = 0;
    overflow_ = false;
    intermediates_ = false;
    return;
  }
  if (escape::IsStringIntroducer(byte)) {
    state_ = State::String;
    introducer_ = byte;
    bodyLength_ = 0;
    return;
  }
  state_ = State::Ground;
  if (byte < 0x20 || byte == 0x7F) {
    // Alt with a control key means nothing here: the ESC was the Esc key.
    EmitCharacter(kEsc);
    Ground(byte);
  } else if (byte < 0x80) {
    if (const std::uint8_t code = AltCharacterCode(byte); code != 0) {
      EmitCode(code);
    }
  } else {
    StartUtf8(byte, true);
  }
}

void KeyDecoder::Sequence(std::uint8_t byte) {
  if (escape::IsParameterByte(byte)) {
    if (parameterLength_ < parameters_.size()) {
      parameters_[parameterLength_++] = byte;
    } else {
      overflow_ = true;
    }
  } else if (escape::IsIntermediateByte(byte)) {
    intermediates_ = true;
  } else if (escape::IsFinalByte(byte)) {
    const bool linux = state_ == State::Csi && byte == '[' && Bare();
    state_ = linux ? State::LinuxFunction : State::Ground;
    if (!linux) {
      FinishSequence(byte);
    }
  } else {
    // A control or non-ASCII byte breaks the sequence off and counts on its own.
    state_ = State::Ground;
    Ground(byte);
  }
}

void KeyDecoder::String(std::uint8_t byte) {
  if (byte == kEsc) {
    state_ = State::StringEscape;
  } else if (byte == escape::kBel || byte == 0x18 || byte == 0x1A) {
    state_ = State::Ground;  // BEL ends an OSC; CAN and SUB cancel
  } else {
    ++bodyLength_;
  }
}

void KeyDecoder::StartUtf8(std::uint8_t byte, bool swallow) {
  if (byte >= 0xC2 && byte <= 0xDF) {
    codePoint_ = byte & 0x1F;
    utf8Length_ = 2;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    codePoint_ = byte & 0x0F;
    utf8Length_ = 3;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    codePoint_ = byte & 0x07;
    utf8Length_ = 4;
  } else {
    return;  // not a lead byte: dropped
  }
  continuationBytes_ = utf8Length_ - 1;
  swallowCharacter_ = swallow;
  state_ = State::Utf8;
}

void KeyDecoder::Utf8(std::uint8_t byte) {
  if ((byte & 0xC0) != 0x80) {
    state_ = State::Ground;  // the broken character is dropped
    Ground(byte);
    return;
  }
  codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
  if (--continuationBytes_ > 0) {
    return;
  }
  state_ = State::Ground;
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool valid = codePoint_ >= kSmallest[utf8Length_] && codePoint_ <= 0x10FFFF &&
                     (codePoint_ < 0xD800 || codePoint_ > 0xDFFF);
  if (!valid || swallowCharacter_) {
    return;
  }
  if (const std::optional<KeyPress> key = TextKey(codePoint_)) {
    keys_.push_back(*key);
  }
}

void KeyDecoder::FinishSequence(std::uint8_t final) {
  if (overflow_ || intermediates_ ||
      (parameterLength_ > 0 && escape::IsPrivateMarker(parameters_[0]))) {
    return;  // a reply or a report, no key
  }
  const std::optional<KeyParameters> parameters =
      ParseKeyParameters({parameters_.data(), parameterLength_});
  if (!parameters) {
    return;
  }
  const bool ss3 = introducer_ == escape::kSs3Introducer;
  if (!ss3 && final == '~' && parameters->count == 1 && parameters->field[0] == kPasteStart) {
    pasting_ = true;
    pasteCarriageReturn_ = false;
  } else if (const std::optional<KeyPress> key = SequenceKey(final, *parameters, ss3)) {
    Emit(*key);
  }
}

void KeyDecoder::Emit(KeyPress key) {
  if (key.kind == KeyKind::Character) {
    EmitCharacter(key.code);
  } else {
    keys_.push_back(key);
  }
}

void KeyDecoder::EmitCharacter(std::uint8_t code) {
  if (code != kDroppedCode && code != 0) {
    keys_.push_back(CharacterKey(code));
  }
}

void KeyDecoder::EmitCode(std::uint8_t extendedCode) {
  keys_.push_back(ExtendedKey(extendedCode));
}

}  // namespace polyreg
