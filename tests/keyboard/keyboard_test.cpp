/*
 * Drives the keyboard functions with key presses queued on a test machine's frontend. Presses
 * arrive in bursts, so the tests call RestUntilKey to let one arrive before PollKey, which returns
 * an empty string when it has no key text to give. ReadKey does its own waiting and hands back the
 * press itself instead of text.
 */
#include "keyboard/keyboard.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_machine.h"

namespace polyreg {
namespace {

using testing::TestMachine;

struct PollCase {
  KeyPress press;
  std::string text;
};

TEST(PollKey, GivesTheKeyTextOfEachPress) {
  using namespace extended_key;
  const PollCase cases[] = {
      {CharacterKey('y'), "y"},
      {CharacterKey(13), "\r"},
      {CharacterKey(27), "\x1b"},
      {CharacterKey(3), "\x03"},  // Ctrl+C is no break outside line input
      {CharacterKey(132), "\x84"},
      {ExtendedKey(kF1), std::string{'\0', 59}},
      {ExtendedKey(kUp), std::string{'\0', 'H'}},
      {ExtendedKey(kF12), std::string{'\0', static_cast<char>(134)}},
  };
  for (const PollCase& c : cases) {
    TestMachine pc;
    pc.frontend.Press(c.press);
    RestUntilKey(pc.services);
    EXPECT_EQ(PollKey(pc.services), c.text);
    // The second poll shows that one call used up the whole press, including the two-character
    // text of an extended key.
    EXPECT_EQ(PollKey(pc.services), "");
  }
}

TEST(PollKey, NeverWaitsAndSkipsCtrlBreakAndRefusedText) {
  TestMachine pc;
  pc.frontend.Press({BreakKey()});
  // This second burst must stay separate: the lone Ctrl+Break before it has to be polled with
  // nothing behind it.
  pc.frontend.Press({BreakKey(), RefusedKey(), CharacterKey('e'), CharacterKey('n')});
  EXPECT_EQ(PollKey(pc.services), "");  // nothing has arrived: no wait for it
  RestUntilKey(pc.services);
  EXPECT_EQ(PollKey(pc.services), "");  // the lone Ctrl+Break is used up
  RestUntilKey(pc.services);
  EXPECT_EQ(PollKey(pc.services), "e");
  EXPECT_EQ(PollKey(pc.services), "n");
  EXPECT_EQ(pc.frontend.PendingBursts(), 0u);
}

TEST(PollKey, EndsTheProgramQuietlyAtTheEndOfRedirectedInput) {
  TestMachine pc({false, false});
  pc.frontend.redirectedInput = true;
  pc.frontend.Start(pc.machine.display, pc.machine.keyboard);
  pc.frontend.Type("ab");
  std::string keys;
  const auto status = pc.Run([&] {
    // The loop has no exit of its own; the run ends from inside the keyboard calls once "ab" is
    // used up.
    for (;;) {
      const std::string key = PollKey(pc.services);
      if (key.empty()) {
        RestUntilKey(pc.services);
      }
      keys += key;
    }
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(keys, "ab");
  EXPECT_EQ(pc.Transcript(), "");
}

TEST(ReadKey, WaitsForAPressAndDeliversCtrlBreak) {
  TestMachine pc;
  pc.frontend.Press(BreakKey());
  pc.frontend.Type("x");
  EXPECT_EQ(ReadKey(pc.services), BreakKey());
  EXPECT_EQ(ReadKey(pc.services), CharacterKey('x'));
  EXPECT_GE(pc.frontend.presentCount(), 2);  // the screen is shown before each wait
}

TEST(ToUpper, ChangesOnlyTheLowerCaseAsciiLetters) {
  EXPECT_EQ(ToUpper(""), "");
  EXPECT_EQ(ToUpper("e"), "E");
  EXPECT_EQ(ToUpper("E"), "E");
  // The backtick and the brace are the direct neighbours of a and z, so they catch a range that is
  // one too wide.
  EXPECT_EQ(ToUpper("az{`@"), "AZ{`@");
  EXPECT_EQ(ToUpper("\x84"), "\x84");
  EXPECT_EQ(ToUpper(std::string{'\0', 'H'}), (std::string{'\0', 'H'}));
  EXPECT_NE(ToUpper("y"), "YY");
}

}  // namespace
}  // namespace polyreg
