/*
 * Turns plain definitions into game objects with their UI components attached. The public builders
 * make their objects through MakeObject, which places the rectangle and adds any layout sizes, and
 * then add images, texts, groups or controls with the small helpers. Compound pieces such as
 * buttons, toggles and dialogs are built from the simpler ones, parent first, and wired together
 * once their parts exist. The pointers returned are to components or objects living under the
 * given parent.
 */
#include "engine/ui/ui_builders.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/linear_layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/shield.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace engine {

// With the anchors on the parent's corners, the size is what is added to the parent's own, hence
// negative for an inset. The position moves the centre by half the difference of opposite sides.
// In a parent 400 wide, left 20 and right 10 give size -30 and position 5: a width of 370 centred
// at 205, so from 20 to 390.
RectDef RectDef::Stretch(RectOffset inset) {
  RectDef r;
  r.anchorMin = {0, 0};
  r.anchorMax = {1, 1};
  r.position = {(inset.left - inset.right) / 2, (inset.bottom - inset.top) / 2};
  r.size = {-inset.horizontal(), -inset.vertical()};
  return r;
}

// Sharing one point between anchors and pivot makes the piece grow inwards from it: anchor {1, 1}
// with position {-20, -20} puts the top right corner 20 in from the parent's, whatever the size.
RectDef RectDef::At(Vector2 anchor, Vector2 position, Vector2 size) {
  RectDef r;
  r.anchorMin = r.anchorMax = r.pivot = anchor;
  r.position = position;
  r.size = size;
  return r;
}

namespace {

GameObject* MakeObject(GameObject& parent, const std::string& name, const RectDef& rect, const LayoutDef& layout) {
  GameObject* obj = Canvas::CreateChild(parent, name, rect.size);
  RectTransform& rt = RectTransform::Of(*obj);
  // Anchors and pivot go first because the size and position set after them are measured from
  // them.
  rt.SetAnchors(rect.anchorMin, rect.anchorMax);
  rt.SetPivot(rect.pivot);
  rt.SetSizeDelta(rect.size);
  rt.SetAnchoredPosition(rect.position);
  AddLayoutOverride(*obj, layout);
  return obj;
}

Image* AddBackground(GameObject& obj, Color color, const SpritePtr& sprite, RectOffset border) {
  auto* img = obj.AddComponent<Image>();
  img->color = color;
  img->sprite = sprite;
  img->border = border;
  if (sprite && border != RectOffset{}) img->type = Image::Type::Sliced;
  return img;
}

// The direction comes from `vertical` alone; def.direction is not read here, so callers that
// choose by it must translate it themselves.
LinearLayoutGroup* AddGroup(GameObject& obj, const GroupDef& def, bool vertical) {
  LinearLayoutGroup* g = vertical ? static_cast<LinearLayoutGroup*>(obj.AddComponent<VerticalLayoutGroup>())
                                  : static_cast<LinearLayoutGroup*>(obj.AddComponent<HorizontalLayoutGroup>());
  g->padding = def.padding;
  g->spacing = def.spacing;
  g->childAlignment = def.childAlignment;
  g->childControlWidth = def.controlWidth;
  g->childControlHeight = def.controlHeight;
  g->childForceExpandWidth = def.expandWidth;
  g->childForceExpandHeight = def.expandHeight;
  // The fitter is added only when an axis asks for one; otherwise the object keeps the size its
  // rectangle or its parent's group gives it.
  if (def.fitWidth != ContentSizeFitter::FitMode::Unconstrained ||
      def.fitHeight != ContentSizeFitter::FitMode::Unconstrained) {
    auto* f = obj.AddComponent<ContentSizeFitter>();
    f->horizontalFit = def.fitWidth;
    f->verticalFit = def.fitHeight;
  }
  return g;
}

Text* AddText(GameObject& obj, const TextDef& def) {
  auto* t = obj.AddComponent<Text>();
  t->text = def.text;
  t->fontSize = def.fontSize;
  t->color = def.color;
  t->alignment = def.alignment;
  t->wrap = def.wrap;
  t->bestFit = def.bestFit;
  t->minFontSize = def.minFontSize;
  return t;
}

// Pieces drawn at a fixed size keep it in a layout group unless told otherwise; a piece
// stretched over its parent has no size of its own to give.
LayoutDef WithPreferredSize(LayoutDef layout, const RectDef& rect) {
  // Anchors that differ on even one axis leave the layout as it was. Otherwise each axis is filled
  // in separately: a 300 by 120 rectangle with preferredSize {500, -1} offers {500, 120}.
  if (rect.anchorMin != rect.anchorMax) return layout;
  if (layout.preferredSize.x < 0) layout.preferredSize.x = rect.size.x;
  if (layout.preferredSize.y < 0) layout.preferredSize.y = rect.size.y;
  return layout;
}

}  // namespace

