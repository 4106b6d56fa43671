// The end of a level (win and loss, the reward and the end picture) and the hint.

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/rigid_body_2d.h"
#include "engine/platform/application.h"
#include "engine/platform/prefs.h"
#include "engine/render/camera.h"
#include "engine/render/textures.h"
#include "game/content/content.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "game/economy/coin_manager.h"
#include "game/economy/coins_manager.h"
#include "game/gameplay/game_manager.h"
#include "game/levels/levels_resource.h"
#include "game/levels/level_manager.h"
#include "game/support/sound_manager.h"

namespace nimbrel {

using namespace engine;

namespace {
void PlayOutcomeSound(bool won) {
  if (auto* sounds = Corbel::SoundManager::Instance.Get())
    sounds->PlaySound(won ? sounds->win : sounds->gameOver, true, 1.0f);
}
}  // namespace

void GameManager::Win() {
  win = true;
  StopAllPhysics();
  PlayOutcomeSound(true);
  if (mode == Mode::LevelEditorMode) return;
  const bool isFirstWin = !LevelManager::IsLevelSolved(levelLoaded);
  {
    // The solved mark and the reward it earns are stored together. The reward is paid at
    // the end of the frame; a crash before that leaves it owed, and the next start pays it.
    Prefs::Batch batch;
    if (isFirstWin) LevelManager::MarkLevelAsSolved(levelLoaded);
    CoinsManager::OweCoins(kWinReward);
  }
  StartCoroutine(CRTakeScreenshot());
  StartCoroutine(CRRewardCoins(kWinReward));
  GameEnded.Raise(true, isFirstWin);
}

void GameManager::GameOver() {
  gameOver = true;
  win = false;
  SetGameState(GameState::GameOver);
  PlayOutcomeSound(false);
  if (mode == Mode::LevelEditorMode) return;
  StartCoroutine(CRTakeScreenshot());
  GameEnded.Raise(false, false);
}

void GameManager::StopAllPhysics() {
  auto freeze = [](RigidBody2D* body) {
    if (!body) return;
    body->SetKinematic(true);
    body->SetSimulated(false);
  };
  freeze(pinkBallRigid.Get());
  freeze(blueBallRigid.Get());
  for (auto& stroke : listLine)
    if (GameObject* s = stroke.Get()) freeze(s->GetComponent<RigidBody2D>());
}

Routine GameManager::CRRewardCoins(int rewardValue) {
  co_await EndOfFrame{};
  if (auto* coins = CoinsManager::Instance.Get()) coins->PayOwedCoins(rewardValue);
}

Routine GameManager::CRTakeScreenshot() {
  Camera* cam = Camera::main();
  if (!cam) co_return;
  Ref<Camera> camera = cam;
  const int h = 2 * LevelManager::ssHeight;
  const int w = Screen::width() * h / Screen::height();
  RenderTexture target(w, h, LevelManager::bitType);
  co_await EndOfFrame{};
  if (!camera) co_return;
  // The camera gives its target back at once: left on the picture for the next frame, the
  // screen would show that frame without the level.
  RenderTexture* normal = camera->targetTexture;
  camera->targetTexture = &target;
  camera->Render();
  camera->targetTexture = normal;
  co_await NextFrame{};
  co_await NextFrame{};

  RenderTexture::active = &target;
  Texture2D picture(w, h, TextureFormat::RGBA32, false);
  picture.ReadPixels(Rect{0, 0, static_cast<float>(w), static_cast<float>(h)}, 0, 0);
  picture.Apply();
  RenderTexture::active = nullptr;

  const std::vector<uint8_t> png = picture.EncodeToPNG();
  const std::string name = win ? std::to_string(levelLoaded) + ".png" : failedScreenshotName;
  if (png.empty() ||
      !Application::WriteDataFile(name, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()))) {
    Debug::LogError("The end picture {} could not be written", name);
    co_return;
  }
  ScreenshotWritten.Raise(name, w, h);
}

bool GameManager::ShowHint() {
  auto* hearts = Corbel::CoinManager::Instance.Get();
  if (!hearts || hearts->Coins() < heartsPerHint) return false;
  const LevelData* level = LevelsResource::Find(levelLoaded);
  if (!level || !hintTemplate) return false;
  const HintData& h = level->hintData;
  GameObject* hint = Instantiate(hintTemplate, Vector3(h.position), h.rotation);
  hintTemp = hint;
  if (auto* sprite = hint->GetComponent<SpriteRenderer>())
    sprite->sprite = Textures::LoadSprite("Hints/hint" + std::to_string(levelLoaded), content::kPixelsPerUnit);
  hint->transform.SetLocalScale({h.scale.x, h.scale.y, 0});
  hearts->RemoveCoins(heartsPerHint);
  return true;
}

}  // namespace nimbrel
