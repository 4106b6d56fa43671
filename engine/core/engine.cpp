#include "engine/core/engine.h"

#include <algorithm>
#include <cassert>
#include <mutex>

#include "engine/core/game_thread.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

namespace {
// Tolerance when comparing game time with a due time, so that a wait of 0.5 s at 50 frames
// a second ends on the 25th frame whatever the float rounding of the sum.
constexpr double kTimeEpsilon = 1e-6;
constexpr float kMaxFrameTime = 1.0f / 3.0f;

// Calls posted from other threads. Process-wide because a poster (a JNI listener thread)
// cannot safely ask which engine is current; there is one engine at a time.
struct PostQueue {
  std::mutex mutex;
  std::vector<std::function<void()>> calls;
};
PostQueue& Posted() {
  static PostQueue queue;
  return queue;
}
}  // namespace

struct Engine::RoutineSlot {
  uint64_t id = 0;
  Ref<Behaviour> owner;
  Routine root;
  std::coroutine_handle<> resume;
  WaitKind kind = WaitKind::None;
  double wakeTime = 0;
  int frame = 0;
  std::function<bool()> until;
  bool running = false;
  bool finished = false;
};

struct Engine::Invocation {
  Ref<Behaviour> target;
  std::string name;
  double due;
  int frame;
  bool cancelled = false;
};

struct Engine::DeferredDestroy {
  Ref<GameObject> object;
  Ref<Component> component;
  double due;
};

Engine::Engine() {
  assert(!current_ && "one engine at a time");
  current_ = this;
  MarkGameThread();
  persistent_ = std::make_unique<Scene>();
  persistent_->name = "DontDestroyOnLoad";
  persistent_->handle_ = -1;
  auto first = std::make_unique<Scene>();
  first->handle_ = nextSceneHandle_++;
  active_ = first.get();
  scenes_.push_back(std::move(first));
}

Engine::~Engine() {
  while (!scenes_.empty()) UnloadScene(scenes_.back().get(), false);
  active_ = nullptr;
  while (!persistent_->roots_.empty()) DestroyImmediate(persistent_->roots_.back().get());
  routines_.clear();
  invocations_.clear();
  // Subsystems go last, newest first: components above may have needed them to the end.
  while (!systems_.empty()) systems_.pop_back();
  {
    std::lock_guard lock(Posted().mutex);
    if (!Posted().calls.empty()) Debug::LogWarning("{} posted calls dropped: the engine is going", Posted().calls.size());
    Posted().calls.clear();
  }
  current_ = nullptr;
  ClearGameThread();
}

void Engine::Post(std::function<void()> fn) {
  if (!fn) return;
  std::lock_guard lock(Posted().mutex);
  Posted().calls.push_back(std::move(fn));
}

void Engine::RunPosted() {
  std::vector<std::function<void()>> calls;
  {
    std::lock_guard lock(Posted().mutex);
    if (Posted().calls.empty()) return;
    calls.swap(Posted().calls);
  }
  // Calls posted while these run wait for the next frame.
  for (auto& call : calls) call();
}

Engine& Engine::Get() {
  assert(current_ && "no engine is running");
  return *current_;
}

void Engine::AddSystem(std::unique_ptr<EngineSystem> system) {
  auto at = std::upper_bound(systems_.begin(), systems_.end(), system->order(),
                             [](int o, const auto& s) { return o < s->order(); });
  systems_.insert(at, std::move(system));
}

