// The screens drawn by the real renderer headless, as 1080 × 1920 PNG files: the splash, the
// main menu, each dialog over it, the shortage panel, the loading overlay and the offline
// reward, in English and in both Chinese forms. They are written to $NIMBREL_SHOTS_DIR when it
// is set, else to the test's own folder; a few pixels are checked where the look is fixed.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/platform/application.h"
#include "engine/platform/prefs.h"
#include "engine/render/render_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/gameplay/game_manager.h"
#include "game/scenes/scenes.h"
#include "game/screens/main_menu_handler.h"
#include "game/screens/ui_dialog.h"
#include "game/screens/ui_manager.h"
#include "game/sdk/sdk_proxy_controller.h"
#include "tests/support/screens_fixture.h"

using namespace engine;
using namespace nimbrel;
using nimbrel::testing::ScreensTest;
using DIALOG = UIManager::DIALOG;

namespace {

using Rgb = std::array<int, 3>;

// Adds a headless renderer to the fixture's engine, so that the frames the tests run can be read
// back as pixels and saved as pictures.
class ScreenShotsTest : public ScreensTest {
 protected:
  ScreenShotsTest() {
    auto r = RenderSystem::CreateHeadless();
    // The raw pointer is taken before the move: the engine owns the renderer from then on, and r
    // is empty afterwards.
    renderer = r.get();
    engineInstance->AddSystem(std::move(r));
  }
  void Shot(const std::string& name) {
    const char* dir = std::getenv("NIMBREL_SHOTS_DIR");
    // A variable that is set but empty counts as unset, so the pictures then go to the data
    // folder.
    const std::filesystem::path folder = dir && *dir ? std::filesystem::path(dir) : dataDir.path();
    std::filesystem::create_directories(folder);
    // A failed assertion in a helper returns from the helper alone, so the test goes on to its
    // next picture.
    ASSERT_TRUE(renderer->SaveScreenshot(folder / name)) << name;
  }
  // Takes a point with y counted upwards from the bottom, as the UI rectangles have it, while
  // ReadPixels counts rows from the top. On a picture 1920 high, y = 1900 becomes row 1919 - 1900
  // = 19. Fractions of a pixel are cut off.
  Rgb Pixel(Vector2 p) {
    uint8_t rgba[4] = {};
    EXPECT_TRUE(renderer->ReadPixels(nullptr, PixelRect{static_cast<int>(p.x), static_cast<int>(1919 - p.y), 1, 1}, rgba));
    return {rgba[0], rgba[1], rgba[2]};
  }
  Vector2 CentreOf(const char* name) {
    GameObject* obj = Find(name);
    EXPECT_TRUE(obj) << name;
    // The layout is brought up to date before the rectangle is read, otherwise a control that has
    // just appeared could still have an old place. A missing object fails the test and gives the
    // zero point.
    Canvas::ForceUpdateCanvases();
    return obj ? RectTransform::Of(*obj).worldRect().center() : Vector2{};
  }
  RenderSystem* renderer = nullptr;
};

// Compares channel by channel, with the bound included: against a red of 240 and the default
// tolerance, 200 still passes and 199 does not.
bool Near(Rgb a, Rgb b, int tolerance = 40) {
  for (int i = 0; i < 3; ++i)
    if (std::abs(a[i] - b[i]) > tolerance) return false;
  return true;
}

TEST_F(ScreenShotsTest, TheSplashTheMenuItsDialogsAndTheOverlay) {
  SceneManager::LoadScene(kFirstScene);
  Frames(4);
  Shot("splash.png");
  EXPECT_TRUE(LoadingShown());
  // The menu picture must wait for both conditions, as the main scene is already active while the
  // overlay still covers it.
  ASSERT_TRUE(RunUntil([] { return ActiveScene() == kMainScene && !LoadingShown(); }, 3));
  RunSeconds(0.5);
  Shot("menu.png");
  const Rgb play = Pixel(CentreOf("Play") + Vector2{0, -75});  // under its label
  EXPECT_TRUE(Near(play, {240, 80, 142})) << "the Play button is pink: " << play[0] << " " << play[1] << " " << play[2];

  struct Case {
    DIALOG dialog;
    const char* file;
  };
  const Case cases[] = {{DIALOG::STORE, "dialog_store.png"},
                        {DIALOG::EXCHANGE, "dialog_exchange.png"},
                        {DIALOG::SETTING, "dialog_settings.png"},
                        {DIALOG::COINS_SHORTAGE, "dialog_coins_shortage.png"},
                        {DIALOG::HEARTS_SHORTAGE, "dialog_hearts_shortage.png"}};
  for (const Case& c : cases) {
    UIManager::Instance->ShowDialog(c.dialog);
    RunSeconds(0.4);
    Shot(c.file);
    // Pixel turns y = 1900 into row 19 from the top. Red alone is compared, which is enough to
    // tell the shaded menu from the bright one.
    const Rgb shaded = Pixel({8, 1900});  // the top left corner, beside every dialog
    EXPECT_LT(shaded[0], 200) << c.file << ": the menu is shaded under the dialog";
  }
  // The loop leaves its last dialog open, and it would cover the shortage panel in the next
  // picture.
  UIManager::Instance->HideDialog(DIALOG::HEARTS_SHORTAGE);
  MainMenuHandler::Instance->ShowCoinShortage();
  RunSeconds(0.5);
  Shot("shortage_panel.png");
  MainMenuHandler::Instance->HideHeartShortageAlert();
  RunSeconds(0.5);

  // The level number is set before the load because the gameplay scene takes it from this static
  // as it starts.
  GameManager::levelLoaded = 1;
  UIManager::Instance->LoadScene(kGameScene, 0.5f);
  // Twelve frames are a fifth of a second, well inside the half second given to LoadScene, so the
  // overlay is still up for the picture.
  Frames(12);
  Shot("loading.png");
  ASSERT_TRUE(RunUntil([] { return !LoadingShown(); }, 2));
  RunSeconds(0.3);
  Shot("game_with_menu_button.png");
}

TEST_F(ScreenShotsTest, TheOfflineRewardDialog) {
  WallClock::Set([this] { return clockStart; });
  // File times count units of 100 ns, ten million to a second, so 37 minutes are 22,200,000,000
  // units. That is more than 32 bits hold, hence the LL. The time is stored before the first scene
  // loads, since the reward is worked out during start-up, and the clock is stopped first so that
  // the gap stays as set.
  Prefs::SetString(SdkProxyController::LAST_TIME_KEY, std::to_string(FileTimeNow() - 37LL * 60 * 10'000'000));
  SceneManager::LoadScene(kFirstScene);
  RunSeconds(2.5);
  Shot("offline_reward.png");
  EXPECT_TRUE(Find("OfflineReward"));
}

TEST_F(ScreenShotsTest, TheMenuInBothChineseForms) {
  for (const char* tag : {"zh-Hans", "zh-Hant"}) {
    NewEngine();
    // A new engine comes without the renderer that the constructor added to the first one. The
    // member must point at the new renderer too, or Shot and Pixel would use the one of the
    // replaced engine.
    auto r = RenderSystem::CreateHeadless();
    renderer = r.get();
    engineInstance->AddSystem(std::move(r));
    // The language is chosen before the menu is built, so that its texts are made in that language
    // from the start.
    Application::SetLanguage(tag);
    StartToMainMenu();
    RunSeconds(0.5);
    const Text* play = Find("Play") ? Find("Play")->GetComponentInChildren<Text>() : nullptr;
    ASSERT_TRUE(play) << tag;
    EXPECT_FALSE(play->text.empty()) << tag;
    EXPECT_NE(play->text, "Play") << tag << ": the menu is still in English";
    Shot(std::string("menu_") + tag + ".png");
    // The shortage panel is opened first, so the check that follows also shows that the settings
    // can open while it is up.
    MainMenuHandler::Instance->ShowCoinShortage();
    UIManager::Instance->ShowDialog(DIALOG::SETTING);
    RunSeconds(0.5);
    EXPECT_TRUE(UIManager::Instance->GetDialog(DIALOG::SETTING)->isOpen()) << tag;
    Shot(std::string("dialog_settings_") + tag + ".png");
  }
}

}  // namespace
