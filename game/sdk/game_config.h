#pragma once

// The game's remote configuration: a small JSON object the publisher SDK supplies, fetched
// once 0.1 s after the first frame and offered as read-only values. Until it arrives every
// value is false or 0.

#include <cstdint>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace nimbrel {

class GameConfig : public engine::Behaviour {
 public:
  static inline engine::Ref<GameConfig> Instance;

  bool BONUS() const { return bonus_; }
  int32_t PACK() const { return pack_; }
  bool BANNER() const { return banner_; }
  // The shortage alerts offer a rewarded video.
  bool Show_Ad() const { return showAd_; }

  // Applies a configuration text: each of "bonus", "pack", "banner" and "show_ad" that is a
  // number sets its value (truncated to a whole number; the switches are on above 0). Empty
  // text, text that is not a JSON object and members that are missing change nothing.
  void OnGetConfig(std::string_view config);

  void Awake() override;
  void Start() override;

 private:
  engine::Routine OnStart();

  bool bonus_ = false;
  int32_t pack_ = 0;
  bool banner_ = false;
  bool showAd_ = false;
};

}  // namespace nimbrel
