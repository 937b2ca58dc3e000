// The terminal frontend in process, on a pseudo-terminal the test reads.
#include "frontends/terminal/terminal_frontend.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "support/vterm_screen.h"

namespace polyreg {
namespace {

using namespace std::chrono_literals;
using testing::VtermScreen;

// A pseudo-terminal of 25 x 80 cells; the frontend gets its terminal side.
class TerminalFrontendOnPty : public ::testing::Test {
 protected:
  void SetUp() override {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ASSERT_EQ(openpty(&master_, &terminal_, nullptr, nullptr, &size), 0);
    // What the test sends before the frontend takes the terminal over is
    // neither echoed nor held for a line end.
    termios mode{};
    tcgetattr(terminal_, &mode);
    mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON);
    tcsetattr(terminal_, TCSANOW, &mode);
    const char* term = std::getenv("TERM");
    savedTerm_ = term != nullptr ? std::optional<std::string>(term) : std::nullopt;
  }
  void TearDown() override {
    if (savedTerm_) {
      setenv("TERM", savedTerm_->c_str(), 1);
    } else {
      unsetenv("TERM");
    }
    close(master_);
    close(terminal_);
  }

  // Everything the frontend has written so far, fed to the emulator.
  void ReadInto(VtermScreen& screen) {
    pollfd ready{master_, POLLIN, 0};
    while (poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN) != 0) {
      char bytes[4096];
      const ssize_t count = read(master_, bytes, sizeof bytes);
      if (count <= 0) {
        return;
      }
      screen.Write(std::string_view(bytes, static_cast<std::size_t>(count)));
    }
  }

  int master_ = -1;
  int terminal_ = -1;
  std::optional<std::string> savedTerm_;
};

// A terminal that shows SGR 5 as steady text gets the blink from the program:
// the blinking cell is hidden and shown again every blink interval while the
// frontend waits for keys.
TEST_F(TerminalFrontendOnPty, BlinksCellsTheTerminalShowsSteady) {
  setenv("TERM", "xterm-kitty", 1);
  // The answer to the probe's last query, so that it ends at once.
  ASSERT_EQ(write(master_, "\x1b[?62;c", 7), 7);
  TerminalFrontend frontend(terminal_, terminal_, {});
  VirtualDisplay display;
  VirtualKeyboard keyboard;
  frontend.Start(display, keyboard);
  WriteCell(display, 0, 0, 'B', 0x87);  // blinking light grey on black
  WriteCell(display, 0, 1, 's', 0x07);
  frontend.Present(display);
  VtermScreen screen;
  ReadInto(screen);
  EXPECT_EQ(screen.Colours(1, 1), std::make_pair(7, 0));

  const auto interval = TerminalFrontend::kBlinkInterval;
  frontend.TakeKeys(keyboard,
                    std::chrono::duration_cast<std::chrono::milliseconds>(interval * 1.5));
  ReadInto(screen);
  EXPECT_EQ(screen.Colours(1, 1), std::make_pair(0, 0)) << "hidden";
  EXPECT_EQ(screen.Colours(1, 2), std::make_pair(7, 0));

  frontend.TakeKeys(keyboard, interval);
  ReadInto(screen);
  EXPECT_EQ(screen.Colours(1, 1), std::make_pair(7, 0)) << "shown again";
  EXPECT_TRUE(keyboard.buffer.empty());
  frontend.End(display);
}

}  // namespace
}  // namespace polyreg
