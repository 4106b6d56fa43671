#include "engine/platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/detail/sdl_input_source.h"
#include "engine/platform/detail/sdl_window_placement.h"
#include "engine/render/detail/render_backend.h"
#include "engine/render/render_system.h"

namespace engine {

namespace {

constexpr int kW = RenderSystem::kScreenWidth;
constexpr int kH = RenderSystem::kScreenHeight;

// The window backend draws every frame into a screen-sized target texture, then scales
// that into the window. Read-back and screenshots thus see the same 1080 × 1920 picture
// as headless runs, whatever the window's size.
class WindowBackend : public RenderBackend {
 public:
  explicit WindowBackend(SDL_Window* window) {
    renderer_ = SDL_CreateRenderer(window, -1,
                                   SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) {
      Debug::LogWarning("No accelerated renderer ({}); using the software one", SDL_GetError());
      renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (!renderer_) {
      Debug::LogError("Cannot make a renderer for the window: {}", SDL_GetError());
      return;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
      Debug::Log("Renderer: {}", info.name);
      vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    }
    screen_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kW, kH);
    if (!screen_) Debug::LogError("Cannot make the screen texture: {}", SDL_GetError());
    SDL_SetTextureScaleMode(screen_, SDL_ScaleModeLinear);
  }
  ~WindowBackend() override {
    if (renderer_) SDL_DestroyRenderer(renderer_);
  }
  SDL_Renderer* renderer() override { return renderer_; }
  SDL_Texture* screen() override { return screen_; }
  bool vsync() const { return vsync_; }

  void Present() override {
    if (!renderer_) return;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    const PixelRect place = Letterbox::Fit(w, h, kW, kH).Destination(kW, kH);
    const SDL_Rect dst{place.x, place.y, place.width, place.height};
    SDL_RenderCopy(renderer_, screen_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
    SDL_SetRenderTarget(renderer_, screen_);
  }

 private:
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* screen_ = nullptr;
  bool vsync_ = false;
};

// The keys that desktop tools read (KeyCode), from SDL's; none for the others.
std::optional<KeyCode> ToolKey(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return KeyCode::Shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return KeyCode::Control;
    case SDLK_z: return KeyCode::Z;
    case SDLK_y: return KeyCode::Y;
    case SDLK_q: return KeyCode::Q;
    case SDLK_e: return KeyCode::E;
    case SDLK_g: return KeyCode::G;
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS: return KeyCode::Plus;
    case SDLK_MINUS:
    case SDLK_KP_MINUS: return KeyCode::Minus;
    case SDLK_LEFT: return KeyCode::Left;
    case SDLK_RIGHT: return KeyCode::Right;
    case SDLK_UP: return KeyCode::Up;
    case SDLK_DOWN: return KeyCode::Down;
    default: return std::nullopt;
  }
}

}  // namespace

Letterbox Letterbox::Fit(int windowWidth, int windowHeight, int screenWidth, int screenHeight) {
  Letterbox lb;
  if (windowWidth <= 0 || windowHeight <= 0) return lb;
  lb.scale = std::min(static_cast<float>(windowWidth) / static_cast<float>(screenWidth),
                      static_cast<float>(windowHeight) / static_cast<float>(screenHeight));
  lb.offsetX = (static_cast<float>(windowWidth) - screenWidth * lb.scale) * 0.5f;
  lb.offsetY = (static_cast<float>(windowHeight) - screenHeight * lb.scale) * 0.5f;
  return lb;
}

Vector2 Letterbox::ToScreen(float windowX, float windowY, int screenHeight) const {
  return {(windowX - offsetX) / scale, static_cast<float>(screenHeight) - (windowY - offsetY) / scale};
}

PixelRect Letterbox::Destination(int screenWidth, int screenHeight) const {
  return {static_cast<int>(std::lround(offsetX)), static_cast<int>(std::lround(offsetY)),
          static_cast<int>(std::lround(screenWidth * scale)), static_cast<int>(std::lround(screenHeight * scale))};
}

Vector2 SdlInputSource::ToScreen(float windowX, float windowY) const {
  int w = kW, h = kH;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  return Letterbox::Fit(w, h, kW, kH).ToScreen(windowX, windowY, kH);
}

void SdlInputSource::Poll(InputSystem& input) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(e, input);
}

void SdlInputSource::SetTextInputActive(bool active) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  if (active) SDL_StartTextInput();
  else SDL_StopTextInput();
}

bool SdlInputSource::HandleText(const SDL_Event& e, InputSystem& input) {
  // Escape that cancelled an edit must not also reach the game as the back key.
  if (e.type == SDL_KEYUP && e.key.keysym.sym == SDLK_ESCAPE && swallowEscapeUp_) {
    swallowEscapeUp_ = false;
    return true;
  }
  TextSink* sink = input.textSink();
  if (!sink || !sink->WantsText()) return false;
  switch (e.type) {
    case SDL_TEXTINPUT: sink->OnTextInput(e.text.text); return true;
    case SDL_TEXTEDITING: sink->OnComposition(e.edit.text, e.edit.start); return true;
    case SDL_KEYDOWN: {
      EditKey key;
      switch (e.key.keysym.sym) {
        case SDLK_BACKSPACE: key = EditKey::Backspace; break;
        case SDLK_DELETE: key = EditKey::Delete; break;
        case SDLK_LEFT: key = EditKey::Left; break;
        case SDLK_RIGHT: key = EditKey::Right; break;
        case SDLK_HOME: key = EditKey::Home; break;
        case SDLK_END: key = EditKey::End; break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: key = EditKey::Return; break;
        case SDLK_ESCAPE: key = EditKey::Escape; break;
        default: return false;
      }
      const bool taken = sink->OnEditKey(key);
      if (taken && key == EditKey::Escape) swallowEscapeUp_ = true;
      return taken;
    }
    default: return false;
  }
}

