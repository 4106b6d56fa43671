// The store, the settings, the two shortage alerts and the exchange dialog, on the real
// scenes with scripted taps: tabs, purchases that fall short, the sound and music switches,
// the pages the configuration offers, the video offers, and every kind of exchange award.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/platform/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/toast.h"
#include "game/economy/character_item.h"
#include "game/economy/character_manager.h"
#include "game/economy/character_selection.h"
#include "game/economy/coin_manager.h"
#include "game/economy/coins_manager.h"
#include "game/economy/color_item.h"
#include "game/economy/color_selection.h"
#include "game/economy/ui_exchange.h"
#include "game/screens/shortage_alerts.h"
#include "game/screens/ui_manager.h"
#include "game/screens/ui_setting.h"
#include "game/screens/ui_store.h"
#include "game/ads/test_ads.h"
#include "game/sdk/desktop_sdk.h"
#include "game/sdk/game_config.h"
#include "game/support/sound_manager.h"
#include "game/support/trace.h"
#include "tests/support/screens_fixture.h"

using namespace engine;
using namespace nimbrel;
using nimbrel::testing::ScreensTest;
using DIALOG = UIManager::DIALOG;

namespace {

// A dialog that does not exist counts as closed, so the check can be made without looking it up
// first.
bool Open(DIALOG d) {
  UIDialog* dialog = UIManager::Instance->GetDialog(d);
  return dialog && dialog->isOpen();
}

// The result is null when the dialog is missing or is of another type, so a test checks it before
// use where that matters.
template <typename T> T* Dialog(DIALOG d) { return dynamic_cast<T*>(UIManager::Instance->GetDialog(d)); }

// Asks for activity in the whole hierarchy: a button that is switched on inside a closed dialog
// does not count as shown. The dialog must therefore be open when this is used.
bool Shown(const Ref<Button>& b) { return b && b->gameObject()->activeInHierarchy(); }

// An empty string stands for no toast at all, which lets a test compare for silence and for a
// message in the same way.
std::string CurrentToast() {
  Toast* t = Toast::instance();
  return t ? t->currentMessage() : std::string();
}

// The lines of the game's trace while it lives.
struct TraceLines {
  std::vector<std::string> lines;
  // The subscription is declared after the vector and so is destroyed before it, and no line can
  // arrive in a vector that is gone. The callback holds the address of this object, which must
  // therefore stay where it is.
  Subscription sub = Trace::Line.Connect([this](const std::string& l) { lines.push_back(l); });
  bool Has(const std::string& s) const {
    for (auto& l : lines)
      if (l.find(s) != std::string::npos) return true;
    return false;
  }
};

class StoreDialogsTest : public ScreensTest {
 protected:
  // The desktop SDK answers with these settings from the next engine on.
  void UseSdkFile(const std::string& json) {
    // The temporary stream closes at the end of its statement, so the file is complete before an
    // engine reads it. A test must call this before NewEngine, as an engine that is already
    // running keeps its settings.
    sdkFile = dataDir.path() / "sdk.json";
    std::ofstream(sdkFile) << json;
    setenv(Tolva::Desktop::DesktopSdk::kFileVariable, sdkFile.c_str(), 1);
  }
  ~StoreDialogsTest() override {
    // The environment variable and the ads mode belong to the whole process, not to the engine, so
    // they are put back here or the next test would inherit them.
    unsetenv(Tolva::Desktop::DesktopSdk::kFileVariable);
    Tolva::Desktop::TestAds::SetMode(Tolva::Desktop::TestAdsMode::Ready);
  }

  void Show(DIALOG d) {
    UIManager::Instance->ShowDialog(d);
    Frames(2);
  }
  // Reaches the wanted balance by adding the difference, which may be negative: from 500 coins,
  // SetCoins(299) adds -201.
  static void SetCoins(int coins) { CoinsManager::Instance->AddCoins(coins - CoinsManager::Instance->Coins); }

