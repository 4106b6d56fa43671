#include "engine/render/render_system.h"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <fstream>

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/render/camera.h"
#include "engine/render/detail/render_backend.h"
#include "engine/render/detail/surface_raster.h"

namespace engine {

namespace {

uint64_t liveGeneration_ = 0;
uint64_t nextGeneration_ = 1;

class HeadlessBackend : public RenderBackend {
 public:
  HeadlessBackend(int width, int height) {
    // The screen's pixels come zeroed from the system, in large pages where it has them: an
    // 8 MB screen zeroed again and faulted in page by page is a good part of a start-up.
    bytes_ = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    void* pixels = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pixels == MAP_FAILED) {
      pixels = nullptr;
    } else {
#ifdef MADV_HUGEPAGE
      madvise(pixels, bytes_, MADV_HUGEPAGE);
#endif
      pixels_ = pixels;
    }
    // ARGB8888 is the layout the software blitters are fastest with.
    surface_ = pixels_ ? SDL_CreateRGBSurfaceWithFormatFrom(pixels_, width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888)
                       : SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) Debug::LogError("Cannot make the software renderer: {}", SDL_GetError());
  }
  ~HeadlessBackend() override {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (pixels_) munmap(pixels_, bytes_);
  }
  SDL_Renderer* renderer() override { return renderer_; }
  PixelRect ScreenPlace() override { return {0, 0, surface_ ? surface_->w : 0, surface_ ? surface_->h : 0}; }
  SDL_Surface* surface() override { return surface_; }
  bool filtersPictures() const override { return false; }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  void* pixels_ = nullptr;  // the surface's, ours to unmap
  size_t bytes_ = 0;
};

}  // namespace

Color32 ToColor32(Color c) {
  return {UnitToByte(c.r), UnitToByte(c.g), UnitToByte(c.b), UnitToByte(c.a)};
}

std::unique_ptr<RenderBackend> MakeHeadlessBackend(int width, int height) {
  return std::make_unique<HeadlessBackend>(width, height);
}

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend) : impl_(std::make_unique<Impl>()) {
  Impl& d = *impl_;
  d.backend = std::move(backend);
  d.renderer = d.backend ? d.backend->renderer() : nullptr;
  generation_ = nextGeneration_++;
  liveGeneration_ = generation_;
  d.vertices.reserve(4096);
  d.indices.reserve(8192);
  if (d.renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(d.renderer, &info) == 0) d.softwareRenderer = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    SDL_SetRenderDrawBlendMode(d.renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(d.renderer, nullptr);
    d.UpdatePlace();
  }
}

bool RenderSystem::software() const { return impl_->softwareRenderer; }

bool RenderSystem::filtersPictures() const { return impl_->backend && impl_->backend->filtersPictures(); }

RenderSystem::~RenderSystem() {
  // The renderer frees every texture made on it; textures that outlive it must not.
  if (liveGeneration_ == generation_) liveGeneration_ = 0;
  impl_->softDot = nullptr;
  impl_->scaled.clear();  // their textures go with the renderer
  impl_->backend.reset();
}

void RenderSystem::Impl::UpdatePlace() {
  place = backend->ScreenPlace();
  scale = std::min(static_cast<float>(place.width) / kScreenWidth, static_cast<float>(place.height) / kScreenHeight);
  if (!(scale > 0)) scale = 1;
  offset = {place.x + (place.width - kScreenWidth * scale) * 0.5f, place.y + (place.height - kScreenHeight * scale) * 0.5f};
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0) w = place.width, h = place.height;
  letterboxed = place.x > 0 || place.y > 0 || place.x + place.width < w || place.y + place.height < h;
}

PixelRect RenderSystem::screenPixels() const { return {0, 0, impl_->place.width, impl_->place.height}; }
bool RenderSystem::vsync() const { return impl_->backend && impl_->backend->vsync(); }

std::unique_ptr<RenderSystem> RenderSystem::CreateHeadless() {
  return std::make_unique<RenderSystem>(MakeHeadlessBackend(kScreenWidth, kScreenHeight));
}

RenderSystem* RenderSystem::Find() {
  Engine* e = Engine::Current();
  return e ? e->GetSystem<RenderSystem>() : nullptr;
}

RenderSystem* RenderSystem::GetOrAddHeadless() {
  Engine* e = Engine::Current();
  if (!e) {
    Debug::LogError("Rendering needs a running engine");
    return nullptr;
  }
  if (auto* rs = e->GetSystem<RenderSystem>()) return rs;
  auto created = CreateHeadless();
  RenderSystem* raw = created.get();
  e->AddSystem(std::move(created));
  return raw;
}

