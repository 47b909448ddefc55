// The window that shows the emulated PC. The program never sees the window:
// it writes 64,000 bytes of video memory and 256 DAC entries, and reads keys
// from the BIOS buffer. Whenever it asks for a key, the window looks every
// pixel up in the DAC (ScreenColours), copies the result into a 320 x 200
// texture and lets the renderer stretch that, nearest pixel, onto the largest
// 4:3 rectangle the window holds, black around it, as a VGA monitor shows mode
// 13h. Only when the program must wait does the window sleep in SDL_WaitEvent;
// on expose and resize it draws again, a key press becomes a BIOS buffer entry
// (PcKeys), Ctrl-C and Pause become a Ctrl-Break, and closing the window ends
// the wait with ScreenClosed. SDL's own SIGINT handling stays off, so SIGINT
// keeps setting the program's break flag; a BreakWatch turns each Ctrl-C
// into an event, so that a Ctrl-C from the terminal also ends a wait. The
// window library is loaded when the window first opens (SdlFunctions.h).
#include "platform/WindowScreen.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/BreakRequest.h"
#include "base/Failures.h"
#include "pc/PcKeys.h"
#include "pc/ScreenColours.h"
#include "platform/BreakWatch.h"
#include "platform/SdlFunctions.h"

namespace {

constexpr int AspectWidth = 320;  // 4:3 at the width of the screen
constexpr int AspectHeight = 240;
constexpr int WantedScale = 3;  // window pixels per screen pixel across

// Drivers that draw where nobody sees it; SDL falls back to them when there
// is no display. With one of them the browser would wait for keys that
// cannot come, so they count as no screen even when the user names them.
bool ShowsNothing(std::string_view driver) { return driver == "offscreen" || driver == "dummy" || driver == "evdev"; }

// The Wayland library finds its compositor through WAYLAND_SOCKET, an
// absolute WAYLAND_DISPLAY or a socket in XDG_RUNTIME_DIR; with none of them
// there is nothing to connect to, and trying anyway prints the library's own
// complaint on standard error.
bool HasWaylandToConnectTo() {
  const auto set = [](const char* name, bool absolute) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' && (!absolute || *value == '/');
  };
  return set("WAYLAND_SOCKET", false) || set("WAYLAND_DISPLAY", true) || set("XDG_RUNTIME_DIR", true);
}

// An X server whose queue of new connections is full refuses one for a
// moment (the connect fails with EAGAIN, and SDL reports x11 as not
// available); with DISPLAY set, the start tries again a few times before it
// moves on.
constexpr int X11Attempts = 5;
constexpr Uint32 X11RetryDelayMs = 40;