  std::filesystem::path sdkFile;
};

TEST_F(StoreDialogsTest, TheStoreOpensOnCharactersAndItsTabsSwapThePages) {
  StartToMainMenu();
  Tap("Store");
  auto* store = Dialog<UIStore>(DIALOG::STORE);
  ASSERT_TRUE(store && store->isOpen());
  struct State {
    bool characters, colors, characterTab, colorTab;  // pages active, tabs interactable
  };
  // Reads the store afresh on each call, so each check sees the state after the tap before it.
  auto state = [&] {
    return State{store->CharacterPanel->activeSelf(), store->ColorPanel->activeSelf(),
                 store->characterSelectionBtn->interactable, store->colorSelectionBtn->interactable};
  };
  // The tab of the page on show is the one that cannot be pressed.
  EXPECT_TRUE(state().characters && !state().colors && !state().characterTab && state().colorTab);
  Tap("ColorsTab");
  EXPECT_TRUE(!state().characters && state().colors && state().characterTab && !state().colorTab);
  Tap("ColorsTab");  // the open tab cannot be pressed
  EXPECT_TRUE(state().colors);
  // Closed on the colours tab: the menu's store button opens it on the characters again.
  Tap("Close");
  EXPECT_FALSE(store->isOpen());
  EXPECT_TRUE(state().colors) << "the store keeps its last tab while closed";
  // Opening from the menu puts the store back on the characters, whichever page was left open.
  Tap("Store");
  EXPECT_TRUE(store->isOpen());
  EXPECT_TRUE(state().characters && !state().colors);
}

TEST_F(StoreDialogsTest, BuyingWithTooFewCoinsOpensTheCoinsShortageAlertInstead) {
  StartToMainMenu();
  Tap("Store");
  auto* page = Dialog<UIStore>(DIALOG::STORE)->CharacterPanel->GetComponent<CharacterSelection>();
  ASSERT_EQ(page->characterItems.size(), 8u);
  SetCoins(299);
  Tap("Select");  // an unlocked character's button: character 0
  EXPECT_EQ(Prefs::GetInt("SelectedPlayerID", -1), 0);
  // Calling the handler picks the item by its index, where a tap would go by a control's name.
  page->characterItems[2]->OnButtonClick();
  Frame();
  EXPECT_EQ(CoinsManager::Instance->Coins, 299);
  // A refused purchase must leave both sides alone: the coins are not taken and the item is still
  // locked.
  EXPECT_EQ(page->characterItems[2]->state(), CharacterItem::STATE::LOCKED);
  EXPECT_TRUE(Open(DIALOG::COINS_SHORTAGE));
  EXPECT_FALSE(Open(DIALOG::STORE)) << "one dialog at a time";

  // The colour page likewise.
  UIManager::Instance->ShowDialog(DIALOG::STORE);
  Tap("ColorsTab");
  auto* colors = Dialog<UIStore>(DIALOG::STORE)->ColorPanel->GetComponent<ColorSelection>();
  SetCoins(19);
  colors->colorItems[1]->OnButtonClick();
  Frame();
  EXPECT_EQ(CoinsManager::Instance->Coins, 19);
  EXPECT_TRUE(Open(DIALOG::COINS_SHORTAGE));
  // The refused purchase must not write the key at all, not even with a value that means locked.
  EXPECT_FALSE(Prefs::HasKey("IsColorUnlock"));
}

TEST_F(StoreDialogsTest, SettingsShowTheSwitchesOfTheStoredSettingsAndFlipThem) {
  // Stored before the start, because the sound manager takes up its settings then. The two keys
  // run in opposite senses: 1 in MutePreference means silent, while 1 in MusicPreference means the
  // music plays. With no music key stored, the music is on.
  Prefs::SetInt("MutePreference", 1);
  StartToMainMenu();
  Tap("Settings");
  auto* s = Dialog<UISetting>(DIALOG::SETTING);
  ASSERT_TRUE(s && s->isOpen());
  EXPECT_TRUE(Shown(s->btnSoundOff) && !Shown(s->btnSoundOn));
  EXPECT_TRUE(Shown(s->btnMusicOn) && !Shown(s->btnMusicOff));
  Tap("SoundOff");
  EXPECT_FALSE(Corbel::SoundManager::Instance->IsMuted());
  // The default of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(Prefs::GetInt("MutePreference", -1), 0);
  EXPECT_TRUE(Shown(s->btnSoundOn) && !Shown(s->btnSoundOff));
  // The buttons are named for the state they show, not for what they do: pressing MusicOn turns
  // the music off and brings up MusicOff in its place.
  Tap("MusicOn");
  EXPECT_EQ(Prefs::GetInt("MusicPreference", -1), 0);
  EXPECT_TRUE(Shown(s->btnMusicOff) && !Shown(s->btnMusicOn));
  Tap("MusicOff");
  EXPECT_EQ(Prefs::GetInt("MusicPreference", -1), 1);
  // A change made elsewhere shows on the next frame.
  Corbel::SoundManager::Instance->ToggleMute();
  Frame();
  EXPECT_TRUE(Shown(s->btnSoundOff));
}

TEST_F(StoreDialogsTest, ThePrivacyAndHelpButtonsFollowTheFlagsAsTheDialogFirstOpens) {
  struct Case {
    const char* appInfo;
    bool privacy, help;
  };
  // The text "true" in exactly this form turns a button on. "TRUE", "yes", "false" and a missing
  // key leave it hidden, and a protocol flag does not bring up the privacy button.
  const Case cases[] = {
      {R"({"privacy": "true", "help": "true"})", true, true},
      {R"({"privacy": "false", "protocol": "true"})", true, false},
      {R"({"help": "TRUE", "privacy": "yes"})", false, false},
      {R"({"help": "true"})", false, true},
  };
  for (const Case& c : cases) {
    UseSdkFile(std::string(R"({"appInfo": )") + c.appInfo + "}");
    // The settings file is read by a new engine, so each case starts one after writing its file.
    NewEngine();
    StartToMainMenu();
    Tap("Settings");
    auto* s = Dialog<UISetting>(DIALOG::SETTING);
    EXPECT_EQ(Shown(s->btnPrivacy), c.privacy) << c.appInfo;
    EXPECT_EQ(Shown(s->btnHelp), c.help) << c.appInfo;
    // Listening starts once the dialog is open, so a line can come from the taps alone. A hidden
    // button is not tapped, and its line must then be absent.
    TraceLines trace;
    if (c.privacy) Tap("Privacy");
    if (c.help) Tap("Help");
    EXPECT_EQ(trace.Has("OpenPrivacy"), c.privacy) << c.appInfo;
    EXPECT_EQ(trace.Has("OpenHelp"), c.help) << c.appInfo;
  }
}

TEST_F(StoreDialogsTest, AShortageAlertOffersAVideoOnlyWhenTheConfigurationSaysSoAtItsFirstOpening) {
  struct Case {
    const char* config;
    bool video;
  };
  for (const Case& c : {Case{R"({"show_ad": 1})", true}, Case{R"({"show_ad": 0})", false}}) {
    // The configuration is a JSON text carried inside a JSON string, so dump() adds the quotes and
    // escapes: {"show_ad": 1} is written as "{\"show_ad\": 1}".
    UseSdkFile(std::string(R"({"config": )") + nlohmann::json(c.config).dump() + "}");
    NewEngine();
    StartToMainMenu();
    ASSERT_EQ(GameConfig::Instance->Show_Ad(), c.video);
    const DIALOG alerts[] = {DIALOG::COINS_SHORTAGE, DIALOG::HEARTS_SHORTAGE};
    for (DIALOG d : alerts) {
      Show(d);
      auto* alert = Dialog<ShortageAlert>(d);
      EXPECT_EQ(Shown(alert->watchAd), c.video) << c.config;
      EXPECT_FALSE(alert->message->text.empty());
      // The alert is closed so that the second loop opens it anew, which is where a changed
      // configuration could take effect.
      alert->Hide();
    }
    // Decided once: a later configuration does not change it.
    GameConfig::Instance->OnGetConfig(c.video ? R"({"show_ad": 0})" : R"({"show_ad": 1})");
    for (DIALOG d : alerts) {
      Show(d);
      EXPECT_EQ(Shown(Dialog<ShortageAlert>(d)->watchAd), c.video) << c.config;
    }
  }
}

TEST_F(StoreDialogsTest, AWatchedVideoPaysTwentyCoinsOrOneHeartAndTheAlertStaysOpen) {
  using Tolva::Desktop::TestAdsMode;
  struct Case {
    TestAdsMode ads;
    int coins, hearts;  // for the two alerts
  };
  // In Quiet mode the test itself sits through the video, and the reward follows. In Fail mode
  // there is no video to watch, so the tap pays nothing and the alert must still stay open.
  for (const Case& c : {Case{TestAdsMode::Quiet, 20, 1}, Case{TestAdsMode::Fail, 0, 0}}) {
    Tolva::Desktop::TestAds::SetMode(c.ads);
    NewEngine();
    StartToMainMenu();
    RunSeconds(0.5);  // the video loads
    // Rewards are measured against the balances at this point, so the test does not depend on how
    // many coins or hearts a new game starts with.
    const int coins = CoinsManager::Instance->Coins, hearts = Corbel::CoinManager::Instance->Coins();
    Show(DIALOG::COINS_SHORTAGE);
    Tap("WatchAd");
    if (c.ads == TestAdsMode::Quiet) WatchVideo();
    RunSeconds(1);
    EXPECT_EQ(CoinsManager::Instance->Coins, coins + c.coins);
    EXPECT_TRUE(Open(DIALOG::COINS_SHORTAGE));
    Show(DIALOG::HEARTS_SHORTAGE);
    RunSeconds(0.5);  // the next video loads
    Tap("WatchAd");
    if (c.ads == TestAdsMode::Quiet) WatchVideo();
    RunSeconds(1);
    EXPECT_EQ(Corbel::CoinManager::Instance->Coins(), hearts + c.hearts);
    EXPECT_EQ(CoinsManager::Instance->Coins, coins + c.coins) << "the heart video pays no coins";
    EXPECT_TRUE(Open(DIALOG::HEARTS_SHORTAGE));
  }
}

class ExchangeTest : public StoreDialogsTest {
 protected:
  // The code table is written before the engine that reads it. It holds a single space as a code
  // of its own, to show that the dialog does not trim what is typed.
  void SetUp() override {
    UseSdkFile(R"({"exchangeCodes": {"WELCOME": {"coin": 50, "heart": 2}, " ": {"coin": 1}}})");
    NewEngine();
    StartToMainMenu();
    Tap("Exchange");
    exchange = Dialog<UIExchange>(DIALOG::EXCHANGE);
    ASSERT_TRUE(exchange && exchange->isOpen());
  }
  void Redeem(const std::string& code) {
    // The text is put straight into the field, and the tap then goes through the real button.
    exchange->inputgift->text = code;
    Tap("Redeem");
    Frames(3);  // the desktop SDK answers on a later frame, the dialog at the end of one
  }
  UIExchange* exchange = nullptr;
};

TEST_F(ExchangeTest, AnEmptyCodeOnlyAsksForOneAndASpaceIsSent) {
  TraceLines trace;
  Redeem("");
  EXPECT_EQ(CurrentToast(), "Please enter an exchange code!");
  EXPECT_FALSE(trace.Has("SDK ExCode"));
  EXPECT_TRUE(exchange->isOpen());
  // The space comes second because it is in the table: redeeming it closes the dialog, while the
  // empty code leaves it open for another try.
  Redeem(" ");
  EXPECT_TRUE(trace.Has("SDK ExCode(\" \")")) << "a space is a code, sent as typed";
}

TEST_F(ExchangeTest, ACodeFromTheTableCreditsHeartsThenCoinsAndCloses) {
  const int coins = CoinsManager::Instance->Coins, hearts = Corbel::CoinManager::Instance->Coins();
  std::vector<std::string> order;
  // Both subscriptions write into one list, which shows the order of the two credits as well as
  // that each happened once.
  Subscription c = CoinsManager::CoinsUpdated.Connect([&](int) { order.push_back("coins"); });
  Subscription h = Corbel::CoinManager::CoinsUpdated.Connect([&](int) { order.push_back("hearts"); });
  Redeem("WELCOME");
  EXPECT_EQ(CoinsManager::Instance->Coins, coins + 50);
  EXPECT_EQ(Corbel::CoinManager::Instance->Coins(), hearts + 2);
  EXPECT_EQ(order, (std::vector<std::string>{"hearts", "coins"}));
  EXPECT_EQ(CurrentToast(), "Exchange successful");
  EXPECT_FALSE(exchange->isOpen());
  EXPECT_EQ(exchange->inputgift->text, "WELCOME") << "the typed text stays";

  // An unknown code: the SDK's business; nothing is credited and the dialog stays open.
  UIManager::Instance->ShowDialog(DIALOG::EXCHANGE);
  // The counts are compared with the balance after the first code, so the 50 coins already
  // credited are still part of it.
  Redeem("NOPE");
  EXPECT_EQ(CoinsManager::Instance->Coins, coins + 50);
  EXPECT_TRUE(exchange->isOpen());
}

// Fractions are cut off (2.9 pays 2), numbers written as text are accepted, and amounts that are
// negative or too large count as nothing. The dialog closes and reports success if at least one
// part was credited: -40 coins with 1 heart pays the heart, while -40 coins alone changes nothing.
TEST_F(ExchangeTest, AwardsCreditWhatTheyHoldAndAnAwardOfNothingChangesNothing) {
  struct Case {
    const char* award;
    int coins, hearts;
    bool closes;
  };
  const Case cases[] = {
      {R"({"coin": 50})", 50, 0, true},
      {R"({"heart": 2, "coin": 10})", 10, 2, true},
      {R"({"coin": "30"})", 30, 0, true},
      {R"({"coin": 2.9})", 2, 0, true},
      {R"({"coin": -40, "heart": 1})", 0, 1, true},
      {R"({})", 0, 0, false},
      {R"({"gems": 9})", 0, 0, false},
      {R"({"coin": -40})", 0, 0, false},
      {R"({"coin": 1e20, "heart": "NaN"})", 0, 0, false},
      {R"({"coin": "123456789012345678901234567890"})", 0, 0, false},
      {R"({"coin": 0})", 0, 0, false},
      {R"(null)", 0, 0, false},
  };
  for (const Case& c : cases) {
    // An award that was credited has closed the dialog, so it is opened again for each case.
    UIManager::Instance->ShowDialog(DIALOG::EXCHANGE);
    // Waiting out the toast matters for the awards of nothing, where an old success message would
    // look like a new one.
    Frames(Toast::kDuration * 60 + 2);  // the last message is gone
    // This balance is 47 below the largest int, 2147483647. An award of 50 therefore runs into the
    // limit, while one of 30 still fits and gives 2147483630.
    SetCoins(2147483600);
    const int hearts = Corbel::CoinManager::Instance->Coins();
    // The award is handed to the dialog directly, past the SDK, so that values of the wrong type
    // or size can be tried.
    exchange->OnExcodeSuccess(nlohmann::json::parse(c.award));
    Frame();
    // The sum is made in 64 bits because 2147483600 + 50 does not fit an int. The expected balance
    // stops at the largest int instead of wrapping to a negative one.
    EXPECT_EQ(CoinsManager::Instance->Coins, std::min<int64_t>(2147483600LL + c.coins, 2147483647)) << c.award;
    EXPECT_EQ(Corbel::CoinManager::Instance->Coins(), hearts + c.hearts) << c.award;
    EXPECT_EQ(exchange->isOpen(), !c.closes) << c.award;
    EXPECT_EQ(CurrentToast(), c.closes ? "Exchange successful" : "") << c.award;
  }
}

}  // namespace
