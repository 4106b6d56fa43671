#pragma once

// Pictures the game handles: CPU-side textures with pixel access and PNG coding, render
// targets that cameras draw into, and sprites cut out of textures. Coordinates follow the
// engine's convention: pixel (0, 0) and rectangles start at the bottom left.
//
// The GPU copies live in the current renderer and are made on first use, so textures can
// be created before (or outlive) the render system.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <filesystem>

#include "engine/core/math.h"
#include "engine/render/picture_header.h"

namespace engine {

enum class TextureFormat { RGBA32, ARGB32, RGB24 };

// A colour as the 8-bit channels pictures store, rounded and clamped from `Color`.
struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr bool operator==(const Color32&) const = default;
};
Color32 ToColor32(Color c);

// Whole pixels with the origin at the top left, as render targets and windows count them.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// A texture living in the renderer; opaque outside the render backend.
struct GpuTexture;

class Texture2D {
 public:
  Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false);
  ~Texture2D();
  Texture2D(const Texture2D&) = delete;
  Texture2D& operator=(const Texture2D&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  TextureFormat format() const { return format_; }
  bool hasAlpha() const { return format_ != TextureFormat::RGB24; }

  Color GetPixel(int x, int y) const;  // clamped to the edges
  void SetPixel(int x, int y, Color c);
  void SetPixels32(std::span<const uint8_t> rgba);  // width × height RGBA bytes, bottom row first
  // Copies `source` (bottom-left origin) of RenderTexture::active, or of the screen when no
  // target is active, to (destX, destY) of this texture. Parts outside either are skipped.
  void ReadPixels(Rect source, int destX, int destY);
  // Sends pixel changes to the GPU copy (drawing uses the CPU pixels as of the last Apply).
  void Apply();
  void Reinitialize(int width, int height);

  // 8-bit RGBA, or RGB for RGB24. Empty on failure (with a log line).
  std::vector<uint8_t> EncodeToPNG() const;
  // Decodes a PNG or an SVG and takes its size; false and an error line when the bytes are
  // not one, or when its header asks for more than `limits` allow (checked before
  // decoding), leaving the texture as it was.
  bool LoadImage(std::span<const uint8_t> bytes, const PictureLimits& limits = {});
  // The same for a picture file; an SVG drawn at this size before comes from the raster cache.
  bool LoadImageFile(const std::filesystem::path& file, const PictureLimits& limits = {});

  // Raw RGBA bytes, top row first (the GPU's order).
  std::span<const uint8_t> rawTopDown() const { return {pixels(), static_cast<size_t>(width_) * height_ * 4}; }

  // The GPU copy in the current renderer, made or refreshed on demand.
  GpuTexture* GpuCopy();
  // Every pixel is opaque as of the last Apply, so drawing it needs no blending.
  bool IsOpaque();
  // Names the pixels as of the last Apply: a number never given before at every Apply (and
  // every load), the same in between.
  uint64_t pixelsVersion() const { return pixelsVersion_; }
  // Whether the current renderer has a copy of the pixels as of the last Apply.
  bool HasGpuCopy() const;

 private:
  bool Decode(std::span<const uint8_t> bytes, const PictureLimits& limits, std::string& reason);
  // Decode for a picture file: an SVG is taken from the raster cache when it is there.
  bool LoadPicture(const std::filesystem::path& file, std::span<const uint8_t> bytes, const PictureLimits& limits,
                   std::string& reason);
  // Takes a picture already in RGBA rows, top row first.
  void TakeRgba(int width, int height, const uint8_t* rows, int pitch, bool sourceAlpha);
  const uint8_t* pixels() const { return mapped_ ? mapped_.get() : pixels_.data(); }
  // The pixels to change: mapped ones are copied into pixels_ first.
  uint8_t* writablePixels();
  // The GPU copy, the opacity and the version are out of date.
  void PixelsChanged();

  int width_, height_;
  TextureFormat format_;
  std::vector<uint8_t> pixels_;  // RGBA, top row first
  // Instead of pixels_, a cached picture's pixels as they lie in its raster cache entry.
  std::shared_ptr<const uint8_t> mapped_;
  GpuTexture* gpu_ = nullptr;
  uint64_t gpuRenderer_ = 0;     // the renderer generation that owns gpu_
  bool gpuStale_ = true;
  bool opaque_ = false;          // of the pixels as of the last Apply
  bool opaqueStale_ = true;
  uint64_t pixelsVersion_ = 0;
};

class RenderTexture {
 public:
  RenderTexture(int width, int height, int depth = 0);
  ~RenderTexture();
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  int depth() const { return depth_; }

  // The target ReadPixels reads from; nullptr means the screen.
  static inline RenderTexture* active = nullptr;

  // A pooled target of that size; give it back with ReleaseTemporary.
  static RenderTexture* GetTemporary(int width, int height, int depth = 0);
  static void ReleaseTemporary(RenderTexture* rt);

  // The target in the current renderer, made on demand.
  GpuTexture* GpuTarget();

 private:
  int width_, height_, depth_;
  GpuTexture* gpu_ = nullptr;
  uint64_t gpuRenderer_ = 0;
};

class Sprite {
 public:
  std::shared_ptr<Texture2D> texture;
  Rect rect;                 // in texture pixels, bottom-left origin
  Vector2 pivot{0.5f, 0.5f}; // normalised within rect
  float pixelsPerUnit = 100;

  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect,
                                        Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100);
  // Size in world units.
  Vector2 bounds() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
};

using SpritePtr = std::shared_ptr<Sprite>;
using TexturePtr = std::shared_ptr<Texture2D>;

}  // namespace engine
