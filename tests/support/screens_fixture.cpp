/*
 * Runs the game's screens in the headless engine, with helpers that wait in game time and tap
 * controls by name. The helpers step frames until a condition holds or a span has passed, because
 * scene loads and videos take more than one frame. The language, ad mode and wall clock are static
 * settings, which the constructor sets and the destructor changes again.
 */
#include "tests/support/screens_fixture.h"

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/platform/application.h"
#include "engine/platform/prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/ads/ads_controller.h"
#include "game/ads/reward_video_ad.h"
#include "game/ads/test_ads.h"
#include "game/scenes/scenes.h"
#include "game/screens/ui_manager.h"
#include "game/support/localization.h"

namespace nimbrel::testing {

using namespace engine;

ScreensTest::ScreensTest() {
  Application::SetLanguage("en");
  Tolva::Desktop::TestAds::SetMode(Tolva::Desktop::TestAdsMode::Quiet);
  // Evaluated at each reading, so a new clockOffset acts at once: after 2.5 s of game time with an
  // offset of 60000 ms, the clock shows clockStart plus 62.5 s. It captures this fixture, so the
  // destructor has to replace it.
  WallClock::Set([this] {
    return clockStart + clockOffset +
           std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double>(Time::timeAsDouble()));
  });
  RegisterGameScenes();
}

ScreensTest::~ScreensTest() {
  Tolva::Desktop::TestAds::SetMode(Tolva::Desktop::TestAdsMode::Ready);
  WallClock::Set({});
  Application::SetLanguage("");
}

void ScreensTest::NewEngine() {
  driver.reset();
  // The old engine goes and the prefs close before the new engine exists. Systems added to the old
  // engine are not carried over.
  engineInstance.reset();
  Prefs::Close();
  engineInstance = std::make_unique<Engine>();
  driver = std::make_unique<HeadlessDriver>(*engineInstance, 1.0f / 60.0f);
  RegisterGameScenes();
}

void ScreensTest::StartToMainMenu() {
  SceneManager::LoadScene(kFirstScene);
  ASSERT_TRUE(RunUntil([] { return ActiveScene() == kMainScene && !LoadingShown(); }, 3)) << "no main menu";
}

void ScreensTest::RunSeconds(double seconds) {
  // Summed steps of 1/60 s can fall a hair short of the target; the small allowance avoids an
  // extra frame then.
  const double end = Time::timeAsDouble() + seconds - 1e-6;
  while (Time::timeAsDouble() < end) Frame();
}

bool ScreensTest::RunUntil(const std::function<bool()>& done, double seconds) {
  const double end = Time::timeAsDouble() + seconds;
  // The condition is tested before the time, so one that already holds costs no frame, and one met
  // by the last frame still counts.
  while (!done()) {
    if (Time::timeAsDouble() >= end) return false;
    Frame();
  }
  return true;
}

GameObject* ScreensTest::Active(std::string_view name) { return Find(name); }

std::string ScreensTest::ActiveScene() { return SceneManager::GetActiveScene().name; }

bool ScreensTest::LoadingShown() {
  GameObject* loading = UIManager::Instance ? UIManager::Instance->loading.Get() : nullptr;
  return loading && loading->activeInHierarchy();
}

void ScreensTest::TapAt(Vector2 at) {
  // Three scripted frames, then a fourth for the interface to respond to the release.
  driver->SetScript({{true, at}, {true, at}, {false, at}});
  Frames(4);
}

void ScreensTest::Tap(std::string_view name) {
  GameObject* target = Active(name);
  ASSERT_NE(target, nullptr) << "nothing active is called " << name;
  Canvas::ForceUpdateCanvases();
  TapAt(RectTransform::Of(*target).worldRect().center());
}

void ScreensTest::WatchVideo() {
  // Looks everything up anew at each call and gives nullptr while some link is absent, so RunUntil
  // can poll it.
  auto panel = [] {
    auto* ads = AdsController::Instance.Get();
    auto* client = ads && ads->rewardVideo()
                       ? dynamic_cast<Tolva::Desktop::TestRewardVideoAdClient*>(ads->rewardVideo()->client())
                       : nullptr;
    return client ? client->panel() : nullptr;
  };
  ASSERT_TRUE(RunUntil([&] { return panel() != nullptr; }, 1)) << "no video on show";
  RunSeconds(Tolva::Desktop::TestAds::REWARD_VIDEO_SECONDS + 0.2);
  Canvas::ForceUpdateCanvases();
  TapAt(RectTransform::Of(*panel()->closeButton()->gameObject()).worldRect().center());
  Frames(2);
}

void ScreensTest::PressBack() {
  // One frame with the pointer up and the third field set, followed by a frame without script.
  driver->SetScript({{false, {0, 0}, true}});
  Frames(2);
}

}  // namespace nimbrel::testing
