/*
 * Keeps coroutines, named calls and delayed destroys in three lists and tests their entries
 * against the clock when the matching Run or Resume method is called. A coroutine is entered
 * through Resume, which puts its slot in running_; when it waits, SuspendCurrentRoutine leads back
 * here and SuspendRunning writes the wait into that slot. The code being run may call back into
 * the scheduler, so stops and cancels only mark entries, which later passes erase, and due calls
 * and destroys are moved to a separate list before the first one runs.
 */
#include "engine/core/scheduler.h"

#include <algorithm>
#include <cassert>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace engine {

struct Scheduler::RoutineSlot {
  uint64_t id = 0;
  Ref<Behaviour> owner;
  Routine root;
  // What to continue next: the root's handle at first, then whichever handle the latest wait
  // passed in, which need not be the root's.
  std::coroutine_handle<> resume;
  WaitKind kind = WaitKind::None;
  double wakeTime = 0;
  // Frame in which the wait began; the waits other than EndOfFrame need a later one.
  int frame = 0;
  std::function<bool()> until;
  bool running = false;
  bool finished = false;
};

struct Scheduler::Invocation {
  Ref<Behaviour> target;
  std::string name;
  double due;
  int frame;
  bool cancelled = false;
};

struct Scheduler::DelayedDestroy {
  Ref<GameObject> object;
  Ref<Component> component;
  double due;
};

Scheduler::Scheduler(const Clock& clock) : clock_(clock) {}
Scheduler::~Scheduler() = default;

void Scheduler::Clear() {
  routines_.clear();
  invocations_.clear();
  destroys_.clear();
}

void detail::SuspendCurrentRoutine(std::coroutine_handle<> h, WaitKind kind, float seconds,
                                   std::function<bool()> condition) {
  Engine::Get().scheduler().SuspendRunning(h, kind, seconds, std::move(condition));
}

void Scheduler::SuspendRunning(std::coroutine_handle<> h, WaitKind kind, float seconds,
                               std::function<bool()>&& condition) {
  RoutineSlot* slot = running_;
  assert(slot && "a routine waits only when started with StartCoroutine");
  slot->resume = h;
  slot->kind = kind;
  slot->wakeTime = clock_.timeAsDouble + seconds;
  slot->frame = clock_.frameCount;
  slot->until = std::move(condition);
}

uint64_t Scheduler::StartRoutine(Behaviour& owner, Routine routine) {
  if (routine.done()) return 0;
  auto slot = std::make_unique<RoutineSlot>();
  slot->id = nextRoutineId_++;
  slot->owner = owner;
  // Taken before the move below, after which `routine` no longer owns the coroutine.
  slot->resume = routine.handle();
  slot->root = std::move(routine);
  RoutineSlot* raw = slot.get();
  routines_.push_back(std::move(slot));
  const uint64_t id = raw->id;
  Resume(*raw);
  return id;
}

// A routine may start another while it runs, so the outer slot is kept and put back afterwards.
// The kind is cleared first, so that a wait recorded during this run can be told from an old one.
void Scheduler::Resume(RoutineSlot& slot) {
  RoutineSlot* outer = running_;
  running_ = &slot;
  slot.kind = WaitKind::None;
  slot.running = true;
  slot.resume.resume();
  slot.running = false;
  running_ = outer;
  // Still None means that it stopped without recording a wait; no pass would ever resume it, so it
  // ends here.
  if (slot.root.done() || slot.kind == WaitKind::None) slot.finished = true;
  if (slot.finished) slot.root = Routine();  // frees the frame now that it has stopped running
}

void Scheduler::StopRoutine(const Behaviour& owner, uint64_t id) {
  for (auto& s : routines_)
    if (s->id == id && s->owner.Get() == &owner && !s->finished) {
      s->finished = true;
      // A coroutine that stops itself is still executing in its frame, so the frame stays until
      // Resume gets control back and frees it.
      if (!s->running) s->root = Routine();
    }
}

void Scheduler::StopRoutines(const Behaviour& owner) {
  for (size_t i = 0; i < routines_.size(); ++i) {
    RoutineSlot& s = *routines_[i];
    if (s.finished || s.owner.Get() != &owner) continue;
    s.finished = true;
    if (!s.running) s.root = Routine();
  }
}

