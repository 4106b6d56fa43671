/*
 * Builds the game's scenes in code and registers their builders by name. The boot scene makes the
 * persistent components and the splash; the main scene makes the menu; the game scene makes the
 * field view, then a game controller, then the screen that works with it. Where components need
 * values from here before they wake, their object is put to sleep, filled in and then woken, and
 * that order must be kept when adding fields.
 */
#include "game/scenes/scenes.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/textures.h"
#include "engine/ui/canvas.h"
#include "engine/ui/toast.h"
#include "engine/ui/ui_builders.h"
#include "game/ads/ad_handler.h"
#include "game/ads/ads_controller.h"
#include "game/content/content.h"
#include "game/content/store_content.h"
#include "game/economy/character_manager.h"
#include "game/economy/coin_manager.h"
#include "game/economy/coins_manager.h"
#include "game/economy/color_manager.h"
#include "game/gameplay/game_manager.h"
#include "game/level_selection/level_selection_screen.h"
#include "game/levels/editor_scene.h"
#include "game/levels/obstacle_manager.h"
#include "game/screens/gameplay_ui_manager.h"
#include "game/screens/main_menu_handler.h"
#include "game/screens/persistent_screens.h"
#include "game/screens/screen_look.h"
#include "game/screens/start_up_screens.h"
#include "game/screens/ui_manager.h"
#include "game/sdk/game_config.h"
#include "game/sdk/sdk_proxy_controller.h"
#include "game/support/premium_features_manager.h"
#include "game/support/screenshot_sharer.h"
#include "game/support/sound_manager.h"
#include "game/support/utilities.h"

