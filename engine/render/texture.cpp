/*
 * Keeps pictures as RGBA bytes on the CPU and mirrors them into renderer textures when they are
 * needed for drawing. Loading checks the header, decodes through SDL_image (or maps a cached SVG
 * raster) and replaces the pixels; edits go to the CPU bytes, and Apply marks the mirror stale so
 * that the next GpuCopy uploads again. Each GPU handle is stored with the renderer generation that
 * made it, and a handle from another generation is dropped rather than destroyed. Public
 * coordinates start at the bottom left while rows are stored top first, so pixel access flips y.
 */
#include "engine/render/texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/detail/raster_cache.h"
#include "engine/render/detail/render_backend.h"
#include "engine/render/render_system.h"

namespace engine {

namespace {

// Larger than any target or picture the game makes; beyond it a size is a mistake, and
// allocating it could take the process down.
constexpr int kMaxSide = 16384;
// Accepts sides from 1 to 16384. At the top, 16384 × 16384 × 4 bytes is 1 GiB, which still fits in
// an int.
bool BadSize(int w, int h) { return w < 1 || h < 1 || w > kMaxSide || h > kMaxSide; }


// A write-only SDL stream that appends to a byte vector, for encoding into memory.
SDL_RWops* VectorWriter(std::vector<uint8_t>& out) {
  // The stream borrows `out`, which must outlive it. Closing frees only the SDL_RWops, and the
  // encoded bytes stay with the caller.
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &out;
  rw->size = [](SDL_RWops* ctx) -> Sint64 {
    return static_cast<Sint64>(static_cast<std::vector<uint8_t>*>(ctx->hidden.unknown.data1)->size());
  };
  rw->seek = [](SDL_RWops* ctx, Sint64 offset, int whence) -> Sint64 {
    auto size = static_cast<Sint64>(static_cast<std::vector<uint8_t>*>(ctx->hidden.unknown.data1)->size());
    // Only "where am I" is supported: the stream is always at its end.
    if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) return size;
    return SDL_SetError("seek on a write-only memory stream");
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* ctx, const void* p, size_t size, size_t num) -> size_t {
    auto* v = static_cast<std::vector<uint8_t>*>(ctx->hidden.unknown.data1);
    const auto* b = static_cast<const uint8_t*>(p);
    v->insert(v->end(), b, b + size * num);
    // SDL expects the number of objects written, not the number of bytes.
    return num;
  };
  rw->close = [](SDL_RWops* ctx) -> int {
    SDL_FreeRW(ctx);
    return 0;
  };
  return rw;
}

// Hands a decoded picture to `take` as RGBA rows, top row first, and whether the source had
// alpha; false when it cannot be converted.
template <typename Take> bool AsRgba(SDL_Surface* surface, Take&& take) {
  if (!surface || BadSize(surface->w, surface->h)) return false;
  // A palette counts as alpha because its entries can carry alpha of their own while the indexed
  // format itself reports none.
  const bool sourceAlpha = SDL_ISPIXELFORMAT_ALPHA(surface->format->format) || surface->format->palette;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return false;
  SDL_LockSurface(rgba);
  // The rows belong to the temporary surface and are gone after this call, so `take` has to copy
  // them.
  take(rgba->w, rgba->h, static_cast<const uint8_t*>(rgba->pixels), rgba->pitch, sourceAlpha);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return true;
}

}  // namespace