uint64_t RenderSystem::liveGeneration() { return liveGeneration_; }

void RenderSystem::OnRender() {
  Impl& d = *impl_;
  if (!d.renderer || !drawScreen) return;
  d.drawCalls = 0;
  d.UpdatePlace();
  d.AgeScaledCopies();
  cameras_.clear();
  for (Component* c : Engine::Get().components())
    if (auto* cam = dynamic_cast<Camera*>(c); cam && cam->isActiveAndEnabled()) cameras_.push_back(cam);
  std::stable_sort(cameras_.begin(), cameras_.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });

  SetTarget(nullptr);
  ClearBars();
  // A camera on the screen clears it (or covers it) itself.
  if (std::none_of(cameras_.begin(), cameras_.end(), [](Camera* c) { return c->targetTexture == nullptr; }))
    Clear(Color::black());
  for (Camera* cam : cameras_) RenderCamera(*cam);

  SetTarget(nullptr);
  for (size_t i = 0; i < overlays_.size(); ++i) overlays_[i].overlay->OnRenderOverlay(*this);
  SetTarget(nullptr);
  drawCallsLastFrame_ = d.drawCalls;
}

void RenderSystem::ClearBars() {
  Impl& d = *impl_;
  if (!d.letterboxed) return;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(d.renderer, &w, &h);
  const PixelRect& p = d.place;
  const SDL_Rect bars[4] = {{0, 0, w, p.y},
                            {0, p.y + p.height, w, h - (p.y + p.height)},
                            {0, p.y, p.x, p.height},
                            {p.x + p.width, p.y, w - (p.x + p.width), p.height}};
  SDL_SetRenderDrawColor(d.renderer, 0, 0, 0, 255);
  SDL_SetRenderDrawBlendMode(d.renderer, SDL_BLENDMODE_NONE);
  for (const SDL_Rect& r : bars)
    if (r.w > 0 && r.h > 0) SDL_RenderFillRect(d.renderer, &r);
  SDL_SetRenderDrawBlendMode(d.renderer, SDL_BLENDMODE_BLEND);
}

void RenderSystem::OnFrameEnd() {
  if (!screenshotFile_.empty()) {
    const bool ok = SaveScreenshot(screenshotFile_);
    screenshotFile_.clear();
    if (auto done = std::move(screenshotDone_)) done(ok);
    screenshotDone_ = nullptr;
  }
  if (impl_->backend) impl_->backend->Present();
  // Start-up is timed to the end of the process's first frame, presented or not.
  static bool firstFrameDone = false;
  if (!firstFrameDone) {
    firstFrameDone = true;
    Debug::Log("First frame done {:.1f} ms after the process started", Application::MillisecondsSinceStart());
  }
}

void RenderSystem::SaveScreenshotAtPresent(std::filesystem::path file, std::function<void(bool)> done) {
  screenshotFile_ = std::move(file);
  screenshotDone_ = std::move(done);
}

void RenderSystem::RenderCamera(Camera& camera) {
  Impl& d = *impl_;
  if (!d.renderer) return;
  RenderTexture* previous = d.target;
  SetTarget(camera.targetTexture);

  RenderView view;
  view.system = this;
  view.width = camera.pixelWidth();
  view.height = camera.pixelHeight();
  view.pixelScale = d.pixelScale();
  const Vector3 p = camera.transform().position();
  view.center = {p.x, p.y};
  view.pixelsPerUnit = static_cast<float>(view.height) / (2.0f * std::max(camera.orthographicSize, 1e-4f));

  drawList_.clear();
  for (Component* c : Engine::Get().components())
    if (auto* r = dynamic_cast<Renderer2D*>(c); r && r->isActiveAndEnabled())
      drawList_.emplace_back(r, r->transform().position().z);
  // Sorting order first; within one order, farther objects (larger z) go first.
  std::stable_sort(drawList_.begin(), drawList_.end(), [](const auto& a, const auto& b) {
    if (a.first->sortingOrder != b.first->sortingOrder) return a.first->sortingOrder < b.first->sortingOrder;
    return a.second > b.second;
  });
  // Under the last thing that covers the whole view nothing shows: no clear, no drawing.
  size_t first = 0;
  bool covered = false;
  for (size_t i = drawList_.size(); i-- > 0;)
    if (drawList_[i].first->CoversView(view)) {
      first = i;
      covered = true;
      break;
    }
  if (!covered) Clear(camera.backgroundColor);
  for (size_t i = first; i < drawList_.size(); ++i) drawList_[i].first->Render(view);
  SetTarget(previous);
}

