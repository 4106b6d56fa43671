#pragma once

// The engine instance: owns the game clock, the components, the scheduler of routines and
// delayed calls, the scenes and the subsystems (physics, rendering, UI, audio, input), and
// runs the frame. There is one current engine at a time; the class-level APIs (Time,
// SceneManager, Destroy, Input) act on it.

#include <cassert>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scheduler.h"
#include "engine/core/time.h"

namespace engine {

// A subsystem plugged into the frame. Each hook runs at its point of the frame, for the
// subsystems in ascending `order`.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual int order() const { return 0; }
  virtual void OnInput() {}                 // at the start of the frame, before scene loads
  virtual void OnFixedStep(float /*dt*/) {} // after FixedUpdate, once per fixed step
  virtual void OnRender() {}                // after LateUpdate
  virtual void OnFrameEnd() {}              // after deferred destroys
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Current() { return current_; }
  static Engine& Get() {
    assert(current_ && "no engine is running");
    return *current_;
  }

  // Runs one frame of `dt` seconds of game time.
  void RunFrame(float dt);

  // The one door from other threads into the game: `fn` runs on the game thread in the
  // next frame, right after input is polled, in the order of posting. Safe from any thread;
  // calls still queued when the engine goes are dropped.
  static void Post(std::function<void()> fn);

  template <typename T> T* GetSystem() const {
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }
  template <typename T, typename... Args> T* GetOrAddSystem(Args&&... args) {
    if (T* t = GetSystem<T>()) return t;
    auto s = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = s.get();
    AddSystem(std::move(s));
    return raw;
  }
  void AddSystem(std::unique_ptr<EngineSystem> system);

  // This engine's game time; Time reads the current engine's.
  const Clock& clock() const { return clock_; }
  Scheduler& scheduler() { return scheduler_; }
  SceneManager& sceneManager() { return scenes_; }
  ComponentRegistry& componentRegistry() { return components_; }

  // Every live component, in creation order (slots of destroyed ones are null until the
  // end of the frame).
  const std::vector<Component*>& components() const { return components_.components(); }

  // Delivered to every component of every loaded scene.
  void BroadcastApplicationPause(bool paused) { components_.BroadcastApplicationPause(paused); }
  void BroadcastApplicationQuit() { components_.BroadcastApplicationQuit(); }

  Scene& persistentScene() { return scenes_.persistentScene(); }
  // The loaded scenes, then the persistent one.
  std::vector<Scene*> loadedScenes() const { return scenes_.loadedScenes(); }

 private:
  // Runs `hook` on every subsystem in order. One added meanwhile runs in this pass when its
  // order comes after the subsystem running now, and neither shifts nor repeats another.
  template <typename Hook> void EachSystem(Hook hook);
  void RunPosted();

  static inline Engine* current_ = nullptr;

  Clock clock_;
  ComponentRegistry components_;
  Scheduler scheduler_{clock_};
  SceneManager scenes_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  static constexpr size_t kNoPass = static_cast<size_t>(-1);
  size_t systemRunning_ = kNoPass;  // index of the subsystem whose hook runs now
  double fixedAccumulator_ = 0;
};

// Lookups over every loaded scene, persistent objects included. Inactive objects are skipped.
std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
GameObject* FindWithTag(std::string_view tag);
GameObject* Find(std::string_view name);
template <typename T> std::vector<T*> FindObjectsOfType() {
  std::vector<T*> out;
  for (Component* c : Engine::Get().components())
    if (auto* t = dynamic_cast<T*>(c); t && c->gameObject()->activeInHierarchy()) out.push_back(t);
  return out;
}
template <typename T> T* FindObjectOfType() {
  for (Component* c : Engine::Get().components())
    if (auto* t = dynamic_cast<T*>(c); t && c->gameObject()->activeInHierarchy()) return t;
  return nullptr;
}

// The singleton pattern of persistent components: the first instance claims `instance`
// and is moved to the persistent scene; a later duplicate destroys its own object. Returns
// false for a duplicate, which should then stop its Awake.
template <typename T> bool ClaimSingleton(Ref<T>& instance, T* self, bool persistent = true) {
  if (instance && instance.Get() != self) {
    Destroy(self->gameObject());
    return false;
  }
  instance = self;
  if (persistent) DontDestroyOnLoad(self->gameObject());
  return true;
}

}  // namespace engine
