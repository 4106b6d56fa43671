/*
 * Lays text out on demand and draws it line by line. Each cached result has a Key of the settings
 * it was made from, and Refresh tells whether it must be redone. layout() feeds LineOrigin and
 * Draw, while PreferredSize measures into scratch_, so a layout query cannot disturb the drawn
 * lines.
 */
#include "engine/ui/text.h"

#include "engine/core/game_object.h"
#include "engine/render/font.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// Updates `key` to the present settings; true when they changed and the layout is stale.
bool Text::Refresh(Key& key, Vector2 box, bool fit) const {
  // With `fit` false the key ignores bestFit, so switching it does not remeasure the preferred
  // sizes. The key is updated before the work is done, so a caller that gets true must redo its
  // result.
  if (key.text == text && key.fontSize == fontSize && key.wrap == wrap && key.bestFit == (fit && bestFit) &&
      key.minFontSize == minFontSize && key.box == box)
    return false;
  key.text = text;
  key.fontSize = fontSize;
  key.wrap = wrap;
  key.bestFit = fit && bestFit;
  key.minFontSize = minFontSize;
  key.box = box;
  return true;
}

const TextLayout& Text::layout() const {
  const Rect r = rectTransform().rect();
  if (Refresh(drawnKey_, {r.width, r.height}, true)) {
    if (Font* font = Font::Default()) {
      if (bestFit) FitText(*font, text, minFontSize, fontSize, {r.width, r.height}, wrap, drawn_);
      else LayOutText(*font, text, fontSize, wrap ? r.width : 0, drawn_);
    } else {
      drawn_ = TextLayout{};
    }
  }
  return drawn_;
}

Vector2 Text::LineOrigin(size_t i) const {
  const TextLayout& l = layout();
  const Rect r = rectTransform().rect();
  const Vector2 f = AnchorFraction(alignment);
  // The fraction runs downwards from the top: height 100, text height 40 and fraction 0.5 start
  // the text 30 below the upper edge.
  const float top = r.y + r.height - (r.height - l.size.y) * f.y;
  // Empty text has no lines, and an index past the end counts as a line of zero width, so a
  // position still comes back.
  const float width = i < l.lines.size() ? l.lines[i].width : 0;
  return {r.x + (r.width - width) * f.x, top - l.lineHeight * static_cast<float>(i)};
}

void Text::Draw(UIPainter& painter, float alpha) const {
  if (text.empty()) return;
  const Color c = DrawColor(alpha);
  if (c.a <= 0) return;
  const TextLayout& l = layout();
  const Transform& t = gameObject()->transform;
  const float scale = t.lossyScale().y;
  for (size_t i = 0; i < l.lines.size(); ++i) {
    // Skipped lines still take up height, because LineOrigin counts by index.
    if (l.lines[i].length == 0) continue;
    const Vector2 o = LineOrigin(i);
    const Vector3 w = t.TransformPoint({o.x, o.y, 0});
    painter.DrawTextLine(l.Line(text, i), l.fontSize, c, {w.x, w.y}, scale);
  }
}

float Text::PreferredSize(Axis axis) const {
  Font* font = Font::Default();
  if (!font) return 0;
  if (axis == Axis::Horizontal) {
    // The fixed box keeps the unwrapped width valid when the rectangle is resized.
    if (Refresh(widthKey_, {0, 0}, false)) {
      LayOutText(*font, text, fontSize, 0, scratch_);
      preferred_.x = scratch_.size.x;
    }
    return preferred_.x;
  }
  // Heights are asked for after widths are settled: the lines wrapped at the width.
  const float width = wrap ? rectTransform().rect().width : 0;
  // Only the width is in the key, so a group setting the height does not cause another
  // measurement.
  if (Refresh(heightKey_, {width, 0}, false)) {
    LayOutText(*font, text, fontSize, width, scratch_);
    preferred_.y = scratch_.size.y;
  }
  return preferred_.y;
}

}  // namespace engine
