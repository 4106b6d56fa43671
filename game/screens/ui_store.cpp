/*
 * Builds the store dialog and switches between its two pages. CreateStoreDialog puts a balance
 * row, a row of tabs and a shared page area under an inactive root, then gives UIStore its
 * references. The first OnEnable subscribes the buttons, and both tab buttons end in ShowTab,
 * which keeps pages and buttons in step. The balance is a component of its own that listens for
 * coin changes only while it is enabled. The entries of the pages are left to the selection
 * components attached here.
 */
#include "game/screens/ui_store.h"

#include <string>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_builders.h"
#include "game/content/store_content.h"
#include "game/economy/character_selection.h"
#include "game/economy/coins_manager.h"
#include "game/economy/color_manager.h"
#include "game/economy/color_selection.h"
#include "game/screens/screen_calls.h"
#include "game/screens/screen_look.h"
#include "game/support/localization.h"

namespace nimbrel {

using namespace engine;

namespace {

constexpr float kWidth = 1040;
// The difference to kWidth, 80, becomes the side padding of the dialog, 40 on each side.
constexpr float kPageWidth = 960;
constexpr float kPageHeight = 1040;  // the dialog stays clear of the banner at the bottom
constexpr float kGap = 20;

// The coin balance over the tabs, kept up to date while the store is open.
class StoreBalance : public Behaviour {
 public:
  Ref<Text> label;
  void OnEnable() override {
    // Changes made while the store was closed were not heard, so the current balance is read
    // first. With no coins manager it shows 0.
    Show(CoinsManager::Instance ? CoinsManager::Instance->Coins : 0);
    updates_ = CoinsManager::CoinsUpdated.Connect(this, [this](int coins) { Show(coins); });
  }
  // Drops the connection made in OnEnable, so reopening does not stack a second one.
  void OnDisable() override { updates_.Reset(); }

