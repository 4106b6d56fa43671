// The gameplay screen on the real scenes, headless, from the first scene on: the top bar, the
// hint button and its notice, the end panel and its ways on, the capture and the share panel,
// and the panel past the last level. Times are read off the game's trace lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/platform/prefs.h"
#include "engine/render/render_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ads/ads_controller.h"
#include "game/ads/interstitial_ad.h"
#include "game/ads/test_ads.h"
#include "game/economy/coin_manager.h"
#include "game/economy/coins_manager.h"
#include "game/gameplay/game_manager.h"
#include "game/levels/levels_resource.h"
#include "game/replay/replay.h"
#include "game/replay/solution_sketch.h"
#include "game/scenes/scenes.h"
#include "game/screens/gameplay_ui_manager.h"
#include "game/screens/ui_dialog.h"
#include "game/screens/ui_game_end.h"
#include "game/screens/ui_manager.h"
#include "game/support/premium_features_manager.h"
#include "game/support/screenshot_sharer.h"
#include "game/support/share_ui_controller.h"
#include "game/support/trace.h"
#include "tests/support/screens_fixture.h"

using namespace engine;
using namespace nimbrel;
using nimbrel::testing::ScreensTest;
using Tolva::Desktop::TestAds;
using Tolva::Desktop::TestAdsMode;
using DIALOG = UIManager::DIALOG;

namespace {

// Plays levels to their end and compares what the screen shows with the state of the managers
// behind it. PlayLevel opens a level through the loading overlay, the test ends it with Win,
// GameOver or recorded strokes, and RunUntil steps frames until a condition holds. Meanwhile the
// fixture collects trace lines with their game time, and TimeOf turns them into moments whose
// differences are checked. Manager and screen objects belong to the running engine or scene, so
// they are looked up again after Restart or a scene load. Timing tolerances are counted in frames
// of this length.
constexpr double kFrame = 1.0 / 60;

// A null object counts as inactive. An expectation of false therefore also passes for a reference
// that was not set.
bool ActiveSelf(const GameObject* o) { return o && o->activeSelf(); }
// Lets the tests pass either a reference to an object or one to a component; a component answers
// for the object it sits on.
template <typename T> bool ActiveSelf(const Ref<T>& c) {
  // The branch is picked at compile time, so the other one is not instantiated for this T and need
  // not compile for it.
  if constexpr (std::is_same_v<T, GameObject>) return ActiveSelf(c.Get());
  else return c && ActiveSelf(c->gameObject());
}

// Takes the highest number rather than the list's length, so neither order nor gaps matter. An
// empty list gives 0.
int LastLevel() {
  int last = 0;
  for (const LevelData& l : LevelsResource::Levels()) last = std::max(last, l.levelNumber);
  return last;
}

class GameplayScreenTest : public ScreensTest {
 protected:
  GameplayScreenTest() {
    AddRenderer();
    // The clock is read as the line arrives, so a measured time does not depend on when the test
    // next polls.
    traceSub = Trace::Line.Connect([this](const std::string& l) { lines.push_back({Time::timeAsDouble(), l}); });
  }

