#include "engine/core/component_registry.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace engine {

void ComponentRegistry::Add(Component& c) {
  c.registryIndex_ = static_cast<int>(components_.size());
  components_.push_back(&c);
}

void ComponentRegistry::Remove(Component& c) {
  if (c.registryIndex_ < 0) return;
  components_[c.registryIndex_] = nullptr;
  c.registryIndex_ = -1;
  holes_ = true;
}

void ComponentRegistry::Compact() {
  if (!holes_) return;
  std::erase(components_, nullptr);
  for (size_t i = 0; i < components_.size(); ++i) components_[i]->registryIndex_ = static_cast<int>(i);
  holes_ = false;
}

void ComponentRegistry::RunStarts() {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c && !c->started_ && c->isActiveAndEnabled()) {
      c->started_ = true;
      c->Start();
    }
  }
}

// Components added during a pass wait for the next one.
// The hook is called by name rather than through a member pointer so that the compiler can
// pass over the many components that keep Component's empty one without an indirect call.
template <typename Hook> void ComponentRegistry::RunHook(Hook hook) {
  const size_t n = components_.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = components_[i]; c && c->started_ && c->isActiveAndEnabled()) hook(*c);
}

void ComponentRegistry::RunFixedUpdate() { RunHook([](Component& c) { c.FixedUpdate(); }); }
void ComponentRegistry::RunUpdate() { RunHook([](Component& c) { c.Update(); }); }
void ComponentRegistry::RunLateUpdate() { RunHook([](Component& c) { c.LateUpdate(); }); }

void ComponentRegistry::BroadcastApplicationPause(bool paused) {
  const size_t n = components_.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = components_[i]; c && c->awoken_ && c->gameObject()->activeInHierarchy())
      c->OnApplicationPause(paused);
}

void ComponentRegistry::BroadcastApplicationQuit() {
  const size_t n = components_.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = components_[i]; c && c->awoken_ && c->gameObject()->activeInHierarchy())
      c->OnApplicationQuit();
}

}  // namespace engine
