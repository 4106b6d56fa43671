/*
 * Walks each active root canvas's object tree, parents before children, multiplying group alphas
 * and narrowing clips on the way down, and lets each visible graphic draw itself through a
 * UIPainter. When that painter is this renderer, its calls are converted from UI space to pixels
 * and passed to the render system held in drawing_, which is set only while OnRenderOverlay runs;
 * outside it they draw nothing. Two clip stacks run side by side: the walk's decides what to skip,
 * the painter's what the render system cuts.
 */
#include "engine/ui/canvas_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/font.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_root.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
constexpr float kScreenH = Canvas::kReferenceResolution.y;

// UI space has its origin at the bottom left; the renderer's pixels at the top left, and
// it takes corners top-left first, clockwise.
void ToPixels(const Quad& q, Vector2 out[4]) {
  // A Quad runs bottom-left, top-left, top-right, bottom-right, as Graphic::ToWorld builds it, so
  // starting at index 1 gives the renderer's order. A corner at UI (100, 1900) becomes pixel (100,
  // 20).
  const int order[4] = {1, 2, 3, 0};
  for (int i = 0; i < 4; ++i) out[i] = {q[order[i]].x, kScreenH - q[order[i]].y};
}

Rect Intersect(Rect a, Rect b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Alpha is passed by value, so a group's fade reaches its own object and descendants but not its
// siblings. The clip stack is shared, so a push must be popped before returning.
void DrawTree(const GameObject& obj, UIPainter& painter, float alpha, std::vector<Rect>& clips) {
  if (!obj.activeInHierarchy()) return;
  bool masked = false;
  // Groups and masks are gathered before any graphic draws, so the order of components on the
  // object does not matter.
  for (auto& c : obj.components()) {
    Component* comp = c.get();
    if (auto* g = dynamic_cast<CanvasGroup*>(comp); g && g->enabled()) alpha *= g->alpha;
    else if (auto* m = dynamic_cast<RectMask2D*>(comp); m && m->enabled()) masked = true;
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
    if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->isActiveAndEnabled()) {
      // Pages scrolled out of a viewport cost nothing but this test.
      if (!clips.empty()) {
        Rect r = Intersect(g->rectTransform().worldRect(), clips.back());
        if (r.width <= 0 || r.height <= 0) continue;
      }
      g->Draw(painter, alpha);
    }
  for (auto& ch : obj.children()) DrawTree(*ch, painter, alpha, clips);
  if (masked) {
    clips.pop_back();
    painter.PopClip();
  }
}
}  // namespace

CanvasRenderer::~CanvasRenderer() {
  // The render system may have been destroyed first, so the stored pointer is compared with the
  // current one before it is used.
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
  treeClips_.clear();
  for (Canvas* c : root_.ActiveRootCanvases()) DrawTree(*c->gameObject(), painter, 1, treeClips_);
}

void CanvasRenderer::OnRenderOverlay(RenderSystem& renderer) {
  drawing_ = &renderer;
  clips_.clear();
  DrawCanvases(*this);
  // Must come before drawing_ is reset: ApplyClip needs it to lift the clip from whatever is drawn
  // next.
  clips_.clear();
  ApplyClip();
  drawing_ = nullptr;
}

void CanvasRenderer::FillQuad(const Quad& corners, Color color) {
  if (!drawing_) return;
  Vector2 px[4];
  ToPixels(corners, px);
  drawing_->FillQuad(px, color);
}

void CanvasRenderer::DrawPicture(const Quad& corners, Color color, Texture2D& texture, Rect source) {
  if (!drawing_) return;
  Vector2 px[4];
  ToPixels(corners, px);
  drawing_->DrawTexture(texture, source, px, color);
}

void CanvasRenderer::DrawTextLine(std::string_view utf8, int fontSize, Color color, Vector2 topLeft, float scale) {
  if (!drawing_ || fontSize <= 0 || scale <= 0) return;
  Font* font = Font::Default();
  if (!font) return;
  font->Draw(utf8, fontSize, color, {std::round(topLeft.x), std::round(kScreenH - topLeft.y)}, scale);
}

void CanvasRenderer::PushClip(Rect box) {
  // Each entry is already cut by those below it, so the last one alone is the clip in force and
  // popping it restores the parent's.
  clips_.push_back(clips_.empty() ? box : Intersect(box, clips_.back()));
  ApplyClip();
}

void CanvasRenderer::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
  ApplyClip();
}

void CanvasRenderer::ApplyClip() {
  if (!drawing_) return;
  if (clips_.empty()) {
    drawing_->SetClipRect(nullptr);
    return;
  }
  const Rect& b = clips_.back();
  // The top edge in UI space becomes the pixel y: a box with y 300 and height 500 starts at 1920 -
  // 800 = 1120.
  const Rect pixels{b.x, kScreenH - (b.y + b.height), b.width, b.height};
  drawing_->SetClipRect(&pixels);
}

}  // namespace engine
