#include "engine/core/engine.h"

#include <algorithm>
#include <cassert>
#include <mutex>

#include "engine/core/game_thread.h"
#include "engine/core/log.h"

namespace engine {

namespace {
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

Engine::Engine() {
  assert(!current_ && "one engine at a time");
  current_ = this;
  MarkGameThread();
}

Engine::~Engine() {
  scenes_.UnloadAll();
  scheduler_.Clear();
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

void Engine::AddSystem(std::unique_ptr<EngineSystem> system) {
  auto at = std::upper_bound(systems_.begin(), systems_.end(), system->order(),
                             [](int o, const auto& s) { return o < s->order(); });
  if (systemRunning_ != kNoPass && static_cast<size_t>(at - systems_.begin()) <= systemRunning_) ++systemRunning_;
  systems_.insert(at, std::move(system));
}

template <typename Hook> void Engine::EachSystem(Hook hook) {
  for (systemRunning_ = 0; systemRunning_ < systems_.size(); ++systemRunning_) hook(*systems_[systemRunning_]);
  systemRunning_ = kNoPass;
}

// The frame, in this order:
//  1. time advances (Time::deltaTime is the frame's dt, capped at a third of a second);
//  2. OnInput of the subsystems: first the input system polls its source and works out the
//     pointer and back key of this frame, then the UI event system handles presses, drags
//     and clicks and records the control that holds the selection; then the calls posted
//     from other threads (Engine::Post) run, in order;
//  3. scene loads and unloads asked for before this frame are carried out;
//  4. Start for behaviours that have not started (so a new scene's objects start before
//     their first physics step), then fixed steps of Time::fixedDeltaTime while the
//     accumulator allows: FixedUpdate, then OnFixedStep (one Box2D step, then the contact
//     and trigger callbacks queued during it);
//  5. Start for behaviours created since, then Update;
//  6. routines waiting for the next frame, for seconds or for a condition resume; due
//     delayed calls (Invoke) run;
//  7. LateUpdate, then OnRender: the UI's one layout pass, then the cameras, then the UI;
//  8. routines waiting for the end of the frame resume;
//  9. deferred and delayed destroys are carried out, finished routines are freed, then
//     OnFrameEnd.
void Engine::RunFrame(float dt) {
  Engine* outer = current_;
  current_ = this;
  dt = std::min(dt, kMaxFrameTime);

  ++clock_.frameCount;
  clock_.timeAsDouble += dt;
  clock_.time = static_cast<float>(clock_.timeAsDouble);
  clock_.deltaTime = dt;

  EachSystem([](EngineSystem& s) { s.OnInput(); });
  RunPosted();

  scenes_.AdvanceLoads();

  components_.RunStarts();
  fixedAccumulator_ += dt;
  const double fixedDt = clock_.fixedDeltaTime;
  while (fixedAccumulator_ + kTimeEpsilon >= fixedDt) {
    fixedAccumulator_ -= fixedDt;
    clock_.fixedTime += clock_.fixedDeltaTime;
    clock_.deltaTime = clock_.fixedDeltaTime;
    components_.RunFixedUpdate();
    EachSystem([this](EngineSystem& s) { s.OnFixedStep(clock_.fixedDeltaTime); });
  }
  clock_.deltaTime = dt;

  components_.RunStarts();
  components_.RunUpdate();

  scheduler_.ResumeRoutines(WaitKind::NextFrame);
  scheduler_.ResumeRoutines(WaitKind::Seconds);
  scheduler_.ResumeRoutines(WaitKind::Until);
  scheduler_.RunDueInvokes();

  components_.RunLateUpdate();
  EachSystem([](EngineSystem& s) { s.OnRender(); });

  scheduler_.ResumeRoutines(WaitKind::EndOfFrame);

  scheduler_.RunDueDestroys();
  scheduler_.RemoveFinishedRoutines();
  components_.Compact();
  EachSystem([](EngineSystem& s) { s.OnFrameEnd(); });

  current_ = outer ? outer : this;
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
  Engine::Get().sceneManager().AnyLoadedScene([&](const Scene& s) { return VisitActive(s.rootObjects(), f); });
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