void RenderSystem::AddOverlay(RenderOverlay* overlay, int order) {
  RemoveOverlay(overlay);
  auto at = std::upper_bound(overlays_.begin(), overlays_.end(), order,
                             [](int o, const Overlay& x) { return o < x.order; });
  overlays_.insert(at, {overlay, order});
}

void RenderSystem::RemoveOverlay(RenderOverlay* overlay) {
  std::erase_if(overlays_, [&](const Overlay& o) { return o.overlay == overlay; });
}

SDL_Texture* RenderSystem::Impl::TargetFor(RenderTexture* rt) { return rt ? ToSdl(rt->GpuTarget()) : nullptr; }

void RenderSystem::SetTarget(RenderTexture* target) {
  Impl& d = *impl_;
  if (!d.renderer) return;
  SDL_Texture* texture = d.TargetFor(target);
  // A target that cannot be made leaves drawing where it was rather than on the screen.
  if (target && !texture) return;
  d.target = target;
  SDL_SetRenderTarget(d.renderer, texture);
}

void RenderSystem::SetClipRect(const Rect* pixels) {
  Impl& d = *impl_;
  if (!d.renderer) return;
  if (!pixels) {
    SDL_RenderSetClipRect(d.renderer, nullptr);
    return;
  }
  // NaN and far-off corners end up at the limit, where they clip everything or nothing.
  const float far = kPixelLimit;
  auto clamp = [&](float v) { return v > -far ? (v < far ? v : far) : -far; };
  const Vector2 a = d.ToOutput({clamp(pixels->x), clamp(pixels->y)});
  const Vector2 b = d.ToOutput({clamp(pixels->x + clamp(std::max(pixels->width, 0.0f))),
                                clamp(pixels->y + clamp(std::max(pixels->height, 0.0f)))});
  const int x0 = ClampToInt(std::round(a.x), -static_cast<int>(far), static_cast<int>(far));
  const int y0 = ClampToInt(std::round(a.y), -static_cast<int>(far), static_cast<int>(far));
  const int x1 = ClampToInt(std::round(b.x), x0, static_cast<int>(far));
  const int y1 = ClampToInt(std::round(b.y), y0, static_cast<int>(far));
  const SDL_Rect box{x0, y0, x1 - x0, y1 - y0};
  SDL_RenderSetClipRect(d.renderer, &box);
}

void RenderSystem::Clear(Color color) {
  Impl& d = *impl_;
  const SDL_Color c = ToSdlColor(color);
  SDL_SetRenderDrawColor(d.renderer, c.r, c.g, c.b, c.a);
  if (!d.target && d.letterboxed) {
    // The bars stay black; only the screen takes the colour.
    const SDL_Rect r{d.place.x, d.place.y, d.place.width, d.place.height};
    SDL_SetRenderDrawBlendMode(d.renderer, SDL_BLENDMODE_NONE);
    SDL_RenderFillRect(d.renderer, &r);
    SDL_SetRenderDrawBlendMode(d.renderer, SDL_BLENDMODE_BLEND);
  } else {
    SDL_RenderClear(d.renderer);
  }
}

namespace {
// NaN goes to -kPixelLimit.
float ClampPixel(float v) { return v > -kPixelLimit ? (v < kPixelLimit ? v : kPixelLimit) : -kPixelLimit; }
}  // namespace

void RenderSystem::Impl::DrawGeometry(std::span<const SDL_Vertex> from, std::span<const int> order,
                                       SDL_Texture* texture, bool blend, bool fine) {
  if (from.empty() || order.empty() || !renderer) return;
  mapped.assign(from.begin(), from.end());
  for (SDL_Vertex& v : mapped) {
    const Vector2 p = ToOutput({v.position.x, v.position.y});
    v.position = {ClampPixel(p.x), ClampPixel(p.y)};
  }
  SDL_Rect clip;
  if (SDL_Surface* own = fine && !texture ? FineSurface(clip) : nullptr) {
    RasterizeTriangles(own, clip, mapped, order, blend);
    ++drawCalls;
    return;
  }
  if (!blend) {
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    else SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  }
  SDL_RenderGeometry(renderer, texture, mapped.data(), static_cast<int>(mapped.size()), order.data(),
                     static_cast<int>(order.size()));
  if (!blend) {
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    else SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  }
  ++drawCalls;
}

