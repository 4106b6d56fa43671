#pragma once

// The Box2D world of one engine, plugged into the fixed step. Bodies and fixtures are made
// lazily: enabling a collider or adding a body queues it, and the queue is worked off
// before the next step or query, so a stroke that enables sixty colliders and then gets its
// body builds one body with sixty fixtures and computes its mass once.
//
// Contacts are queued while Box2D steps and delivered after it; nothing here lets game code
// run while the world is locked. A callback goes to every component of the collider's
// object and of its body's object (disabled behaviours too, while the object is active);
// objects whose components override none of the hook are passed over. Per step the layer
// touches each body and each touching contact, never each fixture: a change below a body
// is noticed through the transform's hierarchy version.

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/physics/physics2d.h"

namespace engine {

class Collider2D;
class RigidBody2D;
// A touching pair as the backend keeps it; opaque outside it.
struct PhysicsContact;

class PhysicsWorld : public EngineSystem {
 public:
  static constexpr int kVelocityIterations = 8;
  static constexpr int kPositionIterations = 3;

  PhysicsWorld();
  ~PhysicsWorld() override;

  // The current engine's world, added when it has none yet.
  static PhysicsWorld& GetOrAdd();

  int order() const override { return -100; }
  // Syncs moved transforms to bodies, steps Box2D, writes poses back, delivers contacts.
  void OnFixedStep(float dt) override;

  // Works off the queue of new or changed bodies and colliders.
  void Flush();
  RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance);

  int stepCount() const { return step_; }
  int bodyCount() const { return static_cast<int>(bodies_.size()); }
  int staticColliderCount() const { return static_cast<int>(statics_.size()); }
  int touchingContactCount() const { return touching_; }

  // The backend's world, defined in detail/physics_backend.h for the physics code and its
  // tests; opaque everywhere else.
  struct Impl;

 private:
  friend class RigidBody2D;
  friend class Collider2D;
  struct Listener;
  struct Pair {
    PhysicsContact* contact = nullptr;  // null when the slot is free
    Ref<Collider2D> a, b;
    uint32_t generation = 0;
    int enterStep = 0;
    bool trigger = false;
  };
  enum class EventKind { Enter, Exit };
  enum class Phase { Enter, Stay, Exit };
  struct Event {
    EventKind kind;
    Ref<Collider2D> a, b;
    uint32_t slot, generation;
    bool trigger;
  };

  void QueueBody(RigidBody2D& rb);
  void QueueCollider(Collider2D& c);
  void QueueMass(RigidBody2D& rb);
  void RemoveBody(RigidBody2D& rb);
  void Detach(Collider2D& c);

  void CreateBody(RigidBody2D& rb);
  void Resolve(Collider2D& c);
  void Attach(Collider2D& c, RigidBody2D* rb);
  void UpdateMass(RigidBody2D& rb);
  void PushPose(RigidBody2D& rb);
  void SyncTransforms();
  void WritePoses();

  void BeginContact(PhysicsContact* contact);
  void EndContact(PhysicsContact* contact);
  void Dispatch();
  void Deliver(Phase phase, bool trigger, Collider2D& a, Collider2D& b, PhysicsContact* contact);
  template <typename T> static void SwapRemove(std::vector<T*>& list, T* item, int& index);

  std::unique_ptr<Impl> impl_;
  std::unique_ptr<Listener> listener_;
  std::vector<RigidBody2D*> bodies_;
  std::vector<Collider2D*> statics_;
  std::vector<Ref<RigidBody2D>> pendingBodies_;
  std::vector<Ref<Collider2D>> pendingColliders_;
  std::vector<Ref<RigidBody2D>> pendingMass_;
  bool flushing_ = false;

  // Touching collider pairs. The map only finds a pair's slot when Box2D ends it; nothing
  // iterates it, so pointer order never decides anything.
  std::vector<Pair> pairs_;
  std::vector<uint32_t> freePairs_;
  std::unordered_map<PhysicsContact*, uint32_t> pairOf_;
  std::vector<Event> events_;
  std::vector<Event> delivering_;
  int touching_ = 0;
  int step_ = 0;
  uint64_t removals_ = 0;  // fixtures and bodies taken out so far
};

}  // namespace engine
