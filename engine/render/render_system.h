#pragma once

// The renderer: a 1080 × 1920 screen drawn through a backend (a software renderer on a
// surface of that size when headless; in a window, the window's renderer, GPU or software,
// which draws the screen at the window's own size), the cameras drawn each frame by depth, then
// the overlays (the UI canvas) on the screen. Everything drawn on the screen is placed in
// screen pixels; the renderer maps them to the output.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

class Camera;
class RenderBackend;
class RenderSystem;

// Something drawn on the screen after the cameras, e.g. the UI canvas.
class RenderOverlay {
 public:
  virtual ~RenderOverlay() = default;
  virtual void OnRenderOverlay(RenderSystem& renderer) = 0;
};

// World-to-pixel mapping of one camera into its target (pixels, origin top left).
struct RenderView {
  RenderSystem* system = nullptr;
  Vector2 center;
  float pixelsPerUnit = 1;
  int width = 0, height = 0;
  float pixelScale = 1;  // output pixels per target pixel (a window smaller than the screen)
  Vector2 ToPixel(Vector3 world) const {
    return {(world.x - center.x) * pixelsPerUnit + width * 0.5f,
            height * 0.5f - (world.y - center.y) * pixelsPerUnit};
  }
};

// What a camera can draw: sprites, lines, particles.
class Renderer2D : public Behaviour {
 public:
  int sortingOrder = 0;
  virtual void Render(const RenderView& view) = 0;
  // True when this draws opaque pixels over the whole view: the camera then clears nothing
  // and skips what lies under it.
  virtual bool CoversView(const RenderView& /*view*/) { return false; }
};

class RenderSystem : public EngineSystem {
 public:
  static constexpr int kScreenWidth = 1080;
  static constexpr int kScreenHeight = 1920;

  // The backend comes from the window or from CreateHeadless.
  explicit RenderSystem(std::unique_ptr<RenderBackend> backend);
  ~RenderSystem() override;
  static std::unique_ptr<RenderSystem> CreateHeadless();
  // The current engine's renderer, adding a headless one when it has none yet. nullptr (and
  // an error line) only when no engine is running.
  static RenderSystem* GetOrAddHeadless();
  // The current engine's renderer, or nullptr.
  static RenderSystem* Find();
  // Generation of the live renderer (0 when none): GPU copies made by a renderer that has
  // gone are dropped, never freed twice.
  static uint64_t liveGeneration();

  int order() const override { return 100; }
  void OnRender() override;
  void OnFrameEnd() override;

  bool software() const;
  // Whether pictures drawn scaled or turned are filtered (in a window; not headless).
  bool filtersPictures() const;
  int screenWidth() const { return kScreenWidth; }
  int screenHeight() const { return kScreenHeight; }
  // The screen as the output shows it, in output pixels: 1080 × 1920 headless, the window's
  // letterboxed size in a window. Read-back and screenshots of the screen are this size.
  PixelRect screenPixels() const;
  // Whether presenting waits for the display (the window's renderer says so).
  bool vsync() const;

  // Draws one camera now, into its target texture or the screen.
  void RenderCamera(Camera& camera);

  // Overlays draw on the screen after the cameras, lowest order first.
  void AddOverlay(RenderOverlay* overlay, int order = 0);
  void RemoveOverlay(RenderOverlay* overlay);

  // Immediate drawing, in pixels of the current target with the origin at the top left.
  // Corners go top-left, top-right, bottom-right, bottom-left.
  void SetTarget(RenderTexture* target);  // nullptr: the screen
  // Cuts later drawing to `pixels` of the current target; nullptr draws everywhere again.
  void SetClipRect(const Rect* pixels);
  void Clear(Color color);
  void FillQuad(const Vector2 corners[4], Color color);
  // `source` in texture pixels with the bottom-left origin, as Sprite::rect.
  void DrawTexture(Texture2D& texture, Rect source, const Vector2 corners[4], Color tint);
  // Draws whatever geometry is still queued; the calls above leave none behind.
  void Flush();

  // RGBA bytes, top row first, of `rect` of `source` (nullptr: the screen, in the output's
  // pixels, see screenPixels).
  bool ReadPixels(RenderTexture* source, PixelRect rect, uint8_t* rgba);
  // The screen as a picture of screenPixels' size, and written as PNG. A window's picture
  // is taken before the frame is presented, so ask for it with SaveScreenshotAtPresent.
  TexturePtr CaptureScreen();
  bool SaveScreenshot(const std::filesystem::path& file);
  // Writes the screen to `file` when the current frame is presented, and says how that went.
  void SaveScreenshotAtPresent(std::filesystem::path file, std::function<void(bool)> done);

  int drawCallsLastFrame() const { return drawCallsLastFrame_; }

  // Off: frames draw nothing to the screen (headless plays that only need the outcome and
  // the end picture, which a camera renders on its own); Camera::Render still draws.
  bool drawScreen = true;

  // The backend's state, defined in detail/render_backend.h for the engine's own drawing
  // code and opaque everywhere else.
  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  struct Overlay {
    RenderOverlay* overlay;
    int order;
  };
  // Fills the bars beside a letterboxed screen.
  void ClearBars();

  std::unique_ptr<Impl> impl_;
  uint64_t generation_ = 0;
  std::vector<Overlay> overlays_;
  std::vector<Camera*> cameras_;
  std::vector<std::pair<Renderer2D*, float>> drawList_;
  int drawCallsLastFrame_ = 0;
  std::filesystem::path screenshotFile_;
  std::function<void(bool)> screenshotDone_;
};

}  // namespace engine
