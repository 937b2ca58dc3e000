// The window frontend under SDL's dummy video driver (no screen needed): keys
// pushed as SDL events, the picture read back from the renderer, the beep
// recorded by the disk audio driver.
#include "frontends/window/sdl_frontend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/colours.h"

namespace polyreg {
namespace {

using std::chrono::milliseconds;

// Each test gets its own display and keyboard, but the environment variables belong to the whole
// process. SetUp therefore puts both drivers back before each test, or the "disk" and
// "no-such-driver" settings made further down would leak into the tests that run after them.
class WindowFrontend : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last argument, 1, overwrites a value that is already set. SDL picks its drivers when it
    // is initialised, so this has to come before Open().
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }

  // A failure is recorded with SDL's error text, but the test goes on and gets null. A function
  // that returns a value can't use ASSERT, so each caller asserts on the pointer itself.
  std::unique_ptr<SdlFrontend> Open() {
    std::string error;
    std::unique_ptr<SdlFrontend> frontend = SdlFrontend::Open(error);
    EXPECT_NE(frontend, nullptr) << error;
    if (frontend) {
      frontend->Start(display, keyboard);
    }
    return frontend;
  }

  VirtualDisplay display;
  VirtualKeyboard keyboard;
};

// SDL_PushEvent copies the event into SDL's queue, so the local may go out of scope. The braces
// fill the keysym in SDL's field order: position, layout symbol, modifiers, unused.
void PushKey(SDL_Scancode scancode, SDL_Keycode symbol, Uint16 modifiers) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym = {scancode, symbol, modifiers, 0};
  SDL_PushEvent(&event);
}

void PushText(const char* text) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  // The event holds a fixed array; snprintf cuts text that is too long and still ends it with a
  // null.
  std::snprintf(event.text.text, sizeof event.text.text, "%s", text);
  SDL_PushEvent(&event);
}

// A character key as the window system reports it: the key, then its text.
void PushCharacter(SDL_Scancode scancode, char character, Uint16 modifiers = KMOD_NONE) {
  PushKey(scancode, character, modifiers);
  const char text[] = {character, '\0'};
  PushText(text);
}

// All events are queued first and one TakeKeys drains them, so the order is tested too. The Shift
// press alone adds nothing, which leaves ten presses.
TEST_F(WindowFrontend, TypedKeysReachTheKeyboardBuffer) {
  const auto frontend = Open();
  ASSERT_NE(frontend, nullptr);
  EXPECT_FALSE(keyboard.redirected);
  PushCharacter(SDL_SCANCODE_1, '1');
  PushCharacter(SDL_SCANCODE_COMMA, ',');
  PushCharacter(SDL_SCANCODE_SPACE, ' ');
  PushKey(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT);
  PushCharacter(SDL_SCANCODE_E, 'E', KMOD_LSHIFT);
  // Text may arrive with no key press before it. These two UTF-8 bytes are one character and
  // become the single display code 0x82.
  PushText("\xC3\xA9");                           // é from an input method
  PushCharacter(SDL_SCANCODE_X, 'x', KMOD_LALT);  // Alt+X: its text is dropped
  // The press itself gives code 3. The "c" pushed after it must vanish, or a 13th-row style extra
  // character would follow in the buffer.
  PushCharacter(SDL_SCANCODE_C, 'c', KMOD_LCTRL);
  PushKey(SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE);
  PushKey(SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_LCTRL);
  PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE);
  frontend->TakeKeys(keyboard, std::nullopt);
  const std::vector<KeyPress> expected = {
      CharacterKey('1'),  CharacterKey(','), CharacterKey(' '), CharacterKey('E'),
      CharacterKey(0x82), ExtendedKey(45),   CharacterKey(3),   ExtendedKey(59),
      BreakKey(),         CharacterKey(13),
  };
  EXPECT_EQ(std::vector<KeyPress>(keyboard.buffer.begin(), keyboard.buffer.end()), expected);
  EXPECT_FALSE(keyboard.inputEnded);
}

TEST_F(WindowFrontend, ClosingTheWindowEndsTheKeys) {
  const auto frontend = Open();
  ASSERT_NE(frontend, nullptr);
  // No key is queued here, so the wait is limited to zero.
  frontend->TakeKeys(keyboard, milliseconds{0});
  EXPECT_FALSE(keyboard.inputEnded);
  SDL_Event close{};
  close.type = SDL_QUIT;
  SDL_PushEvent(&close);
  frontend->TakeKeys(keyboard, std::nullopt);
  EXPECT_TRUE(keyboard.inputEnded);
  // Pushed after the close, this key must not reach the buffer: once the input has ended it stays
  // ended.
  PushCharacter(SDL_SCANCODE_A, 'a');
  frontend->TakeKeys(keyboard, std::nullopt);  // returns at once
  EXPECT_TRUE(keyboard.buffer.empty());
  // End is called twice because a second call must do no harm.
  frontend->End(display);
  frontend->End(display);
  // Clearing the flag shows that the frontend sets it again by itself, and that the check below
  // doesn't see the old value.
  keyboard.inputEnded = false;
  frontend->TakeKeys(keyboard, std::nullopt);  // the window is gone: no keys ever again
  EXPECT_TRUE(keyboard.inputEnded);
}

