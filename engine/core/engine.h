#pragma once

// The engine instance: owns the scenes, the component registry, the routine scheduler and
// the subsystems (physics, rendering, UI, audio), and runs the frame. There is one current
// engine at a time; the class-level APIs (Time, SceneManager, Destroy, Input) act on it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"

namespace engine {

class InputSystem;
class AsyncOperation;

// A subsystem plugged into the frame. Each hook runs at its point of the frame, for the
// subsystems in ascending `order`.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual int order() const { return 0; }
  virtual void OnInput() {}                 // after input was polled, before scene loads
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
  static Engine& Get();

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

  InputSystem& input() { return *input_; }

  // Every live component, in creation order (slots of destroyed ones are null until the
  // end of the frame).
  const std::vector<Component*>& components() const { return components_; }

  // Delivered to every component of every loaded scene.
  void BroadcastApplicationPause(bool paused);
  void BroadcastApplicationQuit();

  // Objects and scenes -------------------------------------------------------------
  void DestroyImmediate(GameObject* obj);
  void DestroyImmediate(Component* c);
  void DestroyLater(GameObject* obj, float delay);
  void DestroyLater(Component* c, float delay);

  Scene& persistentScene() { return *persistent_; }
  // The loaded scenes, then the persistent one.
  std::vector<Scene*> loadedScenes() const;
  Scene* sceneBeingBuilt() const { return building_; }

 private:
  friend class GameObject;
  friend class Behaviour;
  friend class Component;
  friend class SceneManager;
  friend void detail::SuspendCurrentRoutine(std::coroutine_handle<>, WaitKind, float,
                                            std::function<bool()>);
  struct Pending {
    std::string name;
    enum class Kind { LoadSingle, LoadAdditive, Unload } kind;
    std::shared_ptr<AsyncOperation> op;
    int sceneHandle = 0;  // of the scene being built, once its load has begun
    int stepsDone = 0;
  };
  struct RoutineSlot;
  struct Invocation;

  void Register(Component* c);
  void Unregister(Component* c);
  void RunStarts();
  void AdvanceSceneLoads();
  bool AdvanceLoad(size_t index);
  Scene* BuildScene(std::string name, bool makeActive);
  void RunBuildStep(Scene& scene);
  void WakeScene(Scene& scene);
  void UnloadScene(Scene* scene, bool keepAnActiveScene = true);
  void DestroyTree(GameObject* obj);
  void RunDeferredDestroys();
  void CompactRegistry();
  void RunPosted();

  // Routines.
  uint64_t StartRoutine(Behaviour* owner, Routine routine);
  void StopRoutine(Behaviour* owner, uint64_t id);
  void StopRoutines(Behaviour* owner);
  void ResumeRoutines(WaitKind kind);
  void Resume(RoutineSlot& slot);
  void RemoveFinishedRoutines();

  // Delayed calls.
  void ScheduleInvoke(Behaviour* b, std::string_view name, float delay);
  void CancelInvokes(const Behaviour* b, std::string_view name);
  bool HasInvoke(const Behaviour* b, std::string_view name) const;
  void RunDueInvokes();

  static inline Engine* current_ = nullptr;

  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::unique_ptr<InputSystem> input_;
  std::vector<Component*> components_;
  bool registryHoles_ = false;

  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> persistent_;
  Scene* active_ = nullptr;
  Scene* building_ = nullptr;
  int nextSceneHandle_ = 1;
  std::vector<Pending> pendingLoads_;

  std::vector<std::unique_ptr<RoutineSlot>> routines_;
  RoutineSlot* running_ = nullptr;
  uint64_t nextRoutineId_ = 1;
  bool inEndOfFrame_ = false;

  std::vector<Invocation> invocations_;

  struct DeferredDestroy;
  std::vector<DeferredDestroy> destroys_;

  double fixedAccumulator_ = 0;

  friend GameObject* Instantiate(const struct Prefab&, Vector3, Quaternion, Transform*);
  int instantiating_ = 0;                    // depth of template builders running
  std::vector<GameObject*> instantiated_;    // objects they made, asleep until the outermost ends
};

// Destroy at the end of this frame, or after `delay` seconds of game time.
void Destroy(GameObject* obj, float delay = 0);
void Destroy(Component* c, float delay = 0);
template <typename T> void Destroy(const Ref<T>& r, float delay = 0) {
  if (T* t = r.Get()) Destroy(t, delay);
}
void DestroyImmediate(GameObject* obj);
void DestroyImmediate(Component* c);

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
