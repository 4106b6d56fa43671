/*
 * Builds the whole level selection scene in code, along with the templates for a level page and a
 * pack card. The small helpers assemble a tile or card from picture, label and lock, and
 * BuildLevelScene lays out the canvas, then creates one logic object with the scroller and the
 * screen component and points both at the views. Pages and cards aren't created here: the scroller
 * receives the templates and fills the two content objects later. The child names given here are
 * what the scroller searches for, so renaming one means changing both places.
 */
#include "game/level_selection/level_selection_screen.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_builders.h"
#include "game/level_selection/better_scrollview.h"
#include "game/level_selection/level_button_controller.h"
#include "game/level_selection/level_pack_controller.h"
#include "game/level_selection/level_scroller.h"
#include "game/level_selection/level_selection_ui_manager.h"
#include "game/economy/ui_coins_panel.h"
#include "game/scenes/scenes.h"
#include "game/screens/screen_look.h"
#include "game/support/localization.h"

namespace nimbrel {

using namespace engine;

namespace {

// A page must hold its grid: three tiles of 320 with two gaps of 30 take 1020 of the 1080 width,
// and two rows of 520 with a gap of 40 take 1080 of the 1110 height.
constexpr Vector2 kPageSize{1080, 1110};
// The picture width is the tile width less the padding of 28 on both sides (320 - 56 = 264). From
// the top, 28 + 360 + 16 + 96 = 500 of the 520 height is used by padding, picture, gap and number.
constexpr Vector2 kTileSize{320, 520};
constexpr Vector2 kTilePicture{264, 360};
constexpr Vector2 kCardSize{620, 980};
constexpr float kCardSpacing = 60;
constexpr Vector2 kCardPicture{520, 640};
constexpr float kViewWidth = 1080;

const RectOffset kPanelBorder = RectOffset::All(72);
const RectOffset kFrameBorder = RectOffset::All(24);
const RectOffset kPillBorder = RectOffset::All(58);

void MakeUIRoot(GameObject& root, Vector2 size) {
  root.layer = LayerMask::NameToLayer("UI");
  RectTransform::Of(root).Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
}

// The frame that clips a level picture: "Mask", and inside it the picture "Image", centred
// and as high as the frame (the level pages scale every picture to that height).
void AddPicture(GameObject& parent, Vector2 size) {
  PanelDef frame;
  frame.name = "Mask";
  frame.rect.size = size;
  frame.color = look::kCream;
  // Parts lying on a card take no raycasts, so a tap on them reaches the card's background and its
  // Button.
  frame.raycastTarget = false;
  GameObject& mask = *CreatePanel(parent, frame)->gameObject();
  mask.AddComponent<Mask>();
  ImageDef picture;
  picture.name = "Image";
  picture.rect.size = size;
  picture.raycastTarget = false;
  CreateImage(mask, picture);
}

// A pill with a number on it: the level's, or the pack's range.
void AddLabel(GameObject& parent, const char* name, Vector2 size, int fontSize) {
  PanelDef pill;
  pill.name = name;
  pill.rect.size = size;
  pill.sprite = look::Sprite("pill");
  pill.border = kPillBorder;
  pill.raycastTarget = false;
  GameObject& p = *CreatePanel(parent, pill)->gameObject();
  // This is the one text in a tile or card, so a search for the first label finds it whatever the
  // pill is called. It stays on one line and is fitted to the pill, which lets a long pack range
  // shrink instead of wrapping.
  TextDef text;
  text.name = "Text";
  text.rect = RectDef::Stretch({16, 16, 4, 10});
  text.fontSize = fontSize;
  text.color = look::kInk;
  text.wrap = false;
  text.bestFit = true;
  CreateText(p, text);
}

// Placed by `rect` alone: without ignoreLayout the column of a tile would stack the overlay below
// the number as one more part.
Image* AddOverlay(GameObject& parent, const char* name, const char* sprite, RectDef rect) {
  ImageDef def;
  def.name = name;
  def.sprite = look::Sprite(sprite);
  def.rect = rect;
  def.layout.ignoreLayout = true;
  def.preserveAspect = true;
  def.raycastTarget = false;
  return CreateImage(parent, def);
}

// "Lock": a pale veil over the whole card, and the padlock at `padlock` on it.
void AddLock(GameObject& card, RectDef padlock) {
  // The padlock is a child of the veil, so switching "Lock" on or off changes both. Callers add
  // the lock after the picture and label because later siblings are drawn on top. The veil lets
  // taps through, so a locked card's Button still gets its click and the handler has to deal with
  // it.
  PanelDef veil;
  veil.name = "Lock";
  veil.rect = RectDef::Stretch();
  veil.layout.ignoreLayout = true;
  veil.sprite = look::Sprite("panel");
  veil.border = kPanelBorder;
  veil.color = {1, 1, 1, 0.45f};
  veil.raycastTarget = false;
  AddOverlay(*CreatePanel(card, veil)->gameObject(), "Padlock", "lock", padlock);
}

// A tile or card: the rounded panel that takes the tap, laying its parts out top down.
Button* MakeCard(GameObject& root, Vector2 size, float padding, float spacing) {
  MakeUIRoot(root, size);
  auto* bg = root.AddComponent<Image>();
  bg->sprite = look::Sprite("panel");
  bg->border = kPanelBorder;
  bg->type = Image::Type::Sliced;
  auto* column = root.AddComponent<VerticalLayoutGroup>();
  column->padding = RectOffset::All(padding);
  column->spacing = spacing;
  column->childAlignment = TextAnchor::UpperCenter;
  // The column only positions its children; each keeps the size its own rect was given.
  column->childControlWidth = column->childControlHeight = false;
  auto* button = root.AddComponent<Button>();
  button->targetGraphic = bg;
  return button;
}

// `index` counts from 0 within the page, so the names run from "Level1" to "Level6" on every page
// and don't tell the real level number. The padlock's offset is -28 - 180 + 70 = -138: the
// picture's middle lies 208 below the tile's top, and 70 is half the padlock's height. The solved
// mark is added last, above the veil, and starts inactive.
void BuildLevelButton(GameObject& page, int index) {
  GameObject* tile = Canvas::CreateChild(page, "Level" + std::to_string(index + 1), kTileSize);
  Button* button = MakeCard(*tile, kTileSize, 28, 16);
  auto* controller = tile->AddComponent<LevelButtonController>();
  button->onClick.Subscribe(controller, &LevelButtonController::HandleOnClick);
  AddPicture(*tile, kTilePicture);
  AddLabel(*tile, "Number", {200, 96}, 56);
  // Over the middle of the picture, and on its upper right corner.
  AddLock(*tile, RectDef::At({0.5f, 1}, {0, -28 - kTilePicture.y / 2 + 70}, {120, 140}));
  AddOverlay(*tile, "imgSolved", "solved", RectDef::At({1, 1}, {8, 8}, {96, 96}))->gameObject()->SetActive(false);
}

// A scroll view over one row of equal items, paged by a BetterScrollview. The content is
// anchored at the view's left edge and padded so that item 0 sits in the middle.
struct PagedView {
  GameObject* root = nullptr;
  ScrollRect* scroll = nullptr;
  GameObject* content = nullptr;
};

PagedView CreatePagedView(GameObject& parent, const char* name, RectOffset inset, Vector2 cell, float spacing) {
  PagedView v;
  v.root = Canvas::CreateChild(parent, name);
  RectTransform::Of(*v.root).Stretch();
  PanelDef viewport;
  viewport.name = "Viewport";
  viewport.rect = RectDef::Stretch(inset);
  viewport.rect.pivot = {0, 0.5f};
  viewport.color = Color::clear();  // takes the drags between the items
  GameObject& port = *CreatePanel(*v.root, viewport)->gameObject();
  // Clips the neighbouring items that reach beyond the viewport.
  port.AddComponent<RectMask2D>();

  v.content = Canvas::CreateChild(port, "Content", cell);
  // Starts one cell wide; this size doesn't account for the number of items added later.
  RectTransform::Of(*v.content).Set({0, 0.5f}, {0, 0.5f}, {0, 0}, cell);
  auto* grid = v.content->AddComponent<GridLayoutGroup>();
  grid->cellSize = cell;
  grid->spacing = {spacing, 0};
  // The left padding centres item 0: (1080 - 620) / 2 = 230 for a card, and 0 for a page, which is
  // as wide as the view. Each further card lies 620 + 60 = 680 to the right, so shifting the
  // content left by 680 centres the next one.
  grid->padding = {(kViewWidth - cell.x) / 2, 0, 0, 0};
  grid->childAlignment = TextAnchor::MiddleLeft;

  v.scroll = v.root->AddComponent<ScrollRect>();
  v.scroll->vertical = false;
  v.scroll->viewport = &RectTransform::Of(port);
  v.scroll->content = &RectTransform::Of(*v.content);
  // Sits on the same object as the ScrollRect, the view's root, where the screen component looks
  // for it when it returns to the packs.
  v.root->AddComponent<BetterScrollview>();
  return v;
}

Button* CreateRoundButton(GameObject& parent, const char* name, look::Tone tone, const char* icon, float size) {
  look::IconButtonDef def;
  def.name = name;
  def.tone = tone;
  def.icon = icon;
  def.iconSize = size * 0.5f;
  def.rect.size = {size, size};
  def.layout.preferredSize = {size, size};
  return look::CreateIconButton(parent, def);
}

}  // namespace

// The tile count comes from LEVELS_PER_PACK, but the page height is fixed for two rows. Nine
// levels, for example, would need three rows, 3 * 520 + 2 * 40 = 1640 high, so kPageSize has to
// change along with it.
Prefab LevelPageTemplate() {
  return {"LevelPage", [](GameObject& root) {
            MakeUIRoot(root, kPageSize);
            auto* grid = root.AddComponent<GridLayoutGroup>();
            grid->cellSize = kTileSize;
            grid->spacing = {30, 40};
            grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
            grid->constraintCount = 3;
            grid->childAlignment = TextAnchor::MiddleCenter;
            for (int i = 0; i < LevelScroller::LEVELS_PER_PACK; ++i) BuildLevelButton(root, i);
          }};
}

Prefab LevelPackTemplate() {
  return {"LevelPack", [](GameObject& root) {
            Button* button = MakeCard(root, kCardSize, 40, 34);
            auto* controller = root.AddComponent<LevelPackController>();
            button->onClick.Subscribe(controller, &LevelPackController::HandleLevelPackButton);
            PanelDef frame;
            frame.name = "MainImg";
            // The frame is 24 larger than the picture in both directions, which leaves a rim of 12
            // on each side.
            frame.rect.size = kCardPicture + Vector2{24, 24};
            frame.sprite = look::Sprite("frame");
            frame.border = kFrameBorder;
            frame.raycastTarget = false;
            GameObject& main = *CreatePanel(root, frame)->gameObject();
            AddPicture(main, kCardPicture);
            AddLabel(root, "Range", {400, 136}, 76);
            // Centred on the picture as on a level tile: the frame is 664 high, so its middle is
            // 40 + 332 = 372 below the card's top, and adding half the padlock's 240 gives the
            // offset -252.
            AddLock(root, RectDef::At({0.5f, 1}, {0, -40 - (kCardPicture.y + 24) / 2 + 120}, {200, 240}));
          }};
}

void BuildLevelScene(Scene&) {
  Canvas* canvas = Canvas::Create("LevelCanvas");
  GameObject& root = *canvas->gameObject();
  // Created first so that everything else is drawn over it.
  look::CreateBackground(root);
  // The balance where the main menu has it.
  CreateCoinsPanel(root, RectDef::At({0, 1}, {40, -48}, {1000, 120}));

  // Under the balance: the title row, the two views, the bottom buttons; the banner keeps
  // the bottom strip.
  GroupDef columnDef;
  // The balance ends 48 + 120 = 168 below the top edge, so a top padding of 190 leaves 22 free
  // under it.
  columnDef.padding = {0, 0, 190, 160};
  columnDef.spacing = 16;
  columnDef.childAlignment = TextAnchor::UpperCenter;
  columnDef.expandWidth = true;
  GameObject& column = *CreateColumn(root, columnDef, RectDef::Stretch())->gameObject();

  GameObject* titleRow = Canvas::CreateChild(column, "TitleRow");
  AddLayoutOverride(*titleRow, {.preferredSize = {1080, 140}});
  Button* back = CreateRoundButton(*titleRow, "BackButton", look::Tone::Pink, "icon_back", 130);
  RectTransform::Of(*back->gameObject()).Set({0, 0.5f}, {0, 0.5f}, {40, 0}, {130, 130});
  TextDef title;
  title.name = "Title";
  // The round buttons at both ends reach 40 + 130 = 170 inwards; insets of 200 keep the title 30
  // clear of them.
  title.rect = RectDef::Stretch({200, 200, 0, 0});
  title.text = L("Levels");
  title.fontSize = 72;
  title.color = look::kInk;
  title.wrap = false;
  title.bestFit = true;
  CreateText(*titleRow, title);

  GameObject* views = Canvas::CreateChild(column, "Views");
  // The flexible size gives the views the height left over by the title row, the bottom bar and
  // the gaps. On a canvas 1920 high that is 1920 - 350 - 140 - 270 - 32 = 1128, just enough for a
  // page of 1110.
  AddLayoutOverride(*views, {.preferredSize = {1080, 100}, .flexibleSize = {1, 1}});
  // Both views fill the same area on top of each other, so only one should be active at a time.
  PagedView packs = CreatePagedView(*views, "LevelPackScrollview", {}, kCardSize, kCardSpacing);
  PagedView levels = CreatePagedView(*views, "LevelDetailScrollview", {}, kPageSize, 0);
  // Back to the packs, on the title row's right while the level view shows.
  Button* toPacks = CreateRoundButton(*levels.root, "SwitchButton", look::Tone::Blue, "icon_packs", 130);
  // Anchored to the view's top right corner with its own bottom edge 5 above it, so it stands
  // outside the view. It is a child of the root and not of the viewport, which would clip it, and
  // it disappears together with the level view.
  RectTransform::Of(*toPacks->gameObject()).Set({1, 1}, {1, 0}, {-40, 5}, {130, 130});

  GroupDef rowDef;
  rowDef.spacing = 20;
  rowDef.childAlignment = TextAnchor::UpperCenter;
  GameObject& bottomBar = *CreateRow(column, rowDef, {}, {.preferredSize = {1080, 270}})->gameObject();
  Button* store = look::CreateCaptionedButton(bottomBar, "Store", look::Tone::Gold, "icon_store", L("Store"));
  Button* settings = look::CreateCaptionedButton(bottomBar, "Settings", look::Tone::Blue, "icon_settings", L("Settings"));
  Button* exchange = look::CreateCaptionedButton(bottomBar, "Exchange", look::Tone::Green, "icon_exchange", L("Exchange"));

  // The pages are built on the scroller's first frame; the screen then hides the level view.
  GameObject* logic = GameObject::Create("LevelSelection");
  auto* scroller = logic->AddComponent<LevelScroller>();
  // The scroller takes the ScrollRect components, while the screen component's fields of the same
  // names take the root objects, which it switches on and off.
  scroller->levelDetailScrollview = levels.scroll;
  scroller->levelPackScrollview = packs.scroll;
  scroller->levelDetailContent = levels.content;
  scroller->levelPackContent = packs.content;
  // The template's root size must match the cell size its view was created with, kPageSize here
  // and kCardSize for the packs, or the centring no longer fits.
  scroller->buttonGroupTemplate = LevelPageTemplate();
  scroller->levelPackTemplate = LevelPackTemplate();
  scroller->lockedColor = Color::FromBytes(150, 150, 165);
  auto* screen = logic->AddComponent<LevelSelectionUIManager>();
  screen->levelDetailScrollview = levels.root;
  screen->levelPackScrollview = packs.root;

  back->onClick.Subscribe(screen, &LevelSelectionUIManager::OnExit);
  toPacks->onClick.Subscribe(screen, &LevelSelectionUIManager::HandleSwitchButton);
  store->onClick.Subscribe(screen, &LevelSelectionUIManager::OpenStore);
  settings->onClick.Subscribe(screen, &LevelSelectionUIManager::OpenSetting);
  exchange->onClick.Subscribe(screen, &LevelSelectionUIManager::OpenExchange);
}

}  // namespace nimbrel