SDL_Surface* RenderSystem::Impl::FineSurface(SDL_Rect& clip) {
  SDL_Surface* own = !target && renderer ? backend->surface() : nullptr;
  if (!own) return nullptr;
  // What SDL has queued goes first, so the order of drawing holds.
  SDL_RenderFlush(renderer);
  clip = {0, 0, own->w, own->h};
  if (SDL_RenderIsClipEnabled(renderer)) SDL_RenderGetClipRect(renderer, &clip);
  return own;
}

void RenderSystem::Impl::Flush(SDL_Texture* texture) {
  DrawGeometry(vertices, indices, texture, true);
  vertices.clear();
  indices.clear();
}

void RenderSystem::Flush() { impl_->Flush(nullptr); }

void RenderSystem::FillQuad(const Vector2 corners[4], Color color) {
  Impl& d = *impl_;
  d.vertices.clear();
  d.indices.clear();
  SDL_Color c = ToSdlColor(color);
  for (int i = 0; i < 4; ++i) d.vertices.push_back({{corners[i].x, corners[i].y}, c, {0, 0}});
  d.indices.insert(d.indices.end(), {0, 1, 2, 0, 2, 3});
  d.DrawGeometry(d.vertices, d.indices, nullptr, c.a < 255);
  d.vertices.clear();
  d.indices.clear();
}

namespace {
// `source` (texture pixels, origin at the bottom left) as whole texels with rows counted
// from the top, clamped to the texture.
SDL_Rect TexelRect(const Texture2D& texture, Rect source) {
  const int tw = texture.width(), th = texture.height();
  return {ClampToInt(std::round(source.x), 0, tw), ClampToInt(std::round(th - (source.y + source.height)), 0, th),
          ClampToInt(std::round(source.width), 0, tw), ClampToInt(std::round(source.height), 0, th)};
}

// Whether a quad lands square to the output, unturned and unmirrored; its top-left and
// bottom-right corners in output pixels in `at` and `end`.
bool SquarePlace(const RenderSystem::Impl& d, const Vector2 corners[4], Vector2& at, Vector2& end) {
  at = d.ToOutput(corners[0]);
  end = d.ToOutput(corners[2]);
  const Vector2 right = d.ToOutput(corners[1]), down = d.ToOutput(corners[3]);
  return std::fabs(right.y - at.y) <= 1e-3f && std::fabs(down.x - at.x) <= 1e-3f && end.x > at.x && end.y > at.y &&
         std::fabs(at.x) < kPixelLimit && std::fabs(at.y) < kPixelLimit && end.x < kPixelLimit && end.y < kPixelLimit;
}

// A screen's worth of pictures kept at the size they are drawn at, at most.
constexpr int64_t kMaxScaledPixels = int64_t{RenderSystem::kScreenWidth} * RenderSystem::kScreenHeight;

// One row of opaque RGBA bytes as the screen's 0xAARRGGBB words (RGBA read as a
// little-endian word is 0xAABBGGRR): red and blue trade places.
void RgbaToArgbRow(const uint8_t* __restrict in, uint32_t* __restrict out, int count) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i keep = _mm_set1_epi32(static_cast<int>(0xFF00FF00u)), low = _mm_set1_epi32(0xFF);
  for (; x + 4 <= count; x += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x * 4));
    const __m128i rb = _mm_or_si128(_mm_and_si128(_mm_srli_epi32(v, 16), low), _mm_slli_epi32(_mm_and_si128(v, low), 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_or_si128(_mm_or_si128(_mm_and_si128(v, keep), rb),
                                                                      _mm_set1_epi32(static_cast<int>(0xFF000000u))));
  }
#endif
  for (; x < count; ++x) {
    uint32_t v;
    std::memcpy(&v, in + x * 4, 4);
    out[x] = 0xFF000000u | (v & 0x0000FF00u) | (v >> 16 & 0xFFu) | (v & 0xFFu) << 16;
  }
}
}  // namespace

