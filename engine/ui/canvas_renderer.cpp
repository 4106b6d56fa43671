#include "engine/ui/canvas_renderer.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
constexpr float kScreenH = Canvas::kReferenceResolution.y;

// UI space has its origin at the bottom left; the renderer's pixels at the top left, and
// it takes corners top-left first, clockwise.
void ToPixels(const Quad& q, Vector2 out[4]) {
  const int order[4] = {1, 2, 3, 0};
  for (int i = 0; i < 4; ++i) out[i] = {q[order[i]].x, kScreenH - q[order[i]].y};
}

Rect Intersect(Rect a, Rect b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void DrawTree(const GameObject& obj, UIPainter& painter, float alpha, std::vector<Rect>& clips) {
  if (!obj.activeInHierarchy()) return;
  const InputField* field = nullptr;
  bool masked = false;
  for (auto& c : obj.components()) {
    Component* comp = c.get();
    if (auto* g = dynamic_cast<CanvasGroup*>(comp); g && g->enabled()) alpha *= g->alpha;
    else if (auto* m = dynamic_cast<RectMask2D*>(comp); m && m->enabled()) masked = true;
    else if (auto* f = dynamic_cast<InputField*>(comp); f && f->isActiveAndEnabled()) field = f;
  }
  if (alpha <= 0) return;
  if (masked) {
    auto* rt = obj.GetComponent<RectTransform>();
    Rect box = rt ? rt->worldRect() : Rect{};
    if (!clips.empty()) box = Intersect(box, clips.back());
    if (box.width <= 0 || box.height <= 0) return;  // nothing below can show
    clips.push_back(box);
    painter.PushClip(box);
  }
  for (auto& c : obj.components())
    if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->isActiveAndEnabled()) g->Draw(painter, alpha);
  for (auto& ch : obj.children()) DrawTree(*ch, painter, alpha, clips);
  if (field) field->DrawCaret(painter, alpha);
  if (masked) {
    clips.pop_back();
    painter.PopClip();
  }
}
}  // namespace

CanvasRenderer::~CanvasRenderer() {
  if (attached_ && RenderSystem::Find() == attached_) attached_->RemoveOverlay(this);
}

void CanvasRenderer::Attach() {
  RenderSystem* rs = RenderSystem::Find();
  if (rs == attached_) return;
  if (attached_ && rs) attached_ = nullptr;  // the old one is gone
  if (rs) {
    rs->AddOverlay(this, kOverlayOrder);
    attached_ = rs;
  }
}

void CanvasRenderer::DrawCanvases(UIPainter& painter) {
  Canvas::LayoutAll();
  std::vector<Rect> clips;
  for (Canvas* c : Canvas::ActiveRootCanvases()) DrawTree(*c->gameObject(), painter, 1, clips);
}

void CanvasRenderer::OnRenderOverlay(RenderSystem& renderer) {
  drawing_ = &renderer;
  clips_.clear();
  DrawCanvases(*this);
  clips_.clear();
  ApplyClip();
  drawing_ = nullptr;
}

void CanvasRenderer::DrawQuad(const Quad& corners, Color color, const Sprite* sprite) {
  if (!drawing_) return;
  Vector2 px[4];
  ToPixels(corners, px);
  if (sprite && sprite->texture) drawing_->DrawTexture(*sprite->texture, sprite->rect, px, color);
  else drawing_->FillQuad(px, color);
}

void CanvasRenderer::DrawText(std::string_view, int, Color, Rect, TextAnchor) {}

Vector2 CanvasRenderer::MeasureText(std::string_view utf8, int fontSize) {
  return {static_cast<float>(utf8.size()) * fontSize * 0.5f, fontSize * 1.2f};
}

void CanvasRenderer::PushClip(Rect box) {
  clips_.push_back(clips_.empty() ? box : Intersect(box, clips_.back()));
  ApplyClip();
}

void CanvasRenderer::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
  ApplyClip();
}

void CanvasRenderer::ApplyClip() {
  if (!drawing_) return;
  SDL_Renderer* r = drawing_->sdl();
  if (!r) return;
  drawing_->Flush();
  if (clips_.empty()) {
    SDL_RenderSetClipRect(r, nullptr);
    return;
  }
  const Rect& b = clips_.back();
  SDL_Rect sr{static_cast<int>(b.x), static_cast<int>(kScreenH - (b.y + b.height)), static_cast<int>(b.width),
              static_cast<int>(b.height)};
  SDL_RenderSetClipRect(r, &sr);
}

}  // namespace engine
