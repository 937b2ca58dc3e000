#include "platform/printable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace polyreg {
namespace {

TEST(PrintableText, ControlsEscapedTextKept) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"plot.svg", "plot.svg"},
      {"a\\x1b b", "a\\x1b b"},  // a backslash stays
      {"\x1b]0;T\a", "\\x1b]0;T\\x07"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"tab\there\nline\r", "tab\\x09here\\x0aline\\x0d"},
      {"del\x7f", "del\\x7f"},
      {"C1 \xc2\x9b"
       "2J \xc2\x85",
       "C1 \\xc2\\x9b2J \\xc2\\x85"},
      // The direction controls, each end of both ranges; the characters beside
      // them (U+2029, U+202F, U+2065, U+206A, the mark U+200F) stay.
      {"a\xe2\x80\xaa"
       "csv.exe\xe2\x80\xae b\xe2\x81\xa6\xe2\x81\xa9",
       "a\\xe2\\x80\\xaacsv.exe\\xe2\\x80\\xae b\\xe2\\x81\\xa6\\xe2\\x81\\xa9"},
      {"\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa\xe2\x80\x8f",
       "\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa\xe2\x80\x8f"},
      {"\xc2\xa0\xc3\xa9\xe2\x82\xac\xf0\x9f\x93\x88",
       "\xc2\xa0\xc3\xa9\xe2\x82\xac\xf0\x9f\x93\x88"},
      {"\x9b"
       "2J",
       "\\x9b2J"},                                   // a lone C1 byte
      {"\xc0\xaf", "\\xc0\\xaf"},                    // overlong
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // a surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // above U+10FFFF
      {"\xe2\x82", "\\xe2\\x82"},                    // cut short
      {"\xe2(x", "\\xe2(x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PrintableText(c.text), c.shown) << ::testing::PrintToString(c.text);
    // What is printable stays as it is: a message's way out may escape again.
    EXPECT_EQ(PrintableText(c.shown), c.shown);
  }
}

// Cut once `most` bytes are shown, never inside an escape or a character.
TEST(PrintableText, CutAfterTheMostBytes) {
  EXPECT_EQ(PrintableText("abcdef", 3), "abc...");
  EXPECT_EQ(PrintableText("abc", 3), "abc");
  EXPECT_EQ(PrintableText("a\x1b\x1b", 3), "a\\x1b...");
  EXPECT_EQ(PrintableText("ab\xc3\xa9\xc3\xa9", 3), "ab\xc3\xa9...");
}

}  // namespace
}  // namespace polyreg
