#include "engine/render/render_system.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/detail/render_backend.h"

namespace engine {

namespace {

uint64_t liveGeneration_ = 0;
uint64_t nextGeneration_ = 1;

class HeadlessBackend : public RenderBackend {
 public:
  HeadlessBackend(int width, int height) {
    // ARGB8888 is the layout the software blitters are fastest with.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) Debug::LogError("Cannot make the software renderer: {}", SDL_GetError());
  }
  ~HeadlessBackend() override {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  SDL_Renderer* renderer() override { return renderer_; }
  SDL_Texture* screen() override { return nullptr; }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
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
    if (SDL_GetRendererInfo(d.renderer, &info) == 0) software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    SDL_SetRenderDrawBlendMode(d.renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(d.renderer, d.backend->screen());
  }
}

RenderSystem::~RenderSystem() {
  // The renderer frees every texture made on it; textures that outlive it must not.
  if (liveGeneration_ == generation_) liveGeneration_ = 0;
  impl_->softDot = nullptr;
  glowLayers_.clear();
  impl_->backend.reset();
}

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
  if (!impl_->renderer || !drawScreen) return;
  impl_->drawCalls = 0;
  cameras_.clear();
  for (Component* c : Engine::Get().components())
    if (auto* cam = dynamic_cast<Camera*>(c); cam && cam->isActiveAndEnabled()) cameras_.push_back(cam);
  std::stable_sort(cameras_.begin(), cameras_.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });

  SetTarget(nullptr);
  Clear(Color::black());
  for (Camera* cam : cameras_) RenderCamera(*cam);

