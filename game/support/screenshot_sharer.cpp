/*
 * Turns the end of a level into a picture: the main camera is rendered once into a temporary
 * target, whose pixels are read into CapturedScreenshot before Captured is raised. Awake has to
 * claim Instance before OnEnable runs, since OnEnable subscribes only the component that holds it.
 */
#include "game/support/screenshot_sharer.h"

#include <memory>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "game/gameplay/game_manager.h"
#include "game/support/premium_features_manager.h"
#include "game/support/trace.h"

namespace nimbrel {

using namespace engine;

void ScreenshotSharer::Awake() {
  ClaimSingleton(Instance, this);
  // Replaces the header's default of Both and any value set before Awake.
  sharedImageFormat = SharedImageType::PNG;
}

void ScreenshotSharer::OnEnable() {
  // Without the check, a second copy of the component would capture the same level end again.
  if (Instance == this) endSub_ = GameManager::GameEnded.Connect(this, [this](bool w, bool f) { OnGameEnded(w, f); });
}

void ScreenshotSharer::OnDisable() { endSub_.Reset(); }

void ScreenshotSharer::OnGameEnded(bool, bool) {
  const PremiumFeaturesManager* premium = PremiumFeaturesManager::Instance.Get();
  if (!premium || !premium->enablePremiumFeatures || disableSharing) return;
  if (sharedImageFormat != SharedImageType::PNG && sharedImageFormat != SharedImageType::Both) return;
  StartCoroutine(CRCapture());
}

Routine ScreenshotSharer::CRCapture() {
  co_await EndOfFrame{};
  Camera* camera = Camera::main();
  if (!camera) co_return;
  // Read once, before the waits, so the target, the texture and the rectangle read agree even if
  // the screen changes size meanwhile.
  const int width = Screen::width(), height = Screen::height();
  RenderTexture* target = RenderTexture::GetTemporary(width, height, 24);
  // The camera gives its target back at once: left on the capture for the next frame, the
  // screen would show that frame without the level.
  RenderTexture* normal = camera->targetTexture;
  camera->targetTexture = target;
  camera->Render();
  camera->targetTexture = normal;
  co_await NextFrame{};
  co_await NextFrame{};

  RenderTexture::active = target;
  const bool fresh = !CapturedScreenshot || CapturedScreenshot->width() != width || CapturedScreenshot->height() != height;
  // A new object rather than a resize: whoever shares the old texture keeps its picture intact.
  if (fresh) CapturedScreenshot = std::make_shared<Texture2D>(width, height, TextureFormat::RGB24, false);
  CapturedScreenshot->ReadPixels(Rect{0, 0, static_cast<float>(width), static_cast<float>(height)}, 0, 0);
  CapturedScreenshot->Apply();
  RenderTexture::active = nullptr;
  RenderTexture::ReleaseTemporary(target);
  Trace::Write("screen captured: {} x {}, {}", width, height, fresh ? "new texture" : "same texture");
  Captured.Raise(*CapturedScreenshot, fresh);
}

}  // namespace nimbrel
