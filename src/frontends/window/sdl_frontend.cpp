#include "frontends/window/sdl_frontend.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <string_view>

#include "frontends/window/sdl_key_map.h"
#include "platform/colours.h"

namespace polyreg {
namespace {

constexpr const char* kTitle = "polyreg";
// Window sizes are multiples of 320x240; the first is the largest that fits on
// the screen, up to four times.
constexpr int kSizeStepWidth = 320;
constexpr int kSizeStepHeight = 240;
constexpr int kLargestStep = 4;

// The bell: a quarter of a second of a square wave at 800 Hz, as a PC speaker
// beeps, at a fifth of full scale with 5 ms ramps against clicks.
constexpr int kSampleRate = 44100;
constexpr double kBeepHertz = 800.0;
constexpr double kBeepSeconds = 0.25;
constexpr double kRampSeconds = 0.005;
constexpr double kBeepLevel = 0.2 * 32767;

std::vector<std::int16_t> BeepSamples() {
  const int count = static_cast<int>(kSampleRate * kBeepSeconds);
  const int ramp = static_cast<int>(kSampleRate * kRampSeconds);
  std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const double cycle = std::fmod(i * kBeepHertz / kSampleRate, 1.0);
    const double envelope =
        std::min({1.0, static_cast<double>(i) / ramp, static_cast<double>(count - 1 - i) / ramp});
    samples[static_cast<std::size_t>(i)] =
        static_cast<std::int16_t>(std::lround((cycle < 0.5 ? 1 : -1) * kBeepLevel * envelope));
  }
  return samples;
}

// The first window size: a multiple of 320x240 that fits the screen's usable
// area with room for the window's frame.
void InitialSize(int& width, int& height) {
  SDL_Rect usable{0, 0, 0, 0};
  int step = 2;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    step = 1;
    for (int n = kLargestStep; n > 1; --n) {
      if (n * kSizeStepWidth <= usable.w * 9 / 10 && n * kSizeStepHeight <= usable.h * 9 / 10) {
        step = n;
        break;
      }
    }
  }
  width = step * kSizeStepWidth;
  height = step * kSizeStepHeight;
}

SDL_Texture* RemakeTexture(SDL_Renderer* renderer, SDL_Texture* old, int access, int width,
                           int height, SDL_ScaleMode scaleMode) {
  if (old != nullptr) {
    SDL_DestroyTexture(old);
  }
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, access, width, height);
  if (texture != nullptr) {
    SDL_SetTextureScaleMode(texture, scaleMode);
  }
  return texture;
}

// Without a display SDL falls back to video drivers that show nothing; a
// window nobody can see would wait for its keys for ever. Those drivers are
// taken only when asked for by name (SDL_VIDEODRIVER), as for tests.
bool ShowsNothing(const char* driver) {
  constexpr std::string_view kInvisible[] = {"offscreen", "dummy", "evdev"};
  const char* requested = std::getenv("SDL_VIDEODRIVER");
  return driver != nullptr && std::ranges::find(kInvisible, driver) != std::end(kInvisible) &&
         (requested == nullptr || std::string_view(requested) != driver);
}

}  // namespace

std::unique_ptr<SdlFrontend> SdlFrontend::Open(std::string& error) {
  // A text program's window should let the screen saver run and the desktop
  // compositor work.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    SDL_Quit();
    return nullptr;
  }
  if (ShowsNothing(SDL_GetCurrentVideoDriver())) {
    error = "no display could be reached (neither X11 through DISPLAY nor Wayland)";
    SDL_Quit();
    return nullptr;
  }
  std::unique_ptr<SdlFrontend> frontend(new SdlFrontend());
  int width = 0;
  int height = 0;
  InitialSize(width, height);
  frontend->window_ =
      SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                       SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (frontend->window_ != nullptr) {
    SDL_SetWindowMinimumSize(frontend->window_, kSizeStepWidth, kSizeStepHeight);
    frontend->renderer_ = SDL_CreateRenderer(frontend->window_, -1, 0);
    if (frontend->renderer_ == nullptr) {
      frontend->renderer_ = SDL_CreateRenderer(frontend->window_, -1, SDL_RENDERER_SOFTWARE);
    }
  }
  if (frontend->renderer_ == nullptr) {
    error = SDL_GetError();
    return nullptr;  // the destructor gives back what was opened
  }
  return frontend;
}

SdlFrontend::~SdlFrontend() {
  Close();
}

void SdlFrontend::Start(VirtualDisplay& display, VirtualKeyboard& keyboard) {
  keyboard.redirected = false;
  OpenAudio();
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  SDL_StartTextInput();
  start_ = Clock::now();
  Present(display);
}

