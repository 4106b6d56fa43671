#pragma once

// The look every screen and dialog shares: the palette of the level art, rounded buttons
// with icons, cream cards, and the show and hide clips of dialogs. Pictures are the SVG art
// under Resources/Sprites/UI.

#include <string>
#include <string_view>

#include "engine/anim/animation.h"
#include "engine/core/math.h"
#include "engine/render/texture.h"
#include "engine/ui/ui_builders.h"

namespace nimbrel::look {

inline constexpr engine::Color kInk = engine::Color::FromBytes(43, 36, 64);
inline constexpr engine::Color kPaper = engine::Color::FromBytes(255, 250, 242);
inline constexpr engine::Color kCream = engine::Color::FromBytes(253, 246, 236);
inline constexpr engine::Color kShade{0.17f, 0.14f, 0.25f, 0.55f};

// Sprites/UI/<name>.
engine::SpritePtr Sprite(std::string_view name);

enum class Tone { Pink, Blue, Green, Gold, Cream };

struct IconButtonDef {
  std::string name = "Button";
  engine::RectDef rect{.size = {480, 160}};
  engine::LayoutDef layout;
  Tone tone = Tone::Pink;
  std::string icon;   // a sprite of Sprites/UI; none when empty
  std::string label;  // beside the icon; the icon sits in the middle when empty
  float iconSize = 96;
  int fontSize = 60;
};

// A rounded button of that tone, with its icon and label.
engine::Button* CreateIconButton(engine::GameObject& parent, const IconButtonDef& def);

// A square icon button with its caption under it, as one column.
engine::Button* CreateCaptionedButton(engine::GameObject& parent, const std::string& name, Tone tone,
                                      const std::string& icon, const std::string& caption, float size = 190);

// A line of ink-coloured text in a layout group, wrapped at the group's width.
engine::Text* CreateLabel(engine::GameObject& parent, const std::string& name, const std::string& text, int fontSize);
// A picture of Sprites/UI in a layout group, `size` square, that takes no presses.
engine::Image* CreateIcon(engine::GameObject& parent, const std::string& name, std::string_view sprite, float size);

// The screen-filling background picture.
engine::Image* CreateBackground(engine::GameObject& parent, std::string_view sprite = "menu_background");

// A modal card (a dialog of the builders with the game's look), its title, a close button in
// its top corner, and on its root an animation player holding the show and hide clips.
struct DialogShell {
  engine::Dialog dialog;
  engine::Button* close = nullptr;
  engine::Animation* player = nullptr;
};
struct ShellOptions {
  bool closeButton = true;
  float topPadding = 72;  // room above the title (for a badge over the card's edge)
};
DialogShell CreateDialogShell(engine::GameObject& parent, const std::string& name, const std::string& title,
                              const ShellOptions& options = {});

// The clips of every dialog: the card grows in with the shade fading up; the hide clip is a
// quick settle (the dialog is switched off in the same step it starts).
engine::AnimationClip ShowClip();
engine::AnimationClip HideClip();

// A card that slides from `from` to `to` (anchored positions) in 0.3 s with a small
// overshoot, fading from `alphaFrom` to `alphaTo`: the panels that rise from the bottom.
engine::AnimationClip SlideClip(const char* name, engine::Vector2 from, engine::Vector2 to, float alphaFrom, float alphaTo);

// A cream card `width` wide at `position` above the bottom centre of `parent`, as tall as its
// content: a column with the card's padding, items centred. Takes no layout of its parent.
engine::Image* CreateCard(engine::GameObject& parent, const std::string& name, engine::Vector2 position, float width);

}  // namespace nimbrel::look
