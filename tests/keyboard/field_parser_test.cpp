/*
 * Runs tables of input lines through ParseInputLine and compares each outcome as one string. Check
 * turns the type letters into targets, and Describe flattens the result into tagged values or a
 * message, so a wrong value, type or refusal shows in the same comparison. The rows share no
 * state, so their order within a table does not matter.
 */
#include "keyboard/field_parser.h"

#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <vector>

#include "console/termination.h"

namespace polyreg {
namespace {

// Target types as letters: i integer, s single, d double.
std::vector<InputTargetType> Types(std::string_view letters) {
  std::vector<InputTargetType> types;
  for (char letter : letters) {
    // A letter other than i or s falls through to double, so a mistyped one goes unreported.
    types.push_back(letter == 'i'   ? InputTargetType::Integer
                    : letter == 's' ? InputTargetType::Single
                                    : InputTargetType::Double);
  }
  return types;
}

// An accepted line as its values, each in the shortest text that reads back to
// the same bits ("-0" included) and tagged with its type: 2% integer, 1.5!
// single, 1.5# double. A rejected line as its message, "Redo from start" alone
// for 0.
std::string Describe(const ParsedLine& parsed) {
  if (!parsed.accepted) {
    // A rejected line must hand back no values; the message is still compared if this fails.
    EXPECT_TRUE(parsed.values.empty());
    return parsed.conversionError == 0 ? "Redo from start" : ErrorMessage(parsed.conversionError);
  }
  std::string text;
  for (const PendingValue& value : parsed.values) {
    char buffer[64];
    char* end =
        std::visit([&](auto v) { return std::to_chars(buffer, buffer + 64, v).ptr; }, value);
    // The tag is picked by the variant's index, so the alternatives must stand in the order
    // integer, single, double: index 2 gives #.
    text += (text.empty() ? "" : " ") + std::string(buffer, end) + "%!#"[value.index()];
  }
  return text;
}

struct Case {
  const char* line;
  const char* types;
  const char* expected;
};

void Check(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    const std::vector<InputTargetType> types = Types(c.types);
    EXPECT_EQ(Describe(ParseInputLine(c.line, types)), c.expected)
        << "line \"" << c.line << "\", targets " << c.types;
  }
}

// The number of fields must equal the number of targets. An empty field reads as 0, so "5," fills
// two targets while "5" is refused for two. Blanks vanish even between digits ("1 2" is 12), but a
// tab is no blank.
TEST(ParseInputLine, SplitsFieldsAtCommas) {
  Check({
      {"1.5, -2", "dd", "1.5# -2#"},
      {"  3 ,4  ", "dd", "3# 4#"},
      {"1 2, 3", "dd", "12# 3#"},
      {",5", "dd", "0# 5#"},
      {"5,", "dd", "5# 0#"},
      {",", "dd", "0# 0#"},
      {"", "i", "0%"},
      {"   ", "d", "0#"},
      {"1,2,3", "iis", "1% 2% 3!"},
      {"5", "dd", "Redo from start"},
      {"", "dd", "Redo from start"},
      {"1,2,3", "dd", "Redo from start"},
      {"1,,2", "dd", "Redo from start"},
      {"abc", "d", "Redo from start"},
      {"1.2.3", "d", "Redo from start"},
      {"5-3", "d", "Redo from start"},
      {"12$", "d", "Redo from start"},
      {"1;2", "dd", "Redo from start"},
      {"1\t", "d", "Redo from start"},
      {"\xE9", "d", "Redo from start"},
      {"1, \xFF", "dd", "Redo from start"},
  });
}

// Missing digits count as 0, in the mantissa or the exponent. In 9007199254740993.001 the 19th
// digit is dropped, which leaves an exact tie that goes down to the even ...992. In
// 9007199254740993.01 the last 1 is the 18th digit, so it stays and tips the value up to ...994.
TEST(ParseInputLine, DecimalNumbers) {
  Check({
      {"1 000", "d", "1000#"},
      {"- 5", "d", "-5#"},
      {"+7", "d", "7#"},
      {"1E2", "d", "100#"},
      {"1e2", "d", "100#"},
      {"1D2", "d", "100#"},
      {"1d-2", "d", "0.01#"},
      {"2.5 e + 1", "d", "25#"},
      {"1E", "d", "1#"},
      {"1E-", "d", "1#"},
      {".5", "d", "0.5#"},
      {"5.", "d", "5#"},
      {"-", "d", "0#"},
      {".", "d", "0#"},
      {"-.E5", "d", "0#"},
      {"-0", "d", "0#"},
      {"-000.000E7", "d", "0#"},
      {"0.1", "d", "0.1#"},
      {"0.1", "s", "0.1!"},
      {"1E5E", "d", "Redo from start"},
      {"1E5.3", "d", "Redo from start"},
      {"+-5", "d", "Redo from start"},
      // Only the first 18 significant digits count; the rest are zeros that still
      // place the point. Leading zeros are not significant.
      {"9007199254740993", "d", "9007199254740992#"},
      {"9007199254740993.001", "d", "9007199254740992#"},
      {"000000000000000000009007199254740993.001", "d", "9007199254740992#"},
      {"0.000000000123456789012345678", "d", "1.2345678901234568e-10#"},
      {"100000000000000000999", "d", "1e+20#"},
      // Rounded once from the exact decimal value: halfway cases go to even.
      {"9007199254740995", "d", "9007199254740996#"},
      {"9007199254740993.01", "d", "9007199254740994#"},
      {"2.2250738585072011e-308", "d", "2.225073858507201e-308#"},
  });
}

// Too large is an error; too small becomes 0 and keeps its sign, unlike a typed -0. The upper
// limit lies below the largest finite double, so 1.7976931348623157E308 overflows although a
// double can hold it.
TEST(ParseInputLine, DoubleRangeLimits) {
  Check({
      {"1E309", "dd", "Overflow"},
      {"-1E309", "d", "Overflow"},
      {"1.7976931348623157E308", "d", "Overflow"},
      {"1.797693134862315E308", "d", "1.797693134862315e+308#"},
      {"1E99999", "d", "Overflow"},
      {"1E999999999999999999999999999", "d", "Overflow"},
      {"0E99999", "d", "0#"},
      {"1E-99999", "d", "0#"},
      {"-1E-400", "d", "-0#"},
      {"-1E-400", "s", "-0!"},
      {"-1E-50", "s", "-0!"},
      {"1E-40", "s", "1e-40!"},
      {"5E-324", "d", "5e-324#"},
      {"-4.9E-324", "d", "-5e-324#"},
      {"2E-324", "d", "0#"},
      {"0.00001E-320", "d", "0#"},
  });
}

// Width follows from the value, not from the count of digits. Up to 16 bits the pattern is a
// signed 16-bit number, so &HFFFF is 65535 - 65536 = -1 even for a double target, while &H10000 is
// read as 32 bits.
TEST(ParseInputLine, HexadecimalAndOctal) {
  Check({
      {"&H10", "d", "16#"},
      {"&o17", "d", "15#"},
      {"&17", "d", "15#"},
      {"&HFFFF", "i", "-1%"},
      {"&HFFFF", "s", "-1!"},
      {"&HFFFF", "d", "-1#"},
      {"&h7fff", "i", "32767%"},
      {"&H8000", "i", "-32768%"},
      {"&H-1", "i", "-1%"},
      {"&H-8000", "i", "-32768%"},
      {"&-7", "i", "-7%"},
      {"&H+10", "i", "16%"},
      {"&H", "i", "0%"},
      {"&", "i", "0%"},
      {"&O", "i", "0%"},
      {"  &H10 , &O10", "ii", "16% 8%"},
      // Over 16 bits: a signed 32-bit number.
      {"&H10000", "d", "65536#"},
      {"&H10000", "i", "Overflow"},
      {"&HFFFFFFFF", "d", "-1#"},
      {"&HFFFFFFFF", "i", "-1%"},
      {"&H80000000", "d", "-2147483648#"},
      {"&H7FFFFFFF", "s", "2147483648!"},
      {"&H-10000", "d", "-65536#"},
      {"&O37777777777", "d", "-1#"},
      {"&H00000000FFFFFFFF", "d", "-1#"},
      // Over 32 bits.
      {"&H100000000", "d", "Overflow"},
      {"&O40000000000", "d", "Overflow"},
      {"&H123456789ABCDEF0123, abc", "dd", "Overflow"},
      // No blanks inside, only its own digits.
      {"&H 10", "d", "Redo from start"},
      {"& 10", "d", "Redo from start"},
      {"&H1G", "d", "Redo from start"},
      {"&8", "d", "Redo from start"},
      {"&O19", "d", "Redo from start"},
      {"&X1", "d", "Redo from start"},
  });
}

// % and & demand a whole number written without point or exponent, within 16 or 32 bits: 1E2% is
// refused although it equals 100. The target, not the suffix, sets the result's type, so 1.5#
// becomes 2 for an integer.
TEST(ParseInputLine, TypeSuffixes) {
  Check({
      {"12%", "i", "12%"},
      {"12%", "d", "12#"},
      {"100#", "d", "100#"},
      {"1.5!", "d", "1.5#"},
      {"1.5#", "i", "2%"},
      {"2E3!", "i", "2000%"},
      {"-32768%", "i", "-32768%"},
      {"12 %", "d", "12#"},
      {"70000&", "d", "70000#"},
      {"-2147483648&", "d", "-2147483648#"},
      {"&HFFFF%", "d", "-1#"},
      {"&H10000&", "d", "65536#"},
      {"&HFFFFFFFF%", "d", "-1#"},
      {"1.5%", "d", "Type mismatch"},
      {"1.5%", "i", "Type mismatch"},
      {"40000%", "d", "Type mismatch"},
      {"40000%", "i", "Type mismatch"},
      {"1E2%", "d", "Type mismatch"},
      {"1E%", "d", "Type mismatch"},
      {"5.&", "d", "Type mismatch"},
      {"2147483648&", "d", "Type mismatch"},
      {"&H10000%", "d", "Type mismatch"},
      {"1E999%", "d", "Overflow"},
      {"12%%", "d", "Redo from start"},
      {"&H10 %", "d", "Redo from start"},
      {"5%, 1.5%", "dd", "Type mismatch"},
  });
}

// Rounding comes before the range check, with ties to even: -32768.5 becomes -32768 and fits,
// while 32767.5 becomes 32768 and overflows.
TEST(ParseInputLine, IntegerTargets) {
  Check({
      {"2.5", "i", "2%"},
      {"3.5", "i", "4%"},
      {"-2.5", "i", "-2%"},
      {"-3.5", "i", "-4%"},
      {"0.5", "i", "0%"},
      {"-0.4", "i", "0%"},
      {"2.5000001", "i", "3%"},
      {"32767", "i", "32767%"},
      {"-32768", "i", "-32768%"},
      {"32767.4", "i", "32767%"},
      {"-32768.5", "i", "-32768%"},
      {"32767.5", "i", "Overflow"},
      {"40000", "i", "Overflow"},
      {"-32769", "i", "Overflow"},
      {"1E10", "i", "Overflow"},
  });
}

// The range is judged after rounding: 3.40282356E38 rounds back to the largest single, whereas
// 3.4028236E38 lies past the halfway point and overflows.
TEST(ParseInputLine, SingleTargets) {
  Check({
      {"1E38", "s", "1e+38!"},
      {"-1E38", "s", "-1e+38!"},
      {"3.4028235E38", "s", "3.4028235e+38!"},
      {"3.40282356E38", "s", "3.4028235e+38!"},
      {"1E39", "s", "Overflow"},
      {"-1E39", "s", "Overflow"},
      {"3.4028236E38", "s", "Overflow"},
      {"1E39", "d", "1e+39#"},
      {"16777217", "s", "16777216!"},
      {"16777219", "s", "16777220!"},
  });
}

// The first problem met, from left to right, decides the answer.
TEST(ParseInputLine, FirstProblemDecides) {
  // A field is converted to its target before the next one counts: 40000 overflows the integer
  // before 1.5% is met. A third field for two targets is refused before its own overflow matters.
  Check({
      {"1E999, abc", "dd", "Overflow"},
      {"abc, 1E999", "dd", "Redo from start"},
      {"1.5%, 1E999", "dd", "Type mismatch"},
      {"40000, 1.5%", "id", "Overflow"},
      {"1, 2, 1E39", "ss", "Redo from start"},
      {"1E39, 2, 3", "ss", "Overflow"},
  });
}

}  // namespace
}  // namespace polyreg