void SdlFrontend::Present(const VirtualDisplay& display) {
  if (renderer_ == nullptr) {
    return;
  }
  if (shown_ && shown_->revision == display.revision) {
    RedrawIfDue();
    return;
  }
  shown_ = display;
  Draw();
  SDL_RenderPresent(renderer_);
}

void SdlFrontend::TakeKeys(VirtualKeyboard& keyboard,
                           std::optional<std::chrono::milliseconds> timeout) {
  if (window_ == nullptr) {
    keyboard.inputEnded = true;  // the window is gone, and its keys with it
    return;
  }
  if (keyboard.inputEnded) {
    return;
  }
  const std::size_t before = keyboard.buffer.size();
  const Clock::time_point deadline = timeout ? Clock::now() + *timeout : Clock::time_point::max();
  for (;;) {
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1) {
      Handle(event, keyboard);
    }
    RedrawIfDue();
    if (keyboard.buffer.size() > before || keyboard.inputEnded) {
      return;
    }
    const Clock::time_point now = Clock::now();
    if (now >= deadline) {
      return;
    }
    // Sleeps until an event, the deadline or the next blink, whichever is first.
    std::optional<std::chrono::milliseconds> wait;
    if (timeout) {
      wait = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
    }
    if (BlinkShows()) {
      const std::chrono::milliseconds blink = UntilBlinkChange(SinceStart());
      wait = wait ? std::min(*wait, blink) : blink;
    }
    const int arrived = wait ? SDL_WaitEventTimeout(&event, static_cast<int>(wait->count()))
                             : SDL_WaitEvent(&event);
    if (arrived == 1) {
      Handle(event, keyboard);
    }
  }
}

void SdlFrontend::Bell() {
  // A beep that is still sounding stands for this one too.
  if (audio_ == 0 || beeping()) {
    return;
  }
  SDL_QueueAudio(audio_, beep_.data(), static_cast<Uint32>(beep_.size() * sizeof(beep_[0])));
}

bool SdlFrontend::beeping() const {
  return audio_ != 0 && SDL_GetQueuedAudioSize(audio_) > 0;
}

void SdlFrontend::End(const VirtualDisplay& display) {
  if (ended_) {
    return;
  }
  ended_ = true;
  Present(display);
  // Lets a last beep finish; it lasts a quarter of a second at most.
  const auto deadline = Clock::now() + std::chrono::milliseconds{400};
  while (beeping() && Clock::now() < deadline) {
    SDL_Delay(10);
  }
  Close();
}

std::optional<Image> SdlFrontend::ReadWindow() {
  if (renderer_ == nullptr || !shown_) {
    return std::nullopt;
  }
  Draw();
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  std::vector<std::uint32_t> argb(static_cast<std::size_t>(width) * height);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(), width * 4) !=
      0) {
    return std::nullopt;
  }
  Image image{width, height, {}};
  image.pixels.reserve(argb.size());
  for (const std::uint32_t pixel : argb) {
    image.pixels.push_back({static_cast<std::uint8_t>(pixel >> 16),
                            static_cast<std::uint8_t>(pixel >> 8),
                            static_cast<std::uint8_t>(pixel)});
  }
  return image;
}

void SdlFrontend::Handle(const SDL_Event& event, VirtualKeyboard& keyboard) {
  switch (event.type) {
    case SDL_QUIT:
      keyboard.inputEnded = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        keyboard.inputEnded = true;
      } else {
        redrawWanted_ = true;  // exposed, resized, shown, ...
      }
      break;
    case SDL_RENDER_DEVICE_RESET:
      // The textures are lost with the device; they are made again.
      for (SDL_Texture** texture : {&picture_, &enlarged_}) {
        SDL_DestroyTexture(*texture);
        *texture = nullptr;
      }
      redrawWanted_ = true;
      break;
    case SDL_RENDER_TARGETS_RESET:
      redrawWanted_ = true;
      break;
    case SDL_KEYDOWN:
      textModifiers_ = event.key.keysym.mod;
      if (PastesClipboard(event.key.keysym)) {
        Paste(SDL_GetClipboardText(), keyboard);
      } else if (const std::optional<KeyPress> key = KeyPressForKeyDown(event.key.keysym);
                 key && !keyboard.inputEnded) {
        keyboard.buffer.push_back(*key);
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_MIDDLE) {
        Paste(SDL_GetPrimarySelectionText(), keyboard);  // where the desktop has one
      }
      break;
    case SDL_TEXTINPUT:
      if (TakesText(textModifiers_) && !keyboard.inputEnded) {
        for (const KeyPress& key : KeyPressesForText(event.text.text)) {
          keyboard.buffer.push_back(key);
        }
      }
      break;
    default:
      break;
  }
}