// The colour at the centre of a text cell (8x16 pixels of the 640x400 picture)
// of a window that the picture fills at 4:3.
Rgb CellCentre(const Image& window, int row, int column, int pictureWidth, int pictureHeight,
               int cellWidth, int cellHeight) {
  // Half a cell is added to reach the centre, away from edges where scaling may mix colours. For
  // row 10 of a 480-pixel-high window, y is 10.5 * 16 * 480 / 400 = 201.6, cut to 201.
  const double x = (column + 0.5) * cellWidth * window.width / pictureWidth;
  const double y = (row + 0.5) * cellHeight * window.height / pictureHeight;
  return window.At(static_cast<int>(x), static_cast<int>(y));
}

TEST_F(WindowFrontend, TheWindowShowsTheTextColours) {
  const auto frontend = Open();
  ASSERT_NE(frontend, nullptr);
  SelectDisplayMode(display, DisplayMode::Text, 80);
  // The background sits in bits 4 to 6 of the attribute, so only colours 0 to 7 fit; bit 7 makes
  // the cell blink. Each colour fills three blank cells and the middle one is sampled, a full cell
  // away from its neighbours.
  for (int colour = 0; colour < 8; ++colour) {
    for (int column = 0; column < 3; ++column) {
      WriteCell(display, 0, colour * 3 + column, ' ', static_cast<std::uint8_t>(colour << 4));
    }
  }
  for (int column = 39; column <= 41; ++column) {
    WriteCell(display, 10, column, ' ', 0x7F);
  }
  frontend->Present(display);
  const std::optional<Image> window = frontend->ReadWindow();
  ASSERT_TRUE(window);
  // CellCentre knows nothing of bars around the picture, so its results hold only if the window
  // has the picture's own shape.
  ASSERT_EQ(window->width * 3, window->height * 4);  // the dummy screen's window is 4:3
  for (int colour = 0; colour < 8; ++colour) {
    EXPECT_EQ(CellCentre(*window, 0, colour * 3 + 1, 640, 400, 8, 16), kStandardColours[colour])
        << colour;
  }
  EXPECT_EQ(CellCentre(*window, 10, 40, 640, 400, 8, 16), kStandardColours[7]);
}

TEST_F(WindowFrontend, TheWindowShowsTheGraphicsPalette) {
  const auto frontend = Open();
  ASSERT_NE(frontend, nullptr);
  SelectDisplayMode(display, DisplayMode::Graphics, 40);
  display.palette = {1, 11, 13, 15};
  for (int y = 0; y < kPixelHeight; ++y) {
    for (int x = 0; x < kPixelWidth; ++x) {
      // Columns 0 to 319 give the pixel values 0 to 3, each an index into the palette set above.
      SetPixel(display, x, y, static_cast<std::uint8_t>(x / 80));
    }
  }
  frontend->Present(display);
  const std::optional<Image> window = frontend->ReadWindow();
  ASSERT_TRUE(window);
  for (int band = 0; band < 4; ++band) {
    // The centre of each 80-pixel band.
    EXPECT_EQ(CellCentre(*window, 0, band, 320, 200, 80, 200),
              kStandardColours[display.palette[band]])
        << band;
  }
}

TEST_F(WindowFrontend, TheBellBeeps) {
  const std::string recording = ::testing::TempDir() + "polyreg_beep.raw";
  // A recording left by an earlier run could otherwise satisfy the checks.
  std::remove(recording.c_str());
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
  {
    // The inner block destroys the frontend before the recording is read.
    const auto frontend = Open();
    ASSERT_NE(frontend, nullptr);
    ASSERT_TRUE(frontend->audible());
    frontend->Bell();
    EXPECT_TRUE(frontend->beeping());
    frontend->End(display);  // lets the beep finish
  }
  std::ifstream file(recording, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
  // A quarter second is 11025 samples of two bytes, 22050 bytes.
  ASSERT_GE(bytes.size(), 44100u / 4 * 2);  // at least the quarter second of the beep
  int loudest = 0;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // Samples are stored low byte first. The unsigned casts stop a low byte of 0x80 or more from
    // spreading its sign over the high one: 0x10, 0xF0 gives 0xF010, which is -4080.
    const auto sample = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                                  static_cast<unsigned char>(bytes[i + 1]) << 8);
    loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
  }
  // Silence would pass the length check, so the loudness proves that there is a tone.
  EXPECT_GT(loudest, 4000);
  std::remove(recording.c_str());
}

TEST_F(WindowFrontend, NoDisplayNoWindow) {
  // Open is called on the class, since the fixture's helper would count the expected null as a
  // failure.
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  std::string error;
  EXPECT_EQ(SdlFrontend::Open(error), nullptr);
  EXPECT_NE(error, "");
}

}  // namespace
}  // namespace polyreg
