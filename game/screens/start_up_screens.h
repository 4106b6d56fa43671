#pragma once

// The small components around the start of the game and the back key: the splash that moves
// on to the main menu, the logo chosen by language, the tiles of the loading overlay, and the
// back key as a double press (a message first, the SDK's exit question on a second press
// within three seconds).

#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class Image;
struct RectDef;
}  // namespace engine

namespace nimbrel {

// On its first frame it loads "MainScene" under the overlay, kept up at least a second.
class SplashScene : public engine::Behaviour {
 public:
  static constexpr float kMinimumOverlay = 1.0f;
  void Start() override;
};

class UILogo : public engine::Behaviour {
 public:
  // [0] for Chinese-language devices, [1] for all others.
  std::array<engine::Ref<engine::GameObject>, 2> logoImage;
  // Each logo's picture, given to its image only when that logo is the one shown.
  std::array<std::string, 2> logoSprite;

  static bool IsChinese();
  void Start() override;
};

// The bright tile moves on one step every 0.1 s, with a fading tail behind it.
class UILoading : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Image>> m_LoadingTiles;
  // The full-screen picture behind it, loaded the first time the overlay shows: a launch
  // straight into a level never shows it.
  engine::Ref<engine::Image> m_Background;
  std::string m_BackgroundSprite;
  int m_CurrentTile = 0;
  float m_CooldownTime = 0.1f;

  static constexpr float kStep = 0.1f;
  static constexpr float kFade = 0.2f;

  void OnEnable() override;
  void Update() override;
};

class AndroidBackButtonHandler : public engine::Behaviour {
 public:
  double lastTime = 0;  // milliseconds, of the last press that showed the message

  static constexpr double kSecondPressWithin = 3000;

  // Milliseconds since 1970-01-01 on the local clock.
  static double GetCurrentTimeInMills();
  void Update() override;
};

// The title logo placed by `rect`: both logos, one shown by the device's language. The
// Chinese one carries the game's name from the localisation table.
UILogo* CreateLogo(engine::GameObject& parent, const engine::RectDef& rect);

// The loading overlay, filling `parent` and taking every press while it shows: the screen's
// background, the logo and the row of tiles. Made inactive.
UILoading* CreateLoadingOverlay(engine::GameObject& parent);

}  // namespace nimbrel