void SdlInputSource::Handle(const SDL_Event& e, InputSystem& input) {
  using K = RawInputEvent::Kind;
  auto pause = [&](bool p) {
    if (p == paused_) return;
    paused_ = p;
    Application::NotifyPause(p);
  };
  if (HandleText(e, input)) return;
  switch (e.type) {
    case SDL_QUIT: Application::Quit(); break;
    case SDL_APP_WILLENTERBACKGROUND: pause(true); break;
    case SDL_APP_DIDENTERFOREGROUND: pause(false); break;
    case SDL_WINDOWEVENT:
      // Focus changes alone do not pause: on a desktop the game keeps running beside
      // other windows, as it would on a phone with a notification shade pulled down.
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) pause(true);
      else if (e.window.event == SDL_WINDOWEVENT_RESTORED) pause(false);
      break;
    case SDL_KEYDOWN:
      if (auto key = ToolKey(e.key.keysym.sym)) input.Push({K::KeyDown, input.pointerPosition, *key});
      break;
    case SDL_KEYUP:
      if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
        input.Push({K::BackKey, input.pointerPosition});
      else if (auto key = ToolKey(e.key.keysym.sym)) input.Push({K::KeyUp, input.pointerPosition, *key});
      break;
    // SDL also reports touches as mouse events; those are taken from the finger events.
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && !fingerDown_) {
        mouseDown_ = true;
        input.Push({K::PointerDown, ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
        mouseDown_ = false;
        input.Push({K::PointerUp, ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
      }
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID && !fingerDown_)
        input.Push({K::PointerMove, ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))});
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const SDL_TouchFingerEvent& f = e.tfinger;
      if (e.type == SDL_FINGERDOWN && (fingerDown_ || mouseDown_)) break;  // only the first finger
      if (e.type != SDL_FINGERDOWN && (!fingerDown_ || f.fingerId != finger_)) break;
      int w = kW, h = kH;
      if (window_) SDL_GetWindowSize(window_, &w, &h);
      const Vector2 p = ToScreen(f.x * static_cast<float>(w), f.y * static_cast<float>(h));
      if (e.type == SDL_FINGERDOWN) {
        fingerDown_ = true;
        finger_ = f.fingerId;
        input.Push({K::PointerDown, p});
      } else if (e.type == SDL_FINGERUP) {
        fingerDown_ = false;
        input.Push({K::PointerUp, p});
      } else {
        input.Push({K::PointerMove, p});
      }
      break;
    }
    default: break;
  }
}

int RunWindowed(const WindowOptions& options) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Debug::LogError("Cannot start the display: {}", SDL_GetError());
    return 1;
  }
  const WindowRect place = WindowPlacement::Initial(options.width, options.height);
  SDL_Window* window = SDL_CreateWindow(options.title.c_str(), place.x, place.y, place.width, place.height,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    Debug::LogError("Cannot open the window: {}", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  int rc = 0;
  {
    Engine engine;
    auto backend = std::make_unique<WindowBackend>(window);
    const bool vsync = backend->vsync();
    if (!backend->renderer()) rc = 1;
    engine.AddSystem(std::make_unique<RenderSystem>(std::move(backend)));
    engine.GetOrAddSystem<InputSystem>()->SetSource(std::make_unique<SdlInputSource>(window));
    if (options.onStart) options.onStart(engine);
    if (!options.firstScene.empty()) SceneManager::LoadScene(options.firstScene);

    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    int frame = 0;
    bool closing = false;
    while (rc == 0 && !Application::quitRequested()) {
      const Uint64 start = SDL_GetPerformanceCounter();
      engine.RunFrame(options.fixedDt > 0 ? options.fixedDt
                                          : static_cast<float>(static_cast<double>(start - last) / frequency));
      last = start;
      ++frame;
      if (options.frames > 0 && frame >= options.frames && !closing) {
        if (!options.screenshot.empty() && !engine.GetSystem<RenderSystem>()->SaveScreenshot(options.screenshot))
          rc = 1;
        // Closes the way the window's close button does, through the event queue.
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        closing = true;
      }
      if (!vsync) {
        // Without vsync (a virtual display), hold the frame rate near 60.
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
        if (spent < 1.0 / 60.0) SDL_Delay(static_cast<Uint32>((1.0 / 60.0 - spent) * 1000.0));
      }
    }
    Application::NotifyQuit();
    if (options.onEnd) options.onEnd(engine);
  }
  WindowPlacement::Remember(window);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return rc;
}

}  // namespace engine
