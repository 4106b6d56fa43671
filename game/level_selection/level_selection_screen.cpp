#include "game/level_selection/level_selection_screen.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/textures.h"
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

namespace nimbrel {

using namespace engine;

namespace {

// The playing field's cream, behind a picture that does not fill its frame.
const Color kFieldColor = Color::FromBytes(253, 246, 236);

constexpr Vector2 kPageSize{1080, 1180};
constexpr Vector2 kTileSize{320, 540};
constexpr Vector2 kTilePicture{280, 390};
constexpr Vector2 kCardSize{640, 1000};
constexpr float kCardSpacing = 60;
constexpr Vector2 kCardPicture{520, 700};
constexpr float kViewWidth = 1080;

SpritePtr UISprite(const char* name) { return Textures::LoadSprite(std::string("Sprites/UI/") + name); }

const RectOffset kPanelBorder = RectOffset::All(40);
const RectOffset kFrameBorder = RectOffset::All(24);
const RectOffset kPillBorder{34, 34, 34, 36};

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
  frame.color = kFieldColor;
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
  pill.sprite = UISprite("pill");
  pill.border = kPillBorder;
  pill.raycastTarget = false;
  GameObject& p = *CreatePanel(parent, pill)->gameObject();
  TextDef text;
  text.name = "Text";
  text.rect = RectDef::Stretch({16, 16, 4, 10});
  text.fontSize = fontSize;
  text.color = Color::white();
  text.wrap = false;
  text.bestFit = true;
  CreateText(p, text);
}

Image* AddOverlay(GameObject& parent, const char* name, const char* sprite, RectDef rect) {
  ImageDef def;
  def.name = name;
  def.sprite = UISprite(sprite);
  def.rect = rect;
  def.layout.ignoreLayout = true;
  def.preserveAspect = true;
  def.raycastTarget = false;
  return CreateImage(parent, def);
}

// "Lock": a pale veil over the whole card, and the padlock at `padlock` on it.
void AddLock(GameObject& card, RectDef padlock) {
  PanelDef veil;
  veil.name = "Lock";
  veil.rect = RectDef::Stretch();
  veil.layout.ignoreLayout = true;
  veil.sprite = UISprite("panel");
  veil.border = kPanelBorder;
  veil.color = {1, 1, 1, 0.45f};
  veil.raycastTarget = false;
  AddOverlay(*CreatePanel(card, veil)->gameObject(), "Padlock", "lock", padlock);
}

// A tile or card: the rounded panel that takes the tap, laying its parts out top down.
Button* MakeCard(GameObject& root, Vector2 size, float padding, float spacing) {
  MakeUIRoot(root, size);
  auto* bg = root.AddComponent<Image>();
  bg->sprite = UISprite("panel");
  bg->border = kPanelBorder;
  bg->type = Image::Type::Sliced;
  auto* column = root.AddComponent<VerticalLayoutGroup>();
  column->padding = RectOffset::All(padding);
  column->spacing = spacing;
  column->childAlignment = TextAnchor::UpperCenter;
  column->childControlWidth = column->childControlHeight = false;
  auto* button = root.AddComponent<Button>();
  button->targetGraphic = bg;
  return button;
}

void BuildLevelButton(GameObject& page, int index) {
  GameObject* tile = Canvas::CreateChild(page, "Level" + std::to_string(index + 1), kTileSize);
  Button* button = MakeCard(*tile, kTileSize, 20, 18);
  auto* controller = tile->AddComponent<LevelButtonController>();
  button->onClick.Subscribe(controller, &LevelButtonController::HandleOnClick);
  AddPicture(*tile, kTilePicture);
  AddLabel(*tile, "Number", {200, 92}, 56);
  // Over the middle of the picture, and on its upper right corner.
  AddLock(*tile, RectDef::At({0.5f, 1}, {0, -20 - kTilePicture.y / 2 + 70}, {120, 140}));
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
  port.AddComponent<RectMask2D>();

  v.content = Canvas::CreateChild(port, "Content", cell);
  RectTransform::Of(*v.content).Set({0, 0.5f}, {0, 0.5f}, {0, 0}, cell);
  auto* grid = v.content->AddComponent<GridLayoutGroup>();
  grid->cellSize = cell;
  grid->spacing = {spacing, 0};
  grid->padding = {(kViewWidth - cell.x) / 2, 0, 0, 0};
  grid->childAlignment = TextAnchor::MiddleLeft;

  v.scroll = v.root->AddComponent<ScrollRect>();
  v.scroll->vertical = false;
  v.scroll->viewport = &RectTransform::Of(port);
  v.scroll->content = &RectTransform::Of(*v.content);
  v.root->AddComponent<BetterScrollview>();
  return v;
}

Button* CreateRoundButton(GameObject& parent, const char* name, const char* background, const char* icon, float size) {
  ButtonDef def = DefaultButtonDef();
  def.name = name;
  def.label.clear();
  def.rect.size = {size, size};
  def.color = Color::white();
  def.sprite = UISprite(background);
  Button* button = CreateButton(parent, def);
  ImageDef glyph;
  glyph.name = "Icon";
  glyph.rect = RectDef::Stretch({size * 0.24f, size * 0.24f, size * 0.2f, size * 0.28f});
  glyph.sprite = UISprite(icon);
  glyph.preserveAspect = true;
  glyph.raycastTarget = false;
  CreateImage(*button->gameObject(), glyph);
  return button;
}

}  // namespace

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
            frame.rect.size = kCardPicture + Vector2{24, 24};
            frame.sprite = UISprite("frame");
            frame.border = kFrameBorder;
            frame.raycastTarget = false;
            GameObject& main = *CreatePanel(root, frame)->gameObject();
            AddPicture(main, kCardPicture);
            AddLabel(root, "Range", {400, 140}, 80);
            AddLock(root, RectDef::At({0.5f, 1}, {0, -40 - (kCardPicture.y + 24) / 2 + 120}, {200, 240}));
          }};
}