  // The end pictures and the captures are drawn; the screen only for the screenshots.
  void AddRenderer() {
    auto r = RenderSystem::CreateHeadless();
    r->drawScreen = false;
    // The raw pointer has to be taken before the move below, which leaves `r` empty.
    renderer = r.get();
    engineInstance->AddSystem(std::move(r));
  }
  // A fresh engine on the same folder (a restart of the game), under these test ads.
  void Restart(TestAdsMode ads) {
    // Set before the new engine exists, so the mode is already in force when its scenes start.
    TestAds::SetMode(ads);
    NewEngine();
    lines.clear();  // the new engine's clock starts again
    // The previous renderer went to the previous engine. The new engine gets its own before the
    // first scene loads, and `renderer` is pointed at it.
    AddRenderer();
    StartToMainMenu();
  }
  // "GameScene" with `level`, as the level selection opens it, until it is on show.
  GameManager& PlayLevel(int level) {
    // Set before the load, because the scene finds the level to open in this static value.
    GameManager::levelLoaded = level;
    UIManager::Instance->LoadScene(kGameScene, 0.1f);
    // When a level is opened from another level the active scene already has the right name, so
    // the overlay's absence is what tells the new scene from the old. EXPECT is used because a
    // fatal ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(RunUntil([] { return ActiveScene() == kGameScene && !LoadingShown() && GameplayUIManager::Instance; }, 2));
    Frame();
    return *FindObjectOfType<GameManager>();
  }
  // Looks the instance up on each call, so the helper stays usable across scene loads. A reference
  // kept by a test is good for the current scene only.
  GameplayUIManager& ui() { return *GameplayUIManager::Instance; }
  UIGameEnd& end() { return *ui().gameEndUI->GetComponent<UIGameEnd>(); }
  // The active check comes first, so the component is not looked up while the panel is hidden or
  // absent.
  bool EndOpen() { return ActiveSelf(ui().gameEndUI) && end().isOpen(); }

  // The game time of the first trace line holding `text` from `after` on; -1 when none.
  double TimeOf(std::string_view text, double after = 0) const {
    // Lines are stored in the order they arrive, so the first match is the earliest. `after` is
    // inclusive: a line traced in the very frame an action was taken still counts.
    for (const auto& [time, line] : lines)
      if (time >= after && line.find(text) != std::string::npos) return time;
    // With -1 a missing line also fails the interval checks: -1 minus a start time is negative,
    // which is neither near 0.5 nor at least 0.1.
    return -1;
  }
  bool Traced(std::string_view text, double after = 0) const { return TimeOf(text, after) >= 0; }
  // Meant for failure messages. The text streamed into an assertion is built only when that
  // assertion fails.
  std::string Dump(double after) const {
    std::string out;
    for (const auto& [time, line] : lines)
      if (time >= after) out += std::to_string(time) + " " + line + "\n";
    return out;
  }
  // The interstitial on show takes every tap: closed, and the next one loaded.
  void CloseInterstitial() {
    // The cast gives null for any other kind of client. The wait below tests for that first, so
    // the result is a failed assertion rather than a null access.
    auto* client =
        dynamic_cast<Tolva::Desktop::TestInterstitialAdClient*>(AdsController::Instance->interstitial()->client());
    ASSERT_TRUE(RunUntil([&] { return client && client->panel(); }, 0.5)) << "no interstitial on show";
    client->panel()->Close();
    // Waiting for the next load lets the caller go straight on to another request. A failed ASSERT
    // in here returns from this helper, not from the test that called it.
    ASSERT_TRUE(RunUntil([] { return AdsController::Instance->interstitial()->IsLoaded(); }));
  }

  struct Line {
    double time;
    std::string text;
  };
  // Declared before the subscription, whose callback writes here. Members are destroyed in reverse
  // order, so the list outlives it.
  std::vector<Line> lines;
  Subscription traceSub;
  // Not owned: the engine holds the renderer, and AddRenderer replaces this pointer for a new
  // engine.
  RenderSystem* renderer = nullptr;
};

TEST_F(GameplayScreenTest, TheTopBarShowsTheLevelAndTheHeartsAndTheHintButton) {
  StartToMainMenu();
  PlayLevel(3);
  EXPECT_EQ(ui().levelText->text, "Level 3");
  // The number on the hint button is the heart balance, kept by Corbel::CoinManager. The coins are
  // a separate balance in CoinsManager.
  EXPECT_EQ(ui().hintNumber->text, std::to_string(Corbel::CoinManager::Instance->Coins()));
  EXPECT_TRUE(ActiveSelf(ui().btnHint));
  EXPECT_FALSE(ActiveSelf(ui().hintAlert));
  EXPECT_FALSE(ActiveSelf(ui().gameEndUI));
  EXPECT_FALSE(ActiveSelf(ui().shareUI));
  EXPECT_FALSE(ActiveSelf(ui().allLevelsDone));
}

TEST_F(GameplayScreenTest, TheHeartCountFollowsTheBalanceWithinOneFrame) {
  StartToMainMenu();
  PlayLevel(1);
  struct Case {
    const char* name;
    int change;
  };
  // The changes build on one another: from a balance of B the steps give B+1, B+13 and B+8. The
  // last then empties the balance as long as it is no more than 1000.
  const Case cases[] = {{"up by one", 1}, {"up by twelve", 12}, {"down by five", -5}, {"down to none", -1000}};
  Corbel::CoinManager& hearts = *Corbel::CoinManager::Instance;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removal is capped at the current balance, so -1000 takes what is there and ends on 0 instead
    // of asking for more than there is.
    if (c.change > 0) hearts.AddCoins(c.change);
    else hearts.RemoveCoins(std::min(-c.change, hearts.Coins()));
    // A single frame is the whole allowance, so a number that counted up gradually would fail
    // here.
    Frame();
    EXPECT_EQ(ui().hintNumber->text, std::to_string(hearts.Coins()));
  }
}