bool RenderSystem::Impl::CopyInPlace(Texture2D& texture, Rect source, const Vector2 corners[4], SDL_Color tint) {
  if (tint.r != 255 || tint.g != 255 || tint.b != 255 || tint.a != 255 || target || !backend->surface()) return false;
  // Square to the output, one texel to a pixel, on whole pixels.
  Vector2 at, end;
  auto whole = [](float v) { return std::fabs(v - std::round(v)) < 1e-3f; };
  if (!SquarePlace(*this, corners, at, end) || !whole(at.x) || !whole(at.y) || !whole(source.x) || !whole(source.y) ||
      std::fabs(end.x - at.x - source.width) > 1e-3f || std::fabs(end.y - at.y - source.height) > 1e-3f ||
      source.x < 0 || source.y < 0 || source.x + source.width > static_cast<float>(texture.width()) ||
      source.y + source.height > static_cast<float>(texture.height()) || !texture.IsOpaque())
    return false;
  SDL_Rect clip;
  SDL_Surface* own = FineSurface(clip);
  const SDL_Rect from = TexelRect(texture, source);
  const SDL_Rect dest{static_cast<int>(std::round(at.x)), static_cast<int>(std::round(at.y)), from.w, from.h};
  SDL_Rect shown;
  if (SDL_IntersectRect(&dest, &clip, &shown) && SDL_MUSTLOCK(own) == 0) {
    const int srcX = from.x + (shown.x - dest.x);
    const int srcTop = from.y + (shown.y - dest.y);
    const std::span<const uint8_t> rgba = texture.rawTopDown();
    for (int y = 0; y < shown.h; ++y) {
      const uint8_t* in = rgba.data() + (static_cast<size_t>(srcTop + y) * texture.width() + srcX) * 4;
      auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(own->pixels) +
                                              static_cast<size_t>(shown.y + y) * own->pitch) + shown.x;
      RgbaToArgbRow(in, out, shown.w);
    }
  }
  ++drawCalls;
  return true;
}

void RenderSystem::DrawTexture(Texture2D& texture, Rect source, const Vector2 corners[4], Color tint) {
  const float w = static_cast<float>(texture.width()), h = static_cast<float>(texture.height());
  // The software renderer turns a textured quad whose UV span is under a texel into a
  // plain fill of the vertex colour; such a quad shows a single texel anyway, so draw it
  // as that texel's colour.
  if (source.width <= 1.0f || source.height <= 1.0f) {
    Color texel = texture.GetPixel(ClampToInt(source.x + source.width * 0.5f, 0, texture.width() - 1),
                                   ClampToInt(source.y + source.height * 0.5f, 0, texture.height() - 1));
    FillQuad(corners, texel * tint);
    return;
  }
  Impl& d = *impl_;
  const SDL_Color c = ToSdlColor(tint);
  if (d.CopyInPlace(texture, source, corners, c) || d.KeptCopyFromPixels(texture, source, corners, c)) return;
  SDL_Texture* gpu = ToSdl(texture.GpuCopy());
  if (!gpu) return;
  const bool opaque = c.a == 255 && texture.IsOpaque();

  // Rectangles, turned or not, go through the copy path: in the software renderer it is
  // several times faster than textured triangles. Only skewed quads need the geometry.
  const Vector2 top = corners[1] - corners[0], side = corners[3] - corners[0];
  const float topLen = top.Magnitude(), sideLen = side.Magnitude();
  if (topLen > 0 && sideLen > 0 && std::fabs(Vector2::Dot(top, side)) < 1e-3f * topLen * sideLen &&
      (corners[2] - corners[1] - side).SqrMagnitude() < 1e-2f) {
    const SDL_Rect src = TexelRect(texture, source);
    const Vector2 mid = (corners[0] + corners[2]) * 0.5f;
    const SDL_FRect dst{mid.x - topLen * 0.5f, mid.y - sideLen * 0.5f, topLen, sideLen};
    // With y pointing down, an unmirrored quad has top × side > 0.
    const bool mirrored = top.x * side.y - top.y * side.x < 0;
    const double angle = std::atan2(top.y, top.x) * 180.0 / 3.14159265358979;
    d.CopyTexture(gpu, &src, dst, c, angle, mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE, opaque, texture.pixelsVersion());
    return;
  }

  const float u0 = source.x / w, u1 = (source.x + source.width) / w;
  const float v0 = (h - (source.y + source.height)) / h, v1 = (h - source.y) / h;
  const SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  d.vertices.clear();
  d.indices.clear();
  for (int i = 0; i < 4; ++i) d.vertices.push_back({{corners[i].x, corners[i].y}, c, uv[i]});
  d.indices.insert(d.indices.end(), {0, 1, 2, 0, 2, 3});
  d.DrawGeometry(d.vertices, d.indices, gpu, !opaque);
  d.vertices.clear();
  d.indices.clear();
}

