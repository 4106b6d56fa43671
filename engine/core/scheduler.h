#pragma once

// What one engine runs later: the routines its behaviours started, the methods they asked
// to Invoke after a delay, and the objects and components destroyed with a delay. The frame
// resumes and runs them at its fixed points (see Engine::RunFrame); behaviours reach it
// through StartCoroutine, Invoke and Destroy.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class Behaviour;
class Component;
class GameObject;
struct Clock;

class Scheduler {
 public:
  explicit Scheduler(const Clock& clock);
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Runs `routine` now until its first wait; returns its id, 0 when it has nothing to run.
  uint64_t StartRoutine(Behaviour& owner, Routine routine);
  void StopRoutine(const Behaviour& owner, uint64_t id);
  void StopRoutines(const Behaviour& owner);
  // Records what the routine being resumed now waits for.
  void SuspendRunning(std::coroutine_handle<> h, WaitKind kind, float seconds,
                      std::function<bool()>&& condition);
  // Resumes the routines whose wait of this kind is over. A routine whose owner was
  // destroyed or deactivated ends instead.
  void ResumeRoutines(WaitKind kind);
  void RemoveFinishedRoutines();

  void ScheduleInvoke(Behaviour& target, std::string_view name, float delay);
  // An empty name cancels every delayed call of `target`.
  void CancelInvokes(const Behaviour& target, std::string_view name);
  bool HasInvoke(const Behaviour& target, std::string_view name) const;
  void RunDueInvokes();

  void DestroyLater(GameObject& obj, float delay);
  void DestroyLater(Component& c, float delay);
  void RunDueDestroys();

  // Drops everything still waiting; the engine is going.
  void Clear();

 private:
  struct RoutineSlot;
  struct Invocation;
  struct DelayedDestroy;

  void Resume(RoutineSlot& slot);

  const Clock& clock_;

  std::vector<std::unique_ptr<RoutineSlot>> routines_;
  RoutineSlot* running_ = nullptr;
  uint64_t nextRoutineId_ = 1;

  std::vector<Invocation> invocations_;
  std::vector<Invocation> dueInvocations_;  // kept between frames for its capacity

  std::vector<DelayedDestroy> destroys_;
  std::vector<DelayedDestroy> dueDestroys_;  // kept between frames for its capacity
};

}  // namespace engine
