#pragma once

// "UITestScene": a canvas with texts in English and Chinese, buttons (one not
// interactable), pictures at their native size and fitted with their aspect kept, an input
// field and a scroll view over a one-row grid, for looking at the UI toolkit
// (nimbrel --headless --scene UITestScene --frames 3 --screenshot ui.png).

namespace engine {
class Button;
class Canvas;
class Image;
class InputField;
class ScrollRect;
class Text;
}  // namespace engine

namespace nimbrel {

inline constexpr const char* kUITestScene = "UITestScene";

struct UITestCanvas {
  engine::Canvas* canvas = nullptr;
  engine::Button* play = nullptr;
  engine::Image* picture = nullptr;  // the pink ball at its native size; null without the sprite
  engine::Text* chinese = nullptr;
  engine::InputField* field = nullptr;
  engine::ScrollRect* scroll = nullptr;  // its content starts at its left edge, unscrolled
};

// Builds the canvas in the scene being built (or the active one).
UITestCanvas BuildUITestCanvas();
// The scene shows the grid scrolled by a cell and a half.
void RegisterUITestScene();

}  // namespace nimbrel
