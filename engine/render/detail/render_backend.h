#pragma once

// The SDL side of the renderer, for the engine's own drawing code and its tests. Public
// render headers name no SDL type: textures cross them as opaque GpuTexture handles and
// the renderer's state sits in RenderSystem::Impl, defined here.

#include <SDL.h>

#include <memory>
#include <vector>

#include "engine/render/render_system.h"
#include "engine/render/texture.h"

namespace engine {

// Supplies the SDL renderer: a software one on a surface when headless, the window's
// accelerated one otherwise.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual SDL_Renderer* renderer() = 0;
  // The screen as a target texture, or nullptr when the renderer's own output is the screen.
  virtual SDL_Texture* screen() = 0;
  virtual void Present() {}
};

// Software renderer on a surface of the given size; needs no video subsystem.
std::unique_ptr<RenderBackend> MakeHeadlessBackend(int width, int height);

struct RenderSystem::Impl {
  std::unique_ptr<RenderBackend> backend;
  SDL_Renderer* renderer = nullptr;
  // Vertex and index scratch space reused between draws; fill, then Flush.
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  SDL_Texture* softDot = nullptr;
  bool trackBounds = false;  // while glows draw: the area their vertices cover
  Vector2 boundsMin, boundsMax;
  int drawCalls = 0;

  // Draws the vertices (and indices, when there are any) with `texture`, then empties both.
  void Flush(SDL_Texture* texture);
  // `texture` into `dest`, turned by `angle` degrees clockwise about its centre.
  void CopyTexture(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& dest, SDL_Color tint,
                   double angle = 0, SDL_RendererFlip flip = SDL_FLIP_NONE);
  // A soft round dot (white, alpha falling off to the edge) for particles and glows.
  SDL_Texture* SoftDot();
  SDL_Texture* TargetFor(RenderTexture* target);
};

// How far outside a target a vertex or a rectangle may reach, in pixels. A float beyond
// int's range converted to int is undefined behaviour, ours or SDL's own when it
// rasterises; nothing the game draws comes near this, so clamping here changes no picture.
inline constexpr float kPixelLimit = 1 << 20;

// `v` as an int in [lo, hi], clamped while still a float; NaN gives lo. lo and hi must be
// exact as floats (|x| <= 2^24).
inline int ClampToInt(float v, int lo, int hi) {
  if (!(v > static_cast<float>(lo))) return lo;
  if (v >= static_cast<float>(hi)) return hi;
  return static_cast<int>(v);
}

// A colour channel in [0, 1] as a byte, rounded; NaN gives 0.
inline uint8_t UnitToByte(float v) { return static_cast<uint8_t>(ClampToInt(v * 255.0f + 0.5f, 0, 255)); }

inline SDL_Color ToSdl(Color32 c) { return {c.r, c.g, c.b, c.a}; }
// Colour to SDL bytes, clamped.
inline SDL_Color ToSdlColor(Color c) { return ToSdl(ToColor32(c)); }

// GpuTexture is never defined: a handle is the SDL texture's own address.
inline SDL_Texture* ToSdl(GpuTexture* texture) { return reinterpret_cast<SDL_Texture*>(texture); }
inline GpuTexture* ToGpu(SDL_Texture* texture) { return reinterpret_cast<GpuTexture*>(texture); }

}  // namespace engine
