#pragma once

// The renderer: a fixed 1080 × 1920 screen drawn through a backend (a software renderer on a
// surface when headless, the window's accelerated renderer otherwise), the cameras drawn
// each frame by depth, then the overlays (the UI canvas) on the screen.

#include <cstdint>
#include <filesystem>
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
  // Glows are drawn first, into a layer of a quarter of the target's resolution that is
  // then scaled over the background: they are soft anyway, and at a sixteenth of the
  // pixels the software renderer can afford them.
  virtual bool HasGlow() const { return false; }
  virtual void RenderGlow(const RenderView& /*view*/) {}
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

  bool software() const { return software_; }
  int screenWidth() const { return kScreenWidth; }
  int screenHeight() const { return kScreenHeight; }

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

  // RGBA bytes, top row first, of `rect` of `source` (nullptr: the screen).
  bool ReadPixels(RenderTexture* source, PixelRect rect, uint8_t* rgba);
  // The screen as a 1080 × 1920 picture, and written as PNG.
  TexturePtr CaptureScreen();
  bool SaveScreenshot(const std::filesystem::path& file);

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
  RenderTexture* GlowLayer(int width, int height);

  std::unique_ptr<Impl> impl_;
  uint64_t generation_ = 0;
  bool software_ = true;
  std::vector<Overlay> overlays_;
  std::vector<Camera*> cameras_;
  std::vector<std::pair<Renderer2D*, float>> drawList_;
  std::vector<std::unique_ptr<RenderTexture>> glowLayers_;
  int drawCallsLastFrame_ = 0;
};

}  // namespace engine
