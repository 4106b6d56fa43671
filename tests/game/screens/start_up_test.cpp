// The start-up screens and the back key on the real scenes, headless, with a wall clock the
// test moves.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/platform/application.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_builders.h"
#include "engine/ui/image.h"
#include "engine/ui/toast.h"
#include "game/scenes/scenes.h"
#include "game/screens/start_up_screens.h"
#include "game/screens/ui_manager.h"
#include "game/sdk/desktop_sdk.h"
#include "game/sdk/sdk_proxy.h"
#include "tests/support/screens_fixture.h"

using namespace engine;
using namespace nimbrel;
using nimbrel::testing::ScreensTest;

namespace {

// Gives the exit dialog the desktop SDK is showing. The result is null when no question is up, and
// also when the client is some other SDK.
GameObject* ExitQuestion() {
  auto* sdk = dynamic_cast<Tolva::Desktop::DesktopSdk*>(Tolva::Api::SdkProxy::Instance().client());
  return sdk ? sdk->exitDialog() : nullptr;
}

class StartUpTest : public ScreensTest {};

// Pins the overlay's length from both sides: it is still up after a second of frames and must be
// gone within a tenth of a second more.
TEST_F(StartUpTest, TheSplashLeadsToTheMainMenuAfterAtLeastASecondOfOverlay) {
  SceneManager::LoadScene(kFirstScene);
  Frame();
  EXPECT_EQ(ActiveScene(), kFirstScene);
  EXPECT_TRUE(LoadingShown()) << "from the splash's first frame";
  RunSeconds(1.0);
  EXPECT_TRUE(LoadingShown()) << "a second after the menu loaded";
  ASSERT_TRUE(RunUntil([] { return !LoadingShown(); }, 0.1));
  EXPECT_EQ(ActiveScene(), kMainScene);
  // The splash scene is looked up one frame after the overlay has gone, which leaves time for its
  // unloading to finish.
  Frame();
  EXPECT_FALSE(SceneManager::GetSceneByName(kFirstScene)) << "the first scene is unloaded";
  EXPECT_TRUE(UIManager::Instance) << "the persistent components stay";
}

// The first press shows the message and starts the three seconds. At 2900 ms the second press
// asks, giving one toast and a question. At 3000 ms the time is already up, so the second press
// counts as a first one again: two toasts and no question.
TEST_F(StartUpTest, TheBackKeyAsksOnlyWhenPressedAgainWithinThreeSeconds) {
  struct Case {
    std::chrono::milliseconds apart;
    int toasts;
    bool asked;
  };
  const Case cases[] = {{std::chrono::milliseconds(2900), 1, true}, {std::chrono::milliseconds(3000), 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.apart.count());
    // Each case needs a fresh engine, or the press times and the question of the case before would
    // carry over.
    NewEngine();
    // The clock stands still but for what the test adds.
    WallClock::Set([this] { return clockStart + clockOffset; });
    // The clock function reads the offset anew on each call, so changing this member is enough to
    // move the time.
    clockOffset = {};
    SceneManager::LoadScene(kGameScene);  // the gameplay scene holds the handler too
    // The scene is loaded directly, without the splash, so the persistent components are built by
    // hand. The offline reward is switched off to keep its dialog out of the way of the back key.
    BuildPersistentComponents({.checkOfflineReward = false});
    Frames(2);
    LogCapture log;
    PressBack();
    clockOffset += c.apart;
    PressBack();
    int toasts = 0;
    // The comparison adds 1 for a line that holds the message and 0 for another.
    for (const auto& line : log.lines()) toasts += line.text.find("Toast: Press again to exit") != std::string::npos;
    EXPECT_EQ(toasts, c.toasts);
    EXPECT_EQ(ExitQuestion() != nullptr, c.asked);
  }
}

// Cancelling the question does not restart the count. The message shows at 0 s, the question comes
// at 1 s and is cancelled, and a press at 2.5 s asks again at once, because it is still measured
// from 0 s.
TEST_F(StartUpTest, AfterACancelledQuestionPressesCountFromTheOneThatShowedTheMessage) {
  WallClock::Set([this] { return clockStart + clockOffset; });
  SceneManager::LoadScene(kGameScene);
  BuildPersistentComponents({.checkOfflineReward = false});
  Frames(2);
  PressBack();
  clockOffset += std::chrono::milliseconds(1000);
  PressBack();
  ASSERT_TRUE(ExitQuestion());
  Tap("No");
  EXPECT_FALSE(ExitQuestion());
  EXPECT_FALSE(Application::quitRequested());
  clockOffset += std::chrono::milliseconds(1500);  // 2.5 s after the message
  PressBack();
  EXPECT_TRUE(ExitQuestion()) << "still within three seconds of the message";
  Tap("Yes");
  Frame();
  EXPECT_TRUE(Application::quitRequested()) << "confirming with no callback quits";
  // The request is static and would outlive this test, so it is cleared for those that follow.
  Application::ClearQuitRequest();
}

TEST_F(StartUpTest, TheBrightTileMovesOnEveryTenthOfASecondWithAFadingTail) {
  GameObject& canvas = *Canvas::Create("Canvas")->gameObject();
  // While the canvas is inactive the frame loop does not update the component, so the test can
  // call Update by hand and decide when a step happens.
  canvas.SetActive(false);
  auto* loading = canvas.AddComponent<UILoading>();
  for (int i = 0; i < 5; ++i) loading->m_LoadingTiles.push_back(Canvas::CreateChild(canvas, "Tile")->AddComponent<Image>());
  struct Case {
    int current;
    float alphas[5];
  };
  const Case cases[] = {
      {0, {1.0f, 0.2f, 0.4f, 0.6f, 0.8f}},
      {1, {0.8f, 1.0f, 0.2f, 0.4f, 0.6f}},
      {4, {0.2f, 0.4f, 0.6f, 0.8f, 1.0f}},
  };
  // A tile's alpha drops by 0.2 for each place it lies behind the bright one, counted backwards
  // round the ring. With tile 1 bright, tile 0 is one place behind and has 0.8, while tile 2 is
  // four behind and has 0.2.
  for (const Case& c : cases) {
    loading->m_CurrentTile = c.current;
    loading->m_CooldownTime = 1;  // no step in this update
    loading->Update();
    for (int i = 0; i < 5; ++i)
      EXPECT_NEAR(loading->m_LoadingTiles[i]->color.a, c.alphas[i], 1e-6) << "current " << c.current << " tile " << i;
  }
  // Seven tiles: the tail fades out after five.
  for (int i = 0; i < 2; ++i) loading->m_LoadingTiles.push_back(Canvas::CreateChild(canvas, "Tile")->AddComponent<Image>());
  loading->m_CurrentTile = 6;
  loading->Update();
  // With tile 6 bright, tile 2 is four places behind and has 0.2. Tiles 1 and 0 are five and six
  // behind, where the value is held at zero rather than going negative.
  const float seven[] = {0.0f, 0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
  for (int i = 0; i < 7; ++i) EXPECT_NEAR(loading->m_LoadingTiles[i]->color.a, seven[i], 1e-6) << "tile " << i;

  // On the frame loop: the cooldown is set anew, not carried over, so at 60 frames a second
  // (six float frame times leave a hair above zero) a step takes seven frames.
  loading->m_LoadingTiles.resize(5);
  loading->m_CurrentTile = 0;
  loading->m_CooldownTime = 0.1f;
  canvas.SetActive(true);
  int steps = 0, last = 0;
  // At seven frames a step, 60 frames hold 8 whole steps (56 frames) with 4 frames left over.
  // Eight steps round five tiles end on tile 3.
  for (int f = 0; f < 60; ++f) {
    Frame();
    if (loading->m_CurrentTile != last) ++steps;
    last = loading->m_CurrentTile;
  }
  EXPECT_EQ(steps, 8) << "one second";
  EXPECT_EQ(loading->m_CurrentTile, 3) << "round five tiles and on";

  // An empty list leaves nothing to wrap round. Twenty frames would be time for two steps, yet the
  // index must stay at 0.
  loading->m_LoadingTiles.clear();
  loading->m_CurrentTile = 0;
  Frames(20);
  EXPECT_EQ(loading->m_CurrentTile, 0) << "no tiles";
}

TEST_F(StartUpTest, TheLogoFollowsTheLanguage) {
  struct Case {
    const char* tag;
    bool chinese;
  };
  const Case cases[] = {{"zh-Hant", true}, {"zh-Hans", true}, {"zh", true}, {"en", false}};
  for (const Case& c : cases) {
    // The language is set before the logo is created, and each case builds a canvas of its own.
    // Image 0 is the Chinese logo, chosen for plain zh as well as for both script forms, and image
    // 1 serves the other language.
    Application::SetLanguage(c.tag);
    GameObject& canvas = *Canvas::Create("Canvas")->gameObject();
    UILogo* logo = CreateLogo(canvas, RectDef::At({0.5f, 0.5f}, {0, 0}, {900, 420}));
    Frame();
    EXPECT_EQ(logo->logoImage[0]->activeSelf(), c.chinese) << c.tag;
    EXPECT_EQ(logo->logoImage[1]->activeSelf(), !c.chinese) << c.tag;
    // The canvas is removed before the next case, and the frame after it lets the destruction take
    // effect.
    Destroy(&canvas);
    Frame();
  }
}

}  // namespace
