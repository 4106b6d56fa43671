#pragma once

// A text label: UTF-8 text drawn with the system font that covers Latin and Chinese, in its
// rectangle, placed by `alignment`. Lines wrap at the rectangle's width unless `wrap` is
// off. With bestFit the text shrinks, down to minFontSize, until it fits the rectangle:
// the same button then holds "Play" and a longer translation.
//
// As a layout element it prefers the width of its longest unwrapped line and the height
// of its lines wrapped at its current width, at fontSize.

#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/text_layout.h"

namespace engine {

class Text : public Graphic, public LayoutElement {
 public:
  std::string text;
  int fontSize = 40;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;
  bool bestFit = false;
  int minFontSize = 10;

  Text() { raycastTarget = false; }

  // The lines as drawn in the current rectangle; worked out again only when the text, its
  // settings or the rectangle's size change.
  const TextLayout& layout() const;
  // Top-left corner of line `i` of layout(), in the object's local space.
  Vector2 LineOrigin(size_t i) const;

  void Draw(UIPainter& painter, float alpha) const override;

  // Worked out when a group or a fitter asks, so texts outside groups cost the pass nothing.
  float PreferredSize(Axis axis) const override;

 private:
  struct Key {
    std::string text;
    int fontSize = -1, minFontSize = -1;
    bool wrap = false, bestFit = false;
    Vector2 box{-1, -1};
    bool operator==(const Key&) const = default;
  };
  bool Refresh(Key& key, Vector2 box, bool fit) const;

  mutable Key drawnKey_;
  mutable TextLayout drawn_;
  // The preferred width (unwrapped) and height (wrapped at the width) are kept apart from
  // the drawn lines, which best fit may set smaller.
  mutable Key widthKey_, heightKey_;
  mutable TextLayout scratch_;
  mutable Vector2 preferred_;
};

}  // namespace engine