 private:
  void Show(int coins) {
    if (Text* t = label.Get()) t->text = std::to_string(coins);
  }
  Subscription updates_;
};

void CreateBalance(GameObject& panel) {
  GroupDef row = DefaultGroupDef();
  row.spacing = 16;
  row.childAlignment = TextAnchor::MiddleCenter;
  GameObject& balance = *CreateRow(panel, row, {}, {.preferredSize = {-1, 72}})->gameObject();
  balance.name = "Balance";
  look::CreateIcon(balance, "Coin", "icon_coin", 64);
  // The "0" is a placeholder until StoreBalance is enabled and writes the real number.
  Text* value = look::CreateLabel(balance, "Coins", "0", 54);
  value->wrap = false;
  // The label is assigned after the component is added, which works because the store's root is
  // still inactive here and OnEnable has not run.
  balance.AddComponent<StoreBalance>()->label = value;
}

// A scrolling page of the store: a viewport over a grid of `columns` cells of `cell`, its
// content growing downwards with its entries. Returns the page and its content.
std::pair<GameObject*, GameObject*> CreatePage(GameObject& pages, const char* name, int columns, Vector2 cell) {
  PanelDef view;
  view.name = name;
  view.rect = RectDef::Stretch();
  view.color = Color::clear();
  GameObject& page = *CreatePanel(pages, view)->gameObject();
  // Cuts off the entries that reach beyond the viewport while the grid is scrolled.
  page.AddComponent<RectMask2D>();
  auto* scroll = page.AddComponent<ScrollRect>();
  scroll->horizontal = false;
  scroll->movementType = ScrollRect::MovementType::Clamped;

  PanelDef contentDef;
  contentDef.name = "Content";
  // Anchored to the top centre with no height of its own; the size fitter below supplies the
  // height from the grid.
  contentDef.rect = RectDef::At({0.5f, 1}, {0, 0}, {kPageWidth, 0});
  contentDef.color = Color::clear();
  contentDef.raycastTarget = false;
  GameObject& content = *CreatePanel(page, contentDef)->gameObject();
  auto* grid = content.AddComponent<GridLayoutGroup>();
  // The column count is fixed and rows follow from the entries: 5 entries in 2 columns make 3
  // rows, with 2 gaps of kGap between them.
  grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = columns;
  grid->cellSize = cell;
  grid->spacing = {kGap, kGap};
  grid->childAlignment = TextAnchor::UpperCenter;
  content.AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  scroll->content = &RectTransform::Of(content);
  return {&page, &content};
}

Button* CreateTab(GameObject& row, const char* name, const std::string& label) {
  look::IconButtonDef def;
  def.name = name;
  def.tone = look::Tone::Gold;
  def.label = label;
  def.fontSize = 52;
  // Two tabs and the gap of 24 between them take 944, which fits the page width of 960.
  def.rect.size = {460, 130};
  def.layout.preferredSize = {460, 130};
  Button* tab = look::CreateIconButton(row, def);
  // The open tab cannot be pressed and is the bright one; the other is dimmed.
  tab->colors.normalColor = Color::FromBytes(214, 204, 190);
  tab->colors.pressedColor = Color::FromBytes(180, 170, 158);
  tab->colors.disabledColor = Color::white();
  return tab;
}

}  // namespace

void UIStore::OnEnable() {
  // Handlers are added on the first opening only; adding them again would run each one several
  // times per press.
  if (wired_) return;
  wired_ = true;
  if (Button* b = characterSelectionBtn.Get()) b->onClick.Subscribe(this, [this] { OnSelectCharacter(); });
  if (Button* b = colorSelectionBtn.Get()) b->onClick.Subscribe(this, [this] { OnSelectColor(); });
  if (Button* b = backBtn.Get()) b->onClick.Subscribe(this, [this] { Hide(); });
}

// Exactly one page is on, and its own tab button is the one that cannot be pressed. Unset
// references are skipped, so the calls need them assigned beforehand.
void UIStore::ShowTab(bool characters) {
  if (GameObject* p = CharacterPanel.Get()) p->SetActive(characters);
  if (GameObject* p = ColorPanel.Get()) p->SetActive(!characters);
  if (Button* b = characterSelectionBtn.Get()) b->interactable = !characters;
  if (Button* b = colorSelectionBtn.Get()) b->interactable = characters;
}

void UIStore::SelectCharacter() { ShowTab(true); }
void UIStore::SelectColor() { ShowTab(false); }

void UIStore::OnSelectCharacter() {
  screen::ButtonSound();
  SelectCharacter();
}

void UIStore::OnSelectColor() {
  screen::ButtonSound();
  SelectColor();
}

UIStore* CreateStoreDialog(GameObject& canvas) {
  look::DialogShell shell = look::CreateDialogShell(canvas, "Store", L("StoreTitle"));
  // Asleep before UIStore is added, so that OnEnable first runs when the button references below
  // are filled in.
  shell.dialog.root->SetActive(false);
  GameObject& panel = *shell.dialog.panel->gameObject();
  // Wider than the other dialogs: two character entries side by side.
  RectTransform::Of(panel).SetSizeDelta({kWidth, RectTransform::Of(panel).sizeDelta().y});
  if (auto* column = panel.GetComponent<VerticalLayoutGroup>()) {
    column->padding.left = column->padding.right = (kWidth - kPageWidth) / 2;
    column->spacing = 28;
  }
  auto* store = shell.dialog.root->AddComponent<UIStore>();
  store->showAnimation = look::ShowClip();
  store->hideAnimation = look::HideClip();
  // The shell's close button is only stored here; OnEnable connects it to Hide.
  store->backBtn = shell.close;

  CreateBalance(panel);

  GroupDef tabsRow = DefaultGroupDef();
  tabsRow.spacing = 24;
  tabsRow.childAlignment = TextAnchor::MiddleCenter;
  GameObject& tabs = *CreateRow(panel, tabsRow, {}, {.preferredSize = {-1, 130}})->gameObject();
  tabs.name = "Tabs";
  store->characterSelectionBtn = CreateTab(tabs, "CharactersTab", L("StoreCharacters"));
  store->colorSelectionBtn = CreateTab(tabs, "ColorsTab", L("StoreLineColors"));

  PanelDef pagesDef;
  pagesDef.name = "Pages";
  // Both pages stretch over this one area, so its size stays the same whichever tab is open.
  pagesDef.layout.preferredSize = {kPageWidth, kPageHeight};
  pagesDef.color = Color::clear();
  pagesDef.raycastTarget = false;
  GameObject& pages = *CreatePanel(panel, pagesDef)->gameObject();

  auto [characters, characterList] = CreatePage(pages, "CharacterPanel", 2, content::kCharacterEntrySize);
  characters->AddComponent<CharacterSelection>()->charactersPanel = characterList;
  store->CharacterPanel = characters;

  auto [colors, colorList] = CreatePage(pages, "ColorPanel", 3, content::kColorEntrySize);
  auto* colorPage = colors->AddComponent<ColorSelection>();
  // The colours and the list object are handed over while the dialog is still inactive, before the
  // page can be enabled.
  colorPage->colors = content::LineColors();
  colorPage->colorsPanel = colorList;
  store->ColorPanel = colors;

  // Must come after both pages and both tabs are assigned. It calls the silent variant, so
  // building the store plays no button sound.
  store->SelectCharacter();
  return store;
}

}  // namespace nimbrel