// The panel a second after the end, with the interstitial asked for half a second after
// that; each of its buttons then leaves through the screen manager's 0.1 s overlay, with
// another interstitial asked for half a second after the tap.
TEST_F(GameplayScreenTest, TheEndPanelOpensASecondAfterTheEndAndItsButtonsLeaveThroughTheOverlay) {
  struct Case {
    const char* name;
    bool win;
    const char* button;
    const char* scene;
    // Level 2 is played in each case. Next moves on to 3, while retry and both ways home leave the
    // number at 2.
    int level;  // played next
  };
  const Case cases[] = {
      {"won, next", true, "NextButton", kGameScene, 3},
      {"lost, retry", false, "RetryButton", kGameScene, 2},
      {"won, home", true, "HomeButton", kMainScene, 2},
      {"lost, home", false, "HomeButton", kMainScene, 2},
  };
  Restart(TestAdsMode::Ready);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two of the cases end in the gameplay scene, so the menu is loaded again to give each round
    // the same start.
    if (ActiveScene() != kMainScene) UIManager::Instance->LoadScene(kMainScene, 0.1f);
    ASSERT_TRUE(RunUntil([] { return ActiveScene() == kMainScene && !LoadingShown(); }));
    GameManager& gm = PlayLevel(2);
    // The request after the end needs a loaded interstitial, or there would be none on show for
    // CloseInterstitial to close.
    ASSERT_TRUE(RunUntil([] { return AdsController::Instance->interstitial()->IsLoaded(); }));
    // Taken before the level ends, so that lines traced during Win or GameOver are inside the
    // searched range.
    const double endedAt = Time::timeAsDouble();
    if (c.win) gm.Win();
    else gm.GameOver();
    // Stops two frames short of the second, at about 0.967 s. The wait below allows four frames
    // more, so the panel has to open between there and about 1.033 s.
    RunSeconds(1 - 2 * kFrame);
    EXPECT_FALSE(EndOpen()) << "not before the second is up";
    ASSERT_TRUE(RunUntil([&] { return EndOpen(); }, 4 * kFrame));
    // The trace gives the moment of opening itself, where the wait above only tells that it has
    // happened.
    const double shownAt = TimeOf("dialog shown: GameEnd", endedAt);
    EXPECT_NEAR(shownAt - endedAt, 1.0, kFrame + 1e-6);
    EXPECT_TRUE(Traced(c.win ? "end panel: won" : "end panel: lost", endedAt));
    ASSERT_TRUE(RunUntil([&] { return Traced("ad InterstitialAd ShowAd()", shownAt); }, 1));
    // Measured from the panel's opening, not from the level's end, so the request falls about 1.5
    // s after the end.
    EXPECT_NEAR(TimeOf("ad InterstitialAd ShowAd()", shownAt) - shownAt, 0.5, kFrame + 1e-6);
    CloseInterstitial();

    // Time runs on while Tap plays its press and release, so the start is noted before it.
    const double tappedAt = Time::timeAsDouble();
    Tap(c.button);
    EXPECT_FALSE(EndOpen()) << "hidden before it acts";
    EXPECT_TRUE(LoadingShown());
    // For next and retry the target scene is already the active one. The overlay and the clock are
    // what show that a new load has taken place.
    ASSERT_TRUE(RunUntil([&] { return ActiveScene() == c.scene && !LoadingShown() && Time::timeAsDouble() > tappedAt + 0.1; }, 1));
    // The small allowance covers rounding in the sum of frame times.
    EXPECT_GE(TimeOf(std::string("scene shown: ") + c.scene, tappedAt) - tappedAt, 0.1 - 1e-6);
    EXPECT_EQ(GameManager::levelLoaded, c.level);
    // The search starts at the tap, so the request made when the panel opened cannot be taken for
    // this one.
    ASSERT_TRUE(RunUntil([&] { return Traced("ad InterstitialAd ShowAd()", tappedAt); }, 1)) << Dump(tappedAt);
    // The tap's release comes a frame after its press, the request one frame after that.
    EXPECT_NEAR(TimeOf("ad InterstitialAd ShowAd()", tappedAt) - tappedAt, 0.5, 4 * kFrame);
    CloseInterstitial();
  }
}

