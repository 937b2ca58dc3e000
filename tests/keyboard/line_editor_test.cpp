#include "keyboard/line_editor.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "console/text_screen.h"
#include "services/screen.h"
#include "support/test_machine.h"

namespace polyreg {
namespace {

// Keys written as text: a character stands for itself, ^X for a control code,
// {Name} for an editing key. With `asCodes` the keys that have a control code
// are sent as that code, otherwise as their extended key.
std::vector<KeyPress> Keys(std::string_view script, bool asCodes = false) {
  using namespace extended_key;
  struct Named {
    std::uint8_t extended;
    std::uint8_t code;  // 0: none
  };
  static const std::map<std::string, Named, std::less<>> kNames = {
      {"Home", {kHome, 11}},       {"End", {kEnd, 14}},         {"Left", {kLeft, 29}},
      {"Right", {kRight, 28}},     {"Ins", {kInsert, 18}},      {"Del", {kDelete, 0}},
      {"CLeft", {kCtrlLeft, 2}},   {"CRight", {kCtrlRight, 6}}, {"CEnd", {kCtrlEnd, 5}},
      {"Up", {kUp, 30}},           {"Down", {kDown, 31}},       {"F1", {kF1, 0}},
      {"F12", {kF12, 0}},          {"PgUp", {kPgUp, 0}},        {"AltX", {AltLetterCode('x'), 0}},
      {"CHome", {kCtrlHome, 0}},   {"ShiftF1", {kShiftF1, 0}},  {"AltF12", {kAltF12, 0}},
      {"ShiftTab", {kShiftTab, 0}}};
  std::vector<KeyPress> keys;
  for (std::size_t i = 0; i < script.size(); ++i) {
    if (script[i] == '^') {
      keys.push_back(CharacterKey(static_cast<std::uint8_t>(script[++i] - '@')));
    } else if (script[i] == '{') {
      const std::size_t close = script.find('}', i);
      const std::string_view name = script.substr(i + 1, close - i - 1);
      i = close;
      if (name == "Brk") {
        keys.push_back(BreakKey());
        continue;
      }
      const Named& key = kNames.find(name)->second;
      keys.push_back(asCodes && key.code != 0 ? CharacterKey(key.code) : ExtendedKey(key.extended));
    } else {
      keys.push_back(CharacterKey(static_cast<std::uint8_t>(script[i])));
    }
  }
  return keys;
}

// A virtual PC whose text viewport is rows 1 to 3, ready for one line.
struct Editing : testing::TestMachine {
  explicit Editing(ConsoleFlags flags = {true, true}, bool redirected = false)
      : TestMachine(flags, redirected) {
    frontend.recordFirstRow = 1;
    frontend.recordLastRow = 3;
    SetTextViewport(services, 1, 3);
  }

  void Prompt(std::string_view text = "? ") {
    for (const char c : text) {
      PutChar(services, static_cast<std::uint8_t>(c));
    }
  }

  // Queues one burst of keys (see Keys).
  void Burst(std::string_view script, bool asCodes = false) {
    frontend.Press(Keys(script, asCodes));
  }

  // Edits one line; returns its text, or "<ended>" if the program ended.
  std::string Edit() {
    std::string text = "<ended>";
    Run([&] { text = ReadInputLine(services); });
    return text;
  }

