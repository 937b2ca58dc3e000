#include "frontends/web/canvas_frontend.h"

#include <algorithm>
#include <utility>

namespace polyreg {

void CanvasFrontend::Start(VirtualDisplay& display, VirtualKeyboard& keyboard) {
  keyboard.redirected = false;
  start_ = host_.Now();
  Present(display);
}

void CanvasFrontend::Present(const VirtualDisplay& display) {
  if (shown_ && shown_->revision == display.revision) {
    RedrawIfDue();
    return;
  }
  shown_ = display;
  Draw();
}

void CanvasFrontend::TakeKeys(VirtualKeyboard& keyboard,
                              std::optional<std::chrono::milliseconds> timeout) {
  if (keyboard.inputEnded) {
    return;
  }
  const std::size_t before = keyboard.buffer.size();
  const std::chrono::milliseconds deadline =
      timeout ? host_.Now() + *timeout : std::chrono::milliseconds::max();
  for (;;) {
    while (std::optional<PageEvent> event = host_.NextEvent()) {
      Take(std::move(*event), keyboard);
    }
    RedrawIfDue();
    if (keyboard.buffer.size() > before || keyboard.inputEnded) {
      return;
    }
    const std::chrono::milliseconds now = host_.Now();
    if (now >= deadline) {
      return;
    }
    // Rests until an event, the deadline or the next blink, whichever is first.
    std::optional<std::chrono::milliseconds> wait;
    if (timeout) {
      wait = deadline - now;
    }
    if (shown_ && Blinks(*shown_)) {
      const std::chrono::milliseconds blink = UntilBlinkChange(SinceStart());
      wait = wait ? std::min(*wait, blink) : blink;
    }
    host_.Wait(wait, !timeout);
  }
}

void CanvasFrontend::Bell() {
  host_.Beep();
}

void CanvasFrontend::End(const VirtualDisplay& display) {
  if (ended_) {
    return;
  }
  ended_ = true;
  // The program has ended: its last screen as the screenshot has it, without
  // a cursor that would blink for no one.
  shown_ = leaving_ ? *leaving_ : display;
  host_.Draw(PaintScreenshot(*shown_), {false, true}, shown_->border & 15);
}

void CanvasFrontend::Take(PageEvent event, VirtualKeyboard& keyboard) {
  if (keyboard.inputEnded) {
    return;
  }
  keyboard.buffer.insert(keyboard.buffer.end(), event.presses.begin(), event.presses.end());
  keyboard.inputEnded = event.inputEnds;
}

void CanvasFrontend::RedrawIfDue() {
  if (shown_ && Blinks(*shown_) && BlinkPhaseAt(SinceStart()) != drawnPhase_) {
    Draw();
  }
}

void CanvasFrontend::Draw() {
  drawnPhase_ = BlinkPhaseAt(SinceStart());
  host_.Draw(PaintPicture(*shown_, drawnPhase_), drawnPhase_, shown_->border & 15);
}

std::chrono::milliseconds CanvasFrontend::SinceStart() {
  return host_.Now() - start_;
}

}  // namespace polyreg
