/*
 * Asks the SDK for the configuration text once, shortly after start, and copies its numbers into
 * the fields. Awake claims the shared instance, Start launches OnStart only on the object that
 * holds it, and OnStart hands the text to OnGetConfig.
 */
#include "game/sdk/game_config.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/sdk/sdk_json.h"
#include "game/sdk/sdk_proxy_controller.h"

namespace nimbrel {

void GameConfig::Awake() { engine::ClaimSingleton(Instance, this); }

void GameConfig::Start() {
  if (Instance != this) return;
  StartCoroutine(OnStart());
}

engine::Routine GameConfig::OnStart() {
  co_await engine::Seconds{0.1f};
  if (SdkProxyController* sdk = SdkProxyController::Instance.Get()) OnGetConfig(sdk->GetConfig());
  else engine::Debug::LogError("GameConfig: no SdkProxyController to ask for the configuration");
}

void GameConfig::OnGetConfig(std::string_view config) {
  auto values = ParseConfig(config);
  if (!values) return;
  // Truncation comes before this test, so a bonus of 0.9 arrives as 0 and switches off.
  if (values->bonus) bonus_ = *values->bonus > 0;
  if (values->pack) pack_ = *values->pack;
  if (values->banner) banner_ = *values->banner > 0;
  if (values->showAd) showAd_ = *values->showAd > 0;
}

}  // namespace nimbrel