// A bad size becomes 1 × 1, so the buffer is never empty and holds width × height × 4 bytes.
// Pixels start as transparent black, or opaque black for RGB24.
Texture2D::Texture2D(int width, int height, TextureFormat format, bool /*mipChain*/)
    : width_(BadSize(width, height) ? 1 : width), height_(BadSize(width, height) ? 1 : height), format_(format) {
  if (BadSize(width, height)) Debug::LogError("Texture2D of {} × {} pixels: made 1 × 1 instead", width, height);
  pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
  if (!hasAlpha())
    for (size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 255;
}

Texture2D::~Texture2D() {
  // Destroying an SDL renderer frees its textures too, so a handle from an earlier generation must
  // not be destroyed a second time.
  if (gpu_ && gpuRenderer_ == RenderSystem::liveGeneration()) SDL_DestroyTexture(ToSdl(gpu_));
}

Color Texture2D::GetPixel(int x, int y) const {
  x = Mathf::Clamp(x, 0, width_ - 1);
  y = Mathf::Clamp(y, 0, height_ - 1);
  // In a texture 4 wide and 3 high, pixel (1, 0) is in stored row 2: (2 * 4 + 1) * 4 = byte 36.
  const uint8_t* p = &pixels()[(static_cast<size_t>(height_ - 1 - y) * width_ + x) * 4];
  return Color::FromBytes(p[0], p[1], p[2], p[3]);
}

// Ignores positions outside the texture, where GetPixel clamps them. The GPU copy is not marked
// stale here, so a batch of edits needs one Apply at the end.
void Texture2D::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = &writablePixels()[(static_cast<size_t>(height_ - 1 - y) * width_ + x) * 4];
  p[0] = UnitToByte(c.r);
  p[1] = UnitToByte(c.g);
  p[2] = UnitToByte(c.b);
  p[3] = hasAlpha() ? UnitToByte(c.a) : 255;
}

