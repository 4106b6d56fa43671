#pragma once

// Test screens of the UI toolkit, built only with its builders and layout groups.
//
// "UITestScene": texts in English and Chinese, buttons (one not interactable), pictures at
// their native size and fitted with their aspect kept, an input field and a scroll view
// over a one-row grid (nimbrel_scenes --headless --scene UITestScene --frames 3
// --screenshot ui.png).
//
// "UIDialogTestScene": a modal dialog over a screen of buttons: a title, wrapped English
// and Chinese text on a nine-sliced panel, a toggle and a row of three buttons.

namespace engine {
class Button;
class Canvas;
class Image;
class InputField;
class ScrollRect;
class Text;
class Toggle;
}  // namespace engine

namespace nimbrel {

inline constexpr const char* kUITestScene = "UITestScene";
inline constexpr const char* kUIDialogTestScene = "UIDialogTestScene";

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

struct UIDialogTestScreen {
  engine::Canvas* canvas = nullptr;
  engine::Button* under = nullptr;  // a button of the screen, covered by the dialog
  engine::Image* dialogPanel = nullptr;
  engine::Image* notePanel = nullptr;  // the nine-sliced panel holding the texts
  engine::Text* english = nullptr;
  engine::Text* chinese = nullptr;
  engine::Toggle* toggle = nullptr;
  engine::Button* buttons[3] = {};
};

UIDialogTestScreen BuildUIDialogTestScreen();

// The UI scene shows the grid scrolled by a cell and a half.
void RegisterUITestScenes();

}  // namespace nimbrel
