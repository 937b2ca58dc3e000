// The canvas frontend on a page of its own: a clock that moves only while the
// frontend waits, and events handed out as the test queues them.
#include "frontends/web/canvas_frontend.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace polyreg {
namespace {

using std::chrono::milliseconds;

struct FakePage : CanvasHost {
  struct Drawn {
    milliseconds at;
    BlinkPhase phase;
    std::vector<std::uint32_t> argb;
  };
  std::vector<Drawn> drawn;
  std::vector<std::optional<milliseconds>> waits;
  std::vector<bool> keyWaits;
  // Events, each arriving at its time (0: already there).
  std::deque<std::pair<milliseconds, PageEvent>> events;
  milliseconds now{1000};
  int beeps = 0;

  void Draw(const ShownPicture& picture, BlinkPhase phase, std::uint8_t /*border*/) override {
    drawn.push_back({now, phase, picture.argb});
  }
  void Beep() override {
    ++beeps;
  }
  std::optional<PageEvent> NextEvent() override {
    if (events.empty() || events.front().first > now) {
      return std::nullopt;
    }
    PageEvent event = events.front().second;
    events.pop_front();
    return event;
  }
  // Rests until the next event or the timeout; for ever is a test failure.
  void Wait(std::optional<milliseconds> timeout, bool forKey) override {
    waits.push_back(timeout);
    keyWaits.push_back(forKey);
    milliseconds until = timeout ? now + *timeout : milliseconds::max();
    if (!events.empty()) {
      until = std::min(until, std::max(now, events.front().first));
    }
    ASSERT_NE(until, milliseconds::max()) << "waits for ever";
    now = until;
  }
  milliseconds Now() override {
    return now;
  }
};

VirtualDisplay TextWithCursor() {
  VirtualDisplay display;
  SelectDisplayMode(display, DisplayMode::Text, 80);
  display.cursor = {0, 0, true, CursorShape::Underline};
  ++display.revision;
  return display;
}

TEST(CanvasFrontend, DrawsEachNewScreenOnceAndTheCursorAsItBlinks) {
  FakePage page;
  CanvasFrontend frontend(page);
  VirtualDisplay display = TextWithCursor();
  VirtualKeyboard keyboard;
  frontend.Start(display, keyboard);
  frontend.Present(display);  // unchanged: not drawn again
  ASSERT_EQ(page.drawn.size(), 1u);
  EXPECT_TRUE(page.drawn[0].phase.cursorShown);

  // A key at 300 ms: the blink redraws at 133 and 266 ms meanwhile, each
  // wait no longer than the next blink.
  page.events.push_back({page.now + milliseconds{300}, {{CharacterKey('a')}, false}});
  frontend.TakeKeys(keyboard, std::nullopt);
  ASSERT_EQ(keyboard.buffer.size(), 1u);
  ASSERT_EQ(page.drawn.size(), 3u);
  EXPECT_EQ(page.drawn[1].at, milliseconds{1133});
  EXPECT_FALSE(page.drawn[1].phase.cursorShown);
  EXPECT_EQ(page.drawn[2].at, milliseconds{1266});
  EXPECT_TRUE(page.drawn[2].phase.cursorShown);
  EXPECT_EQ(page.waits.front(), milliseconds{133});
  EXPECT_TRUE(page.keyWaits.front());  // limited by the blink alone

  WriteCell(display, 0, 0, 'X', 0x1F);
  frontend.Present(display);
  EXPECT_EQ(page.drawn.size(), 4u);

  // At the end the screenshot's picture of the screen the program left (not
  // of the display put back after it), without a cursor.
  frontend.KeepLeavingScreen(display);
  VirtualDisplay putBack = TextWithCursor();
  frontend.End(putBack);
  ASSERT_EQ(page.drawn.size(), 5u);
  EXPECT_EQ(page.drawn.back().argb, PaintScreenshot(display).argb);
  EXPECT_NE(page.drawn.back().argb, PaintPicture(display, {true, true}).argb);
  frontend.End(putBack);  // once
  EXPECT_EQ(page.drawn.size(), 5u);
}

TEST(CanvasFrontend, WaitsNoLongerThanTheTimeoutAndForEverWithoutBlinking) {
  FakePage page;
  CanvasFrontend frontend(page);
  VirtualDisplay display;
  SelectDisplayMode(display, DisplayMode::Graphics, 40);
  VirtualKeyboard keyboard;
  frontend.Start(display, keyboard);
  frontend.TakeKeys(keyboard, milliseconds{50});
  EXPECT_EQ(page.now, milliseconds{1050});
  EXPECT_TRUE(keyboard.buffer.empty());
  EXPECT_EQ(page.waits, (std::vector<std::optional<milliseconds>>{milliseconds{50}}));
  EXPECT_EQ(page.keyWaits, std::vector<bool>{false});

  // No cursor to blink: the wait has no limit until the key arrives.
  page.events.push_back({page.now + milliseconds{5000}, {{CharacterKey('y')}, false}});
  frontend.TakeKeys(keyboard, std::nullopt);
  EXPECT_EQ(page.waits.back(), std::nullopt);
  EXPECT_EQ(keyboard.buffer.size(), 1u);
  EXPECT_EQ(page.drawn.size(), 1u);
}

TEST(CanvasFrontend, EventsArriveInOrderUntilTheInputEnds) {
  FakePage page;
  CanvasFrontend frontend(page);
  VirtualDisplay display = TextWithCursor();
  VirtualKeyboard keyboard;
  frontend.Start(display, keyboard);
  page.events.push_back({milliseconds{0}, {{CharacterKey('1'), CharacterKey(',')}, false}});
  page.events.push_back({milliseconds{0}, {{CharacterKey('2')}, false}});
  page.events.push_back({milliseconds{0}, {{}, true}});
  page.events.push_back({milliseconds{0}, {{CharacterKey('3')}, false}});
  frontend.TakeKeys(keyboard, std::nullopt);
  EXPECT_EQ(keyboard.buffer,
            (std::deque<KeyPress>{CharacterKey('1'), CharacterKey(','), CharacterKey('2')}));
  EXPECT_TRUE(keyboard.inputEnded);
  frontend.TakeKeys(keyboard, std::nullopt);  // nothing more, and no wait
  EXPECT_EQ(keyboard.buffer.size(), 3u);
  EXPECT_TRUE(page.waits.empty());
  frontend.Bell();
  EXPECT_EQ(page.beeps, 1);
}

}  // namespace
}  // namespace polyreg
