#include "frontends/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace polyreg {

// Readable key lists in failure messages.
[[maybe_unused]] static void PrintTo(const KeyPress& key, std::ostream* out) {
  static const char* const kKinds[] = {"C", "X", "Break", "Refused"};
  *out << kKinds[static_cast<int>(key.kind)] << int{key.code};
}

namespace {

namespace ek = extended_key;
using Clock = KeyDecoder::Clock;
using std::chrono::milliseconds;

constexpr KeyPress C(int code) {
  return CharacterKey(static_cast<std::uint8_t>(code));
}
constexpr KeyPress X(int code) {
  return ExtendedKey(static_cast<std::uint8_t>(code));
}
constexpr KeyPress R = RefusedKey();

// Feeds the bytes as one burst, then lets enough time pass for every open
// sequence to resolve.
std::vector<KeyPress> Decode(const std::string& bytes, std::uint8_t backspace = 0x7F) {
  KeyDecoder decoder(backspace);
  const Clock::time_point start{};
  for (const char byte : bytes) {
    decoder.Feed(static_cast<std::uint8_t>(byte), start);
  }
  decoder.Timeout(start + std::chrono::seconds(1));
  return {decoder.keys().begin(), decoder.keys().end()};
}

struct Case {
  const char* name;
  std::string bytes;
  std::vector<KeyPress> keys;
};

// The case in the test list: its bytes with the controls and bytes above 126
// escaped.
[[maybe_unused]] void PrintTo(const Case& c, std::ostream* out) {
  static constexpr char kHex[] = "0123456789abcdef";
  *out << '"';
  for (const char byte : c.bytes) {
    const auto code = static_cast<unsigned char>(byte);
    if (code >= 0x20 && code < 0x7F && code != '"' && code != '\\') {
      *out << byte;
    } else {
      *out << "\\x" << kHex[code >> 4] << kHex[code & 15];
    }
  }
  *out << '"';
}

// Bytes captured from xterm, kitty and tmux (and a few from the Linux console
// and rxvt) for the PC keys.
const std::vector<Case> kKeyCases = {
    {"text", "1.5, -2", {C('1'), C('.'), C('5'), C(','), C(' '), C('-'), C('2')}},
    {"enter tab esc-free controls",
     "\r\t\x01\x1a\x1c\x1f",
     {C(13), C(9), C(1), C(26), C(28), C(31)}},
    {"ctrl+c is a character", "\x03", {C(3)}},
    {"ctrl+j / ctrl+enter", "\n", {C(10)}},
    {"backspace and ctrl+backspace", "\x7f\x08", {C(8), C(127)}},
    {"ctrl+2 sends NUL", std::string(1, '\0'), {X(ek::kCtrl2)}},
    {"utf-8 to code page 437",
     "\xc3\xa9\xc3\x9c\xe2\x96\x91\xcf\x80",
     {C(0x82), C(0x9A), C(0xB0), C(0xE3)}},
    {"code 253 is dropped", "\xc2\xb2", {}},
    {"broken utf-8 is dropped",
     "\xc3"
     "a\x80\xff"
     "b\xf0\x9f",
     {C('a'), C('b')}},
    {"overlong utf-8 is dropped",
     "\xc0\xaf\xe0\x80\xaf"
     "z",
     {C('z')}},
    {"xterm F1 F12", "\x1bOP\x1b[24~", {X(ek::kF1), X(ek::kF12)}},
    {"F2..F11",
     "\x1bOQ\x1bOR\x1bOS\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~",
     {X(60), X(61), X(62), X(63), X(64), X(65), X(66), X(67), X(68), X(ek::kF11)}},
    {"kitty F1 F3", "\x1b[P\x1b[13~", {X(ek::kF1), X(61)}},
    {"rxvt F1 linux console F1 F5", "\x1b[11~\x1b[[A\x1b[[E", {X(ek::kF1), X(ek::kF1), X(63)}},
    {"shift ctrl alt F1",
     "\x1b[1;2P\x1b[1;5P\x1b[1;3P",
     {X(ek::kShiftF1), X(ek::kCtrlF1), X(ek::kAltF1)}},
    {"shift ctrl alt F10", "\x1b[21;2~\x1b[21;5~\x1b[21;3~", {X(93), X(103), X(113)}},
    {"modified F11 F12",
     "\x1b[23;2~\x1b[24;5~\x1b[23;3~\x1b[24;7~",
     {X(ek::kShiftF11), X(ek::kCtrlF12), X(ek::kAltF11), X(ek::kAltF12)}},
    {"ctrl+F3 is not a position report", "\x1b[1;5R", {X(96)}},
    {"ss3 modifier form", "\x1bO2P", {X(ek::kShiftF1)}},
    {"arrows csi and ss3",
     "\x1b[A\x1b[B\x1b[C\x1b[D\x1bOA\x1bOD",
     {X(ek::kUp), X(ek::kDown), X(ek::kRight), X(ek::kLeft), X(ek::kUp), X(ek::kLeft)}},
    {"xterm home end",
     "\x1b[H\x1b[F\x1bOH\x1bOF",
     {X(ek::kHome), X(ek::kEnd), X(ek::kHome), X(ek::kEnd)}},
    {"tmux home end", "\x1b[1~\x1b[4~", {X(ek::kHome), X(ek::kEnd)}},
    {"ins del pgup pgdn",
     "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
     {X(ek::kInsert), X(ek::kDelete), X(ek::kPgUp), X(ek::kPgDn)}},
    {"ctrl+arrows", "\x1b[1;5D\x1b[1;5C", {X(ek::kCtrlLeft), X(ek::kCtrlRight)}},
    {"ctrl+home end pgup pgdn",
     "\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[6;5~",
     {X(ek::kCtrlHome), X(ek::kCtrlEnd), X(ek::kCtrlPgUp), X(ek::kCtrlPgDn)}},
    {"shift+arrow is the arrow", "\x1b[1;2A\x1b[1;6D", {X(ek::kUp), X(ek::kCtrlLeft)}},
    {"keys the PC lacks give nothing", "\x1b[1;5A\x1b[1;3D\x1b[2;5~\x1b[E\x1b[1;3H", {}},
    {"shift+tab", "\x1b[Z", {X(ek::kShiftTab)}},
    {"alt+letter esc prefix", "\x1bx\x1bQ\x1bm", {X(45), X(16), X(50)}},
    {"alt+digit minus equals",
     "\x1b"
     "1\x1b"
     "0\x1b-\x1b=",
     {X(120), X(129), X(130), X(131)}},
    {"alt with other keys gives nothing",
     "\x1b;\x1b\xc3\xa9"
     "a",
     {C('a')}},
    {"esc before a control key", "\x1b\r\x1b\x1b[A", {C(27), C(13), C(27), X(ek::kUp)}},
    {"xterm modifyOtherKeys", "\x1b[27;3;120~\x1b[27;5;13~\x1b[27;5;99~", {X(45), C(10), C(3)}},
    {"kitty keyboard protocol",
     "\x1b[120;3u\x1b[9;2u\x1b[13;5u\x1b[127;5u\x1b[27u\x1b[99;5u\x1b[97;133u",
     {X(45), X(ek::kShiftTab), C(10), C(127), C(27), C(3), C(1)}},
    {"kitty ctrl+pause is break, ctrl+prtsc",
     "\x1b[57362;5u\x1b[57362u\x1b[57361;5u",
     {BreakKey(), X(ek::kCtrlPrtSc)}},
    {"unknown sequences are swallowed whole",
     "a\x1b[99;99~\x1b[1;2;3;4;5;6z\x1bO~b",
     {C('a'), C('b')}},
    {"application keypad", "\x1bOM\x1bOq\x1bOk", {C(13), C('1'), C('+')}},
    // Bracketed paste: a column of points, each line end one Enter.
    {"paste with CR, LF and CR LF line ends",
     "\x1b[200~1, 2\r3,4\n5,6\r\n0,0\r\n\x1b[201~x",
     {C('1'), C(','), C(' '), C('2'), C(13), C('3'), C(','), C('4'), C(13), C('5'), C(','), C('6'),
      C(13), C('0'), C(','), C('0'), C(13), C('x')}},
    {"paste never acts as a sequence or control key",
     "\x1b[200~a\x1b[A\x1b[20x\x03\x1b\x7f\x08\tb\x1b[201~",
     {C('a'), C('['), C('A'), C('['), C('2'), C('0'), C('x'), C(9), C('b')}},
    {"paste of utf-8, an end marker cut in two",
     "\x1b[200~\xc3\xa9\x1b[20\x1b[201~\x1b[A",
     {C(0x82), C('['), C('2'), C('0'), X(ek::kUp)}},
};

std::string TestName(std::string_view description) {
  std::string name;
  for (const char c : description) {
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  }
  return name;
}

class KeyDecoderKeys : public ::testing::TestWithParam<Case> {};

TEST_P(KeyDecoderKeys, Decodes) {
  EXPECT_EQ(Decode(GetParam().bytes), GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(Table, KeyDecoderKeys, ::testing::ValuesIn(kKeyCases),
                         [](const auto& test) { return TestName(test.param.name); });

// The contract for text: typed or pasted characters enter characters only.
// The glyphs of control codes (U+2665 is code 3, U+266A code 13, U+25D8 code
// 8, U+2190 code 27, U+2302 code 127) and characters without a glyph are
// refused; only a paste's line ends are Enter.
const std::vector<Case> kTextCases = {
    {"typed glyphs of control codes",
     "\xe2\x99\xa5\xe2\x99\xaa\xe2\x97\x98\xe2\x86\x90\xe2\x98\xba\xe2\x96\xba"
     "\xe2\x8c\x82",
     {R, R, R, R, R, R, R}},
    {"typed character without a glyph", "a\xe2\x82\xac\xf0\x9f\x98\x80z", {C('a'), R, R, C('z')}},
    {"pasted 1,2 heart", "\x1b[200~1,2\xe2\x99\xa5\x1b[201~", {C('1'), C(','), C('2'), R}},
    {"pasted points ended by note glyphs",
     "\x1b[200~1,2\xe2\x99\xaa"
     "3,4\xe2\x99\xaa\x1b[201~",
     {C('1'), C(','), C('2'), R, C('3'), C(','), C('4'), R}},
    {"pasted line ends are Enter", "\x1b[200~1,2\n\x1b[201~", {C('1'), C(','), C('2'), C(13)}},
    {"key reports of such characters give nothing",
     "\x1b[9829u\x1b[9834;2u\x1b[27;1;9829~\x1b[57399u\x1b[1114112u",
     {}},
};

class KeyDecoderText : public ::testing::TestWithParam<Case> {};

TEST_P(KeyDecoderText, EntersCharactersOnly) {
  EXPECT_EQ(Decode(GetParam().bytes), GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(Contract, KeyDecoderText, ::testing::ValuesIn(kTextCases),
                         [](const auto& test) { return TestName(test.param.name); });

// Replies to terminal queries, mixed with typing: only the typing comes out.
TEST(KeyDecoder, SwallowsReplies) {
  const std::string replies =
      "\x1b[?63;1;2;4;6;9;15;16;22;28c"  // DA1, xterm vt340
      "\x1b[?62;c"                       // DA1, kitty
      "\x1b[>1;4000;29c"                 // DA2
      "\x1b_Gi=31;OK\x1b\\"              // kitty graphics
      "\x1b[?0u"                         // kitty keyboard flags
      "\x1b[?2026;2$y"                   // DECRQM
      "\x1b[6;20;9t"                     // cell size
      "\x1b[?1;0;1024S"                  // XTSMGRAPHICS
      "\x1bP>|tmux 3.3a\x1b\\"           // XTVERSION
      "\x1bP1$r2 q\x1b\\"                // DECRQSS cursor style
      "\x1b]11;rgb:0000/0000/0000\x07"   // OSC colour, BEL-terminated
      "\x1b]4;1;rgb:aa/00/00\x1b\\"      // OSC colour, ST-terminated
      "\x1b[24;80R"                      // cursor position report
      "\x1b[I\x1b[O";                    // focus in/out
  EXPECT_EQ(Decode("1" + replies + "2"), (std::vector<KeyPress>{C('1'), C('2')}));
}

TEST(KeyDecoder, LoneEscWaitsForSilence) {
  KeyDecoder decoder;
  const Clock::time_point start{};
  decoder.Feed(0x1B, start);
  ASSERT_EQ(decoder.Deadline(), start + KeyDecoder::kEscapeWait);
  decoder.Timeout(start + milliseconds(10));
  EXPECT_TRUE(decoder.keys().empty());
  decoder.Timeout(start + KeyDecoder::kEscapeWait);
  EXPECT_EQ(std::vector<KeyPress>(decoder.keys().begin(), decoder.keys().end()),
            std::vector<KeyPress>{C(27)});
  EXPECT_FALSE(decoder.Deadline());

  // The next byte within the wait makes it a prefix instead.
  decoder.keys().clear();
  decoder.Feed(0x1B, start);
  decoder.Feed('x', start + milliseconds(5));
  decoder.Timeout(start + std::chrono::seconds(1));
  EXPECT_EQ(std::vector<KeyPress>(decoder.keys().begin(), decoder.keys().end()),
            std::vector<KeyPress>{X(45)});
}

// ESC O / ESC P / ESC X alone are Alt+Shift+letter, not a sequence start.
TEST(KeyDecoder, BareIntroducerAfterWaitIsAltLetter) {
  EXPECT_EQ(Decode("\x1bO"), std::vector<KeyPress>{X(24)});
  EXPECT_EQ(Decode("\x1bP"), std::vector<KeyPress>{X(25)});
  EXPECT_EQ(Decode("\x1b["), std::vector<KeyPress>{});
}

// A sequence split over several reads decodes as if it came at once; one
// that stalls is dropped and typing goes on.
TEST(KeyDecoder, SplitAndStalledSequences) {
  KeyDecoder decoder;
  const Clock::time_point start{};
  const std::string f5 = "\x1b[15;2~";
  for (std::size_t i = 0; i < f5.size(); ++i) {
    decoder.Feed(static_cast<std::uint8_t>(f5[i]), start + milliseconds(20 * i));
    decoder.Timeout(start + milliseconds(20 * i + 19));
  }
  EXPECT_EQ(std::vector<KeyPress>(decoder.keys().begin(), decoder.keys().end()),
            std::vector<KeyPress>{X(88)});

  decoder.keys().clear();
  for (const char c : std::string("\x1b[1;")) {
    decoder.Feed(static_cast<std::uint8_t>(c), start);
  }
  decoder.Timeout(start + KeyDecoder::kEscapeWait);
  EXPECT_TRUE(decoder.Deadline());
  decoder.Timeout(start + KeyDecoder::kSequenceWait);
  EXPECT_FALSE(decoder.Deadline());
  decoder.Feed('A', start + std::chrono::seconds(1));
  EXPECT_EQ(std::vector<KeyPress>(decoder.keys().begin(), decoder.keys().end()),
            std::vector<KeyPress>{C('A')});
}

// Ctrl+C inside a broken sequence still gets through.
TEST(KeyDecoder, ControlBreaksSequenceOff) {
  EXPECT_EQ(Decode("\x1b[1;\x03"), std::vector<KeyPress>{C(3)});
}

// A terminal whose Backspace sends ^H (erase character ^H) swaps the meanings.
TEST(KeyDecoder, BackspaceByteFollowsEraseCharacter) {
  EXPECT_EQ(Decode("\x08\x7f", 0x08), (std::vector<KeyPress>{C(8), C(127)}));
}

}  // namespace
}  // namespace polyreg
