#include "game/scenes/scenes.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/textures.h"
#include "engine/ui/toast.h"
#include "game/ads/ad_handler.h"
#include "game/ads/ads_controller.h"
#include "game/content/content.h"
#include "game/economy/coin_manager.h"
#include "game/economy/coins_manager.h"
#include "game/gameplay/game_manager.h"
#include "game/level_selection/level_selection_screen.h"
#include "game/levels/obstacle_manager.h"
#include "game/sdk/game_config.h"
#include "game/sdk/sdk_proxy_controller.h"
#include "game/support/sound_manager.h"
#include "game/support/utilities.h"

namespace nimbrel {

using namespace engine;

namespace {

// The first scene makes the persistent components and goes straight on to the gameplay
// scene.
class BootLoader : public Behaviour {
 public:
  void Start() override {
    if (GameManager::levelLoaded == 0) GameManager::levelLoaded = 1;  // nothing chosen yet
    SceneManager::LoadScene(kGameScene);
  }
};

}  // namespace

void BuildPersistentComponents() {
  engine::Toast::SetStyle(content::ToastStyle());

  // Made asleep so that the scene's values are in place when the stores wake and read the
  // preference store.
  GameObject* stores = GameObject::Create("Stores");
  stores->SetActive(false);
  auto* coins = stores->AddComponent<CoinsManager>();
  coins->initialCoins = 100;
  auto* hearts = stores->AddComponent<Corbel::CoinManager>();
  hearts->initialCoins = 3;
  hearts->selectedPair = content::DefaultBallPair();
  hearts->selectedColor = content::DefaultLineColor();
  stores->SetActive(true);

  GameObject* sound = GameObject::Create("SoundManager");
  sound->SetActive(false);
  sound->AddComponent<AudioSource>();
  auto* sounds = sound->AddComponent<Corbel::SoundManager>();
  sounds->LoadClips();
  sound->AddComponent<Corbel::Utilities>();
  sound->SetActive(true);

  GameObject* sdk = GameObject::Create("SdkProxyController");
  sdk->AddComponent<SdkProxyController>();
  sdk->AddComponent<GameConfig>();

  // The controller first: its first frame makes the banner that the handler's then shows.
  GameObject* ads = GameObject::Create("AdsController");
  ads->AddComponent<AdsController>();
  ads->AddComponent<AdHandler>();
}

namespace {

void BuildBoot(Scene&) {
  BuildPersistentComponents();
  GameObject::Create("Boot")->AddComponent<BootLoader>();
}

void BuildGameScene(Scene&) {
  GameObject* camObject = GameObject::Create("Main Camera");
  camObject->tag = "MainCamera";
  camObject->transform.SetPosition({0, 0, -10});
  auto* cam = camObject->AddComponent<Camera>();
  cam->orthographicSize = 5;
  cam->backgroundColor = Color::FromBytes(253, 246, 236);

  GameObject* background = GameObject::Create("Background");
  auto* bg = background->AddComponent<SpriteRenderer>();
  bg->sprite = Textures::LoadSprite("Sprites/background", 1920.0f / 10.0f);
  bg->sortingOrder = -100;

  GameObject* controller = GameObject::Create("GameManager");
  auto* catalogue = controller->AddComponent<ObstacleManager>();
  catalogue->obstacles = content::ObstacleCatalogue();
  auto* gm = controller->AddComponent<GameManager>();
  gm->obstacleManager = catalogue;
  gm->mode = Mode::GameplayMode;
  auto pair = content::DefaultBallPair();
  gm->blueBallTemplate = pair[0];
  gm->pinkBallTemplate = pair[1];
  gm->lineColor = content::DefaultLineColor();
  gm->lineMaterial = content::LineMaterial();
  gm->hintTemplate = content::HintTemplate();
  gm->explores = content::LossEffect();
  gm->winning = content::WinEffect();
}

}  // namespace

void RegisterGameScenes() {
  SceneManager::RegisterScene(kFirstScene, BuildBoot);
  SceneManager::RegisterScene(kGameScene, BuildGameScene);
  SceneManager::RegisterScene(kLevelScene, BuildLevelScene);
}

}  // namespace nimbrel