void Scheduler::ResumeRoutines(WaitKind kind) {
  // Routines started while these run wait for their own point of a later frame.
  const size_t n = routines_.size();
  // Resumed routines may add slots and make the list reallocate. The index and the fixed count
  // allow for that, and `s` stays valid because each slot has its own allocation.
  for (size_t i = 0; i < n; ++i) {
    RoutineSlot& s = *routines_[i];
    if (s.finished || s.running || s.kind != kind) continue;
    Behaviour* owner = s.owner.Get();
    if (!owner || owner->isBeingDestroyed() || !owner->gameObject()->activeInHierarchy()) {
      s.finished = true;
      s.root = Routine();
      continue;
    }
    bool due = false;
    switch (kind) {
      case WaitKind::NextFrame: due = s.frame < clock_.frameCount; break;
      // No frame test: a wait begun earlier in this frame ends in it, while a routine that waits
      // again during this pass is not visited twice.
      case WaitKind::EndOfFrame: due = true; break;
      case WaitKind::Seconds:
        // A wait of 0 s still lasts until the next frame. With wakeTime 1.5, a clock at 1.4999995
        // is already enough.
        due = s.frame < clock_.frameCount && clock_.timeAsDouble + kTimeEpsilon >= s.wakeTime;
        break;
      case WaitKind::Until: due = s.frame < clock_.frameCount && (!s.until || s.until()); break;
      case WaitKind::None: break;
    }
    if (due) Resume(s);
  }
}

void Scheduler::RemoveFinishedRoutines() {
  std::erase_if(routines_, [](auto& s) { return s->finished && !s->running; });
}

void Scheduler::ScheduleInvoke(Behaviour& target, std::string_view name, float delay) {
  invocations_.push_back({target, std::string(name), clock_.timeAsDouble + delay, clock_.frameCount});
}

void Scheduler::CancelInvokes(const Behaviour& target, std::string_view name) {
  for (auto& inv : invocations_)
    if (inv.target.Get() == &target && (name.empty() || inv.name == name)) inv.cancelled = true;
}

bool Scheduler::HasInvoke(const Behaviour& target, std::string_view name) const {
  return std::any_of(invocations_.begin(), invocations_.end(), [&](const Invocation& inv) {
    return !inv.cancelled && inv.target.Get() == &target && (name.empty() || inv.name == name);
  });
}

// Moves the due calls out, prunes the list, then makes the calls. Inactivity does not hold a call
// back as it ends a routine; only the target's destruction drops it.
void Scheduler::RunDueInvokes() {
  if (invocations_.empty()) return;
  // Calls may schedule more calls; those wait for a later frame.
  std::vector<Invocation> due = std::move(dueInvocations_);
  due.clear();
  for (auto& inv : invocations_)
    if (!inv.cancelled && inv.frame < clock_.frameCount && clock_.timeAsDouble + kTimeEpsilon >= inv.due) {
      due.push_back(std::move(inv));
      // The entry has been moved from; the mark makes the erase below drop it, while the copy in
      // `due` stays unmarked.
      inv.cancelled = true;
    }
  std::erase_if(invocations_, [](const Invocation& inv) { return inv.cancelled || !inv.target; });
  for (auto& inv : due) {
    // Looked up again for each call, since an earlier one in this batch may have destroyed the
    // target.
    Behaviour* b = inv.target.Get();
    if (!b || b->isBeingDestroyed()) continue;
    if (const auto* method = b->FindInvokable(inv.name)) {
      auto call = *method;  // the method may re-register itself
      call();
    }
  }
  due.clear();
  dueInvocations_ = std::move(due);
}

void Scheduler::DestroyLater(GameObject& obj, float delay) {
  // No frame is recorded, so a delay of 0 is due at the very next RunDueDestroys.
  destroys_.push_back({obj, nullptr, clock_.timeAsDouble + delay});
}

void Scheduler::DestroyLater(Component& c, float delay) {
  destroys_.push_back({nullptr, c, clock_.timeAsDouble + delay});
}

void Scheduler::RunDueDestroys() {
  if (destroys_.empty()) return;
  // Destroys asked for by the hooks that run here wait for a later frame.
  std::vector<DelayedDestroy> due = std::move(dueDestroys_);
  due.clear();
  const double now = clock_.timeAsDouble + kTimeEpsilon;
  // Compacts in place and keeps the order: with dues 1, 3, 2 at time 2, the first and last go to
  // `due` and 3 moves to the front.
  size_t kept = 0;
  for (size_t i = 0; i < destroys_.size(); ++i) {
    if (destroys_[i].due <= now) due.push_back(destroys_[i]);
    else destroys_[kept++] = destroys_[i];
  }
  destroys_.erase(destroys_.begin() + static_cast<std::ptrdiff_t>(kept), destroys_.end());
  for (auto& d : due) {
    if (GameObject* o = d.object.Get()) DestroyImmediate(o);
    if (Component* c = d.component.Get()) DestroyImmediate(c);
  }
  due.clear();
  dueDestroys_ = std::move(due);
}

}  // namespace engine
