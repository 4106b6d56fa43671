#pragma once

// The two alerts for a player short of coins or hearts: they offer a rewarded video for the
// missing currency when the remote configuration allows videos there.

#include <string>

#include "engine/core/object.h"
#include "game/screens/ui_dialog.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace nimbrel {

class ShortageAlert : public UIDialog {
 public:
  engine::Ref<engine::Button> watchAd;  // optional
  engine::Ref<engine::Text> message;    // optional: what the alert offers
  std::string videoMessage;             // shown with the video offer
  std::string plainMessage;             // shown without it

  // Asks for a rewarded video; its reward is the alert's currency. The alert stays open.
  void OnWatchAd();

  void OnEnable() override;

 protected:
  virtual void Reward() = 0;

 private:
  bool wired_ = false;
};

// The video adds 20 coins.
class CoinsShortageAlert : public ShortageAlert {
 public:
  static constexpr int REWARD_COINS = 20;

 protected:
  void Reward() override;
};

// The video adds one heart.
class HeartShortageAlert : public ShortageAlert {
 public:
  static constexpr int REWARD_HEARTS = 1;

 protected:
  void Reward() override;
};

// The alerts on `canvas`, asleep.
CoinsShortageAlert* CreateCoinsShortageDialog(engine::GameObject& canvas);
HeartShortageAlert* CreateHeartsShortageDialog(engine::GameObject& canvas);

}  // namespace nimbrel