// The frame, in this order:
//  1. time advances (Time::deltaTime is the frame's dt, capped at a third of a second);
//  2. input is polled, then OnInput of the subsystems (the UI event system handles presses,
//     drags and clicks here and records the control that holds the selection); then the
//     calls posted from other threads (Engine::Post) run, in order;
//  3. scene loads and unloads in progress advance;
//  4. Start for behaviours that have not started (so a new scene's objects start before
//     their first physics step), then fixed steps of Time::fixedDeltaTime while the
//     accumulator allows: FixedUpdate, then OnFixedStep (one Box2D step, then the contact
//     and trigger callbacks queued during it);
//  5. Start for behaviours created since, then Update;
//  6. routines waiting for the next frame, for seconds or for a condition resume; due
//     delayed calls (Invoke) run;
//  7. LateUpdate, then OnRender (cameras, then the UI);
//  8. routines waiting for the end of the frame resume;
//  9. deferred and delayed destroys are carried out, then OnFrameEnd.
void Engine::RunFrame(float dt) {
  Engine* outer = current_;
  current_ = this;
  dt = std::min(dt, kMaxFrameTime);

  ++clock_.frameCount;
  clock_.timeAsDouble += dt;
  clock_.time = static_cast<float>(clock_.timeAsDouble);
  clock_.deltaTime = dt;

  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnInput();
  RunPosted();

  AdvanceSceneLoads();

  RunStarts();
  fixedAccumulator_ += dt;
  const double fixedDt = clock_.fixedDeltaTime;
  while (fixedAccumulator_ + kTimeEpsilon >= fixedDt) {
    fixedAccumulator_ -= fixedDt;
    clock_.fixedTime += clock_.fixedDeltaTime;
    clock_.deltaTime = clock_.fixedDeltaTime;
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i)
      if (Component* c = components_[i]; c && c->started_ && c->isActiveAndEnabled()) c->FixedUpdate();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnFixedStep(clock_.fixedDeltaTime);
  }
  clock_.deltaTime = dt;

  RunStarts();
  {
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i)
      if (Component* c = components_[i]; c && c->started_ && c->isActiveAndEnabled()) c->Update();
  }

  ResumeRoutines(WaitKind::NextFrame);
  ResumeRoutines(WaitKind::Seconds);
  ResumeRoutines(WaitKind::Until);
  RunDueInvokes();

  {
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i)
      if (Component* c = components_[i]; c && c->started_ && c->isActiveAndEnabled()) c->LateUpdate();
  }
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnRender();

  ResumeRoutines(WaitKind::EndOfFrame);

  RunDeferredDestroys();
  RemoveFinishedRoutines();
  CompactRegistry();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnFrameEnd();

  current_ = outer ? outer : this;
}

void Engine::RunStarts() {
  // Start may create components; those start in this pass too.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c && !c->started_ && c->isActiveAndEnabled()) {
      c->started_ = true;
      c->Start();
    }
  }
}

void Engine::Register(Component* c) {
  c->registryIndex_ = static_cast<int>(components_.size());
  components_.push_back(c);
}

void Engine::Unregister(Component* c) {
  if (c->registryIndex_ < 0) return;
  components_[c->registryIndex_] = nullptr;
  c->registryIndex_ = -1;
  registryHoles_ = true;
}

void Engine::CompactRegistry() {
  if (!registryHoles_) return;
  std::erase(components_, nullptr);
  for (size_t i = 0; i < components_.size(); ++i) components_[i]->registryIndex_ = static_cast<int>(i);
  registryHoles_ = false;
}

void Engine::BroadcastApplicationPause(bool paused) {
  const size_t n = components_.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = components_[i]; c && c->awoken_ && c->gameObject()->activeInHierarchy())
      c->OnApplicationPause(paused);
}

void Engine::BroadcastApplicationQuit() {
  const size_t n = components_.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = components_[i]; c && c->awoken_ && c->gameObject()->activeInHierarchy())
      c->OnApplicationQuit();
}

// Destruction --------------------------------------------------------------------------

void Engine::DestroyTree(GameObject* obj) {
  obj->destroying_ = true;
  for (size_t i = obj->children_.size(); i-- > 0;)
    if (i < obj->children_.size()) DestroyTree(obj->children_[i].get());
  for (size_t i = obj->components_.size(); i-- > 0;) {
    if (i >= obj->components_.size()) continue;
    Component* c = obj->components_[i].get();
    if (c->destroying_) continue;
    c->destroying_ = true;
    if (c->awoken_) c->OnDestroy();
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
      StopRoutines(b);
      CancelInvokes(b, {});
    }
    Unregister(c);
  }
}

