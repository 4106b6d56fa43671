/*
 * Builds the main menu and answers its buttons. CreateMainMenu assembles everything on a sleeping
 * canvas, connects each button to a MainMenuHandler method and then wakes the canvas, so the
 * handler starts with its fields filled. Scene changes and the shared dialogs are passed to the
 * UIManager, leaving the game to the SDK controller, and the coin video to the balance panel. The
 * shortage panel belongs to the menu itself, which plays its two clips and switches it on and off.
 */
#include "game/screens/main_menu_handler.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_builders.h"
#include "game/ads/ads_controller.h"
#include "game/economy/ui_coins_panel.h"
#include "game/gameplay/game_manager.h"
#include "game/scenes/scenes.h"
#include "game/screens/screen_calls.h"
#include "game/screens/screen_look.h"
#include "game/screens/start_up_screens.h"
#include "game/screens/ui_manager.h"
#include "game/screens/ui_store.h"
#include "game/sdk/sdk_proxy_controller.h"
#include "game/support/localization.h"
#include "game/support/sound_manager.h"

namespace nimbrel {

using namespace engine;

using screen::ButtonSound;
using screen::ShowAdSoon;

// The first menu keeps Instance; a second one destroys its own object.
void MainMenuHandler::Awake() {
  if (Instance && Instance != this) {
    Destroy(gameObject());
    return;
  }
  Instance = this;
}

void MainMenuHandler::OnDestroy() {
  // The test matters for a duplicate: its destruction must not clear the reference to the menu
  // that stays.
  if (Instance == this) Instance = nullptr;
}

void MainMenuHandler::Start() {
  if (Instance != this) return;
  // Music that is already playing is left to run, so coming back to the menu doesn't start the
  // track over. A player who turned music off gets none.
  if (Corbel::SoundManager* sounds = Corbel::SoundManager::Instance.Get();
      sounds && !sounds->IsMusicOff() && sounds->MusicState() != Corbel::SoundManager::PlayingState::Playing)
    sounds->PlayMusic(sounds->background, true);
  if (AdsController::Instance) AdsController::Instance->ShowBanner();
}

// Acts when the key is released. The UIManager has first claim on it, and if it took the key the
// menu does nothing; otherwise the key does the same as the Exit button, click sound included.
void MainMenuHandler::Update() {
  if (!Input::GetKeyUp(KeyCode::Escape)) return;
  if (UIManager::Instance && UIManager::Instance->BackKeyTaken()) return;
  Exit();
}

void MainMenuHandler::OnPlay() {
  ButtonSound();
  if (!UIManager::Instance) return;
  // A game without its level selection starts the first level.
  if (SceneManager::IsRegistered(kLevelScene)) {
    UIManager::Instance->LoadScene(kLevelScene, kLevelSceneOverlay);
  } else {
    // Set before the load because the game scene reads this number when it starts.
    GameManager::levelLoaded = 1;
    UIManager::Instance->LoadScene(kGameScene, kGameSceneOverlay);
  }
}

// The character page is selected before the dialog opens, so the store appears with it already
// chosen. If the registered dialog isn't a UIStore the cast gives null and the dialog opens as it
// stands.
void MainMenuHandler::OpenStore() {
  ButtonSound();
  if (!UIManager::Instance) return;
  if (auto* store = dynamic_cast<UIStore*>(UIManager::Instance->GetDialog(UIManager::DIALOG::STORE)))
    store->SelectCharacter();
  UIManager::Instance->ShowDialog(UIManager::DIALOG::STORE);
  ShowAdSoon();
}

void MainMenuHandler::StoreToMain() { ShowAdSoon(); }

// The ad is asked for even without a UIManager, as in OpenExchange; OpenStore returns before it in
// that case.
void MainMenuHandler::OpenSetting() {
  ButtonSound();
  if (UIManager::Instance) UIManager::Instance->ShowDialog(UIManager::DIALOG::SETTING);
  ShowAdSoon();
}

void MainMenuHandler::OpenExchange() {
  ButtonSound();
  if (UIManager::Instance) UIManager::Instance->ShowDialog(UIManager::DIALOG::EXCHANGE);
  ShowAdSoon();
}

// Null when the panel is unset or has no Animation; the panel is then shown and hidden without a
// slide.
Animation* MainMenuHandler::PanelPlayer() const {
  GameObject* panel = coinShortagePanel.Get();
  return panel ? panel->GetComponentInChildren<Animation>() : nullptr;
}

void MainMenuHandler::ShowCoinShortage() {
  GameObject* panel = coinShortagePanel.Get();
  if (!panel) return;
  // The panel is built inactive, so it is woken before its player is told to play.
  panel->SetActive(true);
  if (Animation* player = PanelPlayer()) player->Play(showMenuPanel.name);
}

void MainMenuHandler::HideHeartShortageAlert() { StartCoroutine(CRHidePanel()); }

// Plays the closing clip, waits its length and then puts the panel to sleep; sleeping at once
// would cut the slide off. The panel is looked up again after the wait because it may have been
// destroyed meanwhile.
Routine MainMenuHandler::CRHidePanel() {
  if (Animation* player = PanelPlayer()) player->Play(hideMenuPanel.name);
  co_await Seconds{hideMenuPanel.Length()};
  if (GameObject* panel = coinShortagePanel.Get()) panel->SetActive(false);
}

// Goes through the balance panel, so both coin video buttons share one path to the reward.
void MainMenuHandler::OnWatchCoinVideo() {
  if (UICoinsPanel* panel = coinsPanel.Get()) panel->OnRewardedAdForCoins();
}

// Quitting is passed as a callback, so the application closes only when the SDK controller runs
// it. With no controller, nothing follows the click sound.
void MainMenuHandler::Exit() {
  ButtonSound();
  if (SdkProxyController::Instance) SdkProxyController::Instance->Exit([] { Application::Quit(); }, {});
}

// Quits at once, with no question from the SDK.
void MainMenuHandler::ExitYes() { Application::Quit(); }

namespace {

// The two ends of the slide: opening moves the panel from y -640 to y 240, 880 units, and closing
// takes the same way back.
constexpr Vector2 kPanelShown{0, 240};
constexpr Vector2 kPanelHidden{0, -640};

// The menu's own shortage panel: the coin video offer, and a button that closes it.
GameObject* CreateShortagePanel(GameObject& canvas, MainMenuHandler& menu) {
  GameObject& panel = *look::CreateCard(canvas, "CoinShortagePanel", kPanelShown, 900)->gameObject();
  panel.SetActive(false);
  look::CreateLabel(panel, "Title", L("ShortageTitle"), 60);
  look::CreateLabel(panel, "Message", L("ShortageMessage"), 46);
  GroupDef rowDef = DefaultGroupDef();
  rowDef.spacing = 36;
  rowDef.childAlignment = TextAnchor::MiddleCenter;
  GameObject& row = *CreateRow(panel, rowDef)->gameObject();
  look::IconButtonDef watch;
  watch.name = "Watch";
  watch.tone = look::Tone::Green;
  watch.icon = "icon_video";
  watch.iconSize = 76;
  watch.label = L("WatchVideo");
  watch.rect.size = {340, 140};
  watch.layout.preferredSize = {340, 140};
  // The handler holds the menu by reference. That holds up because the menu is a component of the
  // canvas this panel sits on.
  look::CreateIconButton(row, watch)->onClick.Subscribe(&menu, [&menu] { menu.OnWatchCoinVideo(); });
  // Copied from the watch button so that both keep one size; a change to the size above changes
  // this button too. The empty icon name replaces the video icon.
  look::IconButtonDef close = watch;
  close.name = "Close";
  close.tone = look::Tone::Cream;
  close.icon = "";
  close.label = L("Close");
  look::CreateIconButton(row, close)->onClick.Subscribe(&menu, [&menu] { menu.HideHeartShortageAlert(); });
  auto* player = panel.AddComponent<Animation>();
  // The clips are kept in two places: the menu needs their names and lengths, and the player needs
  // the clips themselves to find them by name. The closing clip is the opening one with its ends
  // exchanged.
  menu.showMenuPanel = look::SlideClip("ShowMenuPanel", kPanelHidden, kPanelShown, 0, 1);
  menu.hideMenuPanel = look::SlideClip("HideMenuPanel", kPanelShown, kPanelHidden, 1, 0);
  player->AddClip(menu.showMenuPanel);
  player->AddClip(menu.hideMenuPanel);
  return &panel;
}

}  // namespace

MainMenuHandler* CreateMainMenu() {
  GameObject& canvas = *Canvas::Create("MainCanvas")->gameObject();
  // Asleep while it is built, so the handler added next doesn't start before its panels are set.
  canvas.SetActive(false);
  auto* menu = canvas.AddComponent<MainMenuHandler>();
  look::CreateBackground(canvas);
  // The coins panel takes a bare callback with no owner, unlike the button subscriptions, so the
  // callback holds a Ref and checks it in case the menu is gone.
  Ref<MainMenuHandler> self(menu);
  menu->coinsPanel = CreateCoinsPanel(canvas, RectDef::At({0, 1}, {40, -48}, {1000, 120}), [self] {
    if (MainMenuHandler* m = self.Get()) m->ShowCoinShortage();
  });
  CreateLogo(canvas, RectDef::At({0.5f, 1}, {0, -250}, {900, 420}));

  GroupDef columnDef = DefaultGroupDef();
  columnDef.spacing = 90;
  columnDef.childAlignment = TextAnchor::UpperCenter;
  GameObject& column = *CreateColumn(canvas, columnDef, RectDef::At({0.5f, 0.5f}, {0, -230}, {1000, 640}))->gameObject();
  column.name = "Menu";
  look::IconButtonDef play;
  play.name = "Play";
  play.tone = look::Tone::Pink;
  play.icon = "icon_play";
  play.iconSize = 110;
  play.label = L("Play");
  play.fontSize = 80;
  play.rect.size = {660, 210};
  play.layout.preferredSize = {660, 210};
  look::CreateIconButton(column, play)->onClick.Subscribe(menu, [menu] { menu->OnPlay(); });

  GroupDef rowDef = DefaultGroupDef();
  rowDef.spacing = 20;
  rowDef.childAlignment = TextAnchor::UpperCenter;
  GameObject& row = *CreateRow(column, rowDef)->gameObject();
  row.name = "Buttons";
  // One line of the table for each small button: object name, colour, icon, the term to translate
  // and the method a click calls. The row is filled in table order, so moving a line moves its
  // button.
  struct Entry {
    const char* name;
    look::Tone tone;
    const char* icon;
    const char* term;
    void (MainMenuHandler::*action)();
  };
  const Entry entries[] = {
      {"Store", look::Tone::Gold, "icon_store", "Store", &MainMenuHandler::OpenStore},
      {"Settings", look::Tone::Blue, "icon_settings", "Settings", &MainMenuHandler::OpenSetting},
      {"Exchange", look::Tone::Green, "icon_exchange", "Exchange", &MainMenuHandler::OpenExchange},
      {"Exit", look::Tone::Pink, "icon_exit", "Exit", &MainMenuHandler::Exit},
  };
  for (const Entry& e : entries) {
    Button* b = look::CreateCaptionedButton(row, e.name, e.tone, e.icon, L(e.term));
    // The method pointer is copied into the handler because the table is local and is gone by the
    // time of a click.
    b->onClick.Subscribe(menu, [menu, action = e.action] { (menu->*action)(); });
  }
  menu->coinShortagePanel = CreateShortagePanel(canvas, *menu);
  // Has to stay after the last field is set, as this is what lets the handler start.
  canvas.SetActive(true);
  return menu;
}

}  // namespace nimbrel
