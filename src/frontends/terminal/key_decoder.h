// Turns the bytes a terminal sends for its keys into PC key presses.
//
// A pure state machine: Feed() takes one byte with the time it arrived,
// Timeout() is called when no byte has come for a while (Deadline() says
// when), and the decoded presses collect in keys(). It never touches a file.
//
// What it understands: UTF-8 text, control codes, the CSI and SS3 forms of the
// cursor and editing keys and of F1..F12 with their Shift/Ctrl/Alt parameter,
// Alt+key as an ESC prefix, the CSI u and modifyOtherKeys forms (CSI code;mod
// u, CSI 27;mod;code ~), the Linux console's F1..F5 (CSI [ A..E), and
// bracketed paste (between CSI 200 ~ and CSI 201 ~). A lone ESC becomes the
// Esc key once kEscapeWait passes without a follow-up byte. Anything else that
// starts with ESC (unknown keys, mouse reports, the replies to terminal
// queries: CSI with a private marker or intermediates, DCS, OSC, APC, PM,
// SOS) is swallowed whole and never becomes a key.
//
// The contract for text: keys come only from keys. Typed text (bytes 0x20 and
// up, outside a sequence) and pasted text only ever enter characters of codes
// 32 to 255, by TextKey() (typed_text.h): a character without a glyph, or
// whose glyph's code is a control code, is a refused key (the line editor
// beeps), so no text acts as a control key, a sequence or Enter. The one
// exception is a paste's layout: its line ends (CR, LF or CR LF) are Enter and
// its tabs are Tab, so that a pasted column of points is entered line by line;
// its other control codes and its ESC bytes are dropped.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>

#include "platform/key_press.h"

namespace polyreg {

class KeyDecoder {
 public:
  using Clock = std::chrono::steady_clock;

  // A lone ESC (or ESC with a sequence introducer and nothing after it) is a
  // key of its own once this much silence follows it. Terminals send a whole
  // sequence in one burst; people type no two keys this close together.
  static constexpr std::chrono::milliseconds kEscapeWait{40};
  // An unfinished sequence that stalls this long is dropped.
  static constexpr std::chrono::milliseconds kSequenceWait{300};

  // `backspaceByte` is what the terminal's Backspace key sends (the tty's erase
  // character): 0x7F on most terminals, 0x08 on some. It gives code 8; the
  // other of the two gives Ctrl+Backspace, code 127.
  explicit KeyDecoder(std::uint8_t backspaceByte = 0x7F);

  void Feed(std::uint8_t byte, Clock::time_point now);
  // Resolves what is still open if enough silence has passed by `now`.
  void Timeout(Clock::time_point now);
  // When Timeout() has work to do; none while nothing is open.
  std::optional<Clock::time_point> Deadline() const;

  std::deque<KeyPress>& keys() {
    return keys_;
  }

 private:
  enum class State : std::uint8_t {
    Ground,
    Utf8,           // inside a multi-byte character
    Escape,         // after ESC
    Csi,            // ESC [ parameters...
    Ss3,            // ESC O parameters...
    LinuxFunction,  // ESC [ [ (the Linux console's F1..F5)
    String,         // DCS, OSC, APC, PM or SOS body
    StringEscape,   // ESC inside a string: ST or an abrupt end
  };

  void Ground(std::uint8_t byte);
  void Paste(std::uint8_t byte);
  void PasteText(std::uint8_t byte);
  void Escape(std::uint8_t byte);
  void Sequence(std::uint8_t byte);
  void Utf8(std::uint8_t byte);
  void String(std::uint8_t byte);
  void Control(std::uint8_t byte);
  void StartUtf8(std::uint8_t byte, bool swallow);
  void FinishSequence(std::uint8_t final);
  void Emit(KeyPress key);
  void EmitCharacter(std::uint8_t code);
  void EmitCode(std::uint8_t extendedCode);
  bool Bare() const;

  std::uint8_t backspaceByte_;
  State state_ = State::Ground;
  Clock::time_point lastByte_{};
  std::deque<KeyPress> keys_;

  // Sequence being collected.
  std::uint8_t introducer_ = 0;  // '[' or 'O', or the string's introducer
  std::array<std::uint8_t, 32> parameters_{};
  std::size_t parameterLength_ = 0;
  bool overflow_ = false;       // more parameter bytes than kept
  bool intermediates_ = false;  // bytes 0x20..0x2F seen
  std::size_t bodyLength_ = 0;  // string body bytes seen

  // Bracketed paste: inside one, how much of its end marker has come, and
  // whether the last text byte was CR (an LF after it is the same line end).
  bool pasting_ = false;
  std::size_t pasteMatch_ = 0;
  bool pasteCarriageReturn_ = false;

  // Character being collected.
  char32_t codePoint_ = 0;
  int continuationBytes_ = 0;
  int utf8Length_ = 0;
  bool swallowCharacter_ = false;  // Alt with a non-ASCII character
};

}  // namespace polyreg