bool StartDriver(const SdlFunctions& sdl, const char* driver) {
  sdl.SetHint(SDL_HINT_VIDEODRIVER, driver);
  const char* display = std::getenv("DISPLAY");
  const bool mayRetry = std::string_view(driver) == "x11" && display != nullptr && *display != '\0';
  for (int attempt = 1; attempt <= (mayRetry ? X11Attempts : 1); ++attempt) {
    if (attempt > 1) sdl.Delay(X11RetryDelayMs * static_cast<Uint32>(attempt - 1));
    if (sdl.InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  }
  return false;
}

void StartVideo(const SdlFunctions& sdl) {
  sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (std::getenv("SDL_VIDEODRIVER") == nullptr) {
    for (int d = 0; d < sdl.GetNumVideoDrivers(); ++d) {
      const char* driver = sdl.GetVideoDriver(d);
      if (driver == nullptr || ShowsNothing(driver)) continue;
      if (std::string_view(driver) == "wayland" && !HasWaylandToConnectTo()) continue;
      if (StartDriver(sdl, driver)) return;
    }
    sdl.Quit();
    throw NoScreen{"no display to open a window on"};
  }
  if (sdl.InitSubSystem(SDL_INIT_VIDEO) != 0) {
    const std::string reason = sdl.GetError();
    sdl.Quit();
    throw NoScreen{reason};
  }
  const std::string driver = sdl.GetCurrentVideoDriver();
  if (ShowsNothing(driver)) {
    sdl.Quit();
    throw NoScreen{"the video driver " + driver + " shows no window"};
  }
}

// The largest scale up to WantedScale at which the 4:3 picture fits the display.
int StartScale(const SdlFunctions& sdl) {
  SDL_Rect usable{};
  if (sdl.GetDisplayUsableBounds(0, &usable) != 0) return WantedScale;
  int scale = WantedScale;
  while (scale > 1 && (AspectWidth * scale > usable.w || AspectHeight * scale > usable.h)) --scale;
  return scale;
}

class WindowScreen final : public PcScreen {
 public:
  WindowScreen() = default;
  ~WindowScreen() override { Close(); }
  WindowScreen(const WindowScreen&) = delete;
  WindowScreen& operator=(const WindowScreen&) = delete;

  void Open(const EmulatedPc& pc) override {
    if (Window == nullptr) {
      Sdl = &LoadSdl();
      StartVideo(*Sdl);
      // Taken only now: a run that shows no window never touches its pages.
      Colours.resize(VideoMemorySize);
      Started = true;
      try {
        CreateWindow();
      } catch (...) {
        Close();
        throw;
      }
      StartBreakWatcher();
    }
    Present(pc);
  }

  void Close() override {
    Watch.reset();
    if (Texture != nullptr) Sdl->DestroyTexture(Texture);
    if (Renderer != nullptr) Sdl->DestroyRenderer(Renderer);
    if (Window != nullptr) Sdl->DestroyWindow(Window);
    if (Started) Sdl->Quit();
    Texture = nullptr;
    Renderer = nullptr;
    Window = nullptr;
    Started = false;
  }

  void DeliverInput(EmulatedPc& pc) override {
    SDL_Event event;
    while (Sdl->PollEvent(&event) != 0) Handle(event, pc);
  }

  void AwaitInput(EmulatedPc& pc) override {
    Present(pc);
    SDL_Event event;
    for (;;) {
      if (Sdl->WaitEvent(&event) == 0) throw NoScreen{Sdl->GetError()};
      if (Handle(event, pc)) return;
    }
  }

 private:
  void CreateWindow() {
    const int scale = StartScale(*Sdl);
    Sdl->SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    Window = Sdl->CreateWindow("GLIMMET", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, AspectWidth * scale,
                               AspectHeight * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (Window == nullptr) throw NoScreen{Sdl->GetError()};
    Renderer = Sdl->CreateRenderer(Window, -1, 0);
    if (Renderer == nullptr) throw NoScreen{Sdl->GetError()};
    Sdl->RenderSetLogicalSize(Renderer, AspectWidth, AspectHeight);
    Texture = Sdl->CreateTexture(Renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, ScreenWidth,
                                 ScreenHeight);
    if (Texture == nullptr) throw NoScreen{Sdl->GetError()};
    // Shown only now: the renderer may have replaced the window it was given.
    Sdl->ShowWindow(Window);
    Sdl->StopTextInput();
    WakeEvent = Sdl->RegisterEvents(1);
  }

  void StartBreakWatcher() {
    if (WakeEvent != static_cast<Uint32>(-1)) Watch = std::make_unique<BreakWatch>(PushWakeEvent, this);
  }

  // Called on another thread; SDL_PushEvent may be.
  static void PushWakeEvent(void* screen) {
    const auto* self = static_cast<const WindowScreen*>(screen);
    SDL_Event wake{};
    wake.type = self->WakeEvent;
    self->Sdl->PushEvent(&wake);
  }

  void Present(const EmulatedPc& pc) {
    ScreenColours(pc.VideoMemory(), pc.Dac(), std::span<std::uint32_t, VideoMemorySize>(Colours));
    Sdl->UpdateTexture(Texture, nullptr, Colours.data(), ScreenWidth * static_cast<int>(sizeof(std::uint32_t)));
    Sdl->SetRenderDrawColor(Renderer, 0, 0, 0, 255);
    Sdl->RenderClear(Renderer);
    Sdl->RenderCopy(Renderer, Texture, nullptr, nullptr);
    Sdl->RenderPresent(Renderer);
  }

  // True when the event handed something to the PC's keyboard.
  bool Handle(const SDL_Event& event, EmulatedPc& pc) {
    if (event.type == SDL_QUIT) throw ScreenClosed{};
    if (event.type == SDL_WINDOWEVENT) {
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          throw ScreenClosed{};
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
          Present(pc);
          break;
        default:
          break;
      }
      return false;
    }
    if (event.type == SDL_KEYDOWN) {
      const Uint16 mod = event.key.keysym.mod;
      const KeyModifiers modifiers{(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0,
                                   (mod & KMOD_CAPS) != 0, (mod & KMOD_NUM) != 0};
      const PcKey key = TranslateKey(event.key.keysym.scancode, modifiers);
      if (key.Kind == PcKeyKind::Key) pc.TypeKey(key.Character, key.Scan);
      if (key.Kind == PcKeyKind::Break) pc.CtrlBreak();
      return key.Kind != PcKeyKind::None;
    }
    if (event.type == WakeEvent && BreakRequestPending()) {
      pc.CtrlBreak();
      return true;
    }
    return false;
  }

  SDL_Window* Window = nullptr;
  SDL_Renderer* Renderer = nullptr;
  SDL_Texture* Texture = nullptr;
  std::unique_ptr<BreakWatch> Watch;
  Uint32 WakeEvent = static_cast<Uint32>(-1);
  bool Started = false;
  const SdlFunctions* Sdl = nullptr;
  std::vector<std::uint32_t> Colours;
};

}  // namespace

std::unique_ptr<PcScreen> MakeWindowScreen() { return std::make_unique<WindowScreen>(); }
