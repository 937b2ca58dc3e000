// The frontend of the browser page: the display drawn as pixels on a canvas
// (the screenshot's picture, with the blinking cursor and text), the keys and
// pastes the page's events give, the bell. What the page does is behind
// CanvasHost, so that the frontend runs in a test without a browser; the page
// implements it in JavaScript (src/web/).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/frontend.h"
#include "platform/shown_picture.h"

namespace polyreg {

// What arrives from the page: presses (a key, a paste), or the end of the key
// source (the page is going away, or a script has no more keys for it).
struct PageEvent {
  std::vector<KeyPress> presses;
  bool inputEnds = false;
};

class CanvasHost {
 public:
  virtual ~CanvasHost() = default;
  // Shows the picture (and whether the text cursor is drawn in it) in a
  // border of that colour (0 to 15).
  virtual void Draw(const ShownPicture& picture, BlinkPhase phase, std::uint8_t border) = 0;
  virtual void Beep() = 0;
  // The next event that has arrived, if any.
  virtual std::optional<PageEvent> NextEvent() = 0;
  // Rests until an event arrives, or `timeout` passes (none: no limit). In the
  // page this returns to the browser's event loop meanwhile. `forKey`: the
  // program waits for a key with no time limit of its own (a blink may still
  // set `timeout`).
  virtual void Wait(std::optional<std::chrono::milliseconds> timeout, bool forKey) = 0;
  // The time since some fixed moment, for the blink clocks and the timeouts.
  virtual std::chrono::milliseconds Now() = 0;
};

class CanvasFrontend : public Frontend {
 public:
  explicit CanvasFrontend(CanvasHost& host) : host_(host) {}

  void Start(VirtualDisplay& display, VirtualKeyboard& keyboard) override;
  void Present(const VirtualDisplay& display) override;
  void TakeKeys(VirtualKeyboard& keyboard,
                std::optional<std::chrono::milliseconds> timeout) override;
  void Bell() override;
  void End(const VirtualDisplay& display) override;

  // The screen the program leaves, before the display is put back for the
  // system: what End shows, the picture `--screenshot` writes, instead of the
  // display put back (the page stays, showing the program's last screen).
  void KeepLeavingScreen(const VirtualDisplay& display) {
    leaving_ = display;
  }

 private:
  void Draw();
  void RedrawIfDue();
  std::chrono::milliseconds SinceStart();
  void Take(PageEvent event, VirtualKeyboard& keyboard);

  CanvasHost& host_;
  std::optional<VirtualDisplay> shown_;
  std::optional<VirtualDisplay> leaving_;
  BlinkPhase drawnPhase_;
  std::chrono::milliseconds start_{0};
  bool ended_ = false;
};

}  // namespace polyreg