SDL_Texture* RenderSystem::Impl::ScaledCopy(SDL_Texture* texture, uint64_t picture, const SDL_Rect& source, int width,
                                             int height) {
  // A screen's worth of copies at most: pictures drawn at ever new sizes (a pulse, a zoom)
  // are scaled as they are drawn.
  if (int64_t{width} * height > kMaxScaledPixels) return nullptr;
  int64_t kept = 0;
  Scaled* s = FindScaled(picture, source, width, height, kept);
  if (!s) {
    scaled.push_back({picture, source, width, height, nullptr, frame});
    return nullptr;
  }
  const bool running = s->lastFrame + 1 >= frame;
  s->lastFrame = frame;
  if (s->texture || !running) return s->texture;
  if (kept + int64_t{width} * height > kMaxScaledPixels) return nullptr;
  SDL_Texture* made = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
  if (!made) return nullptr;
  // Scaled as the renderer would scale it on the screen: the same filter, no blending, so
  // every pixel (its alpha too) is what the direct draw would have blended.
  SDL_BlendMode mode;
  Uint8 r, g, b, a;
  SDL_GetTextureBlendMode(texture, &mode);
  SDL_GetTextureColorMod(texture, &r, &g, &b);
  SDL_GetTextureAlphaMod(texture, &a);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  SDL_SetRenderTarget(renderer, made);
  SDL_RenderCopy(renderer, texture, &source, nullptr);
  SDL_SetRenderTarget(renderer, nullptr);
  SDL_SetTextureBlendMode(texture, mode);
  SDL_SetTextureColorMod(texture, r, g, b);
  SDL_SetTextureAlphaMod(texture, a);
  s->texture = made;
  return made;
}

RenderSystem::Impl::Scaled* RenderSystem::Impl::FindScaled(uint64_t picture, const SDL_Rect& source, int width,
                                                           int height, int64_t& keptPixels) {
  Scaled* found = nullptr;
  keptPixels = 0;
  for (Scaled& s : scaled) {
    if (s.texture) keptPixels += int64_t{s.width} * s.height;
    if (s.picture == picture && s.width == width && s.height == height && SDL_RectEquals(&s.source, &source))
      found = &s;
  }
  return found;
}

