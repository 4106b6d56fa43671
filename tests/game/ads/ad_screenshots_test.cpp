// The desktop's test ads over level 1, drawn by the real renderer headless, as PNG files: the
// banner, the interstitial with its close button, and the rewarded video counting down. They
// are written to $NIMBREL_SHOTS_DIR when it is set, else to the test's own folder.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/engine.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/ads/ads_controller.h"
#include "game/ads/interstitial_ad.h"
#include "game/ads/reward_video_ad.h"
#include "game/ads/test_ads.h"
#include "game/replay/play_session.h"
#include "game/scenes/scenes.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using nimbrel::AdsController;
using nimbrel::testing::EngineTest;
using Tolva::Desktop::TestAdPanel;

namespace {

using Rgb = std::array<int, 3>;

class AdScreenshotsTest : public EngineTest {
 protected:
  AdScreenshotsTest() {
    auto r = RenderSystem::CreateHeadless();
    renderer = r.get();
    engineInstance->AddSystem(std::move(r));
    Tolva::Desktop::TestAds::SetMode(Tolva::Desktop::TestAdsMode::Ready);
    nimbrel::RegisterGameScenes();
  }

  // The picture of the last frame, kept as `name`.
  void Shot(const char* name) {
    const char* dir = std::getenv("NIMBREL_SHOTS_DIR");
    const std::filesystem::path folder = dir && *dir ? std::filesystem::path(dir) : dataDir.path();
    std::filesystem::create_directories(folder);
    const std::filesystem::path out = folder / name;
    ASSERT_TRUE(renderer->SaveScreenshot(out)) << out;
  }

  // The colour of the screen at `p` (UI space: origin at the bottom left).
  Rgb Pixel(Vector2 p) {
    uint8_t rgba[4] = {};
    EXPECT_TRUE(renderer->ReadPixels(nullptr, PixelRect{static_cast<int>(p.x), static_cast<int>(1919 - p.y), 1, 1}, rgba));
    return {rgba[0], rgba[1], rgba[2]};
  }

  static TestAdPanel* PanelOf(Tolva::Common::IInterstitialAdClient* c) {
    auto* test = dynamic_cast<Tolva::Desktop::TestInterstitialAdClient*>(c);
    return test ? test->panel() : nullptr;
  }

  RenderSystem* renderer = nullptr;
};

TEST_F(AdScreenshotsTest, TheTestAdsOverLevelOne) {
  nimbrel::StartPlay(1);
  Frames(3);
  AdsController* ads = AdsController::Instance.Get();
  ASSERT_TRUE(ads);
  const Rgb background = Pixel({540, 1700});

  ads->ShowBanner();
  Frame();
  Shot("ads_banner.png");
  EXPECT_EQ(Pixel({60, 20}), (Rgb{255, 208, 64})) << "the strip along the bottom";
  EXPECT_EQ(Pixel({540, 1700}), background) << "the level above it";

  ads->ShowInterstitial();
  Frames(66);
  TestAdPanel* interstitial = PanelOf(ads->interstitial()->client());
  ASSERT_TRUE(interstitial);
  ASSERT_TRUE(interstitial->closeButton()->gameObject()->activeSelf());
  Shot("ads_interstitial.png");
  EXPECT_EQ(Pixel({540, 1700}), (Rgb{24, 28, 40})) << "the ad covers the level";
  EXPECT_EQ(Pixel({60, 20}), (Rgb{24, 28, 40})) << "and the banner";
  Canvas::ForceUpdateCanvases();
  const Vector2 close = RectTransform::Of(*interstitial->closeButton()->gameObject()).worldRect().center();
  driver->SetScript({{true, close}, {false, close}});
  Frames(3);

  ads->ShowRewardVideo(nullptr, [](int) {});
  Frames(126);
  auto* video = dynamic_cast<Tolva::Desktop::TestRewardVideoAdClient*>(ads->rewardVideo()->client());
  ASSERT_TRUE(video && video->panel());
  EXPECT_EQ(video->panel()->countdown()->text, "Reward in 3 s");
  Shot("ads_reward_video.png");
  EXPECT_EQ(Pixel({540, 1700}), (Rgb{24, 28, 40}));
}

}  // namespace