LayoutOverride* AddLayoutOverride(GameObject& obj, const LayoutDef& def) {
  // Zero counts as a request and only negative values as unset, so a minimum of 0 still adds the
  // component.
  const bool any = def.ignoreLayout || def.minSize.x >= 0 || def.minSize.y >= 0 || def.preferredSize.x >= 0 ||
                   def.preferredSize.y >= 0 || def.flexibleSize.x >= 0 || def.flexibleSize.y >= 0;
  if (!any) return nullptr;
  auto* o = obj.AddComponent<LayoutOverride>();
  o->ignoreLayout = def.ignoreLayout;
  o->minSize = def.minSize;
  o->preferredSize = def.preferredSize;
  o->flexibleSize = def.flexibleSize;
  return o;
}

Image* CreatePanel(GameObject& parent, const PanelDef& def) {
  // A panel with a group is as big as its content wants.
  const bool grouped = def.group.direction != GroupDef::Direction::None;
  GameObject* obj = MakeObject(parent, def.name, def.rect, grouped ? def.layout : WithPreferredSize(def.layout, def.rect));
  Image* img = AddBackground(*obj, def.color, def.sprite, def.border);
  img->raycastTarget = def.raycastTarget;
  // Padding, spacing and the fit modes are used only in AddGroup, so they have no effect on a
  // panel whose direction is None.
  if (grouped)
    AddGroup(*obj, def.group, def.group.direction == GroupDef::Direction::Vertical);
  return img;
}

LinearLayoutGroup* CreateRow(GameObject& parent, const GroupDef& def, const RectDef& rect, const LayoutDef& layout) {
  return AddGroup(*MakeObject(parent, "Row", rect, layout), def, false);
}

LinearLayoutGroup* CreateColumn(GameObject& parent, const GroupDef& def, const RectDef& rect,
                                const LayoutDef& layout) {
  return AddGroup(*MakeObject(parent, "Column", rect, layout), def, true);
}

Text* CreateText(GameObject& parent, const TextDef& def) {
  return AddText(*MakeObject(parent, def.name, def.rect, def.layout), def);
}

Image* CreateImage(GameObject& parent, const ImageDef& def) {
  RectDef rect = def.rect;
  if (def.nativeSize && def.sprite) {
    // Scales the sprite to 100 units per sprite unit: at 50 pixels per unit k is 2, and a 64 by 32
    // sprite becomes 128 by 64. A density of zero or less is taken as 100, which also avoids
    // dividing by zero. The size is settled before MakeObject so that the rectangle and the
    // preferred size agree.
    const float k = 100.0f / (def.sprite->pixelsPerUnit > 0 ? def.sprite->pixelsPerUnit : 100.0f);
    rect.size = {def.sprite->rect.width * k, def.sprite->rect.height * k};
  }
  GameObject* obj = MakeObject(parent, def.name, rect, WithPreferredSize(def.layout, rect));
  auto* img = obj->AddComponent<Image>();
  img->sprite = def.sprite;
  img->color = def.color;
  // Taken from the definition, unlike in AddBackground: a border alone does not make the image
  // sliced.
  img->type = def.type;
  img->border = def.border;
  img->preserveAspect = def.preserveAspect;
  img->fillMethod = def.fillMethod;
  img->fillOrigin = def.fillOrigin;
  img->fillAmount = def.fillAmount;
  img->raycastTarget = def.raycastTarget;
  return img;
}

Button* CreateButton(GameObject& parent, const ButtonDef& def) {
  GameObject* obj = MakeObject(parent, def.name, def.rect, WithPreferredSize(def.layout, def.rect));
  Image* bg = AddBackground(*obj, def.color, def.sprite, def.border);
  auto* button = obj->AddComponent<Button>();
  button->targetGraphic = bg;
  button->colors = def.colors;
  button->interactable = def.interactable;
  TextDef label;
  label.name = "Label";
  label.rect = RectDef::Stretch(def.labelPadding);
  label.text = def.label;
  label.fontSize = def.fontSize;
  label.minFontSize = def.minFontSize;
  // The label may shrink from fontSize down to minFontSize, so a long caption does not change the
  // button's size.
  label.bestFit = true;
  label.color = def.labelColor;
  CreateText(*obj, label);
  return button;
}

