#include "engine/ui/canvas_renderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/render/detail/render_backend.h"
#include "engine/render/font.h"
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
    if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->isActiveAndEnabled()) {
      // Pages scrolled out of a viewport cost nothing but this test.
      if (!clips.empty()) {
        Rect r = Intersect(g->rectTransform().worldRect(), clips.back());
        if (r.width <= 0 || r.height <= 0) continue;
      }
      g->Draw(painter, alpha);
    }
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

namespace {
bool IsWide(char32_t c) { return c >= 0x2E80; }  // CJK and beyond: a line may break anywhere

char32_t DecodeAt(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  char32_t cp = c & (0x3F >> extra);
  while (extra-- > 0 && i < s.size()) cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  return cp;
}

// Greedy wrapping: Latin words stay whole, Chinese characters break anywhere.
void WrapLines(Font& font, std::string_view text, int size, float width, std::vector<std::string>& out) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t nl = text.find('\n', start);
    std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (width <= 0 || font.Measure(para, size).x <= width) {
      out.emplace_back(para);
    } else {
      std::string line;
      size_t i = 0;
      while (i < para.size()) {
        size_t tokStart = i;
        char32_t cp = DecodeAt(para, i);
        if (!IsWide(cp) && cp != ' ')
          while (i < para.size()) {
            size_t j = i;
            char32_t next = DecodeAt(para, j);
            if (next == ' ' || IsWide(next)) break;
            i = j;
          }
        std::string_view tok = para.substr(tokStart, i - tokStart);
        std::string candidate = line + std::string(tok);
        if (!line.empty() && font.Measure(candidate, size).x > width) {
          while (!line.empty() && line.back() == ' ') line.pop_back();
          out.push_back(std::move(line));
          line.clear();
          if (tok == " ") continue;
          candidate = std::string(tok);
        }
        line = std::move(candidate);
      }
      if (!line.empty()) out.push_back(std::move(line));
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
}
}  // namespace

void CanvasRenderer::DrawText(std::string_view utf8, int fontSize, Color color, Rect box, TextAnchor alignment) {
  if (!drawing_ || fontSize <= 0) return;
  Font* font = Font::Default();
  if (!font) return;
  lines_.clear();
  WrapLines(*font, utf8, fontSize, box.width, lines_);
  const float lineH = static_cast<float>(font->LineHeight(fontSize));
  const float total = lineH * static_cast<float>(lines_.size());
  const int a = static_cast<int>(alignment);
  const int row = a / 3, col = a % 3;  // row 0 is the top
  // Pixels from the screen's top: the box's top edge is at kScreenH - (y + height).
  const float top = kScreenH - (box.y + box.height);
  float y = row == 0 ? top : row == 1 ? top + (box.height - total) / 2 : top + box.height - total;
  for (const std::string& line : lines_) {
    const float w = font->Measure(line, fontSize).x;
    float x = col == 0 ? box.x : col == 1 ? box.x + (box.width - w) / 2 : box.x + box.width - w;
    if (!line.empty()) font->Draw(line, fontSize, color, {std::round(x), std::round(y)});
    y += lineH;
  }
}

Vector2 CanvasRenderer::MeasureText(std::string_view utf8, int fontSize) {
  Font* font = Font::Default();
  if (!font || fontSize <= 0) return {};
  return font->Measure(utf8, fontSize);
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
  SDL_Renderer* r = drawing_->impl().renderer;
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
