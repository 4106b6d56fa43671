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
//
// Box colliders that a flush puts on one body end to end (a finished stroke's segments)
// share fixtures: runs of them become convex polygons with their union's shape, to within
// kMergeTolerance (detail/box_chain.h), so that Box2D has a few fixtures to pair instead of
// one per segment. The body keeps the boxes' own mass and inertia. Ray casts and point
// queries name the box under the hit, and a contact on a shared fixture is reported per box
// that touches, as separate boxes would be, when anyone on either side listens.

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/physics/physics2d.h"

namespace engine {

class BoxCollider2D;
class Collider2D;
class RigidBody2D;
// A touching pair as the backend keeps it; opaque outside it.
struct PhysicsContact;
struct PhysicsFixture;
struct ChainBox;
struct ChainPiece;
struct FixtureGroup;

class PhysicsWorld : public EngineSystem {
 public:
  static constexpr int kVelocityIterations = 8;
  static constexpr int kPositionIterations = 3;
  // How far a shared fixture may stray from its boxes' union: a quarter of a pixel at 1920
  // pixels per ten units, far below what Box2D's own 0.01 skin and 0.005 slop can show.
  static constexpr float kMergeTolerance = 10.0f / 1920.0f / 4.0f;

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
  // Box2D fixtures in the world, shared ones counted once.
  int fixtureCount() const;

  // The backend's world, defined in detail/physics_backend.h for the physics code and its
  // tests; opaque everywhere else.
  struct Impl;

  // Where two colliders touch: Box2D's manifold in world space, normal from a to b.
  struct ContactPoints {
    int count = 0;
    Vector2 normal;
    Vector2 points[2];
    float separations[2] = {0, 0};
  };

 private:
  friend class RigidBody2D;
  friend class Collider2D;
  struct Listener;
  // Two colliders touching within a contact of shared fixtures; ia, ib are their places in
  // their groups (-1 for a fixture of its own).
  struct MemberPair {
    Ref<Collider2D> a, b;
    int ia = -1, ib = -1;
    int enterStep = 0;
    ContactPoints points;
  };
  struct Pair {
    PhysicsContact* contact = nullptr;  // null when the slot is free
    Ref<Collider2D> a, b;               // empty on a side that is a shared fixture
    FixtureGroup* groupA = nullptr;
    FixtureGroup* groupB = nullptr;
    std::vector<MemberPair> members;    // the touching boxes, when a side is shared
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
    bool ownPoints = false;  // a box of a shared fixture: `points` holds where it touches
    ContactPoints points;
  };

  void QueueBody(RigidBody2D& rb);
  void QueueCollider(Collider2D& c);
  void QueueMass(RigidBody2D& rb);
  void RemoveBody(RigidBody2D& rb);
  void Detach(Collider2D& c);

  void CreateBody(RigidBody2D& rb);
  void Resolve(Collider2D& c);
  void Attach(Collider2D& c, RigidBody2D* rb);
  void Place(Collider2D& c, RigidBody2D& rb, PhysicsFixture* fixture);
  void BuildStaged();
  // False, making nothing, when Box2D would not take the piece's polygon as it is.
  bool BuildGroup(BoxCollider2D* const* members, const ChainBox* boxes, const ChainPiece& piece, RigidBody2D& rb);
  void Dissolve(FixtureGroup& g);
  void FreeGroup(FixtureGroup& g);
  void UpdateMass(RigidBody2D& rb);
  void PushPose(RigidBody2D& rb);
  void SyncTransforms();
  void WritePoses();

  void BeginContact(PhysicsContact* contact);
  void EndContact(PhysicsContact* contact);
  void Dispatch();
  void SplitContact(Pair& p);
  // `points` says where a and b touch; without them, `contact` does (read only if someone
  // listens).
  void Deliver(Phase phase, bool trigger, Collider2D& a, Collider2D& b, const ContactPoints* points,
               PhysicsContact* contact = nullptr);
  template <typename T> static void SwapRemove(std::vector<T*>& list, T* item, int& index);

  std::unique_ptr<Impl> impl_;
  std::unique_ptr<Listener> listener_;
  std::vector<RigidBody2D*> bodies_;
  std::vector<Collider2D*> statics_;
  std::vector<Ref<RigidBody2D>> pendingBodies_;
  std::vector<Ref<Collider2D>> pendingColliders_;
  std::vector<Ref<RigidBody2D>> pendingMass_;
  std::vector<BoxCollider2D*> staged_;  // boxes bound for a body in this flush, in order
  std::vector<std::unique_ptr<FixtureGroup>> groups_;
  std::vector<MemberPair> touchingNow_;
  // The last parent a flush looked a body up for, and that body; see NearestBody.
  const GameObject* lastParent_ = nullptr;
  RigidBody2D* lastBody_ = nullptr;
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
