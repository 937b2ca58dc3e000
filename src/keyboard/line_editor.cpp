#include "keyboard/line_editor.h"

#include <algorithm>
#include <cstdint>

#include "console/console_services.h"
#include "console/termination.h"
#include "console/text_screen.h"
#include "keyboard/keyboard.h"

// How the typed line sits on the screen. Index 0 stands at the anchor (the
// cell behind the prompt) and index i i cells further on, wrapping into
// column 1 of the next row. Whenever the echo scrolls the text viewport the
// anchor moves up a row with the text, so it may end above the viewport: a
// line longer than the viewport shows loses its beginning off the top.
//
// Such a line is handled in an orderly way: cells above the viewport are never
// written, and the first index still shown takes the place of index 0 for the
// cursor movements (Left, Home and Ctrl+Left stop there, and Backspace there
// deletes the character under the cursor). Esc on such a line blanks what is
// shown and starts the empty line again at the top left of the viewport.
//
// Typed-ahead characters are taken in groups of up to 16; a redirected input is
// read byte by byte, so there a group is always one character. The blanks of a
// Tab are entered like a group: all of them, or none with one beep when they
// would pass the 255-character limit.

namespace polyreg {
namespace {

constexpr std::size_t kGroupSize = 16;
constexpr std::size_t kTabWidth = 8;

enum class EditAction {
  Insert,  // a character that is stored in the line
  Enter,
  Backspace,
  Delete,
  Left,
  Right,
  Home,
  End,
  WordLeft,
  WordRight,
  EraseToEnd,
  EraseLine,
  ToggleInsert,
  Tab,
  ToggleFunctionKeys,
  CtrlJ,
  Break,
  Beep,
  Ignore,
};

struct CellPosition {
  int row;
  int column;
};

struct Editor {
  ConsoleServices& services;
  std::string line;
  std::size_t cursor = 0;
  bool insert = false;
  // Cell of index 0; the row may lie above the viewport (see above).
  int anchorRow = 1;
  int anchorColumn = 1;
};

bool IsStoredCharacter(std::uint8_t code) {
  switch (code) {
    case 1:
    case 4:
    case 15:
    case 16:
    case 17:
    case 19:
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
      return true;
    default:
      return code >= 32 && code != kDroppedCode;
  }
}

EditAction ClassifyControlCode(std::uint8_t code) {
  switch (code) {
    case 2:
      return EditAction::WordLeft;
    case 3:
      return EditAction::Break;
    case 5:
      return EditAction::EraseToEnd;
    case 6:
      return EditAction::WordRight;
    case 8:
      return EditAction::Backspace;
    case 9:
      return EditAction::Tab;
    case 10:
      return EditAction::CtrlJ;
    case 11:
      return EditAction::Home;
    case 13:
      return EditAction::Enter;
    case 14:
      return EditAction::End;
    case 18:
      return EditAction::ToggleInsert;
    case 20:
      return EditAction::ToggleFunctionKeys;
    case 21:
    case 27:
      return EditAction::EraseLine;
    case 28:
      return EditAction::Right;
    case 29:
      return EditAction::Left;
    case 7:
    case 12:
    case 30:
    case 31:
      return EditAction::Beep;
    default:
      return EditAction::Ignore;  // code 0
  }
}

bool InRange(std::uint8_t code, std::uint8_t first, std::uint8_t last) {
  return code >= first && code <= last;
}

// The extended keys that only beep: the other cursor keys, Shift+Tab,
// Ctrl+PrtSc, Ctrl+2, Alt with a letter, digit, minus or equals, and the
// function keys with Shift, Ctrl or Alt.
bool IsBeepingExtendedKey(std::uint8_t code) {
  using namespace extended_key;
  switch (code) {
    case kUp:
    case kDown:
    case kPgUp:
    case kPgDn:
    case kCtrlHome:
    case kCtrlPgDn:
    case kCtrlPgUp:
    case kShiftTab:
    case kCtrlPrtSc:
    case kCtrl2:
      return true;
    default:
      return IsAltLetterCode(code) || InRange(code, kShiftF1, kAltF1 + 9) ||
             InRange(code, kAlt1, kAltEquals) || InRange(code, kShiftF11, kAltF12);
  }
}

EditAction ClassifyExtendedKey(std::uint8_t code) {
  using namespace extended_key;
  switch (code) {
    case kHome:
      return EditAction::Home;
    case kEnd:
      return EditAction::End;
    case kLeft:
      return EditAction::Left;
    case kRight:
      return EditAction::Right;
    case kInsert:
      return EditAction::ToggleInsert;
    case kDelete:
      return EditAction::Delete;
    case kCtrlLeft:
      return EditAction::WordLeft;
    case kCtrlRight:
      return EditAction::WordRight;
    case kCtrlEnd:
      return EditAction::EraseToEnd;
    default:
      // F1 to F12 and every other combination are ignored without a beep.
      return IsBeepingExtendedKey(code) ? EditAction::Beep : EditAction::Ignore;
  }
}

// From a redirected input a line ends at CR or at LF (an LF that follows a CR
// is no key there: platform/redirected_keys.h).
EditAction Classify(const KeyPress& key, bool redirected) {
  switch (key.kind) {
    case KeyKind::Break:
      return EditAction::Break;
    case KeyKind::Refused:
      return EditAction::Beep;
    case KeyKind::ExtendedCode:
      return ClassifyExtendedKey(key.code);
    case KeyKind::Character:
      break;
  }
  if (IsStoredCharacter(key.code)) {
    return EditAction::Insert;
  }
  if (redirected && key.code == 10) {
    return EditAction::Enter;
  }
  return ClassifyControlCode(key.code);
}

bool EndsInsert(EditAction action) {
  switch (action) {
    case EditAction::Enter:
    case EditAction::Left:
    case EditAction::Right:
    case EditAction::Home:
    case EditAction::End:
    case EditAction::WordLeft:
    case EditAction::WordRight:
    case EditAction::EraseToEnd:
    case EditAction::EraseLine:
    case EditAction::CtrlJ:
      return true;
    default:
      return false;
  }
}

bool IsWordCharacter(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// ---- Screen positions ----

ConsoleState& Console(Editor& editor) {
  return editor.services.console;
}

CellPosition CellOf(Editor& editor, std::size_t index) {
  const int columns = Console(editor).columns;
  const int offset = editor.anchorColumn - 1 + static_cast<int>(index);
  return {editor.anchorRow + offset / columns, offset % columns + 1};
}

// The first index whose cell lies inside the viewport.
std::size_t FirstShownIndex(Editor& editor) {
  const ConsoleState& console = Console(editor);
  if (editor.anchorRow >= console.viewportTop) {
    return 0;
  }
  const int rowsAbove = console.viewportTop - editor.anchorRow;
  return static_cast<std::size_t>(rowsAbove * console.columns - (editor.anchorColumn - 1));
}

void SetConsoleCursor(Editor& editor, int row, int column) {
  ConsoleState& console = Console(editor);
  console.cursorRow = static_cast<std::uint8_t>(row);
  console.cursorColumn = static_cast<std::uint8_t>(column);
}

void SyncCursor(Editor& editor) {
  SyncHardwareCursor(editor.services);
  ++editor.services.machine.display.revision;
}

// PutChar, keeping the anchor on the text when the viewport scrolls.
void EchoChar(Editor& editor, std::uint8_t code) {
  const ConsoleState& console = Console(editor);
  if (console.cursorColumn > console.columns && console.cursorRow == console.viewportBottom) {
    --editor.anchorRow;
  }
  PutChar(editor.services, code);
}

// Writes the cells of indices first..last-1 that are shown: the line's
// characters, blanks beyond its end. The cursor is left behind the last one.
void WriteCells(Editor& editor, std::size_t first, std::size_t last) {
  first = std::max(first, FirstShownIndex(editor));
  if (first >= last) {
    return;
  }
  const CellPosition start = CellOf(editor, first);
  SetConsoleCursor(editor, start.row, start.column);
  for (std::size_t i = first; i < last; ++i) {
    EchoChar(editor, i < editor.line.size() ? static_cast<std::uint8_t>(editor.line[i]) : ' ');
  }
}

// Puts the cursor on the cell of the cursor index. When the text fills its last
// row exactly and the cursor stands at its end, the blank under the cursor is
// written in column 1 of the next row (scrolling if need be), so that the
// cursor shows there rather than past the last column.
void PlaceCursor(Editor& editor) {
  const ConsoleState& console = Console(editor);
  const CellPosition cell = CellOf(editor, editor.cursor);
  if (editor.cursor > 0 && editor.cursor == editor.line.size() && cell.column == 1) {
    if (cell.row > console.viewportBottom) {
      SetConsoleCursor(editor, console.viewportBottom, console.columns + 1);
    } else {
      SetConsoleCursor(editor, cell.row, 1);
    }
    EchoChar(editor, ' ');
    SetConsoleCursor(editor, console.cursorRow, 1);
  } else if (cell.row < console.viewportTop) {
    SetConsoleCursor(editor, console.viewportTop, 1);  // not reached: see FirstShownIndex
  } else {
    SetConsoleCursor(editor, cell.row, cell.column);
  }
  SyncCursor(editor);
}

// Brings the screen up to date after a change from index `firstChanged` on, for
// a line that was `oldLength` long: the rest of the line written again, blanks
// over what it lost, the cursor back on the cursor index.
void Refresh(Editor& editor, std::size_t firstChanged, std::size_t oldLength) {
  WriteCells(editor, firstChanged, std::max(oldLength, editor.line.size()));
  PlaceCursor(editor);
}

void MoveTo(Editor& editor, std::size_t index) {
  editor.cursor = index;
  PlaceCursor(editor);
}

// ---- Editing ----

// Enters `text` at the cursor, inserting or overwriting as the mode says; a
// text that would make the line too long is refused whole, with one beep.
void EnterText(Editor& editor, const std::string& text) {
  std::string& line = editor.line;
  const std::size_t at = editor.cursor;
  const std::size_t oldLength = line.size();
  const std::size_t newLength =
      editor.insert ? oldLength + text.size() : std::max(oldLength, at + text.size());
  if (newLength > kMaxInputLineLength) {
    Beep(editor.services);
    return;
  }
  if (editor.insert) {
    line.insert(at, text);
  } else {
    line.replace(at, std::min(text.size(), oldLength - at), text);
  }
  editor.cursor = at + text.size();
  Refresh(editor, at, oldLength);
}

void Erase(Editor& editor, std::size_t at, std::size_t count) {
  const std::size_t oldLength = editor.line.size();
  editor.line.erase(at, count);
  Refresh(editor, at, oldLength);
}

void Backspace(Editor& editor) {
  const std::size_t first = FirstShownIndex(editor);
  if (editor.cursor > first) {
    --editor.cursor;
    Erase(editor, editor.cursor, 1);
  } else if (editor.cursor < editor.line.size()) {
    Erase(editor, editor.cursor, 1);  // at the start: the character under the cursor
  }
}

void EraseLine(Editor& editor) {
  const std::size_t first = FirstShownIndex(editor);
  const std::size_t oldLength = editor.line.size();
  editor.line.clear();
  editor.cursor = 0;
  WriteCells(editor, first, oldLength);
  if (first > 0) {
    const ConsoleState& console = Console(editor);
    editor.anchorRow = console.viewportTop;
    editor.anchorColumn = 1;
  }
  PlaceCursor(editor);
}

std::size_t WordLeftIndex(const Editor& editor) {
  std::size_t i = editor.cursor;
  while (i > 0 && !IsWordCharacter(editor.line[i - 1])) {
    --i;
  }
  while (i > 0 && IsWordCharacter(editor.line[i - 1])) {
    --i;
  }
  return i;
}

std::size_t WordRightIndex(const Editor& editor) {
  std::size_t i = editor.cursor;
  const std::size_t length = editor.line.size();
  while (i < length && IsWordCharacter(editor.line[i])) {
    ++i;
  }
  while (i < length && !IsWordCharacter(editor.line[i])) {
    ++i;
  }
  return i;
}

// ---- Keys ----

void ShowCursor(Editor& editor, bool visible) {
  HardwareCursor& cursor = editor.services.machine.display.cursor;
  cursor.visible = visible;
  cursor.shape = editor.insert ? CursorShape::LowerHalf : CursorShape::Underline;
  SyncCursor(editor);
}

// The typed line goes to the transcript once, as it stands when editing ends.
void FinishEditing(Editor& editor) {
  ShowCursor(editor, false);
  Transcript& transcript = editor.services.machine.transcript;
  --transcript.muted;
  TranscribeText(transcript, editor.line);
}

[[noreturn]] void EndAtEndOfInput(Editor& editor) {
  MoveTo(editor, editor.line.size());
  FinishEditing(editor);
  ReportRuntimeError(editor.services, kInputPastEndOfFile);
}

[[noreturn]] void BreakOff(Editor& editor) {
  MoveTo(editor, editor.line.size());
  FinishEditing(editor);
  ReportBreak(editor.services);
}

// Waits for the next key, with the cursor shown only while waiting.
EditAction NextKey(Editor& editor, KeyPress& key) {
  const VirtualKeyboard& keyboard = editor.services.machine.keyboard;
  while (!PeekKey(editor.services)) {
    if (keyboard.inputEnded) {
      EndAtEndOfInput(editor);
    }
    ShowCursor(editor, true);
    RestUntilKey(editor.services);
    ShowCursor(editor, false);
  }
  key = ReadKey(editor.services);
  return Classify(key, keyboard.redirected);
}

// The character keys already waiting behind the first one, up to a group of 16.
std::string CollectGroup(Editor& editor, std::uint8_t firstCode) {
  std::string group(1, static_cast<char>(firstCode));
  const VirtualKeyboard& keyboard = editor.services.machine.keyboard;
  if (keyboard.redirected) {
    return group;
  }
  while (group.size() < kGroupSize) {
    const std::optional<KeyPress> next = PeekKey(editor.services);
    if (!next || next->kind != KeyKind::Character || !IsStoredCharacter(next->code)) {
      break;
    }
    TakeKey(editor.services);
    group.push_back(static_cast<char>(next->code));
  }
  return group;
}

void BeginEditing(Editor& editor) {
  ++editor.services.machine.transcript.muted;
  const ConsoleState& console = Console(editor);
  if (console.cursorColumn > console.columns) {
    // The prompt filled its row: the cursor starts in column 1 of the next one.
    PutChar(editor.services, ' ');
    SetConsoleCursor(editor, console.cursorRow, 1);
  }
  editor.anchorRow = console.cursorRow;
  editor.anchorColumn = console.cursorColumn;
  SyncCursor(editor);
}

// Enter: the rest of the text is written again, then the cursor goes back to
// where it stood, for the line end that follows.
void EndLine(Editor& editor) {
  ConsoleState& console = Console(editor);
  const std::uint8_t row = console.cursorRow;
  const std::uint8_t column = console.cursorColumn;
  WriteCells(editor, editor.cursor, editor.line.size());
  console.cursorRow = row;
  console.cursorColumn = column;
  FinishEditing(editor);
}

}  // namespace

std::string ReadInputLine(ConsoleServices& services) {
  Editor editor{services, {}};
  BeginEditing(editor);
  for (;;) {
    KeyPress key;
    const EditAction action = NextKey(editor, key);
    if (EndsInsert(action)) {
      editor.insert = false;
    }
    const std::size_t length = editor.line.size();
    switch (action) {
      case EditAction::Insert:
        EnterText(editor, CollectGroup(editor, key.code));
        break;
      case EditAction::Enter:
        EndLine(editor);
        return editor.line;
      case EditAction::Backspace:
        Backspace(editor);
        break;
      case EditAction::Delete:
        if (editor.cursor < length) {
          Erase(editor, editor.cursor, 1);
        }
        break;
      case EditAction::Left:
        if (editor.cursor > FirstShownIndex(editor)) {
          MoveTo(editor, editor.cursor - 1);
        }
        break;
      case EditAction::Right:
        if (editor.cursor < length) {
          MoveTo(editor, editor.cursor + 1);
        } else {
          EnterText(editor, " ");
        }
        break;
      case EditAction::Home:
        MoveTo(editor, FirstShownIndex(editor));
        break;
      case EditAction::End:
        MoveTo(editor, length);
        break;
      case EditAction::WordLeft:
        MoveTo(editor, std::max(WordLeftIndex(editor), FirstShownIndex(editor)));
        break;
      case EditAction::WordRight:
        MoveTo(editor, WordRightIndex(editor));
        break;
      case EditAction::EraseToEnd:
        Erase(editor, editor.cursor, length - editor.cursor);
        break;
      case EditAction::EraseLine:
        EraseLine(editor);
        break;
      case EditAction::ToggleInsert:
        editor.insert = !editor.insert;
        break;
      case EditAction::Tab:
        EnterText(editor, std::string(kTabWidth - editor.cursor % kTabWidth, ' '));
        break;
      case EditAction::ToggleFunctionKeys:
        SetFunctionKeyLine(services, !services.console.functionKeyLineOn);
        break;
      case EditAction::Break:
        BreakOff(editor);
      case EditAction::Beep:
        Beep(services);
        break;
      case EditAction::CtrlJ:
      case EditAction::Ignore:
        break;
    }
  }
}

}  // namespace polyreg
