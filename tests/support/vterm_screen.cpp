/*
 * Feeds a program's terminal output to libvterm and turns the resulting cells back into the text
 * and attribute dumps that tests compare. Bytes enter through Write and change libvterm's screen,
 * while callbacks registered in the constructor update the cursor state, bell count and collected
 * replies in the object. The readers fetch cells on demand: Text and Shows go through Rows, and
 * Rows and Colours share ColourNumber to map libvterm colours to PC numbers.
 */
#include "support/vterm_screen.h"

#include <vterm.h>

#include <array>
#include <cstdio>
#include <optional>

#include "frontends/terminal/ansi_writer.h"
#include "platform/glyphs.h"

namespace polyreg::testing {
namespace {

// Takes the colour by value because the RGB conversion below rewrites it in place. A default
// colour gives no number, even if it looks like one of the 16.
std::optional<int> ColourNumber(const VTermScreen* screen, VTermColor colour) {
  if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
    return std::nullopt;
  }
  if (VTERM_COLOR_IS_INDEXED(&colour)) {
    const int index = colour.indexed.idx;
    // Bits 1 and 3 stay while bits 0 and 2 trade places: 12 (bright blue) keeps 8 and turns 4 into
    // 1, giving 9.
    if (index > 15) {
      return std::nullopt;
    }
    // ANSI red 1 / blue 4 against the PC's blue 1 / red 4.
    return (index & 10) | ((index & 1) << 2) | ((index & 4) >> 2);
  }
  vterm_screen_convert_color_to_rgb(screen, &colour);
  const std::uint32_t rgb = (std::uint32_t{colour.rgb.red} << 16) |
                            (std::uint32_t{colour.rgb.green} << 8) | colour.rgb.blue;
  for (int number = 0; number < 16; ++number) {
    if (ColourRgb(number) == rgb) {
      return number;
    }
  }
  return std::nullopt;
}

}  // namespace

// screen_ is obtained from vterm_, so it relies on vterm_ being declared, and thus initialised,
// first.
VtermScreen::VtermScreen(int rows, int columns)
    : rows_(rows),
      columns_(columns),
      vterm_(vterm_new(rows, columns)),
      screen_(vterm_obtain_screen(vterm_)) {
  vterm_set_utf8(vterm_, 1);
  // Static because libvterm keeps the pointer to this table rather than a copy.
  static const VTermScreenCallbacks callbacks = {
      .damage = nullptr,
      .moverect = nullptr,
      .movecursor = nullptr,
      .settermprop = [](VTermProp prop, VTermValue* value,
                        void* user) { return SetTermProp(prop, value, user); },
      .bell =
          [](void* user) {
            ++static_cast<VtermScreen*>(user)->bells_;
            return 1;
          },
      .resize = nullptr,
      .sb_pushline = nullptr,
      .sb_popline = nullptr,
  };
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  vterm_output_set_callback(
      vterm_,
      [](const char* bytes, std::size_t length, void* user) {
        static_cast<VtermScreen*>(user)->replies_.append(bytes, length);
      },
      this);
  vterm_screen_enable_altscreen(screen_, 1);
  // Runs after the callbacks are set, so the cursor properties announced by the reset reach this
  // object.
  vterm_screen_reset(screen_, 1);
}

VtermScreen::~VtermScreen() {
  // Also frees the screen, which belongs to the VTerm.
  vterm_free(vterm_);
}

// The plain int and void* parameters spare the header from including vterm.h.
int VtermScreen::SetTermProp(int prop, void* value, void* user) {
  auto* self = static_cast<VtermScreen*>(user);
  const auto* v = static_cast<const VTermValue*>(value);
  switch (prop) {
    case VTERM_PROP_CURSORVISIBLE:
      self->cursorVisible_ = v->boolean != 0;
      break;
    case VTERM_PROP_CURSORBLINK:
      self->cursorBlink_ = v->boolean != 0;
      break;
    case VTERM_PROP_CURSORSHAPE:
      self->cursorShape_ = v->number;
      break;
    default:
      break;
  }
  // A result of 0 would make libvterm reject the property change.
  return 1;
}

void VtermScreen::Write(std::string_view bytes) {
  vterm_input_write(vterm_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

void VtermScreen::Resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  vterm_set_size(vterm_, rows, columns);
  vterm_screen_flush_damage(screen_);
}

std::string VtermScreen::Text(int row) const {
  const std::string dump = Rows(row, row, columns_);
  // Skips the "NN|" label and stops before the line end: in "05|abc" the newline is at 6, so 3
  // characters are taken.
  return dump.substr(3, dump.find('\n') - 3);
}

// Searches row by row, so text that wraps onto the next row is not found.
bool VtermScreen::Shows(std::string_view text) const {
  for (int row = 1; row <= rows_; ++row) {
    if (Text(row).find(text) != std::string::npos) {
      return true;
    }
  }
  return false;
}

std::string VtermScreen::Rows(int first, int last, int columns) const {
  std::string dump;
  for (int row = first; row <= last; ++row) {
    std::string text;
    // Length in bytes, not cells, up to the last non-blank character, since one character may take
    // several UTF-8 bytes.
    std::size_t keep = 0;
    std::string runs;
    std::string runKey;
    int runLength = 0;
    const auto closeRun = [&] {
      if (runLength > 0) {
        runs += (runs.empty() ? "" : " ") + runKey + "*" + std::to_string(runLength);
      }
    };
    for (int column = 0; column < columns; ++column) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen_, VTermPos{row - 1, column}, &cell);
      const char32_t codePoint = cell.chars[0] == 0 ? U' ' : cell.chars[0];
      AppendUtf8(text, codePoint);
      if (codePoint != U' ') {
        keep = text.size();
      }
      const auto foreground = ColourNumber(screen_, cell.fg);
      const auto background = ColourNumber(screen_, cell.bg);
      std::string key = "--";
      if (foreground && background) {
        std::array<char, 4> hex{};
        // Yellow 14 on blue 1 gives 16 + 14 = 30, "1E"; with blink it is 158, "9E".
        std::snprintf(hex.data(), hex.size(), "%02X",
                      *background * 16 + *foreground + (cell.attrs.blink ? 128 : 0));
        key = hex.data();
      }
      if (key != runKey) {
        closeRun();
        runKey = key;
        runLength = 0;
      }
      ++runLength;
    }
    // The last run has no key change after it to close it.
    closeRun();
    text.resize(keep);
    std::array<char, 8> label{};
    std::snprintf(label.data(), label.size(), "%02d|", row);
    dump += label.data() + text + "\n  |" + runs + "\n";
  }
  return dump;
}

std::pair<int, int> VtermScreen::Colours(int row, int column) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  return {ColourNumber(screen_, cell.fg).value_or(-1), ColourNumber(screen_, cell.bg).value_or(-1)};
}

std::string VtermScreen::Cursor() const {
  if (!cursorVisible_) {
    return "cursor hidden\n";
  }
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return "cursor " + std::to_string(position.row + 1) + "," + std::to_string(position.col + 1) +
         " visible " +
         (cursorShape_ == VTERM_PROP_CURSORSHAPE_UNDERLINE ? "underline" : "lower-half") + "\n";
}

}  // namespace polyreg::testing
