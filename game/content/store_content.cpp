/*
 * Builds the two store entry templates in code, together with the line colour table and the swatch
 * pictures that share its index. Both templates take the same path: EntryRoot lays down the card,
 * its button and a column, the template adds its own picture area to that column, and AddMarks
 * fills a last slot with the state marks. Widgets that change later are stored in fields of the
 * CharacterItem or ColorItem component on the root; nothing here picks which mark shows.
 */
#include "game/content/store_content.h"

#include <cstdio>
#include <string>

#include "engine/core/game_object.h"
#include "engine/render/textures.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_builders.h"
#include "game/economy/character_item.h"
#include "game/economy/color_item.h"
#include "game/support/localization.h"

namespace nimbrel::content {

using namespace engine;

namespace {

const Color kInk = Color::FromBytes(43, 36, 64);
// Sliced drawing keeps the corners unstretched, so one card picture serves both the 470 by 330 and
// the 300 by 250 entries.
const RectOffset kCardSlice = RectOffset::All(36);
const RectOffset kPillSlice = RectOffset::All(38);

SpritePtr StoreSprite(const char* name) { return Textures::LoadSprite(std::string("Sprites/UI/Store/") + name); }

// An empty rectangle for pieces placed by anchors inside it.
GameObject* Slot(GameObject& parent, const char* name, Vector2 size) {
  PanelDef def;
  def.name = name;
  def.rect.size = size;
  // Clear and closed to raycasts: a slot shows nothing itself and lets a tap through to the card
  // behind it.
  def.color = Color::clear();
  def.raycastTarget = false;
  return CreatePanel(parent, def)->gameObject();
}

// `sprite` may be null, as for the colour swatch. A sprite of other proportions than `rect` is
// fitted inside it, not stretched.
Image* Picture(GameObject& parent, const char* name, SpritePtr sprite, RectDef rect) {
  ImageDef def;
  def.name = name;
  def.sprite = std::move(sprite);
  def.rect = rect;
  def.raycastTarget = false;
  def.preserveAspect = true;
  return CreateImage(parent, def);
}

RectDef Centred(Vector2 size) { return RectDef::At({0.5f, 0.5f}, {0, 0}, size); }

// The root of an entry: the card behind everything, the button of the whole entry, its
// contents in a column.
Image* EntryRoot(GameObject& root, Vector2 size, float spacing) {
  root.layer = LayerMask::NameToLayer("UI");
  RectTransform::Of(root).Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
  auto* card = root.AddComponent<Image>();
  card->sprite = StoreSprite("card");
  card->type = Image::Type::Sliced;
  card->border = kCardSlice;
  root.AddComponent<Button>()->targetGraphic = card;
  auto* column = root.AddComponent<VerticalLayoutGroup>();
  // The contents must fit between the paddings. A character entry fills its height exactly: 14 +
  // 220 + 6 + 76 + 14 = 330.
  column->padding = {12, 12, 14, 14};
  column->spacing = spacing;
  column->childAlignment = TextAnchor::MiddleCenter;
  // Children keep the sizes they were created with, which the fixed anchors and offsets inside the
  // slots count on.
  column->childControlWidth = column->childControlHeight = false;
  return card;
}

// The three marks of an entry share one slot; only one shows at a time.
template <typename Entry>
void AddMarks(Entry& entry, GameObject& slot, float width) {
  // A template because the two entry components need only share these field names. All the marks
  // are centred in the slot, so they overlap until the others are hidden.
  entry.selectedImage = Picture(slot, "Selected", StoreSprite("check"), Centred({64, 64}))->gameObject();

  ButtonDef choose = DefaultButtonDef();
  choose.name = "Select";
  choose.rect = Centred({width, 68});
  choose.sprite = StoreSprite("pill_green");
  choose.border = kPillSlice;
  choose.color = Color::white();
  choose.label = L("StoreChoose");
  choose.fontSize = 36;
  Button* select = CreateButton(slot, choose);
  entry.selectImage = select->gameObject();
  // The entry's `button` is this pill, not the card's button that EntryRoot put on the root.
  entry.button = select;

  PanelDef tag;
  tag.name = "Price";
  tag.rect = Centred({width, 68});
  tag.sprite = StoreSprite("pill_dark");
  tag.border = kPillSlice;
  tag.raycastTarget = false;
  tag.group.direction = GroupDef::Direction::Horizontal;
  tag.group.spacing = 10;
  tag.group.childAlignment = TextAnchor::MiddleCenter;
  tag.group.controlWidth = tag.group.controlHeight = false;
  GameObject& price = *CreatePanel(slot, tag)->gameObject();
  Picture(price, "Coin", Textures::LoadSprite("Sprites/UI/icon_coin"), Centred({52, 52}));
  TextDef number;
  number.name = "PriceText";
  // Room for the coin and margins: at width 260 the text gets 170, and 52 + 10 + 170 = 232 leaves
  // 14 at either side. A long price shrinks to fit, as it may not wrap.
  number.rect.size = {width - 90, 56};
  number.fontSize = 40;
  number.color = Color::FromBytes(255, 236, 160);
  number.alignment = TextAnchor::MiddleLeft;
  number.wrap = false;
  number.bestFit = true;
  entry.priceText = CreateText(price, number);
  entry.priceImage = &price;
}

}  // namespace

const std::array<Color, kLineColors>& LineColors() {
  // Built on the first call and kept, so the returned reference stays valid. The position is the
  // colour's number and also picks its swatch file; entry 0 equals DefaultLineColor().
  static const std::array<Color, kLineColors> colors = {
      Color::FromBytes(92, 72, 214),   Color::FromBytes(229, 57, 53),   Color::FromBytes(251, 140, 0),
      Color::FromBytes(46, 158, 68),   Color::FromBytes(30, 136, 229),  Color::FromBytes(216, 27, 96),
      Color::FromBytes(0, 137, 123),   Color::FromBytes(141, 90, 48),   Color::FromBytes(55, 71, 79),
      Color::FromBytes(164, 198, 57),  Color::FromBytes(244, 143, 177), Color::FromBytes(77, 208, 225),
      Color::FromBytes(255, 213, 79),  Color::FromBytes(255, 255, 255)};
  return colors;
}

std::array<SpritePtr, kLineColors> LineColorSwatches() {
  std::array<SpritePtr, kLineColors> swatches;
  for (int i = 0; i < kLineColors; ++i) {
    char path[32];
    // Two digits, line_00 to line_13; the path takes 23 bytes with its terminator.
    std::snprintf(path, sizeof path, "Sprites/Colors/line_%02d", i);
    swatches[i] = Textures::LoadSprite(path);
  }
  return swatches;
}

Prefab CharacterItemTemplate() {
  return {"CharacterItem", [](GameObject& root) {
            Image* card = EntryRoot(root, kCharacterEntrySize, 6);
            auto* item = root.AddComponent<CharacterItem>();
            item->bg = card;
            // Plain card first, selected card second; ColorItem uses the same order.
            item->bgSprites = {StoreSprite("card"), StoreSprite("card_selected")};

            GroupDef pair;
            pair.childAlignment = TextAnchor::MiddleCenter;
            pair.controlWidth = pair.controlHeight = false;
            GameObject& balls = *CreateRow(root, pair, {.size = {440, 220}})->gameObject();
            // Pointers to the item's own fields, so that one loop builds both balls and fills in
            // the right set for each.
            const struct {
              Ref<Image>* skin;
              Ref<GameObject>* idle;
              Ref<GameObject>* chosen;
            } slots[] = {{&item->skin1, &item->skin1Default, &item->skin1Selected},
                         {&item->skin2, &item->skin2Default, &item->skin2Selected}};
            for (const auto& s : slots) {
              // Later siblings draw on top: halo, then shadow, then ball. The halo is 220 wide
              // against the ball's 200, so a rim of 10 shows around it.
              GameObject& slot = *Slot(balls, "Skin", {215, 220});
              *s.chosen = Picture(slot, "Halo", StoreSprite("halo"), Centred({220, 220}))->gameObject();
              *s.idle = Picture(slot, "Shadow", StoreSprite("shadow"), RectDef::At({0.5f, 0}, {0, 22}, {130, 28}))
                            ->gameObject();
              ImageDef skin;
              skin.name = "Ball";
              skin.rect = Centred({200, 200});
              skin.raycastTarget = false;
              *s.skin = CreateImage(slot, skin);
            }
            AddMarks(*item, *Slot(root, "Mark", {440, 76}), 260);
          }};
}

Prefab ColorItemTemplate() {
  return {"ColorItem", [](GameObject& root) {
            Image* card = EntryRoot(root, kColorEntrySize, 8);
            auto* item = root.AddComponent<ColorItem>();
            item->bg = card;
            item->bgSprites = {StoreSprite("card"), StoreSprite("card_selected")};

            GameObject& swatch = *Slot(root, "Swatch", {176, 132});
            // Created before the lock, so that the lock draws over the colour. It has no sprite
            // yet.
            item->colorImage = Picture(swatch, "Color", nullptr, RectDef::Stretch());
            item->lockImage = Picture(swatch, "Lock", StoreSprite("lock"), RectDef::At({1, 0}, {-4, 4}, {48, 54}))
                                  ->gameObject();
            AddMarks(*item, *Slot(root, "Mark", {276, 72}), 240);
          }};
}

}  // namespace nimbrel::content
