/*
 * Passes a component's calls on to its owning object or to the current engine's scheduler, and
 * keeps the table of methods that can be called by name. The accessors follow gameObject_ without
 * a null check, so they need a component that is already attached.
 */
#include "engine/core/component.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform; }
const std::string& Component::name() const { return gameObject_->name; }
const std::string& Component::tag() const { return gameObject_->tag; }
bool Component::CompareTag(std::string_view t) const { return gameObject_->tag == t; }

bool Component::isActiveAndEnabled() const {
  return !destroying_ && enabled() && gameObject_->activeInHierarchy();
}

void Behaviour::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // The new flag is kept even when no hook runs: before waking, during destruction or on an
  // inactive object.
  if (!awoken() || isBeingDestroyed() || !gameObject()->activeInHierarchy()) return;
  if (value) OnEnable();
  else OnDisable();
}

uint64_t Behaviour::StartCoroutine(Routine routine) {
  // The enabled switch is not looked at, so a disabled behaviour on an active object can still
  // start a routine.
  if (isBeingDestroyed() || !gameObject()->activeInHierarchy()) {
    Debug::LogWarning("Coroutine couldn't be started because the object '{}' is inactive",
                      name());
    return 0;
  }
  return Engine::Get().scheduler().StartRoutine(*this, std::move(routine));
}

void Behaviour::StopCoroutine(uint64_t id) { Engine::Get().scheduler().StopRoutine(*this, id); }
void Behaviour::StopAllCoroutines() { Engine::Get().scheduler().StopRoutines(*this); }

void Behaviour::RegisterInvokable(std::string name, std::function<void()> method) {
  for (auto& [n, m] : invokables_)
    if (n == name) {
      m = std::move(method);
      return;
    }
  invokables_.emplace_back(std::move(name), std::move(method));
}

// The pointer leads into invokables_: registering a further name can move the storage and leave it
// dangling.
const std::function<void()>* Behaviour::FindInvokable(std::string_view name) const {
  for (auto& [n, m] : invokables_)
    if (n == name) return &m;
  return nullptr;
}

void Behaviour::Invoke(std::string_view name, float delay) {
  if (!FindInvokable(name)) {
    Debug::LogError("Trying to Invoke method: {}.{} couldn't be called.", gameObject()->name, name);
    return;
  }
  // Only the name is handed over, not the function found above.
  Engine::Get().scheduler().ScheduleInvoke(*this, name, delay);
}

bool Behaviour::IsInvoking(std::string_view name) const { return Engine::Get().scheduler().HasInvoke(*this, name); }
void Behaviour::CancelInvoke(std::string_view name) { Engine::Get().scheduler().CancelInvokes(*this, name); }
void Behaviour::CancelInvoke() { Engine::Get().scheduler().CancelInvokes(*this, {}); }

}  // namespace engine