void Engine::DestroyImmediate(GameObject* obj) {
  if (!obj || obj->destroying_) return;
  Ref<GameObject> ref = obj;
  // OnDisable for everything active (a destroying object is never active), then OnDestroy
  // for everything awake, then free.
  obj->destroying_ = true;
  obj->RefreshActive();
  if (!ref) return;
  DestroyTree(obj);
  if (!ref) return;

  std::vector<std::unique_ptr<GameObject>>& owner =
      obj->parent_ ? obj->parent_->children_ : obj->scene_->roots_;
  auto it = std::find_if(owner.begin(), owner.end(), [&](auto& p) { return p.get() == obj; });
  if (it == owner.end()) return;
  std::unique_ptr<GameObject> doomed = std::move(*it);
  owner.erase(it);
  doomed.reset();
}

void Engine::DestroyImmediate(Component* c) {
  if (!c || c->destroying_) return;
  GameObject* go = c->gameObject_;
  bool wasActive = c->isActiveAndEnabled() && c->awoken_;
  c->destroying_ = true;
  if (wasActive) c->OnDisable();
  if (c->awoken_) c->OnDestroy();
  if (auto* b = dynamic_cast<Behaviour*>(c)) {
    StopRoutines(b);
    CancelInvokes(b, {});
  }
  Unregister(c);
  auto& list = go->components_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
  if (it == list.end()) return;
  std::unique_ptr<Component> doomed = std::move(*it);
  list.erase(it);
}

void Engine::DestroyLater(GameObject* obj, float delay) {
  if (obj) destroys_.push_back({obj, nullptr, clock_.timeAsDouble + delay});
}

void Engine::DestroyLater(Component* c, float delay) {
  if (c) destroys_.push_back({nullptr, c, clock_.timeAsDouble + delay});
}

void Engine::RunDeferredDestroys() {
  if (destroys_.empty()) return;
  std::vector<DeferredDestroy> due;
  std::vector<DeferredDestroy> later;
  for (auto& d : destroys_) (d.due <= clock_.timeAsDouble + kTimeEpsilon ? due : later).push_back(d);
  destroys_ = std::move(later);
  for (auto& d : due) {
    if (GameObject* o = d.object.Get()) DestroyImmediate(o);
    if (Component* c = d.component.Get()) DestroyImmediate(c);
  }
}

void Destroy(GameObject* obj, float delay) { Engine::Get().DestroyLater(obj, delay); }
void Destroy(Component* c, float delay) { Engine::Get().DestroyLater(c, delay); }
void DestroyImmediate(GameObject* obj) { Engine::Get().DestroyImmediate(obj); }
void DestroyImmediate(Component* c) { Engine::Get().DestroyImmediate(c); }

// Routines ---------------------------------------------------------------------------

void detail::SuspendCurrentRoutine(std::coroutine_handle<> h, WaitKind kind, float seconds,
                                   std::function<bool()> condition) {
  Engine::RoutineSlot* slot = Engine::Get().running_;
  assert(slot && "a routine waits only when started with StartCoroutine");
  slot->resume = h;
  slot->kind = kind;
  slot->wakeTime = Time::timeAsDouble() + seconds;
  slot->frame = Time::frameCount();
  slot->until = std::move(condition);
}

uint64_t Engine::StartRoutine(Behaviour* owner, Routine routine) {
  if (routine.done()) return 0;
  auto slot = std::make_unique<RoutineSlot>();
  slot->id = nextRoutineId_++;
  slot->owner = owner;
  slot->resume = routine.handle();
  slot->root = std::move(routine);
  RoutineSlot* raw = slot.get();
  routines_.push_back(std::move(slot));
  uint64_t id = raw->id;
  Resume(*raw);
  return id;
}

void Engine::Resume(RoutineSlot& slot) {
  RoutineSlot* outer = running_;
  running_ = &slot;
  slot.kind = WaitKind::None;
  slot.running = true;
  slot.resume.resume();
  slot.running = false;
  running_ = outer;
  if (slot.root.done() || slot.kind == WaitKind::None) slot.finished = true;
  if (slot.finished) slot.root = Routine();  // frees the frame now that it has stopped running
}

void Engine::StopRoutine(Behaviour* owner, uint64_t id) {
  for (auto& s : routines_)
    if (s->id == id && s->owner == owner && !s->finished) {
      s->finished = true;
      if (!s->running) s->root = Routine();
    }
}