void Texture2D::SetPixels32(std::span<const uint8_t> rgba) {
  const size_t row = static_cast<size_t>(width_) * 4;
  // The length must match exactly, since the row copies below read the whole span without further
  // checks.
  if (rgba.size() != row * height_) {
    Debug::LogError("SetPixels32: {} bytes for a {} × {} texture", rgba.size(), width_, height_);
    return;
  }
  uint8_t* out = writablePixels();
  for (int y = 0; y < height_; ++y)
    std::memcpy(&out[(height_ - 1 - y) * row], &rgba[y * row], row);
  if (!hasAlpha())
    for (size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 255;
}

// Every edit in place has to go through here, because mapped pixels are read-only. The first call
// copies them and drops the mapping; from then on pixels_ is what pixels() returns. Reinitialize
// makes the returned pointer invalid.
uint8_t* Texture2D::writablePixels() {
  if (mapped_) {
    pixels_.assign(mapped_.get(), mapped_.get() + static_cast<size_t>(width_) * height_ * 4);
    mapped_.reset();
  }
  return pixels_.data();
}

// Clips the rectangle, reads it into a buffer of its own, then copies it in row by row. As with
// SetPixel, Apply must follow before an existing GPU copy shows the result.
void Texture2D::ReadPixels(Rect source, int destX, int destY) {
  RenderSystem* system = RenderSystem::GetOrAddHeadless();
  if (!system) return;
  RenderSystem& rs = *system;
  RenderTexture* from = RenderTexture::active;
  const int srcW = from ? from->width() : rs.screenPixels().width;
  const int srcH = from ? from->height() : rs.screenPixels().height;
  // Clip the source to both the target and this texture.
  const int far = static_cast<int>(kPixelLimit);
  int sx = ClampToInt(source.x, -far, far), sy = ClampToInt(source.y, -far, far);
  int w = ClampToInt(source.width, 0, far), h = ClampToInt(source.height, 0, far);
  // Cutting one side moves the other along, so pixels keep their places: source.x = -5 with width
  // 20 and destX 0 becomes sx 0, w 15, destX 5. A negative destination likewise pushes the source
  // start forward.
  if (sx < 0) { w += sx; destX -= sx; sx = 0; }
  if (sy < 0) { h += sy; destY -= sy; sy = 0; }
  if (destX < 0) { w += destX; sx -= destX; destX = 0; }
  if (destY < 0) { h += destY; sy -= destY; destY = 0; }
  w = std::min({w, srcW - sx, width_ - destX});
  h = std::min({h, srcH - sy, height_ - destY});
  if (w <= 0 || h <= 0) {
    Debug::LogError("ReadPixels: rectangle ({}, {}, {}, {}) is outside the source or the texture", source.x,
                    source.y, source.width, source.height);
    return;
  }
  std::vector<uint8_t> buffer(static_cast<size_t>(w) * h * 4);
  // The renderer counts from the top: with srcH 100, sy 10 and h 20, the rectangle starts at row
  // 70.
  const PixelRect rect{sx, srcH - (sy + h), w, h};
  // A failed read returns before writablePixels, leaving the texture and any mapping as they were.
  if (!rs.ReadPixels(from, rect, buffer.data())) return;
  // Both are top row first; the destination's top row is height - (destY + h).
  const int top = height_ - (destY + h);
  uint8_t* out = writablePixels();
  for (int r = 0; r < h; ++r) {
    uint8_t* dst = &out[(static_cast<size_t>(top + r) * width_ + destX) * 4];
    std::memcpy(dst, &buffer[static_cast<size_t>(r) * w * 4], static_cast<size_t>(w) * 4);
    if (!hasAlpha())
      for (int x = 0; x < w; ++x) dst[x * 4 + 3] = 255;
  }
}

namespace {
// One counter serves all textures, so two of them never share a number. It starts at 1, which
// leaves 0 for a texture that has had neither an Apply nor a load.
uint64_t NextPixelsVersion() {
  static uint64_t versions = 0;
  return ++versions;
}
}  // namespace

void Texture2D::Apply() { PixelsChanged(); }

void Texture2D::PixelsChanged() {
  gpuStale_ = true;
  opaqueStale_ = true;
  pixelsVersion_ = NextPixelsVersion();
}

bool Texture2D::HasGpuCopy() const {
  return gpu_ && !gpuStale_ && gpuRenderer_ == RenderSystem::liveGeneration();
}

// A refused size leaves the texture untouched. Otherwise the old contents are lost: the new pixels
// are transparent black, or white for RGB24.
void Texture2D::Reinitialize(int width, int height) {
  if (BadSize(width, height)) {
    Debug::LogError("Texture2D cannot take {} × {} pixels", width, height);
    return;
  }
  width_ = width;
  height_ = height;
  mapped_.reset();
  pixels_.assign(static_cast<size_t>(width_) * height_ * 4, hasAlpha() ? 0 : 255);
  // An SDL texture cannot change size, so the old one goes and GpuCopy makes another when asked.
  if (gpu_ && gpuRenderer_ == RenderSystem::liveGeneration()) SDL_DestroyTexture(ToSdl(gpu_));
  gpu_ = nullptr;
  PixelsChanged();
}

// Encodes the CPU pixels, so edits not yet applied are included.
std::vector<uint8_t> Texture2D::EncodeToPNG() const {
  std::vector<uint8_t> out;
  std::vector<uint8_t> rgb;
  SDL_Surface* s = nullptr;
  if (hasAlpha()) {
    s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels()), width_, height_, 32,
                                           width_ * 4, SDL_PIXELFORMAT_RGBA32);
  } else {
    // RGB24 drops each fourth byte. The surface made below only points into `rgb`, which therefore
    // lives until the end of the function.
    rgb.resize(static_cast<size_t>(width_) * height_ * 3);
    const uint8_t* in = pixels();
    for (size_t i = 0, j = 0; j < rgb.size(); i += 4, j += 3) {
      rgb[j] = in[i];
      rgb[j + 1] = in[i + 1];
      rgb[j + 2] = in[i + 2];
    }
    s = SDL_CreateRGBSurfaceWithFormatFrom(rgb.data(), width_, height_, 24, width_ * 3, SDL_PIXELFORMAT_RGB24);
  }
  SDL_RWops* rw = s ? VectorWriter(out) : nullptr;
  // The 0 tells SDL_image not to close the stream, so it is closed once below, on success and
  // failure alike.
  if (!s || !rw || IMG_SavePNG_RW(s, rw, 0) != 0) {
    Debug::LogError("EncodeToPNG failed: {}", SDL_GetError());
    out.clear();
  }
  if (rw) SDL_RWclose(rw);
  if (s) SDL_FreeSurface(s);
  return out;
}

