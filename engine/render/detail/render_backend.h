#pragma once

// The SDL side of the renderer, for the engine's own drawing code and its tests. Public
// render headers name no SDL type: textures cross them as opaque GpuTexture handles and
// the renderer's state sits in RenderSystem::Impl, defined here.

#include <SDL.h>

#include <memory>
#include <span>
#include <vector>

#include "engine/render/render_system.h"
#include "engine/render/texture.h"

namespace engine {

// Supplies the SDL renderer: a software one on a surface when headless, the window's
// accelerated one otherwise. The renderer's own output is the screen.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual SDL_Renderer* renderer() = 0;
  // Where the 1080 × 1920 screen sits in the renderer's output, in its pixels: all of a
  // headless surface, the letterboxed middle of a window at the window's own size.
  virtual PixelRect ScreenPlace() = 0;
  // Whether a present waits for the display's refresh (an answer of the renderer's; a
  // software GL may claim it and not wait).
  virtual bool vsync() const { return false; }
  virtual void Present() {}
  // The screen's pixels, when the renderer draws into a surface in memory (headless, or a
  // window drawn by the software renderer).
  virtual SDL_Surface* surface() { return nullptr; }
  // Whether pictures drawn scaled are filtered. The headless screen's are not: filtering
  // costs the software renderer four times the time, and tests' pictures need no polish.
  virtual bool filtersPictures() const { return true; }
};

// Software renderer on a surface of the given size; needs no video subsystem.
std::unique_ptr<RenderBackend> MakeHeadlessBackend(int width, int height);

struct RenderSystem::Impl {
  std::unique_ptr<RenderBackend> backend;
  SDL_Renderer* renderer = nullptr;
  // Vertex and index scratch space reused between draws; fill, then Flush.
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  std::vector<SDL_Vertex> mapped;  // what DrawGeometry hands SDL
  SDL_Texture* softDot = nullptr;
  int drawCalls = 0;
  // The target drawn into: a render texture, or (nullptr) the screen. On the screen every
  // position is in screen pixels (1080 × 1920) and lands at `offset + scale × position` in
  // the renderer's output, so a window draws at its own size.
  RenderTexture* target = nullptr;
  float scale = 1;
  Vector2 offset;
  PixelRect place;  // the screen in the output
  bool letterboxed = false;
  bool softwareRenderer = true;  // SDL's software renderer draws, not a GPU

  // Reads where the backend shows the screen now (a window may have been resized).
  void UpdatePlace();
  // Output pixels per target pixel where drawing goes now.
  float pixelScale() const { return target ? 1.0f : scale; }
  // A point of the current target in the renderer's output.
  Vector2 ToOutput(Vector2 p) const { return target ? p : offset + p * scale; }
  // Draws the vertices (and indices, when there are any) with `texture`, then empties both.
  void Flush(SDL_Texture* texture);
  // Draws indexed triangles of the current target's pixels, blended or (for opaque ones,
  // faster in the software renderer) not. `fine`: untextured triangles whose edges must keep
  // their sub-pixel place (feathered edges, glows), which on the headless screen are drawn
  // by our own rasteriser rather than SDL's (see surface_raster.h).
  void DrawGeometry(std::span<const SDL_Vertex> vertices, std::span<const int> indices, SDL_Texture* texture,
                    bool blend, bool fine = false);
  // The headless screen's surface when drawing goes straight to it, after what SDL has
  // queued is drawn, with the clip in `clip`; else nullptr.
  SDL_Surface* FineSurface(SDL_Rect& clip);
  // `texture` into `dest`, turned by `angle` degrees clockwise about its centre.
  // `dest` in the current target's pixels; an opaque texture with an opaque tint is copied
  // without blending.
  // `picture` names the texture's pixels as uploaded (Texture2D::gpuVersion; 0: not known):
  // the software renderer keeps a named picture drawn at another size two frames running
  // at that size, so later frames copy it instead of scaling it again.
  void CopyTexture(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& dest, SDL_Color tint,
                   double angle = 0, SDL_RendererFlip flip = SDL_FLIP_NONE, bool opaque = false,
                   uint64_t picture = 0);
  // Pictures kept at the size they are drawn at (software renderer), and the frame count that
  // ages them.
  struct Scaled {
    uint64_t picture;
    SDL_Rect source;
    int width, height;
    SDL_Texture* texture;  // nullptr until asked for two frames running
    uint64_t lastFrame;
  };
  std::vector<Scaled> scaled;
  uint64_t frame = 0;
  // The kept copy for that request, made now when it was asked for the frame before too.
  SDL_Texture* ScaledCopy(SDL_Texture* texture, uint64_t picture, const SDL_Rect& source, int width, int height);
  // A big picture not yet uploaded, drawn square at another size onto the screen: scaled
  // from its own pixels into a kept copy (no full-size texture made) and drawn from it.
  // False, with nothing drawn, for anything else.
  bool KeptCopyFromPixels(Texture2D& texture, Rect source, const Vector2 corners[4], SDL_Color tint);
  // The entry for that request, or nullptr; `keptPixels` gets what the
  // kept copies hold.
  Scaled* FindScaled(uint64_t picture, const SDL_Rect& source, int width, int height, int64_t& keptPixels);
  // Draws a kept copy at its own size.
  void DrawKept(SDL_Texture* kept, const SDL_Rect& dest, SDL_Color tint, bool opaque);
  // Frees the copies not drawn for a while.
  void AgeScaledCopies();
  // An opaque picture drawn square, untinted and at its own size onto a screen in memory:
  // copied there straight from its pixels, with no renderer texture made for it (a
  // full-screen background's would be 8 MB of fresh memory on every launch). False, with
  // nothing drawn, for anything else.
  bool CopyInPlace(Texture2D& texture, Rect source, const Vector2 corners[4], SDL_Color tint);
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