  std::string Rows(int first = 1, int last = 3) const {
    return TestMachine::Rows(first, last);
  }
};

struct EditCase {
  const char* keys;  // one burst, ended by Enter
  const char* text;  // the line handed back
};

// What each editing key does to the line, with the keys that have a control
// code sent both ways.
TEST(ReadInputLine, EditingKeysChangeTheLineAsTheirTableSays) {
  const EditCase cases[] = {
      {"12345{Home}ab", "ab345"},                    // overwrite
      {"12345{Home}{Ins}ab", "ab12345"},             // insert
      {"123{Home}^H", "23"},                         // Backspace at index 0
      {"^H", ""},                                    // ... on an empty line
      {"123^H^H", "1"},                              //
      {"12{Right}", "12 "},                          // Right at the end appends a blank
      {"abc{Home}{Right}X", "aXc"},                  //
      {"abc{Home}{Del}", "bc"},                      //
      {"abc{Del}", "abc"},                           // Delete at the end: nothing
      {"abc{Left}{Left}X", "aXc"},                   //
      {"abc{Home}{Left}X", "Xbc"},                   // Left at index 0: nothing
      {"abc def{CLeft}X", "abc Xef"},                // word start before the cursor
      {"abc def{Left}{CLeft}X", "abc Xef"},          // the word it stands in
      {"abc def{CLeft}{CLeft}X", "Xbc def"},         //
      {"  abc{CLeft}{CLeft}X", "X abc"},             // no word before: index 0
      {"ab, cd{Home}{CRight}X", "ab, Xd"},           // past the word and the non-word
      {"ab, cd{Home}{CRight}{CRight}X", "ab, cdX"},  // to the end
      {"abc{Left}{Left}{CEnd}", "a"},                //
      {"abc^[x", "x"},                               // Esc
      {"abc^Ux", "x"},                               // code 21 is Esc too
      {"abc{Home}{End}X", "abcX"},                   //
      {"abc{Home}{Ins}x{Right}y", "xayc"},           // a move ends insert
      {"abc{Home}{Ins}x{Home}y", "yabc"},            //
      {"abc{Home}{Ins}x^Jy", "xybc"},                // Ctrl+J ends insert, nothing else
      {"abc{Home}{Ins}{Ins}x", "xbc"},               // Insert toggles
      {"abc{Home}{Ins}x^Hy", "yabc"},                // insert stays after Backspace,
      {"abc{Home}{Ins}{Del}y", "ybc"},               // Delete
      {"abc{Home}{Ins}^Iy", "        yabc"},         // and Tab
      {"abc^I|", "abc     |"},                       // Tab at index 3: 5 blanks
      {"abcdefgh^I|", "abcdefgh        |"},          // 8 at a multiple of 8
      {"abcdef{Home}{Right}{Right}{Right}{Ins}^I", "abc     def"},
      {"{Up}{Down}{PgUp}{CHome}{ShiftTab}{AltX}{ShiftF1}{AltF12}^G^L1", "1"},  // beeps
      {"{F1}{F12}2", "2"},                                                     // ignored
      {"^A^D^O^P^Q^S^V^W^X^Y^Z\x7f\x84", "\x01\x04\x0f\x10\x11\x13\x16\x17\x18\x19\x1a\x7f\x84"},
      {"a^@b", "ab"},  // code 0 means nothing
  };
  for (const bool asCodes : {false, true}) {
    for (const EditCase& c : cases) {
      Editing pc;
      pc.Prompt();
      std::vector<KeyPress> keys = Keys(c.keys, asCodes);
      keys.push_back(CharacterKey(13));
      pc.frontend.Press(std::move(keys));
      EXPECT_EQ(pc.Edit(), c.text) << c.keys << (asCodes ? " as codes" : "");
    }
  }
}

TEST(ReadInputLine, BeepsOnlyForTheKeysThatBeep) {
  Editing pc;
  pc.Prompt();
  pc.frontend.Press(RefusedKey());  // typed text without a character
  pc.Burst("{Up}{F1}^G{F12}{AltX}^M");
  EXPECT_EQ(pc.Edit(), "");
  EXPECT_EQ(pc.frontend.bellCount(), 4);
}

// The echo: rewritten from the first changed index, blanks over what the line
// lost, the cursor back on the cursor index; in insert mode the cursor shows
// as the lower half of the cell while the editor waits.
TEST(ReadInputLine, EchoesEveryChangeAndShowsTheModeInTheCursor) {
  Editing pc;
  pc.Prompt();
  pc.Burst("12345{Home}{Right}");
  pc.Burst("{Ins}ab");
  pc.Burst("{CEnd}");
  pc.Burst("^M");
  EXPECT_EQ(pc.Edit(), "1ab");
  const std::vector<std::string> expected = {
      "01|?\n  |07*80\n02|\n  |07*80\n03|\n  |07*80\ncursor 1,3 visible underline\n",
      "01|? 12345\n  |07*80\n02|\n  |07*80\n03|\n  |07*80\ncursor 1,4 visible underline\n",
      "01|? 1ab2345\n  |07*80\n02|\n  |07*80\n03|\n  |07*80\ncursor 1,6 visible lower-half\n",
      "01|? 1ab\n  |07*80\n02|\n  |07*80\n03|\n  |07*80\ncursor 1,6 visible underline\n",
  };
  EXPECT_EQ(pc.frontend.snapshots, expected);
  EXPECT_FALSE(pc.machine.display.cursor.visible);  // shown only while waiting
}

// A line wraps into column 1 of the next row and scrolls the viewport at its
// bottom; when the text fills a row exactly, the cursor shows in column 1 of
// the next row, where a blank is written.
TEST(ReadInputLine, WrapsAndScrollsWithinTheViewport) {
  Editing pc;
  pc.Prompt("top");
  SetTextViewport(pc.services, 2, 3);
  pc.Prompt("? ");
  pc.Burst(std::string(78, 'a'));
  pc.Burst("b");
  pc.Burst(std::string(79, 'c'));
  pc.Burst("{Home}^M");
  pc.Edit();
  const std::string a78(78, 'a');
  const std::string c79(79, 'c');
  const std::vector<std::string> expected = {
      "01|top\n  |07*80\n02|?\n  |07*80\n03|\n  |07*80\ncursor 2,3 visible underline\n",
      "01|top\n  |07*80\n02|? " + a78 + "\n  |07*80\n03|\n  |07*80\ncursor 3,1 visible underline\n",
      "01|top\n  |07*80\n02|? " + a78 +
          "\n  |07*80\n03|b\n  |07*80\ncursor 3,2 visible underline\n",
      // the 80th character of row 3 filled it: the viewport scrolled up
      "01|top\n  |07*80\n02|b" + c79 + "\n  |07*80\n03|\n  |07*80\ncursor 3,1 visible underline\n",
  };
  EXPECT_EQ(pc.frontend.snapshots, expected);
}

TEST(ReadInputLine, StartsInTheNextRowWhenThePromptFilledItsRow) {
  Editing pc;
  pc.Prompt(std::string(80, '-'));
  pc.Burst("1^M");
  EXPECT_EQ(pc.Edit(), "1");
  EXPECT_EQ(pc.frontend.snapshots.front(),
            "01|" + std::string(80, '-') +
                "\n  |07*80\n02|\n  |07*80\n03|\n  |07*80\ncursor 2,1 visible underline\n");
}

// After Enter the cursor stands where it was when Enter was pressed, so the
// line end that follows starts from the row below the cursor's row.
TEST(ReadInputLine, LeavesTheCursorWhereEnterWasPressed) {
  Editing pc;
  pc.Prompt();
  pc.Burst(std::string(100, 'x') + "{Home}{Right}^M");
  EXPECT_EQ(pc.Edit(), std::string(100, 'x'));
  EXPECT_EQ(pc.services.console.cursorRow, 1);
  EXPECT_EQ(pc.services.console.cursorColumn, 4);
  NewLine(pc.services);
  EXPECT_EQ(pc.services.console.cursorRow, 2);
  EXPECT_EQ(pc.services.console.cursorColumn, 1);
}

// 255 characters at most; typed-ahead characters come in groups of up to 16,
// and a group that does not fit is refused whole with one beep.
TEST(ReadInputLine, RefusesWhatWouldPassThe255CharacterLimit) {
  Editing pc;
  SetTextViewport(pc.services, 1, 24);
  pc.Prompt();
  pc.Burst(std::string(240, '1'));
  pc.Burst(std::string(20, '2'));  // a group of 16 that does not fit, then 4 that do
  pc.Burst(std::string(11, '3'));  // 255 characters
  pc.Burst("x");
  pc.Burst("{Home}{Ins}4^I{End}{Right}");  // insert, Tab, Right at the end
  pc.Burst("^M");
  EXPECT_EQ(pc.Edit(), std::string(240, '1') + std::string(4, '2') + std::string(11, '3'));
  EXPECT_EQ(pc.frontend.bellCount(), 5);
}

TEST(ReadInputLine, OverwritingAtTheLimitStillWorks) {
  Editing pc;
  SetTextViewport(pc.services, 1, 24);
  pc.Prompt();
  pc.Burst(std::string(255, 'a') + "{Home}bc{End}d^M");
  EXPECT_EQ(pc.Edit(), "bc" + std::string(253, 'a'));
  EXPECT_EQ(pc.frontend.bellCount(), 1);
}

// A line longer than the viewport shows loses its start off the top; nothing
// is then written outside the viewport, and the first index still shown acts
// as the start of the line.
TEST(ReadInputLine, KeepsALongLineInsideTheViewport) {
  Editing pc;
  pc.frontend.recordLastRow = 4;
  pc.Prompt("above");
  SetTextViewport(pc.services, 2, 3);
  pc.services.console.cursorRow = 4;
  pc.Prompt("below");
  SetTextViewport(pc.services, 2, 3);
  pc.Prompt("? ");
  pc.Burst(std::string(200, 'x') + "{Home}");  // 202 cells: the first row scrolled out
  pc.Burst("y{Left}{Left}{CLeft}^H");
  pc.Burst("^[");
  pc.Burst("z^M");
  EXPECT_EQ(pc.Edit(), "z");
  const std::string x80(80, 'x');
  const std::vector<std::string> expected = {
      "01|above\n  |07*80\n02|?\n  |07*80\n03|\n  |07*80\n04|below\n  |07*80\n"
      "cursor 2,3 visible underline\n",
      "01|above\n  |07*80\n02|" + x80 + "\n  |07*80\n03|" + std::string(42, 'x') +
          "\n  |07*80\n04|below\n  |07*80\ncursor 2,1 visible underline\n",
      // y overwrote the first shown x; Left, Ctrl+Left stop there; Backspace
      // there deleted the character under the cursor
      "01|above\n  |07*80\n02|" + x80 + "\n  |07*80\n03|" + std::string(41, 'x') +
          "\n  |07*80\n04|below\n  |07*80\ncursor 2,1 visible underline\n",
      // Esc: the empty line starts again at the top left of the viewport
      "01|above\n  |07*80\n02|\n  |07*80\n03|\n  |07*80\n04|below\n  |07*80\n"
      "cursor 2,1 visible underline\n",
  };
  EXPECT_EQ(pc.frontend.snapshots, expected);
  EXPECT_EQ(pc.Rows(2, 2), "02|z\n  |07*80\n");
}

TEST(ReadInputLine, CtrlTSwitchesTheFunctionKeyLine) {
  Editing pc;
  pc.frontend.recordFirstRow = pc.frontend.recordLastRow = 25;
  pc.Prompt();
  pc.Burst("1^T");
  pc.Burst("^T");
  pc.Burst("^T^M");
  EXPECT_EQ(pc.Edit(), "1");
  const std::string keys =
      "25|1       2       3       4       5       6       7       8       9       10\n"
      "  |07*80\n";
  const std::vector<std::string> expected = {
      "25|\n  |07*80\ncursor 1,3 visible underline\n",
      keys + "cursor 1,4 visible underline\n",
      "25|\n  |07*80\ncursor 1,4 visible underline\n",
  };
  EXPECT_EQ(pc.frontend.snapshots, expected);
  EXPECT_TRUE(pc.services.console.functionKeyLineOn);  // it outlives the line
  ClearScreen(pc.services);
  EXPECT_EQ(pc.Rows(25, 25), keys);
}

TEST(ReadInputLine, BreaksOffAfterTheTypedText) {
  for (const char* keys : {"12{Home}^C", "12{Home}{Brk}"}) {
    Editing pc;
    pc.Prompt();
    pc.Burst(keys);
    EXPECT_EQ(pc.Edit(), "<ended>");
    EXPECT_EQ(pc.Rows(1, 3),
              "01|? 12*Break*\n  |07*80\n02|Hit any key to return to system\n  |07*80\n"
              "03|\n  |07*80\n")
        << keys;
    EXPECT_EQ(pc.Transcript(), "? 12*Break*\nHit any key to return to system\n");
  }
}

// Redirected input: the same meanings byte by byte; a line ends at CR, or at an
// LF that does not follow a CR. The transcript gets each line once, as it
// stands when its editing ends.
TEST(ReadInputLine, ReadsRedirectedInputLineByLine) {
  Editing pc({false, false}, true);
  pc.Burst("ab{Home}x\r\ncd\n\nef\r\r\n");
  std::vector<std::string> lines;
  for (int i = 0; i < 5; ++i) {
    pc.Prompt();
    lines.push_back(pc.Edit());
    NewLine(pc.services);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"xb", "cd", "", "ef", ""}));
  EXPECT_EQ(pc.Transcript(), "? xb\n? cd\n? \n? ef\n? \n");
}

TEST(ReadInputLine, StopsWithAnErrorAtTheEndOfRedirectedInput) {
  Editing pc({false, false}, true);
  pc.Prompt();
  pc.Burst("12{Home}");
  EXPECT_EQ(pc.Edit(), "<ended>");
  EXPECT_EQ(pc.Transcript(),
            "? 12\nInput past end of file in module KESTORAN at address 0000:0000\n");
}

}  // namespace
}  // namespace polyreg