// Expects a size that AsRgba has already checked: if Reinitialize refused it, the copy would run
// with the old dimensions. An RGB24 texture turns into RGBA32 when the source has alpha, so no
// transparency is lost.
void Texture2D::TakeRgba(int width, int height, const uint8_t* rows, int pitch, bool sourceAlpha) {
  if (format_ == TextureFormat::RGB24 && sourceAlpha) format_ = TextureFormat::RGBA32;
  Reinitialize(width, height);
  // Copied by rows because `pitch` may be larger than width × 4.
  for (int y = 0; y < height_; ++y)
    std::memcpy(&pixels_[static_cast<size_t>(y) * width_ * 4], rows + y * pitch, static_cast<size_t>(width_) * 4);
  if (!hasAlpha())
    for (size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 255;
}

// The texture changes only in TakeRgba, after decoding and conversion have both succeeded, so each
// failure leaves the old picture in place and explains itself in `reason`.
bool Texture2D::Decode(std::span<const uint8_t> bytes, const PictureLimits& limits, std::string& reason) {
  PictureHeader header;
  if (!ReadPictureHeader(bytes, limits, header, reason)) return false;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // An SVG is drawn at the size its header was checked for, whatever else it says inside.
  SDL_Surface* s = !rw                                   ? nullptr
                   : header.format == PictureFormat::Png ? IMG_LoadPNG_RW(rw)
                                                         : IMG_LoadSizedSVG_RW(rw, header.width, header.height);
  if (rw) SDL_RWclose(rw);
  if (!s) {
    reason = fmt::format("cannot decode it: {}", IMG_GetError());
    return false;
  }
  const bool ok = AsRgba(s, [this](auto... picture) { TakeRgba(picture...); });
  SDL_FreeSurface(s);
  if (!ok) reason = fmt::format("cannot convert it: {}", SDL_GetError());
  return ok;
}

// Only an SVG uses the raster cache; a PNG goes straight to Decode. The header is read first
// because the cache lookup needs the drawn size.
bool Texture2D::LoadPicture(const std::filesystem::path& file, std::span<const uint8_t> bytes,
                            const PictureLimits& limits, std::string& reason) {
  PictureHeader header;
  if (!ReadPictureHeader(bytes, limits, header, reason)) return false;
  if (header.format != PictureFormat::Svg) return Decode(bytes, limits, reason);
  if (!BadSize(header.width, header.height)) {
    if (auto cached = MapCachedRaster(file, bytes, header.width, header.height)) {
      // The entry's pixels become the texture's where they lie: a full-screen picture is 8 MB.
      if (format_ == TextureFormat::RGB24) format_ = TextureFormat::RGBA32;
      // Drops the old GPU copy and gives the pixels a new version. It also clears mapped_ and sets
      // the size, so the real size and the mapping must be assigned after it.
      Reinitialize(1, 1);
      pixels_ = {};
      width_ = header.width;
      height_ = header.height;
      mapped_ = std::move(cached);
      return true;
    }
  }
  if (!Decode(bytes, limits, reason)) return false;
  // An RGB24 result is not stored; a cache hit gives the texture a format with alpha.
  if (hasAlpha()) WriteCachedRaster(file, bytes, width_, height_, pixels_);
  return true;
}

bool Texture2D::LoadImage(std::span<const uint8_t> bytes, const PictureLimits& limits) {
  std::string reason;
  if (Decode(bytes, limits, reason)) return true;
  Debug::LogError("LoadImage: {}", reason);
  return false;
}

bool Texture2D::LoadImageFile(const std::filesystem::path& file, const PictureLimits& limits) {
  std::string reason;
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) {
    reason = ec.message();
  } else if (size > limits.maxBytes) {
    reason = fmt::format("{} bytes, over the limit of {} for a picture", size, limits.maxBytes);
  } else {
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
      reason = "cannot read it";
    else if (LoadPicture(file, bytes, limits, reason))
      return true;
  }
  Debug::LogError("Cannot read the picture {}: {}", file.string(), reason);
  return false;
}

