// Typed and pasted text as key presses, for every frontend that takes text.
#include "platform/typed_text.h"

#include <gtest/gtest.h>

#include <string>

namespace polyreg {
namespace {

TEST(TypedText, TextBecomesDisplayCodes) {
  struct TextCase {
    const char* text;
    std::string codes;
  };
  const TextCase cases[] = {
      {"1.5, -2", "1.5, -2"},
      {"\xC3\xA9", "\x82"},                                  // é
      {"\xE2\x96\x91\xCF\x80", "\xB0\xE3"},                  // light shade, pi
      {"\xC2\xA0", "\xFF"},                                  // no-break space
      {"\xE2\x82\xAC", "[refused]"},                         // the euro sign has no glyph
      {"1\xE2\x99\xA5\xE2\x99\xAA", "1[refused][refused]"},  // the glyphs of codes 3 and 13
      {"\xC2\xB2", ""},                     // superscript two, code 253, is dropped
      {"\x7F\x1B", ""},                     // control characters
      {"a\xC3(b\xFF", "a(b"},               // malformed bytes are skipped
      {"\xF0\x9F\x98\x80!", "[refused]!"},  // a character outside the display's set
  };
  for (const TextCase& c : cases) {
    std::string codes;
    for (const KeyPress& key : KeyPressesForText(c.text)) {
      if (key.kind == KeyKind::Refused) {
        codes += "[refused]";
      } else {
        EXPECT_EQ(key.kind, KeyKind::Character);
        codes.push_back(static_cast<char>(key.code));
      }
    }
    EXPECT_EQ(codes, c.codes) << c.text;
  }
}

// Line ends of any kind are Enter, Tab is Tab; control characters and ESC
// give nothing, so no sequence acts.
TEST(TypedText, PastedTextIsTypedLineByLine) {
  std::string codes;
  for (const KeyPress& key : KeyPressesForPaste("1,1\r\n2,3\n\n3\t2\r\x1b[A\x03\xC3\xA9\r")) {
    EXPECT_EQ(key.kind, KeyKind::Character);
    codes.push_back(static_cast<char>(key.code));
  }
  EXPECT_EQ(codes, "1,1\r2,3\r\r3\t2\r[A\x82\r");
}

}  // namespace
}  // namespace polyreg