TEST_F(GameplayScreenTest, TheEndPanelShowsTheOutcomeAndTheVideoOfferOnlyWhenAVideoIsReady) {
  struct Case {
    const char* name;
    bool win;
    TestAdsMode ads;
    bool video;
  };
  // Both outcomes are paired with and without a video, since the content shown depends on both.
  const Case cases[] = {
      {"won, a video ready", true, TestAdsMode::Quiet, true},
      {"lost, no video", false, TestAdsMode::None, false},
      {"won, no video", true, TestAdsMode::None, false},
      {"lost, a video ready", false, TestAdsMode::Quiet, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new engine for each case keeps videos loaded under one ads mode from carrying over into
    // the next.
    Restart(c.ads);
    GameManager& gm = PlayLevel(1);
    RunSeconds(0.2);  // the video's load
    // Asserted first, because the expectations below mean nothing if the ads are not in the state
    // the case names.
    ASSERT_EQ(AdsController::Instance->IsRewardVideoLoaded(), c.video);
    if (c.win) gm.Win();
    else gm.GameOver();
    ASSERT_TRUE(RunUntil([&] { return EndOpen(); }, 1.1));
    UIGameEnd& panel = end();
    EXPECT_EQ(panel.txtTitle->text, c.win ? "Level complete!" : "Game over");
    EXPECT_EQ(ActiveSelf(panel.btnNext), c.win);
    EXPECT_EQ(ActiveSelf(panel.btnRetry), !c.win);
    EXPECT_TRUE(ActiveSelf(panel.btnRestart));
    // Exactly one of the three contents shows. A ready video selects the first whatever the
    // outcome; without one a win selects the second and a loss the third, so "lost, no video"
    // gives off, off, on.
    EXPECT_EQ(ActiveSelf(panel.contents[0]), c.video);
    EXPECT_EQ(ActiveSelf(panel.contents[1]), c.win && !c.video);
    EXPECT_EQ(ActiveSelf(panel.contents[2]), !c.win && !c.video);
    EXPECT_EQ(ActiveSelf(panel.winLook), c.win);
    EXPECT_EQ(ActiveSelf(panel.lossLook), !c.win);
    EXPECT_TRUE(ActiveSelf(panel.btnShare));
    // The end picture of the outcome, at the height the layout gave the image.
    Image& picture = *ui().screenshotImg;
    // Asserted because the sprite is dereferenced on the next line.
    ASSERT_TRUE(picture.sprite);
    EXPECT_EQ(picture.sprite->texture->height(), 260);
    // The rect's height leaves out the transform's own scale, so the two are multiplied to get the
    // height the picture really takes up in its parent.
    EXPECT_NEAR(picture.rectTransform().rect().height * picture.transform().localScale().y, 464, 0.5);
  }
}

TEST_F(GameplayScreenTest, TheVideoOnTheEndPanelPaysTwentyCoinsAndThePanelStaysOpen) {
  StartToMainMenu();
  GameManager& gm = PlayLevel(1);
  RunSeconds(0.2);
  gm.GameOver();
  ASSERT_TRUE(RunUntil([&] { return EndOpen(); }, 1.1));
  // Read after the level's end and before the tap, so the difference is the video's payment alone.
  const int coins = CoinsManager::Instance->Coins;
  Tap("VideoButton");
  WatchVideo();
  Frames(2);
  EXPECT_EQ(CoinsManager::Instance->Coins, coins + UIGameEnd::kVideoCoins);
  EXPECT_TRUE(EndOpen());
}

TEST_F(GameplayScreenTest, TheHintNoticeShowsOnceForAnInstallationAlsoAcrossARestart) {
  StartToMainMenu();
  // The rest of the test rests on this key being absent; a stored value would suppress the notice
  // from the start.
  ASSERT_FALSE(Prefs::HasKey(GameplayUIManager::HINT_ALERT_PPKEY)) << "a fresh installation";
  GameManager& gm = PlayLevel(1);
  const int hearts = Corbel::CoinManager::Instance->Coins();
  Tap("HintButton");
  EXPECT_TRUE(gm.hintTemp);
  EXPECT_EQ(Corbel::CoinManager::Instance->Coins(), hearts - gm.heartsPerHint);
  EXPECT_FALSE(ActiveSelf(ui().btnHint));
  EXPECT_TRUE(ActiveSelf(ui().hintAlert));
  // Checked before OK is tapped: the notice counts as shown once it opens, not once it is
  // dismissed.
  EXPECT_EQ(Prefs::GetInt(GameplayUIManager::HINT_ALERT_PPKEY, 0), 1);
  RunSeconds(0.4);
  Tap("HintAlertOK");
  // Closing starts at the tap's release, two frames before Tap returns. With a clip of length L,
  // this check comes at about L - 0.027 s (0.033 + L - 0.06), and the 0.03 s below carry the time
  // just past L.
  RunSeconds(ui().hideMenuPanel.Length() - 3 * kFrame - 0.01);
  EXPECT_TRUE(ActiveSelf(ui().hintAlert)) << "closing";
  RunSeconds(0.03);
  EXPECT_FALSE(ActiveSelf(ui().hintAlert));

  struct Case {
    const char* name;
    bool restart;
  };
  // The first case stays in the same engine. The second starts a new one on the same folder, so it
  // passes only if the key was really stored.
  const Case cases[] = {{"the next level", false}, {"after a restart", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.restart) Restart(TestAdsMode::Quiet);
    GameManager& again = PlayLevel(2);
    Tap("HintButton");
    // The hint itself still works; the notice alone is left out.
    EXPECT_TRUE(again.hintTemp);
    EXPECT_FALSE(ActiveSelf(ui().btnHint));
    EXPECT_FALSE(ActiveSelf(ui().hintAlert));
  }
}

TEST_F(GameplayScreenTest, AHintWithTooFewHeartsOpensTheShortageDialogAndChangesNothing) {
  StartToMainMenu();
  GameManager& gm = PlayLevel(1);
  Corbel::CoinManager& hearts = *Corbel::CoinManager::Instance;
  hearts.RemoveCoins(hearts.Coins());
  // Gives the hint number a frame to follow the emptied balance before the button is tapped.
  Frame();
  Tap("HintButton");
  UIDialog* shortage = UIManager::Instance->GetDialog(DIALOG::HEARTS_SHORTAGE);
  EXPECT_TRUE(shortage && shortage->isOpen());
  EXPECT_FALSE(gm.hintTemp);
  EXPECT_TRUE(ActiveSelf(ui().btnHint));
  EXPECT_FALSE(ActiveSelf(ui().hintAlert));
  // A refused hint must not use up the one-time notice, which is still due with the first hint
  // that is granted.
  EXPECT_FALSE(Prefs::HasKey(GameplayUIManager::HINT_ALERT_PPKEY));
  EXPECT_EQ(hearts.Coins(), 0);
  EXPECT_EQ(ui().hintNumber->text, "0");
}

// Every level's end is captured into one texture; the share panel shows the latest.
TEST_F(GameplayScreenTest, TwoLevelEndsReuseOneTextureAndTheSharePanelPreviewsTheLatest) {
  StartToMainMenu();
  // Kept as an address, so the comparisons below test for the very same texture and not for an
  // equal picture.
  const Texture2D* first = nullptr;
  int captures = 0;
  bool fresh = false;
  // The flag tells whether the texture was made for this capture: true for the first end, false
  // once it is reused. The subscription is declared after the variables its callback writes to, so
  // it is destroyed before them.
  Subscription sub = ScreenshotSharer::Captured.Connect([&](const Texture2D& t, bool made) {
    if (!first) first = &t;
    ++captures;
    fresh = made;
  });
  struct Case {
    int level;
    bool win;
    bool fresh;
  };
  const Case cases[] = {{1, true, true}, {2, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    GameManager& gm = PlayLevel(c.level);
    // Comparing with the count before the end shows that one end makes exactly one capture.
    const int before = captures;
    if (c.win) gm.Win();
    else gm.GameOver();
    ASSERT_TRUE(RunUntil([&] { return EndOpen(); }, 1.1));
    EXPECT_EQ(captures, before + 1);
    EXPECT_EQ(fresh, c.fresh);
    EXPECT_EQ(ScreenshotSharer::Instance->CapturedScreenshot.get(), first);

    RunSeconds(0.4);
    const double tappedAt = Time::timeAsDouble();
    Tap("ShareButton");
    ASSERT_TRUE(RunUntil([&] { return ActiveSelf(ui().shareUI); }, 1));
    // Four frames, about 0.067 s, leave room for the press and release that pass before the button
    // acts.
    EXPECT_NEAR(TimeOf("share panel shown", tappedAt) - tappedAt, 0.61, 4 * kFrame);
    ShareUIController& share = *ui().shareUIController;
    EXPECT_EQ(share.ImgTex.get(), first);
    ASSERT_TRUE(share.staticImage->sprite);
    // The preview's sprite refers to the captured texture itself, so a later capture into that
    // texture needs no copy.
    EXPECT_EQ(share.staticImage->sprite->texture.get(), first);
    EXPECT_FALSE(ActiveSelf(share.noImageMsg));
    // AutoHeight: the frame keeps its width and takes the picture's aspect.
    const Vector2 frame = RectTransform::Of(*share.container).sizeDelta();
    // The expected ratio is 0.5625: a frame 540 wide would have to be 960 high.
    EXPECT_NEAR(frame.x / frame.y, 1080.0 / 1920.0, 1e-3);
    Tap("CloseShareButton");
    EXPECT_FALSE(ActiveSelf(ui().shareUI));
    // The end panel stays open beneath the share panel, so closing the latter leads back to it.
    EXPECT_TRUE(EndOpen());
  }
}

TEST_F(GameplayScreenTest, TheSharePanelsFormatsAndShare) {
  struct Case {
    const char* name;
    bool premium;
    bool switchToGif;
    bool saves;               // a PNG under shared/ and a toast with its name
    const char* note;         // the log's note
  };
  const Case cases[] = {
      {"a capture, still picture", true, false, true, "sharing plugin"},
      {"a capture, animated", true, true, false, "sharing plugin"},
      {"no capture, still picture", false, false, false, "SharePNG failed: no captured screenshot."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart(TestAdsMode::Quiet);
    // Has to follow Restart, which rebuilds the manager, and come before the level's end, when the
    // capture is made.
    PremiumFeaturesManager::Instance->enablePremiumFeatures = c.premium;
    ScreenshotSharer::Instance->CapturedScreenshot.reset();
    GameManager& gm = PlayLevel(4);
    gm.Win();
    ASSERT_TRUE(RunUntil([&] { return EndOpen(); }, 1.1));
    // A capture exists only with the premium features on; the third case relies on that to reach
    // the share panel without a picture.
    EXPECT_EQ(static_cast<bool>(ScreenshotSharer::Instance->CapturedScreenshot), c.premium);
    RunSeconds(0.4);
    Tap("ShareButton");
    ASSERT_TRUE(RunUntil([&] { return ActiveSelf(ui().shareUI); }, 1));
    Frame();
    ShareUIController& share = *ui().shareUIController;
    EXPECT_EQ(ActiveSelf(share.noImageMsg), !c.premium);
    EXPECT_TRUE(ActiveSelf(share.toolbar));
    EXPECT_FALSE(ActiveSelf(share.modal));
    EXPECT_FALSE(ActiveSelf(share.statusbar));
    EXPECT_FALSE(ActiveSelf(share.giphyPanel));
    if (c.switchToGif) {
      Tap("GifButton");
      EXPECT_EQ(share.imageType(), ShareUIController::ImageFormat::GIF);
      Frame();
      EXPECT_TRUE(ActiveSelf(share.noClipMsg));
      EXPECT_TRUE(ActiveSelf(share.clipPlayer));
      EXPECT_FALSE(ActiveSelf(share.staticImage));
    }
    // The tint follows the format.
    const bool gif = share.imageType() == ShareUIController::ImageFormat::GIF;
    // The two buttons trade the same pair of colours, so exactly one looks enabled at a time.
    EXPECT_EQ(share.gifButton->GetComponent<Image>()->color, gif ? share.buttonEnableColor : share.buttonDisableColor);
    EXPECT_EQ(share.pngButton->GetComponent<Image>()->color, gif ? share.buttonDisableColor : share.buttonEnableColor);

    const std::filesystem::path shared = dataDir.path() / ShareUIController::kSharedFolder;
    // Emptied before the tap, so any file found afterwards comes from this share. Removing a
    // folder that does not exist is no error.
    std::filesystem::remove_all(shared);
    const double tappedAt = Time::timeAsDouble();
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    Tap("SharePictureButton");
    // Both captures end here, before the first expectation, so that failure messages reach the
    // real output. The streams are joined because the note may be on either.
    const std::string log = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find(c.note), std::string::npos) << log;
    std::vector<std::filesystem::path> files;
    // A directory iterator throws for a missing folder, and in the cases that save nothing the
    // folder may not exist.
    if (std::filesystem::exists(shared))
      for (const auto& e : std::filesystem::directory_iterator(shared)) files.push_back(e.path());
    // Asserted because the first entry is read below when a file is expected.
    ASSERT_EQ(files.size(), c.saves ? 1u : 0u);
    EXPECT_EQ(Traced("toast", tappedAt), c.saves) << Dump(tappedAt);
    if (c.saves) {
      // Searching backwards from position 0 can match only at the start, so this checks the
      // prefix; the 4 is the level played above.
      EXPECT_EQ(files[0].filename().string().rfind("level4_", 0), 0u) << files[0];
      EXPECT_TRUE(Traced(files[0].filename().string(), tappedAt));
    }
  }
}

TEST_F(GameplayScreenTest, ANumberPastTheLastLevelShowsTheFinishedPanelWithItsWaysOn) {
  StartToMainMenu();
  const int last = LastLevel();
  // With no levels the highest number would be 0, and there would be no last level to win.
  ASSERT_GT(last, 0);
  GameManager& gm = PlayLevel(last);
  gm.Win();
  ASSERT_TRUE(RunUntil([&] { return EndOpen(); }, 1.1));
  RunSeconds(0.4);
  Tap("NextButton");
  ASSERT_TRUE(RunUntil([] { return ActiveScene() == kGameScene && !LoadingShown() && GameplayUIManager::Instance; }, 1));
  RunSeconds(0.5);
  // The number is not capped at the last level: it goes one past, and the screen answers with the
  // finished panel.
  EXPECT_EQ(GameManager::levelLoaded, last + 1);
  EXPECT_EQ(ui().levelText->text, "Level " + std::to_string(last + 1));
  EXPECT_TRUE(ActiveSelf(ui().allLevelsDone));
  EXPECT_FALSE(ActiveSelf(ui().btnHint));
  EXPECT_TRUE(Find("AllDoneHome"));
  // The level selection button is expected only where that scene is registered, so the test
  // follows the registration instead of assuming it.
  const bool levelScene = SceneManager::IsRegistered(kLevelScene);
  EXPECT_EQ(ActiveSelf(ui().btnLevelSelection), levelScene);

  struct Case {
    const char* button;
    const char* scene;
    double overlay;
  };
  std::vector<Case> cases = {{"AllDoneHome", kMainScene, 0.1}};
  // Put in front, so the level selection is tried first when it exists.
  if (levelScene) cases.insert(cases.begin(), {"LevelsButton", kLevelScene, 0.5});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // After the first way on the game is in another scene, so the finished panel is opened again
    // for the next one.
    if (ActiveScene() != kGameScene) PlayLevel(last + 1);
    const double tappedAt = Time::timeAsDouble();
    Tap(c.button);
    ASSERT_TRUE(RunUntil([&] { return ActiveScene() == c.scene && !LoadingShown(); }, 2));
    // The overlay values are lower bounds: 0.5 s to the level selection and 0.1 s to the menu.
    EXPECT_GE(TimeOf(std::string("scene shown: ") + c.scene, tappedAt) - tappedAt, c.overlay - 1e-6);
  }
}

// The screens as a player sees them, as 1080 x 1920 PNG files in $NIMBREL_SHOTS_DIR when it
// is set, else in the test's own folder.
TEST_F(GameplayScreenTest, TheScreensAsThePlayerSeesThem) {
  renderer->drawScreen = true;
  const char* dir = std::getenv("NIMBREL_SHOTS_DIR");
  // An empty variable is treated like an unset one.
  const std::filesystem::path folder = dir && *dir ? std::filesystem::path(dir) : dataDir.path();
  std::filesystem::create_directories(folder);
  // One frame is run before saving, so the picture shows the state left by the steps before it.
  auto shot = [&](const char* name) {
    Frame();
    EXPECT_TRUE(renderer->SaveScreenshot(folder / name)) << name;
  };
  StartToMainMenu();

  GameManager& three = PlayLevel(3);
  RunSeconds(0.3);
  shot("game_level3.png");
  Tap("HintButton");
  RunSeconds(0.5);
  shot("game_hint_notice.png");
  Tap("HintAlertOK");
  RunSeconds(0.5);
  three.GameOver();
  ASSERT_TRUE(RunUntil([&] { return EndOpen(); }, 1.1));
  RunSeconds(0.5);
  shot("game_end_loss.png");

  // Level 1 won by its recorded solution, as a player draws it.
  PlayLevel(1);
  auto solution = Replay::Load(SolutionFile(1).string());
  // Stops here with the loader's error, since the frames below can be read only after a successful
  // load.
  ASSERT_TRUE(solution) << solution.error();
  // Each recorded frame becomes one pointer frame. Pressed or held both mean down, so a press
  // followed by holds makes one unbroken stroke, and a frame with neither flag lifts the pointer.
  std::vector<PointerFrame> stroke;
  for (const ReplayFrame& f : solution->frames)
    stroke.push_back({(f.flags & (ReplayFrame::kPressed | ReplayFrame::kHeld)) != 0, f.position});
  // The count is taken before the move below, after which the vector's contents can no longer be
  // relied on.
  const int frames = static_cast<int>(stroke.size());
  driver->SetScript(std::move(stroke));
  Frames(frames);
  // A longer limit than elsewhere, because the win has to come out of the played level instead of
  // a direct call to Win.
  ASSERT_TRUE(RunUntil([&] { return EndOpen(); }, 5));
  RunSeconds(0.5);
  shot("game_end_win.png");
  Tap("ShareButton");
  ASSERT_TRUE(RunUntil([&] { return ActiveSelf(ui().shareUI); }, 1));
  RunSeconds(0.3);
  shot("game_share.png");

  PlayLevel(LastLevel() + 1);
  RunSeconds(0.5);
  shot("game_all_levels_done.png");
}

}  // namespace
