// A terminal emulator (libvterm) for tests: feed it what a frontend wrote and
// read the screen back in the same dump format as the virtual display's
// (frontends/headless/screen_dump.h), so the two can be compared directly.
#pragma once

#include <string>
#include <string_view>
#include <utility>

struct VTerm;
struct VTermScreen;

namespace polyreg::testing {

class VtermScreen {
 public:
  explicit VtermScreen(int rows = 25, int columns = 80);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  void Write(std::string_view bytes);
  void Resize(int rows, int columns);
  // The text of row `row` (from 1), trailing blanks cut.
  std::string Text(int row) const;
  // Whether some row contains `text`.
  bool Shows(std::string_view text) const;

  // Rows first..last (from 1), `columns` cells each: the text (trailing blanks
  // cut) and runs of attributes rebuilt from the colours: background * 16 +
  // foreground + 128 for blink, "--" where a colour is not one of the 16.
  std::string Rows(int first, int last, int columns = 80) const;
  // The colour numbers (foreground, background) of cell (row, column), from
  // 1; -1 for a colour that is not one of the 16.
  std::pair<int, int> Colours(int row, int column) const;
  // "cursor R,C visible underline|lower-half" (a block counts as the
  // lower-half shape) or "cursor hidden".
  std::string Cursor() const;
  // What the terminal answered to queries.
  const std::string& replies() const {
    return replies_;
  }
  bool cursorVisible() const {
    return cursorVisible_;
  }
  bool cursorBlinks() const {
    return cursorBlink_;
  }
  int bells() const {
    return bells_;
  }

 private:
  static int SetTermProp(int prop, void* value, void* user);
  int rows_;
  int columns_;
  VTerm* vterm_;
  VTermScreen* screen_;
  bool cursorVisible_ = true;
  bool cursorBlink_ = false;
  int cursorShape_ = 1;
  int bells_ = 0;
  std::string replies_;
};

}  // namespace polyreg::testing
