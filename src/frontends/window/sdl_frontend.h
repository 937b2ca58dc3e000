// The frontend for a desktop window (SDL2): the display in a resizable window
// titled "polyreg", at a 4:3 aspect and letterboxed, the keys from the window's
// keyboard (sdl_key_map.h), the bell as a short beep.
//
// The picture (window_picture.h) goes into a streaming ARGB texture and is
// scaled sharply: nearest-neighbour to integer multiples of its size, then
// smoothly into the window's 4:3 rectangle. Blinking text and the text cursor
// blink on the frontend's own clock, redrawn while the program waits for keys;
// a frame is drawn only when the display changed, the blink phase did or the
// window needs it. Closing the window ends the key source. Ctrl+V and
// Shift+Insert paste the clipboard, the middle button the primary selection.
//
// This file declares SDL's types only by name: the SDL headers stay inside the
// window library.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontends/window/window_picture.h"
#include "platform/frontend.h"
#include "platform/screenshot.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace polyreg {

class SdlFrontend : public Frontend {
 public:
  // Opens the window (shown by Start); nothing, with SDL's reason in `error`,
  // when there is no display to open it on.
  static std::unique_ptr<SdlFrontend> Open(std::string& error);

  ~SdlFrontend() override;
  SdlFrontend(const SdlFrontend&) = delete;
  SdlFrontend& operator=(const SdlFrontend&) = delete;

  void Start(VirtualDisplay& display, VirtualKeyboard& keyboard) override;
  void Present(const VirtualDisplay& display) override;
  void TakeKeys(VirtualKeyboard& keyboard,
                std::optional<std::chrono::milliseconds> timeout) override;
  void Bell() override;
  void End(const VirtualDisplay& display) override;
  bool screenGoesAway() const override {
    return true;
  }

  // The window's pixels as they are drawn now (the last presented display in
  // the current blink phase), read back from the renderer.
  std::optional<Image> ReadWindow();
  // Whether a beep can sound (an audio device is open).
  bool audible() const {
    return audio_ != 0;
  }
  // Whether a beep is still playing.
  bool beeping() const;

 private:
  using Clock = std::chrono::steady_clock;

  SdlFrontend() = default;

  void Handle(const SDL_Event& event, VirtualKeyboard& keyboard);
  // Types the text of a clipboard (which SDL gave and this frees) as keys.
  void Paste(char* text, VirtualKeyboard& keyboard);
  void RedrawIfDue();
  bool BlinkShows() const;
  void Draw();
  void OpenAudio();
  void Close();
  std::chrono::milliseconds SinceStart() const;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* picture_ = nullptr;   // the display's pixels
  SDL_Texture* enlarged_ = nullptr;  // the picture enlarged by integer factors
  int pictureWidth_ = 0;
  int pictureHeight_ = 0;
  int enlargedWidth_ = 0;
  int enlargedHeight_ = 0;
  std::uint32_t audio_ = 0;  // SDL_AudioDeviceID, 0 when silent
  std::vector<std::int16_t> beep_;

  // The display as last presented, and the blink phase it was drawn in.
  std::optional<VirtualDisplay> shown_;
  BlinkPhase drawnPhase_;
  bool redrawWanted_ = false;
  Clock::time_point start_ = Clock::now();
  // Modifiers of the last key that went down: the text it typed follows it.
  std::uint16_t textModifiers_ = 0;
  bool ended_ = false;
};

}  // namespace polyreg
