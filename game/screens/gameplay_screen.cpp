// The in-game screen as "GameScene" builds it: the top bar, the hint button, the hint
// notice, the end panel, the share panel and the panel past the last level.

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_builders.h"
#include "game/gameplay/game_manager.h"
#include "game/screens/gameplay_ui_manager.h"
#include "game/screens/restart_level_button.h"
#include "game/screens/screen_look.h"
#include "game/screens/start_up_screens.h"
#include "game/screens/ui_dialog.h"
#include "game/screens/ui_game_end.h"
#include "game/support/localization.h"
#include "game/support/share_ui_controller.h"

namespace nimbrel {

using namespace engine;

namespace {

// Sets the top bar's height and, through it, how far down the hint button starts.
constexpr float kBarHeight = 200;
// The resting and off-screen places of the hint notice. The show and hide clips run between them,
// a travel of 880.
constexpr Vector2 kNoticeShown{0, 240};
constexpr Vector2 kNoticeHidden{0, -640};

// A white pill with `icon` and a count; returns the count.
Text* AddCount(GameObject& parent, const char* name, const RectDef& rect, float iconSize, int fontSize) {
  PanelDef def = DefaultPanelDef();
  def.name = name;
  def.rect = rect;
  def.sprite = look::Sprite("pill");
  def.border = RectOffset::All(60);
  // The pill itself takes no presses, so they go to what lies under it: the field below the top
  // bar, or the hint button under its price.
  def.raycastTarget = false;
  def.group.direction = GroupDef::Direction::Horizontal;
  def.group.padding = {16, 26, 8, 8};
  def.group.spacing = 10;
  def.group.childAlignment = TextAnchor::MiddleCenter;
  GameObject& pill = *CreatePanel(parent, def)->gameObject();
  look::CreateIcon(pill, "Icon", "icon_heart", iconSize);
  TextDef count = DefaultTextDef();
  count.name = "Count";
  count.fontSize = fontSize;
  count.color = look::kInk;
  // A long count shrinks on its one line, down to size 24, instead of wrapping out of the pill.
  count.wrap = false;
  count.bestFit = true;
  count.minFontSize = 24;
  // A -1 leaves that axis unset: the count takes the width the icon leaves over and is as tall as
  // the icon.
  count.layout.flexibleSize = {1, -1};
  count.layout.preferredSize = {-1, iconSize};
  return CreateText(pill, count);
}

// Along the top: home and restart, the level's title, the hearts.
void AddTopBar(GameObject& canvas, GameplayUIManager& ui) {
  PanelDef bar = DefaultPanelDef();
  bar.name = "TopBar";
  // Anchored to both top corners, the bar gets its width from the canvas, so a size of 0 means no
  // extra width. The pivot at the top makes its height of 200 hang downwards.
  bar.rect.anchorMin = {0, 1};
  bar.rect.anchorMax = {1, 1};
  bar.rect.pivot = {0.5f, 1};
  bar.rect.size = {0, kBarHeight};
  bar.sprite = look::Sprite("top_bar");
  bar.border = RectOffset::All(72);
  // Presses on the bar itself go to the game, as the playing area under it does.
  bar.raycastTarget = false;
  GameObject& topBar = *CreatePanel(canvas, bar)->gameObject();

  GroupDef rowDef = DefaultGroupDef();
  rowDef.spacing = 16;
  rowDef.childAlignment = TextAnchor::MiddleLeft;
  // Two buttons of 130 and the spacing of 16 take 276 of the 300 width.
  RectDef left = RectDef::At({0, 0.5f}, {30, 6}, {300, 130});
  GameObject& buttons = *CreateRow(topBar, rowDef, left)->gameObject();
  buttons.name = "LeftButtons";
  look::IconButtonDef home;
  home.name = "Home";
  home.tone = look::Tone::Blue;
  home.icon = "icon_home";
  home.iconSize = 76;
  home.rect.size = {130, 130};
  home.layout.preferredSize = {130, 130};
  // `ui` is a reference to the component, so the captured reference stays good after this function
  // returns. The component is also passed to Subscribe as the handler's owner.
  look::CreateIconButton(buttons, home)->onClick.Subscribe(&ui, [&ui] { ui.GoToHome(); });
  ui.btnRestartLevel = CreateRestartLevelButton(buttons, 130)->gameObject();

  TextDef title = DefaultTextDef();
  title.name = "LevelTitle";
  title.rect = RectDef::At({0.5f, 0.5f}, {0, 6}, {420, 120});
  title.fontSize = 68;
  title.color = look::kInk;
  title.wrap = false;
  // Titles shrink from 68 to no less than 36 to stay on one line between the buttons and the
  // hearts.
  title.bestFit = true;
  title.minFontSize = 36;
  ui.levelText = CreateText(topBar, title);

  // Despite its name, hintNumber is the count beside the heart in the top bar. The hint's price is
  // a separate text that the screen manager is not given.
  ui.hintNumber = AddCount(topBar, "Hearts", RectDef::At({1, 0.5f}, {-30, 6}, {220, 124}), 86, 56);
}

// Under the hearts: the bulb, with the hint's price in hearts on it.
void AddHintButton(GameObject& canvas, GameplayUIManager& ui, int price) {
  look::IconButtonDef def;
  def.name = "HintButton";
  def.tone = look::Tone::Gold;
  def.icon = "icon_bulb";
  def.iconSize = 100;
  // Measured from the top right corner: 40 in from the side and 234 down, which is 34 below the
  // bar.
  def.rect = RectDef::At({1, 1}, {-40, -kBarHeight - 34}, {180, 180});
  Button* button = look::CreateIconButton(canvas, def);
  RectDef badge = RectDef::At({0.5f, 0}, {0, 0}, {150, 76});
  // Centred on the edge, the badge of 76 reaches 38 above it and 38 below.
  badge.pivot = {0.5f, 0.5f};  // astride the button's lower edge
  Text* cost = AddCount(*button->gameObject(), "Price", badge, 46, 44);
  // Written once, while the screen is built; a later change of the price would not show here.
  cost->text = std::to_string(price);
  button->onClick.Subscribe(&ui, [&ui] { ui.ShowHint(); });
  ui.btnHint = button->gameObject();
}

// The one-time notice after the first hint: a card that rises from the bottom.
void AddHintAlert(GameObject& canvas, GameplayUIManager& ui) {
  GameObject& card = *look::CreateCard(canvas, "HintAlert", kNoticeShown, 900)->gameObject();
  // Hidden from the start; the card is handed over below as hintAlert for the screen manager to
  // show.
  card.SetActive(false);
  // The card is not playing area: a press on it draws nothing and keeps the hint.
  CreateShield(card, Color{0, 0, 0, 0});
  look::CreateIcon(card, "Bulb", "hint_bulb", 120);
  look::CreateLabel(card, "Title", L("HintAlertTitle"), 60);
  look::CreateLabel(card, "Message", L("HintAlertMessage"), 46);
  look::IconButtonDef ok;
  ok.name = "HintAlertOK";
  ok.tone = look::Tone::Green;
  ok.label = L("GotIt");
  ok.rect.size = {360, 140};
  ok.layout.preferredSize = {360, 140};
  GroupDef rowDef = DefaultGroupDef();
  rowDef.childAlignment = TextAnchor::MiddleCenter;
  look::CreateIconButton(*CreateRow(card, rowDef)->gameObject(), ok)->onClick.Subscribe(&ui, [&ui] {
    ui.HideHintAlert();
  });
  // The two clips mirror each other, with places and end values swapped, so hiding ends exactly
  // where showing begins. Change one and the other must follow.
  ui.showMenuPanel = look::SlideClip("ShowHintAlert", kNoticeHidden, kNoticeShown, 0, 1);
  ui.hideMenuPanel = look::SlideClip("HideHintAlert", kNoticeShown, kNoticeHidden, 1, 0);
  auto* player = card.AddComponent<Animation>();
  // The same two clips go to the card's player and to the screen manager, so a clip the manager
  // asks for is one the player holds.
  player->AddClip(ui.showMenuPanel);
  player->AddClip(ui.hideMenuPanel);
  ui.hintAlert = &card;
}

// Past the last level: the ways on.
void AddAllLevelsDone(GameObject& canvas, GameplayUIManager& ui) {
  look::DialogShell shell =
      look::CreateDialogShell(canvas, "AllLevelsDone", L("AllLevelsDoneTitle"), {.closeButton = false, .topPadding = 150});
  GameObject& root = *shell.dialog.root;
  // Put to sleep before the dialog component is added, so the panel is not up when the level
  // starts.
  root.SetActive(false);
  auto* dialog = root.AddComponent<UIDialog>();
  dialog->showAnimation = look::ShowClip();
  dialog->hideAnimation = look::HideClip();
  GameObject& card = *shell.dialog.panel->gameObject();
  ImageDef badge = DefaultImageDef();
  badge.name = "Badge";
  badge.sprite = look::Sprite("end_badge_win");
  badge.preserveAspect = true;
  badge.raycastTarget = false;
  badge.rect = RectDef::At({0.5f, 1}, {0, 12}, {260, 260});
  badge.rect.pivot = {0.5f, 0.5f};
  // Keeps the badge out of the card's stacking, so it stays on the top edge and takes no room from
  // the message.
  badge.layout.ignoreLayout = true;
  CreateImage(card, badge);
  look::CreateLabel(card, "Message", L("AllLevelsDoneMessage"), 50);
  GroupDef rowDef = DefaultGroupDef();
  rowDef.spacing = 24;
  rowDef.childAlignment = TextAnchor::MiddleCenter;
  GameObject& row = *CreateRow(card, rowDef)->gameObject();
  look::IconButtonDef levels;
  levels.name = "LevelsButton";
  levels.tone = look::Tone::Gold;
  levels.icon = "icon_levels";
  levels.iconSize = 76;
  levels.label = L("Levels");
  levels.rect.size = {360, 150};
  levels.layout.preferredSize = {360, 150};
  Button* toLevels = look::CreateIconButton(row, levels);
  toLevels->onClick.Subscribe(&ui, [&ui] { ui.GoToLevelSelection(); });
  // Copied from the other button so both share size and icon size. Name, tone, icon and label are
  // replaced; a field newly set on `levels` carries over here too unless it is replaced as well.
  look::IconButtonDef home = levels;
  home.name = "AllDoneHome";
  home.tone = look::Tone::Blue;
  home.icon = "icon_home";
  home.label = L("Home");
  look::CreateIconButton(row, home)->onClick.Subscribe(&ui, [&ui] { ui.GoToHome(); });
  ui.allLevelsDone = &root;
  ui.btnLevelSelection = toLevels->gameObject();
}

}  // namespace

// Builds the whole screen under a sleeping canvas and wakes it at the end, so that the manager's
// references to buttons, texts and panels are all set before it runs. New parts belong before the
// final SetActive.
GameplayUIManager* CreateGameplayScreen(GameManager& gameManager) {
  GameObject& canvas = *Canvas::Create("GameplayCanvas")->gameObject();
  canvas.SetActive(false);
  auto* ui = canvas.AddComponent<GameplayUIManager>();
  canvas.AddComponent<AndroidBackButtonHandler>();
  // The link goes both ways: the screen calls the game for hints and levels, and the game reaches
  // the screen through its own pointer.
  ui->gameManager = &gameManager;
  gameManager.gameplayUIManager = ui;
  AddTopBar(canvas, *ui);
  // The price is read from the controller now, so heartsPerHint must have its value before this
  // function is called.
  AddHintButton(canvas, *ui, gameManager.heartsPerHint);
  AddHintAlert(canvas, *ui);
  GameEndPanel end = CreateGameEndPanel(canvas);
  // The end and share panels are built elsewhere; here the manager gets their root objects, the
  // image for the end picture and the share controller.
  ui->gameEndUI = end.panel->gameObject();
  ui->screenshotImg = end.screenshot;
  ShareUIController* share = CreateSharePanel(canvas);
  ui->shareUI = share->gameObject();
  ui->shareUIController = share;
  AddAllLevelsDone(canvas, *ui);
  canvas.SetActive(true);
  return ui;
}

}  // namespace nimbrel
