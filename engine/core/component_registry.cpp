/*
 * Gives each component a slot in the full list and in the pass lists it needs, and stores those
 * indexes in the component, so removal finds its slots without a search. RunStarts sets started_,
 * and until then RunHook skips the component. Removal writes null, which keeps the other indexes
 * valid until Compact renumbers them.
 */
#include "engine/core/component_registry.h"

#include <algorithm>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace engine {

namespace {
// Indexed by Pass. A class overriding only Update has mask 4, so it joins the start pass (4 & 15)
// and the update pass (4 & 4); without the first, started_ would stay false.
constexpr uint8_t kPassHooks[] = {FrameHooks::All, FrameHooks::FixedUpdate, FrameHooks::Update,
                                  FrameHooks::LateUpdate};
}  // namespace

void ComponentRegistry::Add(Component& c) {
  c.registryIndex_ = static_cast<int>(components_.size());
  components_.push_back(&c);
  // A component with no frame hook at all has nothing to start: Start is one of them.
  for (int p = 0; p < kPasses; ++p)
    if (c.frameHooks_ & kPassHooks[p]) {
      c.passIndex_[p] = static_cast<int>(passes_[p].slots.size());
      passes_[p].slots.push_back(&c);
    }
}

void ComponentRegistry::Leave(Component& c, Pass pass) {
  int& slot = c.passIndex_[pass];
  // Remove tries every pass, including those the component never joined or has already left.
  if (slot < 0) return;
  passes_[pass].slots[static_cast<size_t>(slot)] = nullptr;
  passes_[pass].holes = true;
  slot = -1;
}

void ComponentRegistry::Remove(Component& c) {
  if (c.registryIndex_ < 0) return;
  components_[c.registryIndex_] = nullptr;
  c.registryIndex_ = -1;
  holes_ = true;
  for (int p = 0; p < kPasses; ++p) Leave(c, static_cast<Pass>(p));
}

// Must not run inside a pass, as it shifts slots: [A, null, C] becomes [A, C], and C's index drops
// from 2 to 1.
void ComponentRegistry::Compact() {
  if (holes_) {
    std::erase(components_, nullptr);
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->registryIndex_ = static_cast<int>(i);
    holes_ = false;
  }
  for (int p = 0; p < kPasses; ++p) {
    PassList& list = passes_[p];
    if (!list.holes) continue;
    std::erase(list.slots, nullptr);
    for (size_t i = 0; i < list.slots.size(); ++i) list.slots[i]->passIndex_[p] = static_cast<int>(i);
    list.holes = false;
  }
}

void ComponentRegistry::RunStarts() {
  std::vector<Component*>& pending = passes_[kStart].slots;
  // Reading the size each round picks up components appended by Start, and an index survives a
  // reallocation.
  for (size_t i = 0; i < pending.size(); ++i) {
    Component* c = pending[i];
    if (c && !c->started_ && c->isActiveAndEnabled()) {
      // Marked and taken off the list before the hook, so c is not touched after Start, which may
      // destroy it.
      c->started_ = true;
      Leave(*c, kStart);
      c->Start();
    }
  }
}

// Components added during a pass wait for the next one.
template <typename Hook> void ComponentRegistry::RunHook(Pass pass, Hook hook) {
  const std::vector<Component*>& list = passes_[pass].slots;
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = list[i]; c && c->started_ && c->isActiveAndEnabled()) hook(*c);
}

void ComponentRegistry::RunFixedUpdate() { RunHook(kFixedUpdate, [](Component& c) { c.FixedUpdate(); }); }
void ComponentRegistry::RunUpdate() { RunHook(kUpdate, [](Component& c) { c.Update(); }); }
void ComponentRegistry::RunLateUpdate() { RunHook(kLateUpdate, [](Component& c) { c.LateUpdate(); }); }

// Disabled and not yet started components are told too.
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