// Makes the renderer texture if there is none for the live generation, and uploads only when the
// pixels are stale. The texture object keeps ownership of the result. Without a render system the
// answer is null, and nothing is created.
GpuTexture* Texture2D::GpuCopy() {
  RenderSystem* rs = RenderSystem::Find();
  if (!rs) return nullptr;
  const uint64_t live = RenderSystem::liveGeneration();
  if (gpu_ && gpuRenderer_ != live) gpu_ = nullptr;  // freed with its renderer
  // The software renderer's textures are surfaces in memory: a streaming one is written in
  // place, with no buffer between. A GPU texture is uploaded from one buffer kept for every
  // upload: made anew each time, a launch's full-screen pictures would fault in 8 MB of
  // fresh pages apiece.
  const bool inPlace = rs->software();
  if (!gpu_) {
    SDL_Texture* made = SDL_CreateTexture(rs->impl().renderer, SDL_PIXELFORMAT_ARGB8888,
                                          inPlace ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, width_, height_);
    if (!made) {
      Debug::LogError("Cannot make a {} × {} texture: {}", width_, height_, SDL_GetError());
      return nullptr;
    }
    SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
    // Art is drawn scaled and turned; filtering keeps its edges smooth.
    if (rs->filtersPictures()) SDL_SetTextureScaleMode(made, SDL_ScaleModeLinear);
    gpu_ = ToGpu(made);
    gpuRenderer_ = live;
    // A new SDL texture has no picture yet, so it needs an upload even if the pixels have not
    // changed since the last one.
    gpuStale_ = true;
  }
  if (gpuStale_) {
    // Shared by all textures and only ever grown, so its contents mean nothing after the upload
    // that filled it.
    static std::unique_ptr<uint32_t[]> buffer;
    static size_t bufferPixels = 0;
    const size_t count = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    void* locked = nullptr;
    int pitch = 0;
    uint32_t* out = nullptr;
    // The loop below writes pixels without gaps between rows, so a padded pitch falls back to the
    // buffer. `locked` then goes back to null, which selects SDL_UpdateTexture at the end.
    if (inPlace && SDL_LockTexture(ToSdl(gpu_), nullptr, &locked, &pitch) == 0 && pitch == width_ * 4) {
      out = static_cast<uint32_t*>(locked);
    } else {
      if (locked) SDL_UnlockTexture(ToSdl(gpu_));
      locked = nullptr;
      if (bufferPixels < count) {
        buffer.reset(new uint32_t[count]);  // no zeroing: every pixel is written below
        bufferPixels = count;
      }
      out = buffer.get();
    }
    // RGBA bytes to ARGB8888 (the software renderer's own layout, so blits need no
    // conversion), finding out on the way whether every pixel is opaque.
    const uint8_t* in = pixels();
    uint32_t alphaAll = 0xFF;
    for (size_t i = 0; i < count; ++i, in += 4) {
      // The AND stays 0xFF only while each alpha is 0xFF; a single 0xFE clears a bit for good.
      alphaAll &= in[3];
      // Bytes 10 20 30 FF (hex) become 0xFF102030.
      out[i] = (static_cast<uint32_t>(in[3]) << 24) | (static_cast<uint32_t>(in[0]) << 16) |
               (static_cast<uint32_t>(in[1]) << 8) | in[2];
    }
    opaque_ = alphaAll == 0xFF;
    opaqueStale_ = false;
    if (locked) SDL_UnlockTexture(ToSdl(gpu_));
    else SDL_UpdateTexture(ToSdl(gpu_), nullptr, out, width_ * 4);
    gpuStale_ = false;
  }
  return gpu_;
}

// Shares its flag with GpuCopy, so whichever runs first after an Apply does the scan and the other
// reuses the answer.
bool Texture2D::IsOpaque() {
  // Known from the last upload; else (a picture never uploaded) read from the pixels.
  if (opaqueStale_) {
    const uint8_t* in = pixels();
    const size_t count = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    uint8_t alphaAll = 0xFF;
    for (size_t i = 0; i < count; ++i) alphaAll &= in[i * 4 + 3];
    opaque_ = alphaAll == 0xFF;
    opaqueStale_ = false;
  }
  return opaque_;
}

namespace {
// Owns the temporaries, including those handed out as raw pointers; each sits in one of the two
// lists.
struct TemporaryPool {
  std::vector<std::unique_ptr<RenderTexture>> free, used;
};
TemporaryPool& Pool() {
  static TemporaryPool pool;
  return pool;
}
}  // namespace