namespace nimbrel {

using namespace engine;

void BuildPersistentComponents(const PersistentOptions& options) {
  engine::Toast::SetStyle(content::ToastStyle());

  // Made asleep so that the scene's values are in place when the stores wake and read the
  // preference store.
  GameObject* stores = GameObject::Create("Stores");
  stores->SetActive(false);
  auto* coins = stores->AddComponent<CoinsManager>();
  // These are the starting balances: 100 coins in this store and 3 hearts in the next, whose class
  // is named CoinManager without the s.
  coins->initialCoins = 100;
  auto* hearts = stores->AddComponent<Corbel::CoinManager>();
  hearts->initialCoins = 3;
  hearts->selectedPair = content::DefaultBallPair();
  hearts->selectedColor = content::DefaultLineColor();
  auto* characters = stores->AddComponent<CharacterManager>();
  // PAIRS holds pointers to members, so each pass fills the field that belongs to that id. The
  // loop bound and the table must stay the same length.
  for (int id = 0; id < CharacterManager::PAIR_COUNT; ++id)
    characters->*CharacterManager::PAIRS[id] = content::CharacterPair(id);
  characters->characterSprites = content::CharacterPictures();
  characters->characterItemTemplate = content::CharacterItemTemplate();
  auto* colors = stores->AddComponent<ColorManager>();
  colors->colors = content::LineColors();
  colors->colorSprites = content::LineColorSwatches();
  colors->colorItemTemplate = content::ColorItemTemplate();
  stores->SetActive(true);

  GameObject* sound = GameObject::Create("SoundManager");
  // Asleep for the same reason as the stores: the clips are loaded before the components wake.
  sound->SetActive(false);
  sound->AddComponent<AudioSource>();
  auto* sounds = sound->AddComponent<Corbel::SoundManager>();
  sounds->LoadClips();
  sound->AddComponent<Corbel::Utilities>();
  sound->SetActive(true);

  // No fields are set on these components, so the object can stay active while they are added.
  GameObject* sdk = GameObject::Create("SdkProxyController");
  sdk->AddComponent<SdkProxyController>();
  sdk->AddComponent<GameConfig>();

  // The controller first: its first frame makes the banner that the handler's then shows.
  GameObject* ads = GameObject::Create("AdsController");
  ads->AddComponent<AdsController>();
  ads->AddComponent<AdHandler>();

  // Every level's end is captured for the share panel.
  GameObject* sharing = GameObject::Create("ScreenshotSharer");
  // Both switches are set before either component wakes.
  sharing->SetActive(false);
  sharing->AddComponent<PremiumFeaturesManager>()->enablePremiumFeatures = true;
  sharing->AddComponent<ScreenshotSharer>()->disableSharing = false;
  sharing->SetActive(true);

  CreateUIManager(options.checkOfflineReward);
}

namespace {

void BuildBoot(Scene&) {
  // The persistent components come before the splash, so they exist by the time its components are
  // added. The default options apply here, which leaves the offline reward check on.
  BuildPersistentComponents();
  GameObject& canvas = *Canvas::Create("SplashCanvas")->gameObject();
  look::CreateBackground(canvas);
  CreateLogo(canvas, RectDef::At({0.5f, 0.5f}, {0, 260}, {900, 420}));
  canvas.AddComponent<SplashScene>();
  canvas.AddComponent<AndroidBackButtonHandler>();
}

void BuildMainScene(Scene&) { CreateMainMenu(); }

void BuildGameScene(Scene&) {
  CreateFieldView();
  // The controller is made first, as the argument, because the screen reads its settings and links
  // itself to it while being built.
  CreateGameplayScreen(*CreateGameController(Mode::GameplayMode));
}

}  // namespace

void CreateFieldView() {
  GameObject* camObject = GameObject::Create("Main Camera");
  camObject->tag = "MainCamera";
  camObject->transform.SetPosition({0, 0, -10});
  auto* cam = camObject->AddComponent<Camera>();
  // The orthographic size is half the visible height: 5 shows 10 units, which is 192 pixels a unit
  // on a screen 1920 high. WorldToScreen in the replay code relies on the same scale and on the
  // camera standing at x = 0, y = 0.
  cam->orthographicSize = 5;
  cam->backgroundColor = Color::FromBytes(253, 246, 236);

  GameObject* background = GameObject::Create("Background");
  auto* bg = background->AddComponent<SpriteRenderer>();
  // At 192 pixels a unit, a picture 1920 pixels high covers the camera's 10 units exactly.
  bg->sprite = Textures::LoadSprite("Sprites/background", 1920.0f / 10.0f);
  // Far below zero, so that sprites with ordinary sorting orders draw over it.
  bg->sortingOrder = -100;
}

GameManager* CreateGameController(Mode mode) {
  GameObject* controller = GameObject::Create("GameManager");
  // The catalogue sits on the same object as the game manager and is filled before the manager is
  // pointed at it.
  auto* catalogue = controller->AddComponent<ObstacleManager>();
  catalogue->obstacles = content::ObstacleCatalogue();
  auto* gm = controller->AddComponent<GameManager>();
  gm->obstacleManager = catalogue;
  gm->mode = mode;
  // The pair's order matters: index 0 is the blue ball and index 1 the pink one. The heart store
  // starts with the same default pair and line colour.
  auto pair = content::DefaultBallPair();
  gm->blueBallTemplate = pair[0];
  gm->pinkBallTemplate = pair[1];
  gm->lineColor = content::DefaultLineColor();
  gm->lineMaterial = content::LineMaterial();
  gm->hintTemplate = content::HintTemplate();
  gm->explores = content::LossEffect();
  gm->winning = content::WinEffect();
  return gm;
}

void RegisterGameScenes() {
  // Names are tied to build functions here; none of them is called at this point. The editor scene
  // registers itself through its own function.
  SceneManager::RegisterScene(kFirstScene, BuildBoot);
  SceneManager::RegisterScene(kMainScene, BuildMainScene);
  SceneManager::RegisterScene(kGameScene, BuildGameScene);
  SceneManager::RegisterScene(kLevelScene, BuildLevelScene);
  RegisterEditorScene();
}

}  // namespace nimbrel