Toggle* CreateToggle(GameObject& parent, const ToggleDef& def) {
  GameObject* obj = MakeObject(parent, def.name, def.rect, def.layout);
  GroupDef row;
  row.spacing = def.spacing;
  row.childAlignment = TextAnchor::MiddleLeft;
  AddGroup(*obj, row, false);
  auto* toggle = obj->AddComponent<Toggle>();

  // MakeObject does not derive a preferred size from the rectangle, so the box states it for the
  // row, which would otherwise size it by its content.
  GameObject* box = MakeObject(*obj, "Box", {.size = {def.boxSize, def.boxSize}},
                               {.preferredSize = {def.boxSize, def.boxSize}});
  Image* boxImage = AddBackground(*box, def.boxColor, def.boxSprite, def.boxBorder);
  ImageDef check;
  check.name = "Checkmark";
  // The inset counts on both sides: with the defaults the mark is 64 - 2 * 12 = 40 wide and high.
  check.rect = RectDef::Stretch(RectOffset::All(def.checkInset));
  check.sprite = def.checkSprite;
  check.color = def.checkColor;
  check.raycastTarget = false;
  Image* mark = CreateImage(*box, check);

  TextDef label;
  label.name = "Label";
  label.text = def.label;
  label.fontSize = def.fontSize;
  label.color = def.labelColor;
  label.alignment = TextAnchor::MiddleLeft;
  label.wrap = false;
  Text* text = CreateText(*obj, label);
  text->raycastTarget = true;  // a press on the words turns the switch too

  toggle->targetGraphic = boxImage;
  toggle->graphic = mark;
  toggle->colors = def.colors;
  toggle->interactable = def.interactable;
  // Has to follow the assignment of `graphic`, through which the mark is switched. Even with isOn
  // false, when nothing changes, SetIsOn still updates the mark and so turns it off. The starting
  // state is not announced as a change.
  toggle->SetIsOn(def.isOn, false);
  return toggle;
}

InputField* CreateInputField(GameObject& parent, const InputFieldDef& def) {
  GameObject* obj = MakeObject(parent, def.name, def.rect, WithPreferredSize(def.layout, def.rect));
  Image* bg = AddBackground(*obj, def.color, def.sprite, def.border);
  TextDef hint;
  hint.name = "Placeholder";
  hint.rect = RectDef::Stretch(def.textPadding);
  hint.text = def.placeholder;
  hint.fontSize = def.fontSize;
  hint.color = def.placeholderColor;
  hint.alignment = TextAnchor::MiddleLeft;
  hint.wrap = false;
  Text* placeholder = CreateText(*obj, hint);
  // Copied from the placeholder so that typed text has the same rectangle, font size and alignment
  // as the hint it replaces; a change to those settings above affects both.
  TextDef shown = hint;
  shown.name = "Text";
  shown.text.clear();
  shown.color = def.textColor;
  Text* text = CreateText(*obj, shown);
  // Made asleep so the field wakes with its parts and its text in place.
  obj->SetActive(false);
  auto* field = obj->AddComponent<InputField>();
  field->targetGraphic = bg;
  field->colors = def.colors;
  field->textComponent = text;
  field->placeholder = placeholder;
  field->characterLimit = def.characterLimit;
  field->text = def.text;
  obj->SetActive(true);
  return field;
}

Shield* CreateShield(GameObject& parent, Color color, std::string name) {
  // Leaving the layout keeps the shield stretched over the parent even when the parent arranges
  // its children with a group.
  GameObject* obj = MakeObject(parent, name, RectDef::Stretch(), {.ignoreLayout = true});
  obj->AddComponent<Image>()->color = color;
  return obj->AddComponent<Shield>();
}

Dialog CreateDialog(GameObject& parent, const DialogDef& def) {
  Dialog d;
  d.root = MakeObject(parent, def.name, RectDef::Stretch(), {.ignoreLayout = true});
  // Made before the panel, so the panel is the later sibling and lies on top of it.
  d.shield = CreateShield(*d.root, def.shieldColor);
  PanelDef panel;
  panel.name = "Panel";
  // The height of 0 is only a start: the fitter sets it from the content. The width has no fitter
  // and stays as given.
  panel.rect.size = {def.width, 0};
  panel.color = def.color;
  panel.sprite = def.sprite;
  panel.border = def.border;
  panel.group.direction = GroupDef::Direction::Vertical;
  panel.group.padding = def.padding;
  panel.group.spacing = def.spacing;
  panel.group.childAlignment = TextAnchor::UpperCenter;
  panel.group.expandWidth = true;
  panel.group.fitHeight = ContentSizeFitter::FitMode::PreferredSize;
  d.panel = CreatePanel(*d.root, panel);
  TextDef title;
  title.name = "Title";
  title.text = def.title;
  title.fontSize = def.titleFontSize;
  title.color = def.titleColor;
  // The panel's group sizes the title, not the definition's rectangle: with the defaults it is 900
  // - 2 * 48 = 804 wide.
  d.title = CreateText(*d.panel->gameObject(), title);
  return d;
}

// Inactive children are searched too, so the label is found while the button is hidden.
Text* ButtonLabel(Button& button) { return button.GetComponentInChildren<Text>(/*includeInactive=*/true); }

}  // namespace engine
