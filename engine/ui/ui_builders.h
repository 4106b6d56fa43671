#pragma once

// Builders for the common UI pieces. Each takes a definition whose defaults make a plain,
// usable piece, so a call names only what differs:
//
//   ButtonDef def = DefaultButtonDef();
//   def.label = "OK";
//   Button* ok = CreateButton(*row, def);
//
// A piece inside a layout group is sized and placed by the group, from its layout sizes
// (`layout`, else what its content wants); `rect` places it anywhere else. Containers
// (panels, rows, columns, dialogs) lay their children out with layout groups, so nothing
// built here is placed at pixel positions worked out by hand. This header brings the
// pieces' own headers, so a screen needs only it.

#include <string>

#include "engine/core/math.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/linear_layout_group.h"
#include "engine/ui/rect_offset.h"
#include "engine/ui/selectable.h"
#include "engine/ui/shield.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace engine {

class GameObject;

// Where a piece sits in its parent when no layout group places it.
struct RectDef {
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 position{0, 0};  // of the pivot, from the anchors
  Vector2 size{100, 100};  // beyond the anchors' span: the size when the anchors meet

  // Fills the parent, `inset` in from its sides.
  static RectDef Stretch(RectOffset inset = {});
  // Anchors and pivot at `anchor` (fractions of the parent), the pivot `position` from it.
  static RectDef At(Vector2 anchor, Vector2 position, Vector2 size);
};

// What a piece asks of the layout group it is in; below zero leaves it to the content. A
// piece with a size of its own (a panel without a group, an image, a button, an input
// field, when its anchors meet) offers rect.size as its preferred size unless this says
// otherwise; texts and containers offer what their content needs.
struct LayoutDef {
  Vector2 minSize{-1, -1};
  Vector2 preferredSize{-1, -1};
  Vector2 flexibleSize{-1, -1};
  bool ignoreLayout = false;
};

// The layout group a container lays its children out with, and how it sizes itself.
struct GroupDef {
  enum class Direction { None, Horizontal, Vertical };
  Direction direction = Direction::None;
  RectOffset padding;
  float spacing = 0;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool controlWidth = true;
  bool controlHeight = true;
  bool expandWidth = false;
  bool expandHeight = false;
  ContentSizeFitter::FitMode fitWidth = ContentSizeFitter::FitMode::Unconstrained;
  ContentSizeFitter::FitMode fitHeight = ContentSizeFitter::FitMode::Unconstrained;
};

// A picture behind its children (plain colour without a sprite; nine-sliced with a border).
struct PanelDef {
  std::string name = "Panel";
  RectDef rect;
  LayoutDef layout;
  Color color = Color::white();
  SpritePtr sprite;
  RectOffset border;  // in the sprite's pixels; a sprite with a border is drawn sliced
  bool raycastTarget = true;
  GroupDef group;
};

struct TextDef {
  std::string name = "Text";
  RectDef rect{.size = {400, 80}};
  LayoutDef layout;
  std::string text;
  int fontSize = 40;
  Color color = Color::black();
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;
  bool bestFit = false;
  int minFontSize = 10;
};

struct ImageDef {
  std::string name = "Image";
  RectDef rect;
  LayoutDef layout;
  SpritePtr sprite;
  Color color = Color::white();
  Image::Type type = Image::Type::Simple;
  RectOffset border;
  bool preserveAspect = false;
  bool nativeSize = false;  // the rectangle takes the sprite's size
  Image::FillMethod fillMethod = Image::FillMethod::Horizontal;
  Image::FillOrigin fillOrigin = Image::FillOrigin::Start;
  float fillAmount = 1;
  bool raycastTarget = true;
};

// A sliced or plain background with a label that shrinks to fit it.
struct ButtonDef {
  std::string name = "Button";
  RectDef rect{.size = {300, 120}};
  LayoutDef layout;
  std::string label = "Button";
  int fontSize = 48;
  int minFontSize = 20;
  Color labelColor = Color::white();
  RectOffset labelPadding{16, 16, 8, 8};
  Color color = Color::FromBytes(60, 140, 230);
  SpritePtr sprite;
  RectOffset border;
  ColorBlock colors;
  bool interactable = true;
};

