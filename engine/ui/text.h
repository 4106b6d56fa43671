#pragma once

// A text label: UTF-8 text drawn with the system font that covers Latin and Chinese, in its
// rectangle, wrapped at the rectangle's width.

#include <string>

#include "engine/ui/graphic.h"

namespace engine {

class Text : public Graphic {
 public:
  std::string text;
  int fontSize = 40;
  TextAnchor alignment = TextAnchor::MiddleCenter;

  Text() { raycastTarget = false; }
  void Draw(UIPainter& painter, float alpha) const override;
};

}  // namespace engine