void SdlFrontend::Paste(char* text, VirtualKeyboard& keyboard) {
  if (text == nullptr) {
    return;
  }
  if (!keyboard.inputEnded) {
    for (const KeyPress& key : KeyPressesForPaste(text)) {
      keyboard.buffer.push_back(key);
    }
  }
  SDL_free(text);
}

void SdlFrontend::RedrawIfDue() {
  if (renderer_ == nullptr || !shown_) {
    return;
  }
  const bool blinked = BlinkShows() && BlinkPhaseAt(SinceStart()) != drawnPhase_;
  if (redrawWanted_ || blinked) {
    Draw();
    SDL_RenderPresent(renderer_);
  }
}

// Blinking is drawn only where it can be seen: not while the window is
// minimised or hidden, when waiting needs no clock at all.
bool SdlFrontend::BlinkShows() const {
  const Uint32 hidden = SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN;
  return shown_ && Blinks(*shown_) && (SDL_GetWindowFlags(window_) & hidden) == 0;
}

void SdlFrontend::Draw() {
  redrawWanted_ = false;
  drawnPhase_ = BlinkPhaseAt(SinceStart());
  const ShownPicture picture = PaintPicture(*shown_, drawnPhase_);
  if (picture_ == nullptr || picture.width != pictureWidth_ || picture.height != pictureHeight_) {
    picture_ = RemakeTexture(renderer_, picture_, SDL_TEXTUREACCESS_STREAMING, picture.width,
                             picture.height, SDL_ScaleModeNearest);
    pictureWidth_ = picture.width;
    pictureHeight_ = picture.height;
  }
  const Rgb border = kStandardColours[shown_->border & 15];
  SDL_SetRenderDrawColor(renderer_, border.red, border.green, border.blue, 255);
  SDL_RenderClear(renderer_);
  if (picture_ == nullptr) {
    return;
  }
  SDL_UpdateTexture(picture_, nullptr, picture.argb.data(), picture.width * 4);

  int outputWidth = 0;
  int outputHeight = 0;
  SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
  const WindowRect target = LetterboxRect(outputWidth, outputHeight);
  const SDL_Rect destination{target.x, target.y, target.width, target.height};
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  const ScaleFactors factors = SharpScaleFactors(picture.width, picture.height, target,
                                                 info.max_texture_width, info.max_texture_height);
  const int width = picture.width * factors.x;
  const int height = picture.height * factors.y;
  if (SDL_RenderTargetSupported(renderer_) == SDL_TRUE &&
      (enlarged_ == nullptr || width != enlargedWidth_ || height != enlargedHeight_)) {
    enlarged_ = RemakeTexture(renderer_, enlarged_, SDL_TEXTUREACCESS_TARGET, width, height,
                              SDL_ScaleModeLinear);
    enlargedWidth_ = width;
    enlargedHeight_ = height;
  }
  if (enlarged_ != nullptr && SDL_SetRenderTarget(renderer_, enlarged_) == 0) {
    SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderCopy(renderer_, enlarged_, nullptr, &destination);
  } else {
    SDL_RenderCopy(renderer_, picture_, nullptr, &destination);  // no render targets: plain
  }
}

void SdlFrontend::OpenAudio() {
  // Without a sound card the sound libraries that SDL tries print their
  // complaints on standard error; a silent bell is no error, so they go to
  // /dev/null while the device is being looked for.
  const int savedError = dup(STDERR_FILENO);
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (savedError >= 0 && null >= 0) {
    dup2(null, STDERR_FILENO);
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    SDL_AudioSpec wanted{};
    wanted.freq = kSampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 1024;
    wanted.callback = nullptr;  // queued: SDL_QueueAudio never blocks
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  }
  if (savedError >= 0) {
    dup2(savedError, STDERR_FILENO);
    close(savedError);
  }
  if (null >= 0) {
    close(null);
  }
  if (audio_ != 0) {
    beep_ = BeepSamples();
    SDL_PauseAudioDevice(audio_, 0);
  }
}

void SdlFrontend::Close() {
  if (audio_ != 0) {
    SDL_CloseAudioDevice(audio_);
    audio_ = 0;
  }
  for (SDL_Texture** texture : {&picture_, &enlarged_}) {
    if (*texture != nullptr) {
      SDL_DestroyTexture(*texture);
      *texture = nullptr;
    }
  }
  if (renderer_ != nullptr) {
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
  }
  if (window_ != nullptr) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  if (SDL_WasInit(0) != 0) {
    SDL_Quit();
  }
}

std::chrono::milliseconds SdlFrontend::SinceStart() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_);
}

}  // namespace polyreg