void RenderSystem::Impl::DrawKept(SDL_Texture* kept, const SDL_Rect& dest, SDL_Color tint, bool opaque) {
  SDL_SetTextureColorMod(kept, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(kept, tint.a);
  SDL_SetTextureBlendMode(kept, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_RenderCopy(renderer, kept, nullptr, &dest);
  ++drawCalls;
}

bool RenderSystem::Impl::KeptCopyFromPixels(Texture2D& texture, Rect source, const Vector2 corners[4], SDL_Color tint) {
  // Only big pictures not yet uploaded: a full-screen one shown at a window's size would
  // otherwise make an 8 MB texture, on a launch's first frame, to be scaled down to 2 MB.
  constexpr int kBig = 512 * 512;
  if (!softwareRenderer || target || texture.pixelsVersion() == 0 || texture.HasGpuCopy() ||
      texture.width() * texture.height() < kBig)
    return false;
  Vector2 at, end;
  if (!SquarePlace(*this, corners, at, end)) return false;
  const int x0 = static_cast<int>(std::round(at.x)), y0 = static_cast<int>(std::round(at.y));
  const int w = static_cast<int>(std::round(end.x)) - x0, h = static_cast<int>(std::round(end.y)) - y0;
  const int tw = texture.width();
  const SDL_Rect from = TexelRect(texture, source);
  if (w <= 0 || h <= 0 || int64_t{w} * h > kMaxScaledPixels || from.w <= 0 || from.h <= 0 ||
      (w == from.w && h == from.h))
    return false;
  int64_t keptPixels = 0;
  Scaled* entry = FindScaled(texture.pixelsVersion(), from, w, h, keptPixels);
  if (entry) entry->lastFrame = frame;
  SDL_Texture* kept = entry ? entry->texture : nullptr;
  // Past a screen's worth of copies (a window being resized asks for a new size every
  // frame), the picture is uploaded and scaled as it is drawn.
  if (!kept && keptPixels + int64_t{w} * h > kMaxScaledPixels) return false;
  if (!kept) {
    kept = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    void* pixels = nullptr;
    int pitch = 0;
    if (!kept || SDL_LockTexture(kept, nullptr, &pixels, &pitch) != 0) {
      if (kept) SDL_DestroyTexture(kept);
      return false;
    }
    // Filtered as the software renderer scales: each pixel's centre mapped into the source,
    // the four texels around it mixed, every channel alike.
    const uint8_t* rgba = texture.rawTopDown().data();
    const float kx = static_cast<float>(from.w) / w, ky = static_cast<float>(from.h) / h;
    if (from.w == 2 * w && from.h == 2 * h) {
      // Half size (a full-screen picture in a 540 × 960 window): each pixel's centre falls
      // in the middle of two by two texels, so it is their mean, summed a channel pair at a
      // time.
      constexpr uint32_t kPairs = 0x00FF00FFu;
      for (int y = 0; y < h; ++y) {
        const uint8_t* rowA = rgba + (static_cast<size_t>(from.y + 2 * y) * tw + from.x) * 4;
        const uint8_t* rowB = rowA + static_cast<size_t>(tw) * 4;
        auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * pitch);
        for (int x = 0; x < w; ++x) {
          uint32_t q[4];
          std::memcpy(&q[0], rowA + x * 8, 8);
          std::memcpy(&q[2], rowB + x * 8, 8);
          const uint32_t rb = (q[0] & kPairs) + (q[1] & kPairs) + (q[2] & kPairs) + (q[3] & kPairs) + 0x00020002u;
          const uint32_t ga = (q[0] >> 8 & kPairs) + (q[1] >> 8 & kPairs) + (q[2] >> 8 & kPairs) + (q[3] >> 8 & kPairs) +
                              0x00020002u;
          const uint32_t v = (rb >> 2 & kPairs) | (ga >> 2 & kPairs) << 8;  // 0xAABBGGRR
          out[x] = (v & 0xFF00FF00u) | (v >> 16 & 0xFFu) | (v & 0xFFu) << 16;
        }
      }
    } else
    for (int y = 0; y < h; ++y) {
      const float sy = std::clamp((y + 0.5f) * ky - 0.5f, 0.0f, static_cast<float>(from.h - 1));
      const int ya = static_cast<int>(sy), yb = std::min(ya + 1, from.h - 1);
      const float fy = sy - static_cast<float>(ya);
      const uint8_t* rowA = rgba + static_cast<size_t>(from.y + ya) * tw * 4;
      const uint8_t* rowB = rgba + static_cast<size_t>(from.y + yb) * tw * 4;
      auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * pitch);
      for (int x = 0; x < w; ++x) {
        const float sx = std::clamp((x + 0.5f) * kx - 0.5f, 0.0f, static_cast<float>(from.w - 1));
        const int xa = static_cast<int>(sx), xb = std::min(xa + 1, from.w - 1);
        const float fx = sx - static_cast<float>(xa);
        const uint8_t *a = rowA + (from.x + xa) * 4, *b = rowA + (from.x + xb) * 4;
        const uint8_t *c = rowB + (from.x + xa) * 4, *e = rowB + (from.x + xb) * 4;
        uint8_t mixed[4];
        for (int i = 0; i < 4; ++i) {
          const float top = a[i] + (b[i] - a[i]) * fx, bottom = c[i] + (e[i] - c[i]) * fx;
          mixed[i] = static_cast<uint8_t>(top + (bottom - top) * fy + 0.5f);
        }
        out[x] = static_cast<uint32_t>(mixed[3]) << 24 | static_cast<uint32_t>(mixed[0]) << 16 |
                 static_cast<uint32_t>(mixed[1]) << 8 | mixed[2];
      }
    }
    SDL_UnlockTexture(kept);
    if (entry) entry->texture = kept;
    else scaled.push_back({texture.pixelsVersion(), from, w, h, kept, frame});
  }
  DrawKept(kept, {x0, y0, w, h}, tint, tint.a == 255 && texture.IsOpaque());
  return true;
}

void RenderSystem::Impl::AgeScaledCopies() {
  ++frame;
  constexpr uint64_t kKeptFrames = 120;
  std::erase_if(scaled, [&](const Scaled& s) {
    if (s.lastFrame + kKeptFrames >= frame) return false;
    if (s.texture) SDL_DestroyTexture(s.texture);
    return true;
  });
}

