#pragma once

// Components are the behaviour attached to scene objects. The engine calls their hooks at
// fixed points of the frame (see Engine::RunFrame). Component is the base of everything
// attachable; Behaviour adds the `enabled` switch that gates Update and friends.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider2D;
struct Collision2D;
struct PointerEventData;

// The contact hooks a component's class overrides, as a mask of ContactHooks bits. Worked
// out at compile time when the component is added, so the physics layer can pass over
// objects where nobody listens (a stroke's segments touch by the thousand).
namespace ContactHooks {
enum : uint8_t {
  CollisionEnter = 1,
  CollisionStay = 2,
  CollisionExit = 4,
  TriggerEnter = 8,
  TriggerExit = 16,
  All = 31,
};
}

// The per-frame hooks a component's class overrides, as a mask of FrameHooks bits, worked
// out the same way: each frame pass visits only the components that have something to run
// (a held stroke leaves tens of thousands of segment colliders that have none).
namespace FrameHooks {
enum : uint8_t {
  Start = 1,
  FixedUpdate = 2,
  Update = 4,
  LateUpdate = 8,
  All = 15,
};
}

class Component : public Object {
 public:
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform& transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view t) const;

  template <typename T> T* GetComponent() const;
  template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T> T* GetComponentInParent() const;

  // Plain components have no switch; Behaviour overrides these.
  virtual bool enabled() const { return true; }
  bool isActiveAndEnabled() const;
  // True from the start of its destruction: while OnDisable and OnDestroy run, and after.
  bool isBeingDestroyed() const { return destroying_; }

  // Hooks. Every one does nothing unless overridden.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnCollisionEnter2D(const Collision2D&) {}
  virtual void OnCollisionStay2D(const Collision2D&) {}
  virtual void OnCollisionExit2D(const Collision2D&) {}
  virtual void OnTriggerEnter2D(Collider2D&) {}
  virtual void OnTriggerExit2D(Collider2D&) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  // Pointer hooks, delivered by the UI event system to every behaviour on the control.
  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
  virtual void OnPointerClick(const PointerEventData&) {}
  virtual void OnBeginDrag(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&) {}
  virtual void OnEndDrag(const PointerEventData&) {}

 protected:
  Component() = default;
  bool awoken() const { return awoken_; }

 private:
  // The owner attaches its components and runs their lifecycle: wake, enable, destroy.
  friend class GameObject;
  // The engine's list of components keeps its slot and the started flag here.
  friend class ComponentRegistry;
  GameObject* gameObject_ = nullptr;  // the owner; it outlives its components
  int registryIndex_ = -1;
  // Its slot in each of the registry's frame passes, -1 where it takes no part.
  int passIndex_[4] = {-1, -1, -1, -1};
  uint8_t contactHooks_ = ContactHooks::All;
  uint8_t frameHooks_ = FrameHooks::All;
  bool awoken_ = false;
  bool started_ = false;
  bool destroying_ = false;
};

class Behaviour : public Component {
 public:
  bool enabled() const override { return enabled_; }
  void SetEnabled(bool value);

  // Runs `routine` now until its first wait; it then lives as long as this behaviour and
  // its object stay alive and active. Returns an id for StopCoroutine.
  uint64_t StartCoroutine(Routine routine);
  void StopCoroutine(uint64_t id);
  void StopAllCoroutines();

  // Delayed calls by name: register a method once, then Invoke it after `delay` seconds of
  // game time. Invoking a name that was never registered logs an error and does nothing.
  void RegisterInvokable(std::string name, std::function<void()> method);
  void Invoke(std::string_view name, float delay);
  bool IsInvoking(std::string_view name) const;
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  // The method registered under `name`, or nullptr.
  const std::function<void()>* FindInvokable(std::string_view name) const;

 private:
  bool enabled_ = true;
  std::vector<std::pair<std::string, std::function<void()>>> invokables_;
};

namespace detail {
// A hook counts as overridden unless it is visibly Component's own (a private override
// cannot be named from here, so it counts too).
template <typename T> constexpr uint8_t ContactHooksOf() {
  uint8_t m = 0;
  auto check = [&m](bool inherited, uint8_t bit) { if (!inherited) m |= bit; };
  if constexpr (requires { &T::OnCollisionEnter2D; })
    check(std::is_same_v<decltype(&T::OnCollisionEnter2D), void (Component::*)(const Collision2D&)>,
          ContactHooks::CollisionEnter);
  else m |= ContactHooks::CollisionEnter;
  if constexpr (requires { &T::OnCollisionStay2D; })
    check(std::is_same_v<decltype(&T::OnCollisionStay2D), void (Component::*)(const Collision2D&)>,
          ContactHooks::CollisionStay);
  else m |= ContactHooks::CollisionStay;
  if constexpr (requires { &T::OnCollisionExit2D; })
    check(std::is_same_v<decltype(&T::OnCollisionExit2D), void (Component::*)(const Collision2D&)>,
          ContactHooks::CollisionExit);
  else m |= ContactHooks::CollisionExit;
  if constexpr (requires { &T::OnTriggerEnter2D; })
    check(std::is_same_v<decltype(&T::OnTriggerEnter2D), void (Component::*)(Collider2D&)>,
          ContactHooks::TriggerEnter);
  else m |= ContactHooks::TriggerEnter;
  if constexpr (requires { &T::OnTriggerExit2D; })
    check(std::is_same_v<decltype(&T::OnTriggerExit2D), void (Component::*)(Collider2D&)>,
          ContactHooks::TriggerExit);
  else m |= ContactHooks::TriggerExit;
  return m;
}

template <typename T> constexpr uint8_t FrameHooksOf() {
  using Hook = void (Component::*)();
  uint8_t m = 0;
  if constexpr (requires { &T::Start; }) m |= std::is_same_v<decltype(&T::Start), Hook> ? 0 : FrameHooks::Start;
  else m |= FrameHooks::Start;
  if constexpr (requires { &T::FixedUpdate; })
    m |= std::is_same_v<decltype(&T::FixedUpdate), Hook> ? 0 : FrameHooks::FixedUpdate;
  else m |= FrameHooks::FixedUpdate;
  if constexpr (requires { &T::Update; }) m |= std::is_same_v<decltype(&T::Update), Hook> ? 0 : FrameHooks::Update;
  else m |= FrameHooks::Update;
  if constexpr (requires { &T::LateUpdate; })
    m |= std::is_same_v<decltype(&T::LateUpdate), Hook> ? 0 : FrameHooks::LateUpdate;
  else m |= FrameHooks::LateUpdate;
  return m;
}
}  // namespace detail

}  // namespace engine