void Engine::StopRoutines(Behaviour* owner) {
  for (size_t i = 0; i < routines_.size(); ++i) {
    RoutineSlot& s = *routines_[i];
    if (s.finished || s.owner.Get() != owner) continue;
    s.finished = true;
    if (!s.running) s.root = Routine();
  }
}

void Engine::ResumeRoutines(WaitKind kind) {
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineSlot& s = *routines_[i];
    if (s.finished || s.running || s.kind != kind) continue;
    Behaviour* owner = s.owner.Get();
    if (!owner || owner->destroying_ || !owner->gameObject()->activeInHierarchy()) {
      s.finished = true;
      s.root = Routine();
      continue;
    }
    bool due = false;
    switch (kind) {
      case WaitKind::NextFrame: due = s.frame < clock_.frameCount; break;
      case WaitKind::EndOfFrame: due = true; break;
      case WaitKind::Seconds:
        due = s.frame < clock_.frameCount && clock_.timeAsDouble + kTimeEpsilon >= s.wakeTime;
        break;
      case WaitKind::Until: due = s.frame < clock_.frameCount && (!s.until || s.until()); break;
      case WaitKind::None: break;
    }
    if (due) Resume(s);
  }
}

void Engine::RemoveFinishedRoutines() {
  std::erase_if(routines_, [](auto& s) { return s->finished && !s->running; });
}

// Delayed calls ------------------------------------------------------------------------

void Engine::ScheduleInvoke(Behaviour* b, std::string_view name, float delay) {
  invocations_.push_back({b, std::string(name), clock_.timeAsDouble + delay, clock_.frameCount});
}

void Engine::CancelInvokes(const Behaviour* b, std::string_view name) {
  for (auto& inv : invocations_)
    if (inv.target.Get() == b && (name.empty() || inv.name == name)) inv.cancelled = true;
}

bool Engine::HasInvoke(const Behaviour* b, std::string_view name) const {
  return std::any_of(invocations_.begin(), invocations_.end(), [&](const Invocation& inv) {
    return !inv.cancelled && inv.target.Get() == b && (name.empty() || inv.name == name);
  });
}

void Engine::RunDueInvokes() {
  if (invocations_.empty()) return;
  // Calls may schedule more calls; those wait for a later frame.
  std::vector<Invocation> due;
  for (auto& inv : invocations_)
    if (!inv.cancelled && inv.frame < clock_.frameCount && clock_.timeAsDouble + kTimeEpsilon >= inv.due) {
      due.push_back(inv);
      inv.cancelled = true;
    }
  std::erase_if(invocations_, [](const Invocation& inv) { return inv.cancelled || !inv.target; });
  for (auto& inv : due) {
    Behaviour* b = inv.target.Get();
    if (!b || b->destroying_) continue;
    if (const auto* method = b->FindInvokable(inv.name)) {
      auto call = *method;  // the method may re-register itself
      call();
    }
  }
}

// Lookups --------------------------------------------------------------------------------

std::vector<Scene*> Engine::loadedScenes() const {
  std::vector<Scene*> out;
  for (auto& sc : scenes_)
    if (sc->loaded_) out.push_back(sc.get());
  out.push_back(persistent_.get());
  return out;
}

namespace {
// Visits active objects depth first until `f` returns true.
template <typename F> bool VisitActive(const std::vector<std::unique_ptr<GameObject>>& list, F& f) {
  for (size_t i = 0; i < list.size(); ++i) {
    GameObject* o = list[i].get();
    if (!o->activeInHierarchy()) continue;
    if (f(o) || VisitActive(o->children(), f)) return true;
  }
  return false;
}
template <typename F> void VisitAllActive(F f) {
  for (Scene* s : Engine::Get().loadedScenes())
    if (VisitActive(s->rootObjects(), f)) return;
}
}  // namespace

std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  VisitAllActive([&](GameObject* o) {
    if (o->tag == tag) out.push_back(o);
    return false;
  });
  return out;
}

GameObject* FindWithTag(std::string_view tag) {
  GameObject* found = nullptr;
  VisitAllActive([&](GameObject* o) { return o->tag == tag && (found = o); });
  return found;
}

GameObject* Find(std::string_view name) {
  GameObject* found = nullptr;
  VisitAllActive([&](GameObject* o) { return o->name == name && (found = o); });
  return found;
}

}  // namespace engine