  SetTarget(nullptr);
  for (size_t i = 0; i < overlays_.size(); ++i) overlays_[i].overlay->OnRenderOverlay(*this);
  SetTarget(nullptr);
  drawCallsLastFrame_ = impl_->drawCalls;
}

void RenderSystem::OnFrameEnd() {
  if (impl_->backend) impl_->backend->Present();
}

void RenderSystem::RenderCamera(Camera& camera) {
  Impl& d = *impl_;
  if (!d.renderer) return;
  SDL_Texture* previous = SDL_GetRenderTarget(d.renderer);
  SetTarget(camera.targetTexture);
  Clear(camera.backgroundColor);

  RenderView view;
  view.system = this;
  view.width = camera.pixelWidth();
  view.height = camera.pixelHeight();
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
  bool glow = false;
  for (auto& entry : drawList_) glow = glow || entry.first->HasGlow();
  if (glow) {
    constexpr int kGlowDivisor = 4;
    constexpr float kScale = static_cast<float>(kGlowDivisor);
    RenderView glowView = view;
    glowView.width = (view.width + kGlowDivisor - 1) / kGlowDivisor + 1;
    glowView.height = (view.height + kGlowDivisor - 1) / kGlowDivisor + 1;
    glowView.pixelsPerUnit = view.pixelsPerUnit / kScale;
    if (RenderTexture* layer = GlowLayer(glowView.width, glowView.height)) {
      SetTarget(layer);
      Clear(Color::clear());
      d.trackBounds = true;
      d.boundsMin = {1e30f, 1e30f};
      d.boundsMax = {-1e30f, -1e30f};
      for (auto& entry : drawList_)
        if (entry.first->HasGlow()) entry.first->RenderGlow(glowView);
      d.trackBounds = false;
      SetTarget(camera.targetTexture);
      // Glowing lines wholly outside the view draw nothing and leave the bounds empty.
      if (d.boundsMin.x <= d.boundsMax.x && d.boundsMin.y <= d.boundsMax.y) {
        // Only the part that holds glows is scaled up, by exactly the divisor and centred,
        // so layer and target agree about where each world point is.
        const int x0 = std::max(0, ClampToInt(std::floor(d.boundsMin.x), 0, glowView.width) - 1);
        const int y0 = std::max(0, ClampToInt(std::floor(d.boundsMin.y), 0, glowView.height) - 1);
        const int x1 = std::min(glowView.width, ClampToInt(std::ceil(d.boundsMax.x), 0, glowView.width) + 1);
        const int y1 = std::min(glowView.height, ClampToInt(std::ceil(d.boundsMax.y), 0, glowView.height) + 1);
        if (x1 > x0 && y1 > y0) {
          const SDL_Rect src{x0, y0, x1 - x0, y1 - y0};
          const SDL_FRect dst{view.width * 0.5f + (x0 - glowView.width * 0.5f) * kScale,
                              view.height * 0.5f + (y0 - glowView.height * 0.5f) * kScale, src.w * kScale,
                              src.h * kScale};
          d.CopyTexture(ToSdl(layer->GpuTarget()), &src, dst, {255, 255, 255, 255});
        }
      }
    }
  }
  for (auto& entry : drawList_) entry.first->Render(view);
  SDL_SetRenderTarget(d.renderer, previous);
}

RenderTexture* RenderSystem::GlowLayer(int width, int height) {
  for (auto& layer : glowLayers_)
    if (layer->width() == width && layer->height() == height) return layer.get();
  // One per target size seen; a few at most (the screen, the end-of-level picture).
  if (glowLayers_.size() >= 4) glowLayers_.erase(glowLayers_.begin());
  glowLayers_.push_back(std::make_unique<RenderTexture>(width, height));
  SDL_Texture* tex = ToSdl(glowLayers_.back()->GpuTarget());
  if (!tex) {
    glowLayers_.pop_back();
    return nullptr;
  }
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  return glowLayers_.back().get();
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

SDL_Texture* RenderSystem::Impl::TargetFor(RenderTexture* target) {
  return target ? ToSdl(target->GpuTarget()) : backend->screen();
}

void RenderSystem::SetTarget(RenderTexture* target) {
  if (impl_->renderer) SDL_SetRenderTarget(impl_->renderer, impl_->TargetFor(target));
}

void RenderSystem::SetClipRect(const Rect* pixels) {
  SDL_Renderer* r = impl_->renderer;
  if (!r) return;
  if (!pixels) {
    SDL_RenderSetClipRect(r, nullptr);
    return;
  }
  const int far = static_cast<int>(kPixelLimit);
  const SDL_Rect box{ClampToInt(pixels->x, -far, far), ClampToInt(pixels->y, -far, far),
                     ClampToInt(pixels->width, 0, far), ClampToInt(pixels->height, 0, far)};
  SDL_RenderSetClipRect(r, &box);
}

void RenderSystem::Clear(Color color) {
  SDL_Color c = ToSdlColor(color);
  SDL_SetRenderDrawColor(impl_->renderer, c.r, c.g, c.b, c.a);
  SDL_RenderClear(impl_->renderer);
}

namespace {
// NaN goes to -kPixelLimit.
float ClampPixel(float v) { return v > -kPixelLimit ? (v < kPixelLimit ? v : kPixelLimit) : -kPixelLimit; }
}  // namespace

void RenderSystem::Impl::Flush(SDL_Texture* texture) {
  for (SDL_Vertex& v : vertices) v.position = {ClampPixel(v.position.x), ClampPixel(v.position.y)};
  if (trackBounds)
    for (const SDL_Vertex& v : vertices) {
      boundsMin = {std::min(boundsMin.x, v.position.x), std::min(boundsMin.y, v.position.y)};
      boundsMax = {std::max(boundsMax.x, v.position.x), std::max(boundsMax.y, v.position.y)};
    }
  if (!vertices.empty() && renderer) {
    SDL_RenderGeometry(renderer, texture, vertices.data(), static_cast<int>(vertices.size()),
                       indices.empty() ? nullptr : indices.data(), static_cast<int>(indices.size()));
    ++drawCalls;
  }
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
  d.Flush(nullptr);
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
  SDL_Texture* gpu = ToSdl(texture.GpuCopy());
  if (!gpu) return;
  Impl& d = *impl_;
  const SDL_Color c = ToSdlColor(tint);

  // Rectangles, turned or not, go through the copy path: in the software renderer it is
  // several times faster than textured triangles. Only skewed quads need the geometry.
  const Vector2 top = corners[1] - corners[0], side = corners[3] - corners[0];
  const float topLen = top.Magnitude(), sideLen = side.Magnitude();
  if (topLen > 0 && sideLen > 0 && std::fabs(Vector2::Dot(top, side)) < 1e-3f * topLen * sideLen &&
      (corners[2] - corners[1] - side).SqrMagnitude() < 1e-2f) {
    const int tw = texture.width(), th = texture.height();
    const SDL_Rect src{ClampToInt(std::round(source.x), 0, tw), ClampToInt(std::round(h - (source.y + source.height)), 0, th),
                       ClampToInt(std::round(source.width), 0, tw), ClampToInt(std::round(source.height), 0, th)};
    const Vector2 mid = (corners[0] + corners[2]) * 0.5f;
    const SDL_FRect dst{mid.x - topLen * 0.5f, mid.y - sideLen * 0.5f, topLen, sideLen};
    // With y pointing down, an unmirrored quad has top × side > 0.
    const bool mirrored = top.x * side.y - top.y * side.x < 0;
    const double angle = std::atan2(top.y, top.x) * 180.0 / 3.14159265358979;
    d.CopyTexture(gpu, &src, dst, c, angle, mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
    return;
  }

  const float u0 = source.x / w, u1 = (source.x + source.width) / w;
  const float v0 = (h - (source.y + source.height)) / h, v1 = (h - source.y) / h;
  const SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  d.vertices.clear();
  d.indices.clear();
  for (int i = 0; i < 4; ++i) d.vertices.push_back({{corners[i].x, corners[i].y}, c, uv[i]});
  d.indices.insert(d.indices.end(), {0, 1, 2, 0, 2, 3});
  d.Flush(gpu);
}

void RenderSystem::Impl::CopyTexture(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& dest,
                                     SDL_Color tint, double angle, SDL_RendererFlip flip) {
  if (!texture || !renderer) return;
  // SDL turns the rectangle into ints itself; one this far out is nothing to see anyway.
  const float extent = std::max({std::fabs(dest.x), std::fabs(dest.y), std::fabs(dest.x + dest.w), std::fabs(dest.y + dest.h)});
  if (!(extent < kPixelLimit)) return;
  SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(texture, tint.a);
  if (std::fabs(angle) < 1e-3 && flip == SDL_FLIP_NONE) SDL_RenderCopyF(renderer, texture, source, &dest);
  else SDL_RenderCopyExF(renderer, texture, source, &dest, angle, nullptr, flip);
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
  const SDL_Rect rect{area.x, area.y, area.width, area.height};
  SDL_Texture* previous = SDL_GetRenderTarget(d.renderer);
  SDL_SetRenderTarget(d.renderer, d.TargetFor(source));
  const int rc = SDL_RenderReadPixels(d.renderer, &rect, SDL_PIXELFORMAT_RGBA32, rgba, rect.w * 4);
  SDL_SetRenderTarget(d.renderer, previous);
  if (rc != 0) Debug::LogError("Cannot read pixels back: {}", SDL_GetError());
  return rc == 0;
}

TexturePtr RenderSystem::CaptureScreen() {
  auto tex = std::make_shared<Texture2D>(kScreenWidth, kScreenHeight, TextureFormat::RGBA32);
  RenderTexture* saved = RenderTexture::active;
  RenderTexture::active = nullptr;
  tex->ReadPixels({0, 0, static_cast<float>(kScreenWidth), static_cast<float>(kScreenHeight)}, 0, 0);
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