void BuildLevelScene(Scene&) {
  Canvas* canvas = Canvas::Create("LevelCanvas");
  GameObject& root = *canvas->gameObject();

  ImageDef background;
  background.name = "Background";
  background.rect = RectDef::Stretch();
  background.sprite = Textures::LoadSprite("Sprites/background");
  background.color = background.sprite ? Color::white() : kFieldColor;
  background.raycastTarget = false;
  CreateImage(root, background);

  // Top bar, the two views, the bottom bar; the banner keeps the bottom strip.
  GroupDef columnDef;
  columnDef.padding = {0, 0, 50, 190};
  columnDef.spacing = 20;
  columnDef.childAlignment = TextAnchor::UpperCenter;
  columnDef.expandWidth = true;
  GameObject& column = *CreateColumn(root, columnDef, RectDef::Stretch())->gameObject();

  GroupDef barDef;
  barDef.padding = {40, 40, 0, 0};
  barDef.spacing = 40;
  barDef.childAlignment = TextAnchor::MiddleLeft;
  barDef.controlWidth = barDef.controlHeight = false;
  GameObject& topBar = *CreateRow(column, barDef, {}, {.preferredSize = {1080, 150}})->gameObject();
  Button* back = CreateRoundButton(topBar, "BackButton", "button_round_pink", "icon_back", 140);

  GameObject* views = Canvas::CreateChild(column, "Views");
  AddLayoutOverride(*views, {.preferredSize = {1080, 100}, .flexibleSize = {1, 1}});

  PagedView packs = CreatePagedView(*views, "LevelPackScrollview", {}, kCardSize, kCardSpacing);
  PagedView levels = CreatePagedView(*views, "LevelDetailScrollview", {0, 0, 150, 0}, kPageSize, 0);
  Button* toPacks = CreateRoundButton(*levels.root, "SwitchButton", "button_round_blue", "icon_packs", 130);
  RectTransform::Of(*toPacks->gameObject()).Set({0.5f, 1}, {0.5f, 1}, {0, -10}, {130, 130});

  GroupDef bottomDef = barDef;
  bottomDef.childAlignment = TextAnchor::MiddleCenter;
  bottomDef.spacing = 70;
  GameObject& bottomBar = *CreateRow(column, bottomDef, {}, {.preferredSize = {1080, 170}})->gameObject();
  Button* store = CreateRoundButton(bottomBar, "StoreButton", "button_round_tan", "icon_store", 160);
  Button* settings = CreateRoundButton(bottomBar, "SettingButton", "button_round_blue", "icon_settings", 160);
  Button* exchange = CreateRoundButton(bottomBar, "ExchangeButton", "button_round_green", "icon_exchange", 160);

  // The pages are built on the scroller's first frame; the screen then hides the level view.
  GameObject* logic = GameObject::Create("LevelSelection");
  auto* scroller = logic->AddComponent<LevelScroller>();
  scroller->levelDetailScrollview = levels.scroll;
  scroller->levelPackScrollview = packs.scroll;
  scroller->levelDetailContent = levels.content;
  scroller->levelPackContent = packs.content;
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