RenderTexture::RenderTexture(int width, int height, int depth)
    : width_(BadSize(width, height) ? 1 : width), height_(BadSize(width, height) ? 1 : height), depth_(depth) {
  if (BadSize(width, height)) Debug::LogError("RenderTexture of {} × {} pixels: made 1 × 1 instead", width, height);
}

RenderTexture::~RenderTexture() {
  // Otherwise the next ReadPixels would go through a dangling pointer.
  if (active == this) active = nullptr;
  // A camera still pointing here would draw into freed memory next frame.
  if (Engine* e = Engine::Current())
    for (Component* c : e->components())
      if (auto* cam = dynamic_cast<Camera*>(c); cam && cam->targetTexture == this) cam->targetTexture = nullptr;
  if (gpu_ && gpuRenderer_ == RenderSystem::liveGeneration()) SDL_DestroyTexture(ToSdl(gpu_));
}

// Unlike GpuCopy, this adds a headless render system when there is none. The picture exists only
// in the renderer, so a new generation starts with a new target and the old contents are gone.
GpuTexture* RenderTexture::GpuTarget() {
  RenderSystem* rs = RenderSystem::GetOrAddHeadless();
  if (!rs) return nullptr;
  const uint64_t live = RenderSystem::liveGeneration();
  if (gpu_ && gpuRenderer_ != live) gpu_ = nullptr;
  if (!gpu_) {
    SDL_Texture* made =
        SDL_CreateTexture(rs->impl().renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width_, height_);
    if (!made) {
      Debug::LogError("Cannot make a {} × {} render target: {}", width_, height_, SDL_GetError());
      return nullptr;
    }
    SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
    gpu_ = ToGpu(made);
    gpuRenderer_ = live;
  }
  return gpu_;
}

// Reuses a free target only when width, height and depth all match. It is not cleared, so it can
// still hold what its last user drew.
RenderTexture* RenderTexture::GetTemporary(int width, int height, int depth) {
  auto& pool = Pool();
  auto it = std::find_if(pool.free.begin(), pool.free.end(), [&](auto& rt) {
    return rt->width() == width && rt->height() == height && rt->depth() == depth;
  });
  if (it != pool.free.end()) {
    pool.used.push_back(std::move(*it));
    pool.free.erase(it);
  } else {
    pool.used.push_back(std::make_unique<RenderTexture>(width, height, depth));
  }
  return pool.used.back().get();
}

void RenderTexture::ReleaseTemporary(RenderTexture* rt) {
  auto& pool = Pool();
  auto it = std::find_if(pool.used.begin(), pool.used.end(), [&](auto& p) { return p.get() == rt; });
  if (it == pool.used.end()) {
    Debug::LogError("ReleaseTemporary: not a temporary render texture");
    return;
  }
  if (active == rt) active = nullptr;
  pool.free.push_back(std::move(*it));
  pool.used.erase(it);
  // Keeps at most four free targets: releasing a fifth destroys the one released longest ago. A
  // pointer must therefore not be used once it has been released.
  if (pool.free.size() > 4) pool.free.erase(pool.free.begin());
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit) {
  if (!texture) {
    Debug::LogError("Sprite::Create without a texture");
    return nullptr;
  }
  const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
  // The 0.01 pixel of slack absorbs float rounding: on a texture 100 wide, a right edge at 100.005
  // passes.
  if (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 || rect.x + rect.width > w + 0.01f ||
      rect.y + rect.height > h + 0.01f) {
    Debug::LogError("Sprite::Create: rectangle ({}, {}, {}, {}) is not inside the {} × {} texture", rect.x, rect.y,
                    rect.width, rect.height, w, h);
    return nullptr;
  }
  auto s = std::make_shared<Sprite>();
  s->texture = std::move(texture);
  s->rect = rect;
  s->pivot = pivot;
  // Zero or a negative value would break the division in bounds(). At 100, a rectangle 200 pixels
  // wide is 2 units wide.
  s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
  return s;
}

}  // namespace engine
