/*
 * Keeps the player's progress as one text preference and turns the main camera's view into PNG
 * thumbnails. The progress functions hold no state of their own: each call reads the stored string
 * afresh, and marking a level appends to the same string the queries split. A thumbnail is made by
 * a coroutine, so TakeScreenshot returns before the file exists and the outcome arrives later
 * through snapShotTaken.
 */
#include "game/levels/level_manager.h"

#include <charconv>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/prefs.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "game/support/semicolon_list.h"

namespace nimbrel {

namespace {

// Compares whole pieces instead of searching the string, so level 1 is not found in "12;21".
bool ContainsText(std::string_view solved, int levelNumber) {
  const std::string wanted = std::to_string(levelNumber);
  for (std::string_view piece : SplitSemicolons(solved))
    if (piece == wanted) return true;
  return false;
}

}  // namespace

bool LevelManager::IsLevelSolved(int levelNumber) {
  return ContainsText(engine::Prefs::GetString(LEVELS_SOLVED_PPK), levelNumber);
}

bool LevelManager::IsLevelPackSolved(int levelNumber) {
  if (levelNumber == 1) return true;
  std::string wanted[6];
  // The sum is made in long long, since a level number close to the largest int would overflow
  // when up to 5 is added.
  for (int k = 0; k < 6; ++k) wanted[k] = std::to_string(static_cast<long long>(levelNumber) + k);
  const std::string solved = engine::Prefs::GetString(LEVELS_SOLVED_PPK);
  for (std::string_view piece : SplitSemicolons(solved))
    for (const std::string& w : wanted)
      if (piece == w) return true;
  return false;
}

void LevelManager::MarkLevelAsSolved(int level) {
  const std::string solved = engine::Prefs::GetString(LEVELS_SOLVED_PPK);
  // An empty store takes the number alone; appending to it would begin the list with ';' and so
  // with an empty piece.
  if (solved.empty()) {
    engine::Prefs::SetString(LEVELS_SOLVED_PPK, std::to_string(level));
    return;
  }
  // A piece that is not a number (a damaged store; the game never writes one) must neither
  // lose the progress nor block the win: it is kept as it is and left out of the comparison.
  int damaged = 0;
  std::string_view firstDamaged;
  for (std::string_view piece : SplitSemicolons(solved)) {
    int value = 0;
    auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // The number must fill the piece: "12x" parses as 12 but stops before the end, so it counts as
    // damaged.
    if (ec != std::errc() || end != piece.data() + piece.size()) {
      if (damaged++ == 0) firstDamaged = piece;
      continue;
    }
    // A level already listed ends the call here, before the damage is logged or anything is
    // written.
    if (value == level) return;
  }
  if (damaged)
    engine::Debug::LogError("LevelsSolved \"{}\": {} piece(s) not a level number (first: \"{}\"); kept as they are",
                            solved, damaged, firstDamaged);
  engine::Prefs::SetString(LEVELS_SOLVED_PPK, solved + ";" + std::to_string(level));
}

std::string LevelManager::ScreenshotPath(int levelNumber) {
  return "Assets/_NimbrelGame/Resources/Screenshots/" + std::to_string(levelNumber) + ".png";
}

void LevelManager::TakeScreenshot(int levelNumber) { StartCoroutine(SnapShot(ssWidth, ssHeight, levelNumber)); }

engine::Routine LevelManager::SnapShot(int width, int height, int levelNumber) {
  using namespace engine;
  // The hint shows the answer; a thumbnail must not.
  Ref<GameObject> hint = FindWithTag("Hint");
  if (GameObject* h = hint.Get()) h->SetActive(false);
  auto target = std::make_unique<RenderTexture>(width, height, bitType);
  co_await EndOfFrame{};

  bool written = false;
  const std::filesystem::path file = projectFolder / ScreenshotPath(levelNumber);
  if (Camera* camera = Camera::main()) {
    camera->targetTexture = target.get();
    camera->Render();
    camera->targetTexture = nullptr;
    // ReadPixels takes its pixels from the active render target, so the target is made active
    // first, and is released from both the camera and this slot before it is destroyed.
    RenderTexture::active = target.get();
    Texture2D picture(width, height, TextureFormat::RGBA32, false);
    picture.ReadPixels(Rect{0, 0, static_cast<float>(width), static_cast<float>(height)}, 0, 0);
    picture.Apply();
    RenderTexture::active = nullptr;
    target.reset();
    const std::vector<uint8_t> png = picture.EncodeToPNG();
    // The folder's error code is not looked at: if the folder could not be made, the write below
    // fails and reports it.
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::string error;
    written = !png.empty() &&
              WriteFileAtomically(file, {reinterpret_cast<const char*>(png.data()), png.size()}, &error);
    if (!written) Debug::LogError("Thumbnail of level {} not written to {}: {}", levelNumber, file.string(),
                                  png.empty() ? "the picture could not be encoded" : error);
  } else {
    Debug::LogError("Thumbnail of level {}: the scene has no main camera", levelNumber);
  }
  // The hint is asked for again through its Ref, because it may have been destroyed while the
  // routine waited.
  if (GameObject* h = hint.Get()) h->SetActive(true);
  snapShotTaken.Raise(levelNumber, written);
}

}  // namespace nimbrel
