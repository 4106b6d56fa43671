#include "engine/platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/detail/sdl_input_source.h"
#include "engine/platform/detail/sdl_window_placement.h"
#include "engine/platform/frame_limiter.h"
#include "engine/render/detail/render_backend.h"
#include "engine/render/render_system.h"

namespace engine {

namespace {

constexpr int kW = RenderSystem::kScreenWidth;
constexpr int kH = RenderSystem::kScreenHeight;

// Whether this system may have a GPU for OpenGL to use. Linux GPU drivers, Mesa's and
// NVIDIA's, all work through device files; with none of them, OpenGL can only be Mesa's
// software rasteriser, and asking for it would cost a context for nothing.
bool MayHaveGpu() {
#if defined(__linux__) && !defined(__ANDROID__)
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("renderD") || name.starts_with("card")) return true;
  }
  return std::filesystem::exists("/dev/nvidiactl", ec);
#else
  return true;
#endif
}

// The name of the OpenGL renderer behind the current context, or "" when there is none.
std::string GlRendererName() {
  using GetString = const unsigned char* (*)(unsigned int);
  constexpr unsigned int kGlRenderer = 0x1F01;
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : "";
}

// The window backend draws straight into the window at the window's own size: the screen's
// 1080 × 1920 pixels are mapped to its letterboxed middle as they are drawn, so a small
// window fills only the pixels it has. With the software renderer it draws into the
// window's own pixels, which the engine's fine drawing (lines, glows) reaches directly, as
// on the headless screen.
class WindowBackend : public RenderBackend {
 public:
  // Takes the window: it goes with the renderer, after it.
  WindowBackend(SDL_Window* window, WindowRenderer choice) : window_(window) {
    std::string why;
    if (choice == WindowRenderer::Auto && !MayHaveGpu()) {
      choice = WindowRenderer::Software;
      why = "no GPU device";
    }
    if (choice != WindowRenderer::Software) {
      renderer_ = SDL_CreateRenderer(window, -1,
                                     SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
      if (!renderer_) {
        Debug::LogWarning("No accelerated renderer ({}); using the software one", SDL_GetError());
      } else if (const std::string gl = GlRendererName(); choice == WindowRenderer::Auto && IsSoftwareRasteriser(gl)) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        why = fmt::format("the OpenGL here, {}, draws on the CPU", gl);
      }
    }
    if (!renderer_) {
      // The window's own pixels, shown as they are; not a texture drawn by OpenGL.
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
      software_ = renderer_ != nullptr;
    }
    if (!renderer_) {
      Debug::LogError("Cannot make a renderer for the window: {}", SDL_GetError());
      return;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
      Debug::Log("Renderer: {}{}", info.name, why.empty() ? "" : fmt::format(" ({})", why));
      vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    }
  }
  ~WindowBackend() override {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
  }
  SDL_Renderer* renderer() override { return renderer_; }
  SDL_Window* window() const { return window_; }
  bool vsync() const override { return vsync_; }
  SDL_Surface* surface() override { return software_ ? SDL_GetWindowSurface(window_) : nullptr; }

  PixelRect ScreenPlace() override {
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return Letterbox::Fit(w, h, kW, kH).Destination(kW, kH);
  }

  void Present() override {
    if (renderer_) SDL_RenderPresent(renderer_);
  }

 private:
  SDL_Window* window_;
  SDL_Renderer* renderer_ = nullptr;
  bool vsync_ = false;
  bool software_ = false;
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

bool IsSoftwareRasteriser(std::string_view glRenderer) {
  // Mesa's CPU drivers (llvmpipe, softpipe, the old swrast "Software Rasterizer") and
  // Microsoft's GDI one; the names are the drivers' own.
  static constexpr std::string_view kNames[] = {"llvmpipe", "softpipe", "Software Rasterizer", "GDI Generic"};
  for (std::string_view name : kNames)
    if (glRenderer.find(name) != std::string_view::npos) return true;
  return false;
}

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

bool OpenWindow(Engine& engine, const WindowOptions& options) {
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Debug::LogError("Cannot start the display: {}", SDL_GetError());
    return false;
  }
  const WindowRect place = WindowPlacement::Initial(options.width, options.height);
  SDL_Window* window = SDL_CreateWindow(options.title.c_str(), place.x, place.y, place.width, place.height,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    Debug::LogError("Cannot open the window: {}", SDL_GetError());
    return false;
  }
  auto backend = std::make_unique<WindowBackend>(window, options.renderer);
  if (!backend->renderer()) return false;
  engine.AddSystem(std::make_unique<RenderSystem>(std::move(backend)));
  engine.GetOrAddSystem<InputSystem>()->SetSource(std::make_unique<SdlInputSource>(window));
  return true;
}

int RunWindowed(const WindowOptions& options) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Debug::LogError("Cannot start the display: {}", SDL_GetError());
    return 1;
  }
  int rc = 0;
  {
    Engine engine;
    if (!OpenWindow(engine, options)) rc = 1;
    RenderSystem* renderer = engine.GetSystem<RenderSystem>();
    double refresh = 0;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) refresh = 1.0 / mode.refresh_rate;
    FrameLimiter limiter(renderer && renderer->vsync(), refresh);
    if (options.onStart) options.onStart(engine);
    if (!options.firstScene.empty()) SceneManager::LoadScene(options.firstScene);

    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    auto now = [&] { return static_cast<double>(SDL_GetPerformanceCounter()) / frequency; };
    double last = now();
    int frame = 0;
    bool closing = false;
    while (rc == 0 && !Application::quitRequested()) {
      const double start = now();
      const bool lastFrame = options.frames > 0 && frame + 1 >= options.frames && !closing;
      // The picture is the frame as presented, so it is taken as the frame is presented.
      if (lastFrame && !options.screenshot.empty())
        renderer->SaveScreenshotAtPresent(options.screenshot, [&rc](bool ok) {
          if (!ok) rc = 1;
        });
      engine.RunFrame(options.fixedDt > 0 ? options.fixedDt : static_cast<float>(start - last));
      last = start;
      ++frame;
      if (lastFrame) {
        // Closes the way the window's close button does, through the event queue.
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        closing = true;
      }
      if (const double wait = limiter.WaitAfter(start, now()); wait > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
    Application::NotifyQuit();
    if (options.onEnd) options.onEnd(engine);
    if (renderer) WindowPlacement::Remember(static_cast<WindowBackend&>(*renderer->impl().backend).window());
  }
  SDL_Quit();
  return rc;
}

}  // namespace engine
