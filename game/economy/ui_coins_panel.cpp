/*
 * Keeps the coin and heart labels in step with their stores and builds the panel that holds them.
 * Start shows both balances at once and then listens for updates; an update starts a routine that
 * walks the shown number towards the balance, which it reads again on each tick. The reward
 * buttons go through one shared choice between a rewarded video and the store dialog, and a
 * watched video adds a fixed amount to the coin or heart store.
 */
#include "game/economy/ui_coins_panel.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/anim/animation.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_builders.h"
#include "game/ads/ads_controller.h"
#include "game/economy/coin_manager.h"
#include "game/economy/coins_manager.h"
#include "game/screens/screen_calls.h"
#include "game/screens/screen_look.h"
#include "game/screens/ui_manager.h"
#include "game/sdk/sdk_proxy_controller.h"
#include "game/support/sound_manager.h"

namespace nimbrel {

using namespace engine;

namespace {

// A missing store reads as a balance of 0, so the panel still has a number to show.
int CoinBalance() { return CoinsManager::Instance ? CoinsManager::Instance->Coins : 0; }
int HeartBalance() { return Corbel::CoinManager::Instance ? Corbel::CoinManager::Instance->Coins() : 0; }

void ShowCount(const Ref<Text>& label, int value) {
  if (Text* t = label.Get()) t->text = std::to_string(value);
}

void ShowVariant(const std::array<Ref<GameObject>, 2>& buttons, bool adFlag) {
  if (GameObject* b = buttons[0].Get()) b->SetActive(!adFlag);
  if (GameObject* b = buttons[1].Get()) b->SetActive(adFlag);
}

}  // namespace

void UICoinsPanel::Start() {
  const bool adFlag = SdkProxyController::Instance && SdkProxyController::Instance->IsAdFlag();
  ShowVariant(coinsRewardBtn, adFlag);
  ShowVariant(heartRewardBtn, adFlag);
  // `coins` and `heart` hold the numbers on show, not the balances. Setting them here makes the
  // panel open on the current balance instead of counting up from 0.
  coins = CoinBalance();
  ShowCount(coinsText, coins);
  coinsSub_ = CoinsManager::CoinsUpdated.Connect(this, [this](int v) { OnCoinsUpdate(v); });
  heart = HeartBalance();
  ShowCount(heartText, heart);
  heartSub_ = Corbel::CoinManager::CoinsUpdated.Connect(this, [this](int v) { OnHeartUpdate(v); });
}

// The event's value is ignored because the routine reads the balance itself. Updates close
// together can leave several routines moving the same shown number; each ends once it finds that
// number equal to the balance.
void UICoinsPanel::OnCoinsUpdate(int) { StartCoroutine(CRCoinsUpdate()); }
void UICoinsPanel::OnHeartUpdate(int) { StartCoroutine(CRHeartUpdate()); }

Routine UICoinsPanel::CRCoinsUpdate() { return CRCount(coins, coinsText, CoinBalance); }
Routine UICoinsPanel::CRHeartUpdate() { return CRCount(heart, heartText, HeartBalance); }

// `shown` refers to the panel's own field, so the panel must live as long as the routine runs. The
// label and the function are taken by value, so that the routine keeps its own copies while it is
// suspended.
Routine UICoinsPanel::CRCount(int& shown, Ref<Text> label, std::function<int()> balance) {
  // Changes made later in the same frame are in the balance by the time the step is worked out.
  co_await EndOfFrame{};
  Animator* pulse = label ? label->GetComponent<Animator>() : nullptr;
  // In 64 bits: a balance near either end of the int range minus the one shown passes it.
  const int64_t d = std::abs(static_cast<int64_t>(balance()) - shown);
  // A difference of up to 10 is closed in one tick, a larger one by a tenth of it, rounded down: 7
  // takes one tick, 250 takes ten of 25, and 19 takes nineteen of 1.
  const int64_t step = d <= 10 ? d : d / 10;
  for (;;) {
    // A balance that changes during the count moves the goal, and may turn the direction, while
    // the step stays as first worked out.
    const int target = balance();
    if (shown == target) co_return;
    // A routine that began on no change still closes on a later one, a tick at a time.
    const int64_t by = std::max<int64_t>(step, 1);
    // Stopping at the target keeps the count from swinging past it and never ending: from 0 to 105
    // it goes by 10 up to 100, then to 105 and not 110. The result lies between two ints, so the
    // cast back loses nothing.
    shown = static_cast<int>(shown < target ? std::min<int64_t>(shown + by, target) : std::max<int64_t>(shown - by, target));
    ShowCount(label, shown);
    if (pulse) pulse->Play("HeartIncrease");
    if (Corbel::SoundManager* sounds = Corbel::SoundManager::Instance.Get()) sounds->PlaySound(sounds->ping, true, 1.0f);
    co_await Seconds{kTick};
  }
}

namespace {

// A video when the ad flag is on or one is ready (the ads say so when none is); the store
// otherwise.
void RewardOrStore(const engine::Object* owner, std::function<void()> grant) {
  screen::ButtonSound();
  AdsController* ads = AdsController::Instance.Get();
  const bool adFlag = SdkProxyController::Instance && SdkProxyController::Instance->IsAdFlag();
  // Without an ads controller the store opens even when the ad flag is on.
  if (ads && (adFlag || ads->IsRewardVideoLoaded())) {
    // The callback's number is not used, since each grant adds its own fixed amount.
    ads->ShowRewardVideo(owner, [grant = std::move(grant)](int32_t) { grant(); });
    return;
  }
  if (UIManager::Instance) UIManager::Instance->ShowDialog(UIManager::DIALOG::STORE);
}

}  // namespace

void UICoinsPanel::OnRewardedAdForCoins() {
  RewardOrStore(this, [] {
    // The store is looked up when the reward arrives, not when the button is pressed, so no
    // pointer is held while the video plays.
    if (CoinsManager::Instance) CoinsManager::Instance->AddCoins(kCoinsPerVideo);
  });
}

void UICoinsPanel::OnRewardedAdForHearts() {
  RewardOrStore(this, [] {
    if (Corbel::CoinManager::Instance) Corbel::CoinManager::Instance->AddCoins(kHeartsPerVideo);
  });
}

namespace {

// The clip's name must match the one CRCount plays. Its 0.1 seconds equal one tick, so a pulse is
// over when the next begins.
AnimationClip PulseClip() {
  AnimationClip clip;
  clip.name = "HeartIncrease";
  clip.Track(AnimatedProperty::Scale, {{0, {1, 1, 1}}, {0.05f, {1.25f, 1.25f, 1}}, {0.1f, {1, 1, 1}}});
  return clip;
}

// A white pill with the currency's icon and its count; returns the count's label.
Text* AddBalance(GameObject& row, const char* name, const char* icon, float width, GameObject** pill) {
  PanelDef def = DefaultPanelDef();
  def.name = name;
  def.sprite = look::Sprite("pill");
  def.border = RectOffset::All(60);
  def.raycastTarget = false;
  def.group.direction = GroupDef::Direction::Horizontal;
  def.group.padding = {14, 26, 10, 10};
  def.group.spacing = 14;
  def.group.childAlignment = TextAnchor::MiddleLeft;
  def.group.controlWidth = def.group.controlHeight = true;
  def.layout.preferredSize = {width, 124};
  GameObject& box = *CreatePanel(row, def)->gameObject();
  *pill = &box;
  look::CreateIcon(box, "Icon", icon, 86);
  TextDef count = DefaultTextDef();
  count.name = "Count";
  count.fontSize = 56;
  count.color = look::kInk;
  count.alignment = TextAnchor::MiddleCenter;
  count.wrap = false;
  count.bestFit = true;
  count.minFontSize = 30;
  count.layout.flexibleSize = {1, -1};
  count.layout.preferredSize = {-1, 86};
  Text* text = CreateText(box, count);
  // CRCount looks for the animator on the label's own object, so it belongs here and not on the
  // pill.
  text->gameObject()->AddComponent<Animator>()->AddClip(PulseClip());
  return text;
}

// The two forms of a reward button: [0] the store's (ad flag off), [1] the video's.
std::array<Ref<GameObject>, 2> AddRewardButtons(GameObject& row, const char* name, UICoinsPanel& panel,
                                                void (UICoinsPanel::*action)()) {
  std::array<Ref<GameObject>, 2> forms;
  const struct {
    const char* suffix;
    look::Tone tone;
    const char* icon;
  } kinds[] = {{"Store", look::Tone::Gold, "icon_store"}, {"Video", look::Tone::Green, "icon_video"}};
  // Both forms are made and wired to the same action; ShowVariant, called from Start, leaves one
  // of them visible.
  for (size_t i = 0; i < forms.size(); ++i) {
    look::IconButtonDef def;
    def.name = std::string(name) + kinds[i].suffix;
    def.tone = kinds[i].tone;
    def.icon = kinds[i].icon;
    def.iconSize = 64;
    def.rect.size = {110, 110};
    def.layout.preferredSize = {110, 110};
    Button* b = look::CreateIconButton(row, def);
    b->onClick.Subscribe(&panel, [&panel, action] { (panel.*action)(); });
    forms[i] = b->gameObject();
  }
  return forms;
}

}  // namespace

UICoinsPanel* CreateCoinsPanel(GameObject& parent, const RectDef& rect, std::function<void()> onCoinPlus) {
  GroupDef rowDef = DefaultGroupDef();
  rowDef.spacing = 12;
  rowDef.childAlignment = TextAnchor::MiddleLeft;
  GameObject& row = *CreateRow(parent, rowDef, rect)->gameObject();
  row.name = "CoinsPanel";
  // Start reads the labels and button pairs that are assigned below, so they must be set before it
  // runs.
  auto* panel = row.AddComponent<UICoinsPanel>();
  GameObject* coinPill = nullptr;
  GameObject* heartPill = nullptr;
  // The coin pill makes room for the "+".
  panel->coinsText = AddBalance(row, "Coins", "icon_coin", onCoinPlus ? 370 : 300, &coinPill);
  if (onCoinPlus) {
    look::IconButtonDef plus;
    plus.name = "CoinPlus";
    plus.tone = look::Tone::Pink;
    plus.icon = "icon_plus";
    plus.iconSize = 48;
    plus.rect.size = {80, 80};
    plus.layout.preferredSize = {80, 80};
    // `onCoinPlus` is moved away here and must not be tested or called after this; the pill's
    // width was chosen from it earlier.
    look::CreateIconButton(*coinPill, plus)->onClick.Subscribe(panel, std::move(onCoinPlus));
  }
  panel->coinsRewardBtn = AddRewardButtons(row, "CoinsReward", *panel, &UICoinsPanel::OnRewardedAdForCoins);
  // A gap between the two currencies.
  CreateRow(row, DefaultGroupDef(), {}, {.preferredSize = {20, 10}});
  panel->heartText = AddBalance(row, "Hearts", "icon_heart", 300, &heartPill);
  panel->heartRewardBtn = AddRewardButtons(row, "HeartsReward", *panel, &UICoinsPanel::OnRewardedAdForHearts);
  return panel;
}

}  // namespace nimbrel
