#include "game/support/utilities.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/support/sound_manager.h"

namespace Corbel {

// Unlike the other singletons only the duplicate component goes, not its object, which may
// carry other things the scene needs.
void Utilities::Awake() {
  if (!Instance) {
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
  } else if (Instance.Get() != this) {
    engine::Destroy(this);
  }
}

void Utilities::OnDestroy() {
  if (Instance.Get() != this) return;
  Instance = nullptr;
  for (engine::Component* c : engine::Engine::Get().components()) {
    auto* other = dynamic_cast<Utilities*>(c);
    if (!other || other == this) continue;
    // GetComponents leaves out components already being destroyed.
    auto alive = other->gameObject()->GetComponents<Utilities>();
    if (std::find(alive.begin(), alive.end(), other) == alive.end()) continue;
    Instance = other;
    return;
  }
}

void Utilities::PlayButtonSound() {
  SoundManager* sounds = SoundManager::Instance.Get();
  if (!sounds) {
    engine::Debug::LogError("No SoundManager to play the button sound");
    return;
  }
  sounds->PlaySound(sounds->button, true, 1.0f);
}

}  // namespace Corbel