void RenderSystem::Impl::CopyTexture(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& in,
                                     SDL_Color tint, double angle, SDL_RendererFlip flip, bool opaque,
                                     uint64_t picture) {
  if (!texture || !renderer) return;
  const Vector2 at = ToOutput({in.x, in.y});
  const float k = pixelScale();
  SDL_FRect dest{at.x, at.y, in.w * k, in.h * k};
  // The software renderer cuts a rectangle's place and size to whole pixels apart, so the
  // pieces of a sliced picture, meeting at a fraction of a pixel, could leave a pixel's
  // gap between them; rounding each edge keeps pieces that meet meeting.
  if (softwareRenderer && std::fabs(angle) < 1e-3 && std::fabs(dest.x) < kPixelLimit && std::fabs(dest.y) < kPixelLimit &&
      std::fabs(dest.w) < kPixelLimit && std::fabs(dest.h) < kPixelLimit) {
    const float x0 = std::round(dest.x), y0 = std::round(dest.y);
    dest = {x0, y0, std::round(dest.x + dest.w) - x0, std::round(dest.y + dest.h) - y0};
    if (dest.w <= 0 || dest.h <= 0) return;
    // Scaling a picture costs the software renderer a fresh buffer and a filtered pass on
    // every draw; one drawn at the same size frame after frame is kept at that size.
    if (picture != 0 && flip == SDL_FLIP_NONE && !target) {
      SDL_Rect from{0, 0, 0, 0};
      if (source) from = *source;
      else SDL_QueryTexture(texture, nullptr, nullptr, &from.w, &from.h);
      const int w = static_cast<int>(dest.w), h = static_cast<int>(dest.h);
      if (w != from.w || h != from.h)
        if (SDL_Texture* kept = ScaledCopy(texture, picture, from, w, h)) {
          DrawKept(kept, {static_cast<int>(dest.x), static_cast<int>(dest.y), w, h}, tint, opaque);
          return;
        }
    }
  }
  // SDL turns the rectangle into ints itself; one this far out is nothing to see anyway.
  const float extent = std::max({std::fabs(dest.x), std::fabs(dest.y), std::fabs(dest.x + dest.w), std::fabs(dest.y + dest.h)});
  if (!(extent < kPixelLimit)) return;
  SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(texture, tint.a);
  if (opaque) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  if (std::fabs(angle) < 1e-3 && flip == SDL_FLIP_NONE) SDL_RenderCopyF(renderer, texture, source, &dest);
  else SDL_RenderCopyExF(renderer, texture, source, &dest, angle, nullptr, flip);
  if (opaque) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  ++drawCalls;
}

SDL_Texture* RenderSystem::Impl::SoftDot() {
  if (softDot || !renderer) return softDot;
  constexpr int kSize = 64;
  std::vector<Uint32> px(kSize * kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      float dx = (x + 0.5f) / kSize * 2 - 1, dy = (y + 0.5f) / kSize * 2 - 1;
      float r = std::sqrt(dx * dx + dy * dy);
      // A solid core that falls off smoothly to the rim.
      float a = r < 0.45f ? 1.0f : Mathf::Clamp01(1.0f - (r - 0.45f) / 0.55f);
      a = a * a * (3 - 2 * a);
      px[y * kSize + x] = (static_cast<Uint32>(UnitToByte(a)) << 24) | 0x00FFFFFFu;
    }
  softDot = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kSize, kSize);
  if (!softDot) return nullptr;
  SDL_UpdateTexture(softDot, nullptr, px.data(), kSize * 4);
  SDL_SetTextureBlendMode(softDot, SDL_BLENDMODE_BLEND);
  return softDot;
}

bool RenderSystem::ReadPixels(RenderTexture* source, PixelRect area, uint8_t* rgba) {
  Impl& d = *impl_;
  if (!d.renderer) return false;
  SDL_Rect rect{area.x, area.y, area.width, area.height};
  if (!source) {
    rect.x += d.place.x;
    rect.y += d.place.y;
  }
  SDL_Texture* previous = SDL_GetRenderTarget(d.renderer);
  SDL_SetRenderTarget(d.renderer, d.TargetFor(source));
  const int rc = SDL_RenderReadPixels(d.renderer, &rect, SDL_PIXELFORMAT_RGBA32, rgba, rect.w * 4);
  SDL_SetRenderTarget(d.renderer, previous);
  if (rc != 0) Debug::LogError("Cannot read pixels back: {}", SDL_GetError());
  return rc == 0;
}

TexturePtr RenderSystem::CaptureScreen() {
  const PixelRect shown = screenPixels();
  auto tex = std::make_shared<Texture2D>(shown.width, shown.height, TextureFormat::RGBA32);
  RenderTexture* saved = RenderTexture::active;
  RenderTexture::active = nullptr;
  tex->ReadPixels({0, 0, static_cast<float>(shown.width), static_cast<float>(shown.height)}, 0, 0);
  RenderTexture::active = saved;
  return tex;
}

bool RenderSystem::SaveScreenshot(const std::filesystem::path& file) {
  std::vector<uint8_t> png = CaptureScreen()->EncodeToPNG();
  if (png.empty()) return false;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  if (!out) {
    Debug::LogError("Cannot write the screenshot {}", file.string());
    return false;
  }
  return true;
}

}  // namespace engine
