/*
 * Builds the shared widgets by taking a builder's default definition, overriding what the game's
 * look needs and handing it back to the UI builders. Pictures go through Sprite, and every button
 * goes through CreateIconButton, which derives its picture and label colour from the tone. The
 * dialog shell joins a card from the builders to an animation player holding ShowClip and
 * HideClip, whose names UIDialog plays later. No state is kept between calls.
 */
#include "game/screens/screen_look.h"

#include "engine/core/game_object.h"
#include "engine/render/textures.h"
#include "engine/ui/canvas.h"

namespace nimbrel::look {

using namespace engine;

namespace {

constexpr RectOffset kButtonBorder = RectOffset::All(64);
constexpr RectOffset kPanelBorder = RectOffset::All(72);

// The switch has no default, so a value outside the enumerators falls through to a null sprite. A
// new tone needs a case here and a decision in LabelColor.
SpritePtr ButtonSprite(Tone tone) {
  switch (tone) {
    case Tone::Pink: return Sprite("button_pink");
    case Tone::Blue: return Sprite("button_blue");
    case Tone::Green: return Sprite("button_green");
    case Tone::Gold: return Sprite("button_gold");
    case Tone::Cream: return Sprite("button_cream");
  }
  return nullptr;
}

// Cream and gold take dark ink; the other tones take white.
Color LabelColor(Tone tone) { return tone == Tone::Cream || tone == Tone::Gold ? kInk : Color::white(); }

}  // namespace

SpritePtr Sprite(std::string_view name) { return Textures::LoadSprite("Sprites/UI/" + std::string(name)); }

Button* CreateIconButton(GameObject& parent, const IconButtonDef& def) {
  ButtonDef b = DefaultButtonDef();
  b.name = def.name;
  b.rect = def.rect;
  b.layout = def.layout;
  b.label = def.label;
  b.fontSize = def.fontSize;
  b.minFontSize = 28;
  b.labelColor = LabelColor(def.tone);
  b.color = Color::white();
  b.sprite = ButtonSprite(def.tone);
  b.border = kButtonBorder;
  // The lip of the picture is at its bottom: texts and icons sit a little higher.
  const float lift = 6;
  // Room is reserved only when icon and label share the button. An icon of 80 gives 124, so the
  // label's left padding becomes 160; with either one missing it stays 36.
  const float iconRoom = def.icon.empty() || def.label.empty() ? 0 : def.iconSize + 44;
  // The bottom padding is 20 against 8 at the top, which moves the centre of the label up by 6,
  // the same lift the icon gets.
  b.labelPadding = {36 + iconRoom, 36, 8, 8 + 2 * lift};
  Button* button = CreateButton(parent, b);
  if (!def.icon.empty()) {
    ImageDef icon = DefaultImageDef();
    icon.name = "Icon";
    icon.sprite = Sprite(def.icon);
    icon.preserveAspect = true;
    icon.raycastTarget = false;
    icon.rect = def.label.empty() ? RectDef::At({0.5f, 0.5f}, {0, lift}, {def.iconSize, def.iconSize})
                                  : RectDef::At({0, 0.5f}, {def.iconSize / 2 + 40, lift}, {def.iconSize, def.iconSize});
    CreateImage(*button->gameObject(), icon);
  }
  Text* label = ButtonLabel(*button);
  // One line: a longer translation shrinks rather than wraps.
  label->wrap = false;
  // The label object exists even for an empty text, so it is switched off rather than left out.
  if (def.label.empty()) label->gameObject()->SetActive(false);
  return button;
}

// Returns the button, not the column around it: switching off the returned button's object leaves
// the caption showing. At the default size of 190 the cell is 230 wide, which gives the caption 20
// more on each side than the button has.
Button* CreateCaptionedButton(GameObject& parent, const std::string& name, Tone tone, const std::string& icon,
                              const std::string& caption, float size) {
  GroupDef column = DefaultGroupDef();
  column.spacing = 10;
  column.childAlignment = TextAnchor::UpperCenter;
  // The column sizes its children, which is why the button and the caption below state preferred
  // sizes.
  column.controlWidth = column.controlHeight = true;
  GameObject& cell = *CreateColumn(parent, column, {}, {.preferredSize = {size + 40, -1}})->gameObject();
  cell.name = name;
  IconButtonDef def;
  def.name = name + "Button";
  def.tone = tone;
  def.icon = icon;
  def.iconSize = size * 0.55f;
  def.rect.size = {size, size};
  def.layout.preferredSize = {size, size};
  Button* button = CreateIconButton(cell, def);
  TextDef text = DefaultTextDef();
  text.name = "Caption";
  text.text = caption;
  text.fontSize = 44;
  text.color = kInk;
  text.wrap = false;
  // The caption shrinks from 44 down to 30 to stay on its one line.
  text.bestFit = true;
  text.minFontSize = 30;
  text.layout.preferredSize = {size + 40, 60};
  CreateText(cell, text);
  return button;
}

Text* CreateLabel(GameObject& parent, const std::string& name, const std::string& text, int fontSize) {
  TextDef def = DefaultTextDef();
  def.name = name;
  def.text = text;
  def.fontSize = fontSize;
  def.color = kInk;
  return CreateText(parent, def);
}

Image* CreateIcon(GameObject& parent, const std::string& name, std::string_view sprite, float size) {
  ImageDef def = DefaultImageDef();
  def.name = name;
  def.sprite = Sprite(sprite);
  def.preserveAspect = true;
  def.raycastTarget = false;
  def.layout.preferredSize = {size, size};
  return CreateImage(parent, def);
}

Image* CreateBackground(GameObject& parent, std::string_view sprite) {
  ImageDef bg = DefaultImageDef();
  bg.name = "Background";
  bg.rect = RectDef::Stretch();
  bg.layout.ignoreLayout = true;
  bg.sprite = Sprite(sprite);
  bg.raycastTarget = false;
  return CreateImage(parent, bg);
}

// The parts are made in order: card, player, close button. Without the closeButton option the
// function returns early and `close` stays null, so a caller that subscribes to it must leave the
// option on.
DialogShell CreateDialogShell(GameObject& parent, const std::string& name, const std::string& title,
                              const ShellOptions& options) {
  DialogDef def = DefaultDialogDef();
  def.name = name;
  def.title = title;
  def.width = 880;
  def.shieldColor = kShade;
  def.color = Color::white();
  def.sprite = Sprite("panel");
  def.border = kPanelBorder;
  def.padding = {64, 64, options.topPadding, 72};
  def.spacing = 40;
  def.titleFontSize = 64;
  def.titleColor = kInk;
  DialogShell shell;
  shell.dialog = CreateDialog(parent, def);
  // The title row is 96 high whatever its text, so a title left empty here and filled in later
  // doesn't move the content below it.
  AddLayoutOverride(*shell.dialog.title->gameObject(), {.preferredSize = {-1, 96}});
  // The player sits on the root because the clips address the card by the path "Panel" below it,
  // and because UIDialog searches from its own object downwards.
  shell.player = shell.dialog.root->AddComponent<Animation>();
  shell.player->AddClip(ShowClip());
  shell.player->AddClip(HideClip());
  if (!options.closeButton) return shell;
  IconButtonDef close;
  close.name = "Close";
  close.tone = Tone::Pink;
  close.icon = "icon_close";
  close.iconSize = 60;
  // Over the card's corner but inside it enough that the widest card (the store's, 20 px from
  // the screen's edges) keeps the whole button on screen.
  close.rect = RectDef::At({1, 1}, {-44, -44}, {120, 120});
  // With the pivot in the middle, the offset places the button's centre 44 inside the corner. Half
  // of 120 is 60, so the button reaches 16 past the card's edges.
  close.rect.pivot = {0.5f, 0.5f};
  // Keeps the card's column from stacking the button among the content.
  close.layout.ignoreLayout = true;
  shell.close = CreateIconButton(*shell.dialog.panel->gameObject(), close);
  return shell;
}

// The scale passes its target at 1.04 and settles at 0.24 s, while the opacity is full by 0.12 s.
// The opacity track names no path, so it acts on the root and fades shade and card together;
// opacity uses the first component of its key.
AnimationClip ShowClip() {
  AnimationClip clip;
  clip.name = "Show";
  clip.Track(AnimatedProperty::Scale, {{0, {0.8f, 0.8f, 1}}, {0.16f, {1.04f, 1.04f, 1}}, {0.24f, {1, 1, 1}}}, "Panel");
  clip.Track(AnimatedProperty::Opacity, {{0, {0, 0, 0}}, {0.12f, {1, 0, 0}}});
  return clip;
}

// Leaves the opacity alone. ShowClip starts with its own scale key, so a scale left behind here
// doesn't carry over into the next showing.
AnimationClip HideClip() {
  AnimationClip clip;
  clip.name = "Hide";
  clip.Track(AnimatedProperty::Scale, {{0, {1, 1, 1}}, {0.1f, {0.9f, 0.9f, 1}}}, "Panel");
  return clip;
}

AnimationClip SlideClip(const char* name, Vector2 from, Vector2 to, float alphaFrom, float alphaTo) {
  AnimationClip clip;
  clip.name = name;
  clip.length = 0.3f;
  // The overshoot applies to upward moves alone: from y -600 to 0 the card reaches 24 at 0.22 s
  // and drops back to 0 at 0.3 s. A downward or level move arrives at 0.22 s and rests there until
  // the clip ends.
  clip.Track(AnimatedProperty::Position, {{0, {from.x, from.y, 0}}, {0.22f, {to.x, to.y + (to.y > from.y ? 24 : 0), 0}},
                                          {0.3f, {to.x, to.y, 0}}});
  clip.Track(AnimatedProperty::Opacity, {{0, {alphaFrom, 0, 0}}, {0.3f, {alphaTo, 0, 0}}});
  return clip;
}

Image* CreateCard(GameObject& parent, const std::string& name, Vector2 position, float width) {
  PanelDef def = DefaultPanelDef();
  def.name = name;
  // The height of 0 is filled in by the fitter below, which takes the preferred height of the
  // content.
  def.rect = RectDef::At({0.5f, 0}, position, {width, 0});
  def.layout.ignoreLayout = true;
  def.sprite = Sprite("panel");
  def.border = kPanelBorder;
  def.group.direction = GroupDef::Direction::Vertical;
  def.group.padding = {56, 56, 56, 64};
  def.group.spacing = 28;
  def.group.childAlignment = TextAnchor::UpperCenter;
  def.group.expandWidth = true;
  def.group.fitHeight = ContentSizeFitter::FitMode::PreferredSize;
  return CreatePanel(parent, def);
}

}  // namespace nimbrel::look