// A box with a check mark, and its label beside it; the whole row takes the click.
struct ToggleDef {
  std::string name = "Toggle";
  RectDef rect{.size = {500, 80}};
  LayoutDef layout;
  std::string label;
  bool isOn = false;
  int fontSize = 40;
  Color labelColor = Color::black();
  float boxSize = 64;
  float spacing = 20;
  Color boxColor = Color::white();
  SpritePtr boxSprite;
  RectOffset boxBorder;
  Color checkColor = Color::FromBytes(60, 140, 230);
  SpritePtr checkSprite;
  float checkInset = 12;
  ColorBlock colors;
  bool interactable = true;
};

struct InputFieldDef {
  std::string name = "InputField";
  RectDef rect{.size = {700, 100}};
  LayoutDef layout;
  std::string text;
  std::string placeholder;
  int fontSize = 44;
  Color textColor = Color::black();
  Color placeholderColor = Color::FromBytes(150, 150, 150);
  RectOffset textPadding{20, 20, 8, 8};
  Color color = Color::white();
  SpritePtr sprite;
  RectOffset border;
  int characterLimit = 0;
  ColorBlock colors;
};

// A modal dialog: a shield over the whole parent that takes every press, and on it a
// panel `width` wide whose height follows its content: the title, then whatever the
// caller adds to `panel`, top to bottom.
struct DialogDef {
  std::string name = "Dialog";
  std::string title;
  float width = 900;
  Color shieldColor{0, 0, 0, 0.5f};
  Color color = Color::white();
  SpritePtr sprite;
  RectOffset border;
  RectOffset padding = RectOffset::All(48);
  float spacing = 32;
  int titleFontSize = 60;
  Color titleColor = Color::black();
};

struct Dialog {
  GameObject* root = nullptr;  // the shield and the panel; hide or destroy it to close
  Shield* shield = nullptr;    // hears taps beside the panel
  Image* panel = nullptr;      // a column: add the dialog's content here
  Text* title = nullptr;
};

inline PanelDef DefaultPanelDef() { return {}; }
inline GroupDef DefaultGroupDef() { return {}; }
inline TextDef DefaultTextDef() { return {}; }
inline ImageDef DefaultImageDef() { return {}; }
inline ButtonDef DefaultButtonDef() { return {}; }
inline ToggleDef DefaultToggleDef() { return {}; }
inline InputFieldDef DefaultInputFieldDef() { return {}; }
inline DialogDef DefaultDialogDef() { return {}; }

Image* CreatePanel(GameObject& parent, const PanelDef& def);
// A row or a column with no picture of its own (the group's direction is set by the call).
LinearLayoutGroup* CreateRow(GameObject& parent, const GroupDef& def, const RectDef& rect = {},
                             const LayoutDef& layout = {});
LinearLayoutGroup* CreateColumn(GameObject& parent, const GroupDef& def, const RectDef& rect = {},
                                const LayoutDef& layout = {});
Text* CreateText(GameObject& parent, const TextDef& def);
Image* CreateImage(GameObject& parent, const ImageDef& def);
Button* CreateButton(GameObject& parent, const ButtonDef& def);
Toggle* CreateToggle(GameObject& parent, const ToggleDef& def);
InputField* CreateInputField(GameObject& parent, const InputFieldDef& def);
// A shield over the whole parent, drawn in `color` (clear: not at all), that takes every
// press: nothing below it hears one.
Shield* CreateShield(GameObject& parent, Color color, std::string name = "Shield");
Dialog CreateDialog(GameObject& parent, const DialogDef& def);

// Gives `obj` the layout sizes `def` asks for (nothing when it asks none).
LayoutOverride* AddLayoutOverride(GameObject& obj, const LayoutDef& def);

// The label of a button made by CreateButton.
Text* ButtonLabel(Button& button);

}  // namespace engine
