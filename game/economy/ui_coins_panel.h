#pragma once

// The balance panel of the menus: the coin and heart counts, which count up (or down) to a
// new balance in ticks of a tenth of a second with a pulse and a ping, and a reward button
// for each currency. Of each button's two forms, the first shows when the SDK's ad flag is
// off, the second when it is on.

#include <array>
#include <functional>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class GameObject;
class Text;
struct RectDef;
}  // namespace engine

namespace nimbrel {

class UICoinsPanel : public engine::Behaviour {
 public:
  int heart = 0;
  int coins = 0;
  // Set in the scene; each label carries an animator with the state "HeartIncrease".
  engine::Ref<engine::Text> heartText;
  engine::Ref<engine::Text> coinsText;
  std::array<engine::Ref<engine::GameObject>, 2> coinsRewardBtn;
  std::array<engine::Ref<engine::GameObject>, 2> heartRewardBtn;

  void OnCoinsUpdate(int);
  void OnHeartUpdate(int);
  engine::Routine CRCoinsUpdate();
  engine::Routine CRHeartUpdate();
  void OnRewardedAdForCoins();
  void OnRewardedAdForHearts();

  static constexpr int kCoinsPerVideo = 20;
  static constexpr int kHeartsPerVideo = 1;
  static constexpr float kTick = 0.1f;

  void Start() override;

 private:
  engine::Routine CRCount(int& shown, engine::Ref<engine::Text> label, std::function<int()> balance);

  engine::Subscription coinsSub_;
  engine::Subscription heartSub_;
};

// The panel with the game's look, placed by `rect`: the coin count and its reward button,
// then the heart count and its. With `onCoinPlus`, a "+" beside the coin count calls it.
UICoinsPanel* CreateCoinsPanel(engine::GameObject& parent, const engine::RectDef& rect,
                               std::function<void()> onCoinPlus = {});

}  // namespace nimbrel
