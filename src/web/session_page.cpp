// polyreg.html: the session on the page's canvas. The page's script
// (session_page.js) draws what the canvas frontend paints, sounds the bell,
// and hands over the DOM's key and paste events through the functions
// exported here; a wait for a key returns to the browser until one arrives
// (Asyncify).
#include <emscripten.h>

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "frontends/web/canvas_frontend.h"
#include "frontends/web/dom_key_map.h"
#include "platform/typed_text.h"
#include "program/messages.h"
#include "program/session.h"

namespace {

// The page's side (session_page.js puts it in Module.polyregPage). What is
// written in JavaScript here keeps to what clang-format leaves as it is (no
// === or !==).
EM_JS(void, PageDraw,
      (const std::uint8_t* rgba, int width, int height, int cursorShown, int border), {
        Module.polyregPage.draw(HEAPU8.slice(rgba, rgba + width * height * 4), width, height,
                                cursorShown, border);
      });
EM_JS(void, PageBeep, (), { Module.polyregPage.beep(); });
EM_ASYNC_JS(void, PageWait, (int timeoutMs, int forKey),
            { await Module.polyregPage.wait(timeoutMs, forKey); });
EM_JS(double, PageNow, (), { return performance.now(); });
EM_JS(void, PageEnded, (int status), { Module.polyregPage.ended(status); });

// What the exported functions have queued for the frontend.
std::deque<polyreg::PageEvent> pageEvents;

class PageHost : public polyreg::CanvasHost {
 public:
  void Draw(const polyreg::ShownPicture& picture, polyreg::BlinkPhase phase,
            std::uint8_t border) override {
    rgba_.resize(picture.argb.size() * 4);
    for (std::size_t i = 0; i < picture.argb.size(); ++i) {
      const std::uint32_t argb = picture.argb[i];
      rgba_[4 * i] = static_cast<std::uint8_t>(argb >> 16);
      rgba_[4 * i + 1] = static_cast<std::uint8_t>(argb >> 8);
      rgba_[4 * i + 2] = static_cast<std::uint8_t>(argb);
      rgba_[4 * i + 3] = 0xFF;
    }
    PageDraw(rgba_.data(), picture.width, picture.height, phase.cursorShown ? 1 : 0, border);
  }
  void Beep() override {
    PageBeep();
  }
  std::optional<polyreg::PageEvent> NextEvent() override {
    if (pageEvents.empty()) {
      return std::nullopt;
    }
    polyreg::PageEvent event = std::move(pageEvents.front());
    pageEvents.pop_front();
    return event;
  }
  void Wait(std::optional<std::chrono::milliseconds> timeout, bool forKey) override {
    PageWait(timeout ? static_cast<int>(timeout->count()) : -1, forKey ? 1 : 0);
  }
  std::chrono::milliseconds Now() override {
    return std::chrono::milliseconds{static_cast<long long>(PageNow())};
  }

 private:
  std::vector<std::uint8_t> rgba_;
};

// What PolyregKeyDown answers: whether a press was queued (the page wakes the
// session), and whether the key's default action is the program's.
constexpr int kQueued = 1;
constexpr int kPreventDefault = 2;

}  // namespace

extern "C" {

// A key that went down: `modifiers` has Shift, Ctrl, Alt, AltGraph as bits
// 0 to 3.
EMSCRIPTEN_KEEPALIVE int PolyregKeyDown(const char* code, const char* key, int modifiers) {
  const polyreg::DomKey dom{code,
                            key,
                            (modifiers & 1) != 0,
                            (modifiers & 2) != 0,
                            (modifiers & 4) != 0,
                            (modifiers & 8) != 0};
  if (polyreg::DomKeyPastes(dom)) {
    return 0;  // the browser's paste event follows
  }
  const std::optional<polyreg::KeyPress> press = polyreg::KeyPressForDomKey(dom);
  if (!press || polyreg::BrowserKeepsDomKey(dom)) {
    return 0;
  }
  pageEvents.push_back({{*press}, false});
  return kQueued | kPreventDefault;
}

// Text pasted into the page (UTF-8), typed as the window types a paste.
EMSCRIPTEN_KEEPALIVE void PolyregPaste(const char* text) {
  pageEvents.push_back({polyreg::KeyPressesForPaste(text), false});
}

// No key will come again: the program meets the end of its input, as a
// window that is closed.
EMSCRIPTEN_KEEPALIVE void PolyregEndInput() {
  pageEvents.push_back({{}, true});
}

}  // extern "C"

int main() {
  PageHost host;
  polyreg::CanvasFrontend frontend(host);
  polyreg::SessionPlan plan;
  plan.flags = {true, true};  // the canvas is the console, as a window is
  plan.sayProblem = polyreg::SayProblem;
  polyreg::Session session(frontend, std::move(plan));
  session.services.termination.beforeRestore.Add(
      [&frontend](const polyreg::VirtualDisplay& display) { frontend.KeepLeavingScreen(display); });
  const int status = session.Run();
  PageEnded(status);
  return status;
}
