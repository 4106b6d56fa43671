#pragma once

// Components are the behaviour attached to scene objects. The engine calls their hooks at
// fixed points of the frame (see Engine::RunFrame). Component is the base of everything
// attachable; Behaviour adds the `enabled` switch that gates Update and friends.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider2D;
struct Collision2D;
struct PointerEventData;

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

 private:
  friend class GameObject;
  friend class Engine;
  friend class Behaviour;
  GameObject* gameObject_ = nullptr;  // the owner; it outlives its components
  int registryIndex_ = -1;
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

 private:
  friend class Engine;
  bool enabled_ = true;
  std::vector<std::pair<std::string, std::function<void()>>> invokables_;
  const std::function<void()>* FindInvokable(std::string_view name) const;
};

}  // namespace engine
